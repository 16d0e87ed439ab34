#pragma once

#include <BerthixApp/Commands/BerthixCommandTarget.h>

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace HostTesting {

// The host as commands and menus see it, with every answer set by the test and every action written down.
class FakeCommandTarget final : public BerthixCommandTarget
{
public:
    std::optional<BerthixCommandAvailability> commandAvailability() const override { return availability; }
    std::optional<BerthixUpdateFlags> updateFlags() const override { return updates; }
    void perform(BerthixMenuAction action) override { performed.append(action); }
    QWidget *mainWindow() const override { return main; }
    QList<QWidget *> menuWindows() const override { return windows; }

    std::optional<BerthixCommandAvailability> availability;
    std::optional<BerthixUpdateFlags> updates;
    QList<BerthixMenuAction> performed;
    QWidget *main = nullptr;
    QList<QWidget *> windows;
};

// Texts as written here, in UTF-8.
inline QStringList texts(std::initializer_list<const char *> values)
{
    QStringList list;
    for (const char *value : values)
        list.append(QString::fromUtf8(value));
    return list;
}

} // namespace HostTesting
