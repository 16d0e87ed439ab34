/*
 * Tests drive the QZModalPresenter attached to the fixture's host. Each test presents a sheet from
 * a configuration, an optional body, its actions and an optional dismiss handler. It then acts on
 * the sheet with clicks, keys, window closes or direct calls, and checks the recorded dismissal
 * reasons, the fixture's beep count, focus and geometry. HeldHandler keeps an action's handler
 * running, so the presenter stays in its working state until the test calls finish. The
 * dismiss-policy rules run as a parameterized suite over every policy, idle or working state, and
 * Escape or close-button request.
 */
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/MessageView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Presentation/ModalPresenter.h>

#include <PlatformAsync/Continuation.h>

#include "SheetFixture.h"

#include <gtest/gtest.h>

using CoreUITesting::SheetHostTest;
using Reason = QZModalDismissReason;

namespace {

// Handler body for actions that answer without waiting: the coroutine has no suspension point of
// its own, so it yields result as soon as it runs.
QCoro::Task<QZModalActionResult> answerAtOnce(QZModalActionResult result)
{
    co_return result;
}

// A handler that runs until the test lets it finish.
struct HeldHandler
{
    // Shared between the test and every copy of the handler lambda the presenter keeps, so all of
    // them see one slot. It stays empty until the presenter has called the handler and the
    // continuation was captured, which is what tests poll with has_value().
    std::shared_ptr<std::optional<PlatformAsync::Continuation<QZModalActionResult>>> held =
        std::make_shared<std::optional<PlatformAsync::Continuation<QZModalActionResult>>>();

    // Each call returns a handler that starts a labelled withContinuation operation and stores the
    // continuation instead of resuming it, so the action stays working until finish is called.
    QZModalAction::Handler handler() const
    {
        return [held = held] {
            return PlatformAsync::withContinuation(QStringLiteral("held handler"), QZModalActionResult::keepPresented,
                                                   [held](auto continuation) { held->emplace(continuation); });
        };
    }
    // Resumes a captured continuation with result, then clears the slot so a second finish does
    // nothing. When nothing was captured, as when the action was never clicked, it only resets.
    void finish(QZModalActionResult result) const
    {
        if (*held)
            (*held)->resume(result);
        held->reset();
    }
};

// The id doubles as the title; the role is always primary, there is no shortcut, and the reason
// text "reason of <id>" is one a later test reads back as the button's tooltip.
std::shared_ptr<QZModalAction> makeAction(const QString &id, bool isEnabled, QZModalAction::Handler handler,
                                          std::optional<QString> workingDetail = std::nullopt)
{
    return std::make_shared<QZModalAction>(id, id, QZModalActionRole::primary, isEnabled,
                                           QStringLiteral("reason of ") + id, QZModalKeyboardShortcut::none,
                                           std::move(workingDetail), std::move(handler));
}

// Looks the button up by an object name equal to the action id. It returns null while no sheet is
// shown, so callers must have presented first.
QZButton *buttonOf(QZModalPresenter &presenter, const QString &id)
{
    return presenter.sheetWindow() ? presenter.sheetWindow()->findChild<QZButton *>(id) : nullptr;
}

class ModalPresenterTest : public SheetHostTest
{
protected:
    // The host goes first: a sheet still shown then reports to `reasons`.
    ~ModalPresenterTest() override { host.reset(); }

    // Bound at construction by dereferencing attached() directly, so the fixture's host must be
    // alive when each test object is built.
    QZModalPresenter &presenter = *QZModalPresenter::attached(host.get());
    // Every reason delivered to handlers made by recordReason, in order; tests compare the whole
    // vector so that an extra or repeated report fails.
    std::vector<Reason> reasons;
    QZModalPresenter::DismissHandler recordReason()
    {
        return [this](const Reason &reason) { reasons.push_back(reason); };
    }
};

// The two ways a user asks to end a sheet; the policy table crosses each of them with every
// policy.
enum class Request { escape, closeButton };

// One row of the policy table: name becomes the test's suffix, working means the action is clicked
// and held before the request, and dismissal is the reason the request must produce.
struct PolicyCase
{
    const char *name;
    QZModalDismissPolicy policy;
    bool working;
    Request request;
    // None: refused with one beep.
    std::optional<Reason> dismissal;
};

class ModalDismissPolicyTest
    : public ModalPresenterTest
    , public ::testing::WithParamInterface<PolicyCase>
{
};

// Twelve rows, 3 policies × idle or working × 2 requests. always lets both requests through;
// whenIdle refuses them only while the action works; programmaticOnly refuses both in every state.
const PolicyCase policyCases[] = {
    {"AlwaysIdleEscape", QZModalDismissPolicy::always, false, Request::escape, Reason::escapeKey()},
    {"AlwaysIdleClose", QZModalDismissPolicy::always, false, Request::closeButton, Reason::closeButton()},
    {"AlwaysWorkingEscape", QZModalDismissPolicy::always, true, Request::escape, Reason::escapeKey()},
    {"AlwaysWorkingClose", QZModalDismissPolicy::always, true, Request::closeButton, Reason::closeButton()},
    {"WhenIdleIdleEscape", QZModalDismissPolicy::whenIdle, false, Request::escape, Reason::escapeKey()},
    {"WhenIdleIdleClose", QZModalDismissPolicy::whenIdle, false, Request::closeButton, Reason::closeButton()},
    {"WhenIdleWorkingEscape", QZModalDismissPolicy::whenIdle, true, Request::escape, std::nullopt},
    {"WhenIdleWorkingClose", QZModalDismissPolicy::whenIdle, true, Request::closeButton, std::nullopt},
    {"ProgrammaticIdleEscape", QZModalDismissPolicy::programmaticOnly, false, Request::escape, std::nullopt},
    {"ProgrammaticIdleClose", QZModalDismissPolicy::programmaticOnly, false, Request::closeButton, std::nullopt},
    {"ProgrammaticWorkingEscape", QZModalDismissPolicy::programmaticOnly, true, Request::escape, std::nullopt},
    {"ProgrammaticWorkingClose", QZModalDismissPolicy::programmaticOnly, true, Request::closeButton, std::nullopt},
};

} // namespace

TEST_P(ModalDismissPolicyTest, EscapeAndTheCloseButtonEndTheSheetOrBeep)
{
    const PolicyCase &row = GetParam();
    HeldHandler work;
    ASSERT_TRUE(presenter.present(
        {QStringLiteral("sheet"), QStringLiteral("Title"), std::nullopt, QZModalSize::compact, row.policy}, nullptr,
        {makeAction(QStringLiteral("work"), true, work.handler())}, nullptr, recordReason()));
    // Click the action, then spin the event loop until its handler has captured its continuation,
    // so the sheet is surely mid-action before the request arrives.
    if (row.working) {
        QTest::mouseClick(buttonOf(presenter, QStringLiteral("work")), Qt::LeftButton);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return work.held->has_value(); }));
    }
    // The close button's state must already predict the outcome, e.g. disabled for whenIdle while
    // working and for programmaticOnly in any state.
    EXPECT_EQ(presenter.isCloseButtonEnabled(), row.dismissal.has_value());

    // Escape arrives as a key press on the sheet; the close-button case closes the sheet window,
    // which sends a close event the presenter may refuse.
    if (row.request == Request::escape)
        QTest::keyClick(presenter.sheetWindow(), Qt::Key_Escape);
    else
        presenter.sheetWindow()->close();

    // An honoured request reports exactly one reason and no beep; a refused one reports nothing,
    // beeps once and leaves the sheet up.
    if (row.dismissal) {
        EXPECT_EQ(reasons, std::vector<Reason>{*row.dismissal});
        EXPECT_EQ(beeps, 0);
        EXPECT_FALSE(presenter.isPresenting());
    } else {
        EXPECT_TRUE(reasons.empty());
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(presenter.isPresenting());
    }
    // A handler cancelled by the dismissal changes nothing when it returns; one that still runs ends its sheet.
    work.finish(QZModalActionResult::dismiss);
    // Only a refused request during work leaves the handler live, and its dismiss result then ends
    // the sheet asynchronously with the action's own reason, e.g. WhenIdleWorkingEscape ends with
    // action("work").
    if (row.working && !row.dismissal) {
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return !reasons.empty(); }));
        EXPECT_EQ(reasons, std::vector<Reason>{Reason::action(QStringLiteral("work"))});
    } else {
        // Two event-loop passes give any late report from a cancelled handler a chance to arrive
        // before the count is checked. For idle rows finish did nothing, because no continuation
        // was captured.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(reasons.size(), row.dismissal ? 1u : 0u);
    }
}

// Row names become test names, so each must be unique and a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Policies, ModalDismissPolicyTest, ::testing::ValuesIn(policyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ModalPresenterTest, KeepPresentedRestoresTheDetailAndReEnablesExactlyTheEnabledActions)
{
    HeldHandler work;
    // work is enabled and has a working detail. off and late start disabled, and late is enabled
    // only while work runs. This shows the restore uses the latest enabled state, not the state at
    // click time.
    std::vector<std::shared_ptr<QZModalAction>> actions{
        makeAction(QStringLiteral("work"), true, work.handler(), QStringLiteral("Working…")),
        makeAction(QStringLiteral("off"), false, [] { return answerAtOnce(QZModalActionResult::dismiss); }),
        makeAction(QStringLiteral("late"), false, [] { return answerAtOnce(QZModalActionResult::dismiss); }),
    };
    ASSERT_TRUE(presenter.present({QStringLiteral("sheet"), QStringLiteral("Title"), QStringLiteral("Configured"),
                                   QZModalSize::compact, QZModalDismissPolicy::always},
                                  nullptr, actions));
    // The message view's detail label first shows the configured detail, "Configured", and shows
    // the action's working detail while it runs.
    auto *message = presenter.sheetWindow()->findChild<QZMessageView *>(QStringLiteral("QZModalSheet.Message"));
    QZTextLabel *detail = message->detailLabel();
    const auto enabledButtons = [&] {
        std::vector<bool> enabled;
        for (const char *id : {"work", "off", "late"})
            enabled.push_back(buttonOf(presenter, QString::fromLatin1(id))->isEnabled());
        return enabled;
    };

    QTest::mouseClick(buttonOf(presenter, QStringLiteral("work")), Qt::LeftButton);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return work.held->has_value(); }));
    // Enabling late during work must not enable its button yet, since every button stays disabled
    // while working; the new title still shows at once.
    presenter.updateAction(QStringLiteral("late"), QStringLiteral("Late"), true);
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(detail->text(), QStringLiteral("Working…"));
    EXPECT_EQ(buttonOf(presenter, QStringLiteral("late"))->text(), QStringLiteral("Late"));
    EXPECT_EQ(buttonOf(presenter, QStringLiteral("off"))->toolTip(), QStringLiteral("reason of off"));

    // keepPresented ends the work without dismissing the sheet. work and the now-enabled late come
    // back, off stays disabled, and the detail returns to the configured text.
    work.finish(QZModalActionResult::keepPresented);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return !presenter.isWorking(); }));
    EXPECT_TRUE(presenter.isPresenting());
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(detail->text(), QStringLiteral("Configured"));
}

TEST_F(ModalPresenterTest, ReplacingASheetEndsTheFirstAndRestoresFocusBeforeTheSecondExists)
{
    // The first sheet's handler checks, at the moment it runs, that the presenter has already
    // stopped presenting and focus is back on the fixture's field.
    ASSERT_TRUE(presenter.present({QStringLiteral("first"), QStringLiteral("First"), std::nullopt}, new QLineEdit, {},
                                  nullptr, [&](const Reason &reason) {
                                      reasons.push_back(reason);
                                      EXPECT_FALSE(presenter.isPresenting());
                                      EXPECT_EQ(host->focusWidget(), field);
                                  }));
    // Something under the sheet takes the host's focus meanwhile.
    auto *other = new QLineEdit(host.get());
    other->show();
    other->setFocus();
    ASSERT_EQ(host->focusWidget(), other);

    // Presenting over a live sheet ends the first with replaced before the second is shown. Focus
    // returns to field, the widget focused before the first sheet, not to other, which took focus
    // meanwhile.
    ASSERT_TRUE(presenter.present({QStringLiteral("second"), QStringLiteral("Second"), std::nullopt}, nullptr, {},
                                  nullptr, recordReason()));
    EXPECT_EQ(reasons, std::vector<Reason>{Reason::replaced()});
    EXPECT_EQ(presenter.activeConfiguration()->id, QStringLiteral("second"));
    // Dismissing from code reports programmatic to the second sheet's handler; reasons holds both
    // reports because both handlers append to the same vector.
    presenter.dismiss();
    EXPECT_EQ(reasons, (std::vector<Reason>{Reason::replaced(), Reason::programmatic()}));
    EXPECT_EQ(host->focusWidget(), field);
}

// A question with nothing to type into opens with the focus where it shows: on the button Return presses, else on the
// safe one; never on a destructive button, which one Space would choose, and never in the body, which draws none.
// The buttons come in the order the program's questions give them, the one that acts first.
TEST_F(ModalPresenterTest, AQuestionOpensWithTheFocusOnASafeButtonThatShowsIt)
{
    using Role = QZModalActionRole;
    using Shortcut = QZModalKeyboardShortcut;
    // One action as the question shows it; shortcut defaults to none, so only rows that need
    // Return spell it out.
    struct Button
    {
        const char *id;
        Role role;
        bool enabled;
        Shortcut shortcut = Shortcut::none;
    };
    struct Case
    {
        const char *name;
        std::vector<Button> buttons;
        const char *focused;
    };
    // Expected focus per row: Return's enabled button first, else the enabled cancel button, else
    // the body label named "body". A destructive or secondary button is never chosen.
    const Case cases[] = {
        {"Return's button",
         {{"confirm", Role::primary, true, Shortcut::returnKey}, {"cancel", Role::cancel, true}},
         "confirm"},
        {"Return's button disabled",
         {{"confirm", Role::primary, false, Shortcut::returnKey}, {"cancel", Role::cancel, true}},
         "cancel"},
        {"destructive, no button for Return",
         {{"confirm", Role::destructive, true}, {"cancel", Role::cancel, true}},
         "cancel"},
        {"destructive, then a choice, then cancel",
         {{"discard", Role::destructive, true}, {"other", Role::secondary, true}, {"cancel", Role::cancel, true}},
         "cancel"},
        {"destructive, cancel disabled",
         {{"confirm", Role::destructive, true}, {"cancel", Role::cancel, false}},
         "body"},
        {"no button enabled",
         {{"confirm", Role::primary, false, Shortcut::returnKey}, {"cancel", Role::cancel, false}},
         "body"},
    };
    // Every row presents and dismisses on the same presenter; SCOPED_TRACE names the row that
    // fails.
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        auto *body = new QLabel(QStringLiteral("Remove this folder?"));
        body->setObjectName(QStringLiteral("body"));
        std::vector<std::shared_ptr<QZModalAction>> actions;
        for (const Button &button : row.buttons) {
            const QString id = QString::fromLatin1(button.id);
            // These actions carry no reason text and no working detail; only role, enabled state
            // and shortcut vary between rows.
            actions.push_back(std::make_shared<QZModalAction>(
                id, id, button.role, button.enabled, std::nullopt, button.shortcut, std::nullopt,
                [] { return answerAtOnce(QZModalActionResult::dismiss); }));
        }
        ASSERT_TRUE(presenter.present({QStringLiteral("question"), QStringLiteral("Question"), std::nullopt}, body,
                                      std::move(actions), nullptr, recordReason()));
        const QWidget *focus = presenter.sheetWindow()->focusWidget();
        // An empty name stands for no focus widget, which matches no row's expectation.
        EXPECT_EQ(focus ? focus->objectName() : QString(), QString::fromLatin1(row.focused));
        presenter.dismiss();
    }
}

TEST_F(ModalPresenterTest, BlockingOperationEndsOnlyThroughItsOwnId)
{
    // A blocking operation shows a working sheet without a close-button hint, and it ends only
    // through dismissBlockingOperation with its own id.
    ASSERT_TRUE(presenter.presentBlockingOperation({QStringLiteral("op"), QStringLiteral("Saving"), std::nullopt}));
    EXPECT_TRUE(presenter.isWorking());
    EXPECT_FALSE(presenter.sheetWindow()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Escape is refused with one beep.
    QTest::keyClick(presenter.sheetWindow(), Qt::Key_Escape);
    EXPECT_EQ(beeps, 1);
    // A mismatched id is ignored, and the sheet stays up.
    presenter.dismissBlockingOperation(QStringLiteral("other"));
    EXPECT_TRUE(presenter.isPresenting());
    presenter.dismissBlockingOperation(QStringLiteral("op"));
    EXPECT_FALSE(presenter.isPresenting());
}

// Code outside the presenter that rejects the sheet's dialog (the application ending every open question as it
// quits unattended) ends the sheet as the presenter's own code does, whatever its policy and while its action works.
TEST_F(ModalPresenterTest, ARejectionFromOutsideEndsTheSheetWhateverItsPolicy)
{
    // Each policy runs in turn on the same presenter; reasons is cleared so each round checks only
    // its own report.
    for (const QZModalDismissPolicy policy :
         {QZModalDismissPolicy::always, QZModalDismissPolicy::whenIdle, QZModalDismissPolicy::programmaticOnly}) {
        reasons.clear();
        HeldHandler work;
        ASSERT_TRUE(presenter.present(
            {QStringLiteral("sheet"), QStringLiteral("Title"), std::nullopt, QZModalSize::compact, policy}, nullptr,
            {makeAction(QStringLiteral("work"), true, work.handler())}, nullptr, recordReason()));
        QTest::mouseClick(buttonOf(presenter, QStringLiteral("work")), Qt::LeftButton);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return work.held->has_value(); }));
        // A QPointer keeps the check below valid even if the dialog is deleted while being
        // rejected.
        const QPointer<QDialog> sheet = presenter.sheetWindow();

        // A direct reject bypasses the presenter's key and close handling. It must still end the
        // sheet as programmatic, with no beep and focus back on field, whatever the policy and
        // even while the action works.
        sheet->reject();

        EXPECT_EQ(reasons, std::vector<Reason>{Reason::programmatic()});
        EXPECT_FALSE(presenter.isPresenting());
        EXPECT_TRUE(!sheet || sheet->isHidden());
        EXPECT_EQ(beeps, 0);
        EXPECT_EQ(host->focusWidget(), field);
        // Finishing the cancelled handler with dismiss must add no second reason.
        work.finish(QZModalActionResult::dismiss);
        QCoreApplication::processEvents();
        EXPECT_EQ(reasons.size(), 1u) << "the cancelled handler ends nothing more";
    }
}

TEST_F(ModalPresenterTest, SheetHeightFollowsItsBodyWithinTheHostsLimits)
{
    struct Row
    {
        const char *name;
        int hostHeight;
        int bodyHeight;
        int sheetHeight;
    };
    // Tokens: at least 180 for a short body; at most the host height less 80, but never below 240.
    for (const Row &row : {Row{"short body", 600, 0, 180}, Row{"tall body", 600, 2000, 520},
                           Row{"tall body on a low host", 200, 2000, 240}}) {
        SCOPED_TRACE(row.name);
        host->resize(800, row.hostHeight);
        QWidget *body = nullptr;
        // A zero body height means no body at all, so the short row measures a sheet with only its
        // title.
        if (row.bodyHeight > 0) {
            body = new QWidget;
            body->setMinimumHeight(row.bodyHeight);
        }
        ASSERT_TRUE(presenter.present({QStringLiteral("sheet"), QStringLiteral("Title"), std::nullopt}, body, {}));
        // E.g. a 2000 body on a 600 host is capped at 600 − 80 = 520; on a 200 host the cap, 200 −
        // 80 = 120, is raised to the 240 floor.
        EXPECT_EQ(presenter.sheetWindow()->height(), row.sheetHeight);
        // The width is a fixed 480 whatever the host's 800 width.
        EXPECT_EQ(presenter.sheetWindow()->width(), 480);
        presenter.dismiss();
    }
}

TEST_F(ModalPresenterTest, ASheetOpensCentredOnItsWindowClearOfItsMenuBar)
{
    // The host is placed away from the screen origin, so the sheet's centre must be computed from
    // the host's geometry, not the screen's.
    host->setGeometry(100, 80, 800, 600);
    ASSERT_TRUE(presenter.present({QStringLiteral("sheet"), QStringLiteral("Title"), std::nullopt}, nullptr, {}));
    const QRect sheet = presenter.sheetWindow()->geometry();
    // Within the few pixels of a window frame the platform may add.
    EXPECT_NEAR(sheet.center().x(), host->geometry().center().x(), 4);
    EXPECT_NEAR(sheet.center().y(), host->geometry().center().y(), 4) << "not at the window's top, over its menu bar";
    presenter.dismiss();
}

TEST_F(ModalPresenterTest, APresenterWhoseHostIsGoneShowsNothing)
{
    // The presenter is built on a child that is then deleted. present must notice the missing
    // host, return false and call no dismiss handler.
    auto *gone = new QWidget(host.get());
    QZModalPresenter orphan(gone);
    delete gone;
    EXPECT_FALSE(orphan.present({QStringLiteral("sheet"), QStringLiteral("Title"), std::nullopt}, nullptr, {}, nullptr,
                                recordReason()));
    EXPECT_FALSE(orphan.isPresenting());
    EXPECT_TRUE(reasons.empty());
}
