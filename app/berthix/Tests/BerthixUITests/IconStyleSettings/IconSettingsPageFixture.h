/*
 * Shared fixtures for the icon settings tests. They provide builders for apps, items and page
 * states with fixed identifiers, and a fake style renderer whose answers wait on a gate. A test
 * base mounts the settings page in a real window and records every intent it raises, so tests call
 * show with a state, act on the page and compare the recorded intents.
 */
#pragma once

#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <CoreUI/PageStack/Page.h>
#include <CoreUI/Pages/WorkspacePageView.h>

#include <TestSupport/EventLoop.h>

#include <BerthixUI/IconStyleSettings/IconSettingsSurfaceController.h>

#include <memory>

#include "../FakeImageProvider.h"
#include "../LocalizationFixture.h"

namespace BerthixUITesting {

inline BerthixDockApp iconApp(const QString &name, std::optional<QString> iconPath = std::nullopt)
{
    return BerthixDockApp(QStringLiteral("com.example.") + name.toLower(),
                          QStringLiteral("/Applications/") + name + QStringLiteral(".app"), name, std::move(iconPath),
                          std::nullopt, 0, std::nullopt);
}

inline BerthixIconSettingsItem iconItem(const QString &name,
                                        BerthixIconSettingsItemStatus status = BerthixIconSettingsItemStatus::system(),
                                        std::optional<QString> displayedIconPath = std::nullopt)
{
    return {iconApp(name), std::move(status), std::move(displayedIconPath)};
}

// Defaults to no items, no selected or applied style, and an all-zero scope.
inline BerthixIconSettingsState iconState(QList<BerthixIconSettingsItem> items = {},
                                          std::optional<BerthixIconStyleID> selected = std::nullopt,
                                          std::optional<BerthixIconStyleID> applied = std::nullopt,
                                          BerthixIconSettingsScope scope = {0, 0, 0, 0})
{
    return BerthixIconSettingsState(selected, applied, scope, std::move(items), std::nullopt);
}

// The style renderer of the application layer, recorded and held back until the test opens it: answers a picture
// per style and bundle identifier, or nothing for the bundle identifiers listed.
class FakeStyleRenderer
{
public:
    // Shared between the fake and every renderer closure it hands out, so it lives as long as any
    // pending request.
    struct State
    {
        QStringList requests;
        QSet<QString> refused;
        ProviderGate gate;
    };

    FakeStyleRenderer()
        : m_state(std::make_shared<State>())
    {
    }

    BerthixStylePreviewRenderer renderer() const
    {
        std::shared_ptr<State> state = m_state;
        // The closure holds its own copy of the shared pointer, which keeps the state alive after
        // the fake itself is gone.
        return [state](BerthixIconStyleID style, BerthixDockApp app) { return answer(state, style, std::move(app)); };
    }

    State &state() const { return *m_state; }

private:
    static QCoro::Task<std::shared_ptr<const BerthixStylePreviewImageAsset>> answer(std::shared_ptr<State> state,
                                                                                    BerthixIconStyleID style,
                                                                                    BerthixDockApp app)
    {
        // Each request is recorded as style/bundleID before any wait, so a test can count requests
        // while the gate is still closed.
        state->requests.append(toRaw(style) + QLatin1Char('/') + app.bundleID());
        if (!state->gate.isOpen)
            co_await qCoro(&state->gate, &ProviderGate::opened);
        // A refused bundle identifier gets an empty pointer, meaning no preview.
        if (state->refused.contains(app.bundleID()))
            co_return std::shared_ptr<const BerthixStylePreviewImageAsset>();
        QImage image(16, 16, QImage::Format_ARGB32);
        // Each style gets its own hue on a 16 × 16 image, stepping 20 degrees per style value,
        // modulo 360.
        image.fill(QColor::fromHsv(int(style) * 20 % 360, 200, 200));
        co_return std::make_shared<BerthixStylePreviewImageAsset>(image);
    }

    std::shared_ptr<State> m_state;
};

// The page in a shown window, every intent it raises recorded.
class IconSettingsPageTest : public LocalizationTest
{
protected:
    void show(const BerthixIconSettingsState &state)
    {
        // The controller is built with the fake image provider and renderer. onIntent is hooked
        // before the root page is made, so intents raised while the page is built are recorded
        // too.
        controller =
            std::make_unique<BerthixIconSettingsSurfaceController>(state, images.provider(), renderer.renderer());
        controller->onIntent = [this](const BerthixIconSettingsIntent &intent) { intents.append(intent); };
        page = controller->makeRootPage(nullptr);
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(page->contentView());
        window->resize(1100, 760);
        window->show();
        // One pass of the event loop lets the shown window lay out before the test looks at
        // visibility.
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        controller.reset();
        // The page's view lives in the window, which takes it along.
        window.reset();
        page.reset();
        LocalizationTest::TearDown();
    }

    template<typename View>
    View *named(const QString &name) const
    {
        // Looks up a widget by object name under the page view; a missing or wrongly typed one
        // records a failure and returns nullptr.
        auto *view = dynamic_cast<View *>(controller->pageView()->findChild<QWidget *>(name));
        EXPECT_NE(view, nullptr) << name.toStdString();
        return view;
    }

    FakeImageProvider images;
    FakeStyleRenderer renderer;
    std::unique_ptr<BerthixIconSettingsSurfaceController> controller;
    std::shared_ptr<QZPage> page;
    std::unique_ptr<QWidget> window;
    QList<BerthixIconSettingsIntent> intents;
};

} // namespace BerthixUITesting
