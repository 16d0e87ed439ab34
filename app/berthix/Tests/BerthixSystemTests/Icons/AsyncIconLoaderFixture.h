#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include <BaseConcurrencyAPI/QZAppSchedulers.h>
#include <BerthixSystem/Icons/BerthixAsyncIconLoader.h>
#include <PlatformAsync/TaskHandle.h>

#include "IconFixtures.h"

namespace IconTesting {

using Picture = std::optional<QByteArray>;

// Lanes that run every job at once on the calling thread, so a test steps through a load turn by turn of the
// event loop. Renders (the cpu lane's jobs) are counted and can be held back to catch a load in the middle.
class InlineLanes
{
public:
    InlineLanes();

    QZAppSchedulers schedulers() const;

    int renders() const;
    void holdRenders();
    int heldRenders() const;
    // Runs the held renders and stops holding.
    void releaseRenders();

private:
    struct State
    {
        int renders = 0;
        bool holding = false;
        std::vector<QZAppWorkLane::Job> held;
    };
    std::shared_ptr<State> m_state;
};

// Turns the event loop until the condition holds; fails the test when it never does.
void driveUntil(const std::function<bool()> &condition);

class AsyncIconLoaderTest : public HostRootTest
{
protected:
    AsyncIconLoaderTest();

    // Inside the temporary folder; not created.
    QString cacheDirectory() const { return temp.filePath(QStringLiteral("config/icon-thumbnails")); }
    std::unique_ptr<BerthixAsyncIconLoader> makeLoader(std::optional<QString> directory) const;

    // A bundle with its own blue icon and a red override icon beside it.
    BerthixDockApp redOverrideApp() const;

    Picture fetch(BerthixAsyncIconLoader &loader, const BerthixDockApp &app, std::stop_token token = {}) const;
    // A request running as a task of its own, so that several can wait at once.
    static PlatformAsync::TaskHandle<Picture> request(BerthixAsyncIconLoader &loader, const BerthixDockApp &app,
                                                      std::stop_token token = {});
    static Picture valueOf(const PlatformAsync::TaskHandle<Picture> &task);

    QString cacheFileOf(const BerthixDockApp &app) const;
    static void setModified(const QString &path, const QDateTime &modified);

    InlineLanes lanes;
};

// The picture decoded, or a null image when the bytes are not a PNG.
QImage decodedPng(const Picture &picture);

} // namespace IconTesting
