#pragma once

#include <BerthixApp/Commands/BerthixCommandTarget.h>

#include <QObject>

#include <memory>

class QZCommandCatalog;
class QZCommandPaletteController;

// The product's commands: one catalog that the menus, the shortcuts and the command palette share, filled anew in
// the current language by every `configure`, and the palette, made once and re-texted after. Each command reads its
// state and acts through the target, which it holds weakly: once the target is gone a command is disabled or does
// nothing. Main thread only.
class BerthixCommandCenter final : public QObject
{
public:
    BerthixCommandCenter();
    ~BerthixCommandCenter() override;

    // Fills the catalog with the commands in catalog order ("icon.style" only while the icon settings page is
    // offered) and creates or re-texts the palette.
    void configure(std::weak_ptr<BerthixCommandTarget> target, bool offersIconSettings);
    // Shows the palette over the main window, else over the active window; nothing before the first `configure`.
    void presentPalette();

    QZCommandCatalog &catalog() const { return *m_catalog; }
    const std::shared_ptr<QZCommandCatalog> &sharedCatalog() const { return m_catalog; }
    QZCommandPaletteController *palette() const { return m_palette.get(); }

private:
    std::shared_ptr<QZCommandCatalog> m_catalog;
    std::unique_ptr<QZCommandPaletteController> m_palette;
    std::weak_ptr<BerthixCommandTarget> m_target;
};
