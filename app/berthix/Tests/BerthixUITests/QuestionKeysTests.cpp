#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <CoreUI/Components/Button.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Presentation/ActionPopover.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/Keyboard.h>

#include <BerthixUI/ProfileSidebar/ProfileSidebarCellView.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarRows.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarView.h>
#include <BerthixUI/ScanPaths/ScanPathsSurfaceController.h>

#include "IconStyleSettings/IconSettingsPageFixture.h"
#include "MainWindowFixture.h"
#include "ProfileCardActions.h"

using namespace BerthixUITesting;
using BerthixTesting::runUntil;

namespace {

// A window of the program, shown and active, about to ask one of its questions as a person makes it ask; what the
// question guards is recorded, so a test sees whether an answer went through.
class AskingWindow
{
public:
    virtual ~AskingWindow() = default;
    virtual QWidget *window() const = 0;
    // What a person does that makes the window ask.
    virtual void ask() = 0;
    virtual bool changedAnything() const = 0;

    QDialog *sheet() const
    {
        QZModalPresenter *presenter = QZModalPresenter::attached(window());
        return presenter ? presenter->sheetWindow() : nullptr;
    }
};

// The main window over two profiles, "Work" the active one, its intents recorded.
class MainWindow : public AskingWindow
{
public:
    explicit MainWindow(std::function<void(MainWindow &)> asking)
        : m_asking(std::move(asking))
    {
        m_controller->onIntent = [this](const BerthixAppIntent &intent) { m_intents.append(intent); };
        m_controller->update(sampleSnapshot(), sampleProfiles, QStringLiteral("Work"),
                             BerthixDockPresentationSettings::systemDefault());
        window()->show();
    }
    QWidget *window() const override { return m_controller->window(); }
    void ask() override { m_asking(*this); }
    bool changedAnything() const override { return !m_intents.isEmpty(); }

    BerthixMainWindowController &controller() const { return *m_controller; }

private:
    FakeImageProvider m_images;
    std::unique_ptr<BerthixMainWindowController> m_controller =
        std::make_unique<BerthixMainWindowController>(nullptr, m_images.provider(), ModUserAvatarLoader(nullptr));
    std::function<void(MainWindow &)> m_asking;
    QList<BerthixAppIntent> m_intents;
};

// File › Delete Profile, as the application's menu command calls it.
void deleteFromTheMenu(MainWindow &main)
{
    main.controller().deleteProfileCommand();
}

// The second card's "…", then Delete in its actions.
void deleteFromACard(MainWindow &main)
{
    auto *sidebar =
        main.window()->findChild<BerthixProfileSidebarView *>(QStringLiteral("Berthix.ProfileSidebar.List"));
    ASSERT_NE(sidebar, nullptr);
    ASSERT_EQ(sidebar->rows().size(), 2);
    chooseCardAction(sidebar->rows()[1]->cell(), QStringLiteral("Berthix.ProfileItem.Delete"));
}

// The scan-folder page in its own page-stack window; a removal is recorded instead of made.
class ScanPathsWindow : public AskingWindow
{
public:
    ScanPathsWindow()
        : m_controller([] { return folders(); }, [](QString) { return changeNothing(); },
                       [removals = m_removals](QString path) {
                           removals->append(path);
                           return changeNothing();
                       },
                       [](const QString &path) { return path != QStringLiteral("/Applications"); },
                       m_chooserFolder.path())
    {
        m_stack.setRoot(m_controller.makeRootPage());
        m_stack.present();
    }
    QWidget *window() const override { return m_stack.window(); }
    // Down in the folder list to the user's own folder, then Remove Folder.
    void ask() override
    {
        ASSERT_TRUE(runUntil([this] { return removeButton() != nullptr && window()->isVisible(); }));
        ASSERT_TRUE(BerthixKeyboard::activateWindow(window()));
        BerthixKeyboard::pressKey(Qt::Key_Down);
        ASSERT_TRUE(runUntil([this] { return removeButton()->isEnabled(); })) << "the user's folder is chosen";
        BerthixKeyboard::clickAt(removeButton());
    }
    bool changedAnything() const override { return !m_removals->isEmpty(); }

private:
    static QCoro::Task<QStringList> folders()
    {
        QStringList paths{QStringLiteral("/Applications"), QStringLiteral("/Opt/Applications")};
        co_return paths;
    }
    static QCoro::Task<BerthixStatus> changeNothing() { co_return BerthixStatus::none(); }
    QZButton *removeButton() const
    {
        return m_controller.contentView()->findChild<QZButton *>(QStringLiteral("Berthix.ScanPaths.Remove"));
    }

    QTemporaryDir m_chooserFolder;
    std::shared_ptr<QStringList> m_removals = std::make_shared<QStringList>();
    BerthixScanPathsSurfaceController m_controller;
    QZPageStackWindowController m_stack{QStringLiteral("berthix.scan-paths"), QString()};
};

// The icon style page as the root of its own page-stack window, its intents recorded.
class IconSettingsWindow : public AskingWindow
{
public:
    IconSettingsWindow(const BerthixIconSettingsState &state, std::function<void(IconSettingsWindow &)> asking)
        : m_controller(state, m_images.provider(), m_renderer.renderer())
        , m_asking(std::move(asking))
    {
        m_controller.onIntent = [this](const BerthixIconSettingsIntent &intent) { m_intents.append(intent); };
        m_stack.setRoot(m_controller.makeRootPage(&m_stack));
        m_stack.present();
    }
    ~IconSettingsWindow() override { m_stack.window()->hide(); }
    QWidget *window() const override { return m_stack.window(); }
    void ask() override
    {
        ASSERT_TRUE(runUntil([this] { return window()->isVisible(); }));
        m_asking(*this);
    }
    bool changedAnything() const override { return !m_intents.isEmpty(); }

    BerthixIconSettingsSurfaceController &controller() { return m_controller; }
    QZPageStackWindowController &stack() { return m_stack; }

private:
    FakeImageProvider m_images;
    FakeStyleRenderer m_renderer;
    // Goes after the controller, as the application lets them go.
    QZPageStackWindowController m_stack{QStringLiteral("icon-settings"), QStringLiteral("Icon Style")};
    BerthixIconSettingsSurfaceController m_controller;
    std::function<void(IconSettingsWindow &)> m_asking;
    QList<BerthixIconSettingsIntent> m_intents;
};

// Seven icons of the sakura style set by the program: Restore All is offered.
std::unique_ptr<AskingWindow> restoringAllIcons()
{
    return std::make_unique<IconSettingsWindow>(
        iconState({}, std::nullopt, BerthixIconStyleID::sakura, {4, 0, 0, 0, 0, 7}), [](IconSettingsWindow &page) {
            auto *restoreAll =
                page.controller().pageView()->findChild<QZButton *>(QStringLiteral("Berthix.IconSettings.RestoreAll"));
            ASSERT_NE(restoreAll, nullptr);
            ASSERT_TRUE(BerthixKeyboard::activateWindow(page.window()));
            BerthixKeyboard::clickAt(restoreAll);
        });
}

// The window closed while a batch of icons is being set: the page asks whether to cancel the batch.
std::unique_ptr<AskingWindow> closingWhileABatchRuns()
{
    BerthixIconSettingsState state = iconState();
    state.batchState = BerthixIconBatchState::processing(1, 4, QStringLiteral("Mail"));
    return std::make_unique<IconSettingsWindow>(
        state, [](IconSettingsWindow &page) { page.stack().pop(QZPageLeaveReason::closeButton); });
}

struct QuestionCase
{
    const char *name;
    std::function<std::unique_ptr<AskingWindow>()> open;
};

const QuestionCase questions[] = {
    {"DeleteProfileFromTheMenu", [] { return std::make_unique<MainWindow>(deleteFromTheMenu); }},
    {"DeleteProfileOnItsCard", [] { return std::make_unique<MainWindow>(deleteFromACard); }},
    {"RemoveFolder", [] { return std::make_unique<ScanPathsWindow>(); }},
    {"RestoreAllIcons", restoringAllIcons},
    {"CancelTheIconBatch", closingWhileABatchRuns},
};

class QuestionKeysTest
    : public LocalizationTest
    , public ::testing::WithParamInterface<QuestionCase>
{
protected:
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents();
        LocalizationTest::TearDown();
    }
};

} // namespace

// Every question that guards a change the user cannot take back opens with the keys on the button that keeps things
// as they are, so a Space meant for the window behind cancels, and Return, which no button of these questions
// answers, chooses nothing.
TEST_P(QuestionKeysTest, TheKeysAQuestionOpensWithChangeNothing)
{
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Space ? "Space" : "Return");
        const std::unique_ptr<AskingWindow> asking = GetParam().open();
        ASSERT_NO_FATAL_FAILURE(asking->ask());
        ASSERT_TRUE(runUntil([&] { return asking->sheet() && asking->sheet()->isVisible(); })) << "no question shows";
        ASSERT_TRUE(BerthixKeyboard::activateWindow(asking->sheet()));
        QWidget *focus = QApplication::focusWidget();
        EXPECT_EQ(focus ? focus->objectName().toStdString() : std::string(), "cancel")
            << "the question opens with the keys on " << BerthixKeyboard::describe(focus).toStdString();

        BerthixKeyboard::pressKey(key);
        if (key == Qt::Key_Space) {
            EXPECT_TRUE(runUntil([&] { return asking->sheet() == nullptr; })) << "Space on Cancel ends the question";
        } else {
            QCoreApplication::processEvents();
            EXPECT_NE(asking->sheet(), nullptr) << "Return chooses nothing";
            BerthixKeyboard::pressKey(Qt::Key_Escape);
            EXPECT_TRUE(runUntil([&] { return asking->sheet() == nullptr; }));
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(asking->changedAnything());
    }
}

INSTANTIATE_TEST_SUITE_P(Program, QuestionKeysTest, ::testing::ValuesIn(questions),
                         [](const auto &info) { return std::string(info.param.name); });
