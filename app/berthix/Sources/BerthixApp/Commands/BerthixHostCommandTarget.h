#pragma once

#include <BerthixApp/Commands/BerthixCommandTarget.h>

#include <QPointer>

class BerthixApplicationHost;

// The host as its commands and menus reach it, held weakly: once the host is gone nothing is available and every
// action does nothing.
class BerthixHostCommandTarget final : public BerthixCommandTarget
{
public:
    explicit BerthixHostCommandTarget(BerthixApplicationHost *host);

    std::optional<BerthixCommandAvailability> commandAvailability() const override;
    std::optional<BerthixUpdateFlags> updateFlags() const override;
    void perform(BerthixMenuAction action) override;
    QWidget *mainWindow() const override;
    QList<QWidget *> menuWindows() const override;

private:
    QPointer<BerthixApplicationHost> m_host;
};
