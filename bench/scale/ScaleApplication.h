#pragma once

#include <QString>

#include <memory>

class BerthixAppCoordinator;
class BerthixAppGridView;
class BerthixApplicationHost;
class QLineEdit;
class QWidget;

namespace BerthixBenchmark {

class ScaleHostRoot;

// The whole application started in this process over the scale root, as the program starts it (the product's design,
// the host with its lifecycle and main window, offscreen), with the account kept in memory. Ends through the
// program's own termination road, so that the user's Dock and icons are back for whatever runs next on the root.
class ScaleApplication
{
public:
    explicit ScaleApplication(const ScaleHostRoot &root);
    ~ScaleApplication();

    // The main window shows the grid with every generated application.
    bool isReady() const { return m_isReady; }
    QWidget *mainWindow() const;
    std::shared_ptr<BerthixAppCoordinator> coordinator() const;
    BerthixAppGridView *grid() const;
    QLineEdit *searchField() const;

    // How many applications the grid holds now.
    qsizetype gridApplicationCount() const;
    // A tile in view shows the application under this name.
    bool gridShows(const QString &bundleIdentifier, const QString &name) const;

private:
    std::unique_ptr<BerthixApplicationHost> m_host;
    bool m_isReady = false;
};

} // namespace BerthixBenchmark
