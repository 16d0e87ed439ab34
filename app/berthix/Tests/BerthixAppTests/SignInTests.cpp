/*
 * Drives e-mail sign-in for a new address and checks that the identity bar's title follows the
 * account state: the signed-out title before, the address after, and signed out again after
 * logging out. The first test answers the login pages through the harness's answerPage callback.
 * The second clicks and types through the real windows, finding views by object name and buttons
 * by visible title. In both, the six-digit code is read from the mailbox file the backend writes
 * for the address, only once the page asking for it is shown.
 */
#include "HostTestSupport.h"

#include <BackendStandIn/BackendEmailCodes.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <CoreUI/Components/BusyButton.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/OneTimeCodeInputView.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/IdentitySummaryView.h>
#include <CoreUI/Presentation/ActionPopover.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <ModSupport/ModSupportPresenter.h>
#include <ModUser/ModUserAccountSurfaceController.h>
#include <ModUser/ModUserIdentityBarView.h>
#include <ModUser/ModUserIdentityPresentation.h>
#include <ModUser/ModUserL10n.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/Keyboard.h>
#include <TestSupport/PrivateHostRoot.h>
#include <TestSupport/RunTask.h>
#include <TestSupport/ScopedHostRoot.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

using BerthixTesting::runTask;
using Result = ModAccountEmailPromptResult;
using State = ModAccountEmailPromptState;

// The last code in the mail the stand-in delivered to the address, read as a user reads it.
QString codeInMailbox(const QString &mailbox)
{
    // A missing or unreadable mailbox gives an empty code.
    QFile mail(mailbox);
    if (!mail.open(QIODevice::ReadOnly))
        return {};
    QString code;
    // Every line that starts with "Code: " overwrites the previous one, so the last mailed code
    // wins. For example, "Code: 123456 " gives "123456": mid(6) skips the six-character prefix and
    // trimmed drops the trailing space.
    for (const QByteArray &line : mail.readAll().split('\n')) {
        if (line.startsWith("Code: "))
            code = QString::fromUtf8(line.mid(6).trimmed());
    }
    return code;
}

TEST(SignInByEmailTest, ANewAddressSignsInWithTheCodeMailedToItAndTheIdentityBarFollows)
{
    const QString address = QStringLiteral("grace@example.com");
    HostTesting::HostHarness harness;
    const QString mailbox = harness.backend.server().emailCodes().mailbox(address);
    QStringList codesUsed;
    // Called once per page state. The e-mail page gets the address, the registration page gets the
    // mailed code and the same password twice, and any other page cancels, which ends the login.
    harness.answerPage = [&](const State &state) {
        if (std::holds_alternative<State::Email>(state.value))
            return Result{Result::ContinueEmail{address}};
        if (std::holds_alternative<State::Registration>(state.value)) {
            // The mailbox is read only now, when the registration page is asked for, because the
            // code is mailed after the address is continued.
            codesUsed.append(codeInMailbox(mailbox));
            return Result{Result::SubmitRegistration{codesUsed.back(), HostTesting::password, HostTesting::password}};
        }
        return Result{Result::Cancel{}};
    };
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
    runTask(host.bootstrap({}));
    // The identity is computed after bootstrap returns, so the event loop runs until it exists.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return host.lifecycle()->identity().has_value(); }));
    EXPECT_EQ(
        host.lifecycle()->identity()->title,
        ModUserIdentityPresentation::resolve(QStringLiteral("Berthix"), ModAccountState::signedOut(), true).title);

    const ModAccountState state = runTask(host.accountRuntime()->services().loginCoordinator->login());

    // Exactly one registration page was answered, so exactly one code was used.
    ASSERT_EQ(codesUsed.size(), 1);
    EXPECT_EQ(codesUsed.front().size(), 6) << codesUsed.front().toStdString();
    ASSERT_TRUE(state.session);
    const ModUserIdentityPresentation signedIn =
        ModUserIdentityPresentation::resolve(QStringLiteral("Berthix"), state, true);
    EXPECT_EQ(signedIn.title, address);
    // The lifecycle's identity updates after login has returned, so the test waits for it to
    // match.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return host.lifecycle()->identity() == signedIn; }));
}

// The kit's views carry no meta-object of their own: found by object name, then cast.
template<typename View>
View *viewNamed(const QWidget *window, const char *name)
{
    // A widget that is missing or of another type records a failure and yields null.
    auto *view = dynamic_cast<View *>(window->findChild<QWidget *>(QString::fromLatin1(name)));
    EXPECT_NE(view, nullptr) << name;
    return view;
}

bool isShown(const QWidget *window, const char *name)
{
    const QWidget *view = window->findChild<QWidget *>(QString::fromLatin1(name));
    // A view that is absent counts as not shown.
    return view && view->isVisible();
}

// The shown button with the title, as a user finds it.
QZButton *buttonTitled(const QWidget *window, const QString &title)
{
    // Returns the first visible button with exactly this title. Hidden buttons are skipped, and
    // nullptr comes back when none matches.
    for (QZButton *button : window->findChildren<QZButton *>())
        if (button->text() == title && button->isVisible())
            return button;
    return nullptr;
}

QString identityTitle(const ModAccountState &state)
{
    return ModUserIdentityPresentation::resolve(QStringLiteral("Berthix"), state, true).title;
}

// The whole road through the windows: the identity bar opens the account section, whose sign-in pushes the e-mail
// login pages; the address, then the mailed code and a new password create the account, and the identity bar shows
// it; logging out in the section, confirmed on its sheet, brings the bar back to signed out. The application runs
// as the program assembles it, over a small host root with the stand-in Dock and the stand-in backend.
TEST(SignInByEmailTest, TheUserSignsInThroughTheAccountSectionAndOutAgainAndTheIdentityBarFollows)
{
    const QString address = QStringLiteral("grace@example.com");
    HostTesting::HostHarness harness;
    // The root stays in effect for the whole inner block, which ends before endRootProcesses is
    // called.
    const BerthixTesting::ScopedHostRoot root(harness.backend.paths().root());
    {
        BerthixApplicationHost host(HostTesting::crashRuntime(), harness.liveSeams());
        runTask(host.bootstrap({}));
        ASSERT_TRUE(BerthixTesting::runUntil(
            [&] { return host.lifecycle()->mainWindow() && host.lifecycle()->mainWindow()->isVisible(); }));
        const auto *bar =
            viewNamed<ModUserIdentityBarView>(host.lifecycle()->mainWindow(), "Berthix.ProfileSidebar.Identity");
        ASSERT_NE(bar, nullptr);
        // Reads the label anew on each call, so the waits below see its updates.
        const auto barTitle = [bar] { return bar->identitySummaryView()->titleLabel()->text(); };
        ASSERT_TRUE(
            BerthixTesting::runUntil([&] { return barTitle() == identityTitle(ModAccountState::signedOut()); }));

        // The bar is held as const, but a click needs a non-const widget.
        QTest::mouseClick(const_cast<ModUserIdentityBarView *>(bar), Qt::LeftButton);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return bar->actionPopover()->isShown(); }));
        QAbstractButton *accountRow = nullptr;
        // Every popover row is checked; the last one with the account object name is kept.
        for (QAbstractButton *row : bar->actionPopover()->actionButtons())
            if (row->objectName() == QStringLiteral("BerthixIdentityAction.account"))
                accountRow = row;
        ASSERT_NE(accountRow, nullptr);
        QTest::mouseClick(accountRow, Qt::LeftButton);
        QZPageStackWindowController &support = host.supportPresenter()->pageStack();
        // The section counts as open only when the window is visible, its stack holds only the
        // account page, and the sign-in button can be found.
        ASSERT_TRUE(BerthixTesting::runUntil([&] {
            return support.window()->isVisible()
                   && support.pageIDs() == QStringList{ModUserAccountSurfaceController::pageID}
                   && buttonTitled(support.window(), ModUserL10n::resolve(ModUserL10n::Key::accountAccess));
        }));

        QTest::mouseClick(buttonTitled(support.window(), ModUserL10n::resolve(ModUserL10n::Key::accountAccess)),
                          Qt::LeftButton);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return isShown(support.window(), "account.login.email"); }));
        BerthixKeyboard::typeInto(
            viewNamed<QZTextInputView>(support.window(), "account.login.email")->preferredFirstResponder(), address);
        QTest::mouseClick(viewNamed<QZBusyButton>(support.window(), "account.login.primary"), Qt::LeftButton);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return isShown(support.window(), "account.login.code"); }));
        // The mailbox is read only after the code page is shown, so the mail has been delivered.
        const QString code = codeInMailbox(harness.backend.server().emailCodes().mailbox(address));
        ASSERT_EQ(code.size(), 6) << code.toStdString();
        // The code goes into the one-time code view's backing field, not into the view itself.
        BerthixKeyboard::typeInto(
            viewNamed<QZOneTimeCodeInputView>(support.window(), "account.login.code")->backingField(), code);
        BerthixKeyboard::typeInto(
            viewNamed<QZTextInputView>(support.window(), "account.login.password")->preferredFirstResponder(),
            HostTesting::password);
        BerthixKeyboard::typeInto(
            viewNamed<QZTextInputView>(support.window(), "account.login.confirmPassword")->preferredFirstResponder(),
            HostTesting::password);
        // The same primary button now submits the code and passwords, creating the account.
        QTest::mouseClick(viewNamed<QZBusyButton>(support.window(), "account.login.primary"), Qt::LeftButton);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return barTitle() == address; })) << barTitle().toStdString();
        EXPECT_TRUE(BerthixTesting::runUntil([&] {
            // Once signed in, the login pages are popped, leaving the account page alone on the
            // stack.
            return support.pageIDs() == QStringList{ModUserAccountSurfaceController::pageID};
        })) << "the login pages leave once signed in";

        const QString logout = ModUserL10n::resolve(ModUserL10n::Key::logout);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return buttonTitled(support.window(), logout) != nullptr; }));
        QTest::mouseClick(buttonTitled(support.window(), logout), Qt::LeftButton);
        const QZModalPresenter *sheets = nullptr;
        // The confirmation sheet is attached to the support window only after the click is
        // handled, so it is fetched again on each turn of the wait.
        ASSERT_TRUE(BerthixTesting::runUntil([&] {
            sheets = QZModalPresenter::attached(support.window());
            return sheets && sheets->isPresenting();
        }));
        // The confirm button has the same title as the section's logout button. Searching inside
        // the sheet window keeps the section's button out of the result.
        QZButton *confirm = buttonTitled(sheets->sheetWindow(), logout);
        ASSERT_NE(confirm, nullptr);
        QTest::mouseClick(confirm, Qt::LeftButton);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return barTitle() == identityTitle(ModAccountState::signedOut()); }))
            << barTitle().toStdString();
        EXPECT_TRUE(BerthixTesting::runUntil([&] {
            return buttonTitled(support.window(), ModUserL10n::resolve(ModUserL10n::Key::accountAccess));
        })) << "the section offers signing in again";
        // The host is stopped before the block destroys it.
        runTask(host.stop());
    }
    harness.endRootProcesses();
}

} // namespace
