/*
 * Drives the main window through the flows a user meets: Escape in search and while editing, close
 * requests, the profile name sheet for create and rename, delete confirmation, the Dock sort menu,
 * the icon file chooser, error and message sheets, the restoration failure window and first
 * placement. Each test pushes a state and acts through controller commands or simulated keys and
 * clicks. It then checks the intents that MainWindowTest recorded, the sheet on screen, the
 * keyboard focus and the count of refusal beeps. Many flows start on a later event-loop turn, so
 * the tests wait with `runUntil` or process events before checking.
 */
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/SearchInputView.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Presentation/ActionPopover.h>
#include <CoreUI/SystemBeep.h>

#include <BerthixUI/DockStrip/DockPreviewView.h>
#include <BerthixUI/MainWindow/RestorationProgressWindowController.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarCellView.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarRows.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarView.h>
#include <TestSupport/Keyboard.h>

#include "MainWindowFixture.h"
#include "ProfileCardActions.h"

using namespace BerthixUITesting;
using BerthixTesting::runUntil;

namespace {

// With changes, the last tile (Safari) is dropped from `configuredItems` while
// `savedConfiguredItems` keeps both tiles, so the draft differs from what was saved; without
// changes the two lists stay equal.
BerthixMainSnapshot editing(bool withChanges)
{
    BerthixMainSnapshot snapshot = sampleSnapshot();
    snapshot.isEditingLayout = true;
    if (withChanges)
        snapshot.configuredItems.removeLast();
    return snapshot;
}

class MainWindowFlowsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Simulated keys go to the active window, so every flow test waits for activation first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }

    int beeps = 0;
    // A member of the fixture, so every refusal sound made during a test adds to `beeps`.
    CorvaneCoreUI::ScopedBeepHook beepHook{[this] { ++beeps; }};

    QLineEdit *promptField() const
    {
        // Finds the prompt's input by object name inside the sheet, then the line edit within it;
        // null while there is no sheet or no such input.
        QWidget *input = sheet() ? sheet()->findChild<QWidget *>(QStringLiteral("QZAsyncTextPrompt.Input")) : nullptr;
        return input ? input->findChild<QLineEdit *>() : nullptr;
    }
    // A person waits for the name sheet to show and become the key window, as the window system makes it on
    // showing; its field must then hold the focus, so what they type goes there.
    void awaitNameSheet() const
    {
        ASSERT_TRUE(runUntil([&] { return promptField() && sheet()->isVisible(); })) << "no name sheet shows";
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet()));
        // Focus is checked exactly, not just inside the sheet, because the following typing goes
        // to whatever widget holds it.
        ASSERT_EQ(QApplication::focusWidget(), promptField())
            << "the sheet's keys go to " << BerthixKeyboard::describe(QApplication::focusWidget()).toStdString();
    }
    // The sheet's button with this id, clicked where it shows.
    void clickSheetButton(const QString &actionID) const
    {
        ASSERT_NE(sheet(), nullptr);
        auto *button = sheet()->findChild<QZButton *>(actionID);
        ASSERT_NE(button, nullptr) << actionID.toStdString();
        BerthixKeyboard::clickAt(button);
    }
    // Waits until the sheet is gone, the keys back in the window.
    void awaitNoSheet() const
    {
        ASSERT_TRUE(runUntil([&] { return sheet() == nullptr; }));
        QCoreApplication::processEvents();
    }

    // The "New Profile" card at the foot of the sidebar.
    void clickNewProfile() const { BerthixKeyboard::clickAt(child("Berthix.ProfileSidebar.AddRow")); }
    // The pencil beside the active profile's name.
    void clickRenameActiveProfile() const { BerthixKeyboard::clickAt(child("Berthix.DockEditor.RenameProfile")); }
    // A card's "…" and, once its popover shows, the Rename row.
    void chooseRenameOnCard(qsizetype row) const
    {
        // Rows are counted from the top of the sidebar list; row 0 is the first profile card,
        // "Work" in the sample list.
        const QList<BerthixProfileSidebarRowView *> &rows =
            child<BerthixProfileSidebarView>("Berthix.ProfileSidebar.List")->rows();
        ASSERT_LT(row, rows.size());
        // The Rename row is named by its object name, as the popover shows it.
        chooseCardAction(rows[row]->cell(), QStringLiteral("Berthix.ProfileItem.Rename"));
    }
};

TEST_F(MainWindowFlowsTest, EscapeInTheSearchFieldClearsItAndGivesTheFocusBack)
{
    push(sampleSnapshot());
    auto *search = child<QZSearchInputView>("Berthix.Applications.Search");
    // Focus starts on the grid so the test can check that Escape gives it back there.
    QWidget *grid = child("Berthix.Applications.Grid");
    grid->setFocus();
    ASSERT_TRUE(runUntil([&] { return grid->hasFocus(); }));
    controller->focusSearchCommand();
    ASSERT_TRUE(runUntil([&] { return search->searchField()->hasFocus(); }));
    BerthixKeyboard::typeText(QStringLiteral("ma"));
    // Typing raised search intents; clearing them leaves only what Escape raises.
    intents.clear();

    BerthixKeyboard::pressKey(Qt::Key_Escape);
    EXPECT_EQ(search->stringValue(), QString());
    // Escape raises exactly one intent, setting the query to an empty string.
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::setSearchQuery(QString())});
    EXPECT_TRUE(runUntil([&] { return grid->hasFocus(); }));
    EXPECT_EQ(beeps, 0);

    // Outside the field and not editing: only the refusal sound.
    BerthixKeyboard::pressKey(Qt::Key_Escape);
    // The second Escape made one beep and raised no new intent.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(intents.size(), 1);
}

TEST_F(MainWindowFlowsTest, EscapeWhileEditingCancelsOrAsksWhenThereAreChanges)
{
    struct Case
    {
        const char *name;
        bool withChanges;
        // None: no sheet is shown.
        std::optional<QString> answer;
        QList<BerthixAppIntent> intents;
    };
    // With changes, a sheet is shown and its answer id decides the intent: "save" saves, "discard"
    // cancels, and "return" raises nothing and keeps editing.
    const Case table[] = {
        {"no changes", false, std::nullopt, {BerthixAppIntent::cancelEditing()}},
        {"save", true, QStringLiteral("save"), {BerthixAppIntent::saveLayout()}},
        {"discard", true, QStringLiteral("discard"), {BerthixAppIntent::cancelEditing()}},
        {"keep editing", true, QStringLiteral("return"), {}},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh editing state, so the answer given in one row does not
        // carry into the next.
        push(editing(row.withChanges));
        intents.clear();
        controller->cancelEditingCommand();
        if (row.answer)
            answerSheet(*row.answer);
        // Gives any intent raised after the sheet closes its turn to run before the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet(), nullptr);
        EXPECT_EQ(intents, row.intents);
    }
    // The cancel button never asks.
    push(editing(true));
    intents.clear();
    // Unlike the cancel command, the button cancels at once even with changes.
    child<QZButton>("Berthix.DockEditor.Cancel")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::cancelEditing()});
}

TEST_F(MainWindowFlowsTest, ClosingAsksTheApplicationAndNeverClosesByItself)
{
    int closeRequests = 0;
    // With a handler set, closing the window only calls it; the window stays shown.
    controller->onCloseRequested = [&] { ++closeRequests; };
    push(sampleSnapshot());
    window()->close();
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(window()->isVisible());

    // Editing without changes ends editing first.
    push(editing(false));
    // Without changes, closing ends editing without a sheet and still asks to close, so the count
    // reaches 2.
    window()->close();
    EXPECT_EQ(closeRequests, 2);
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::cancelEditing()});

    // Without a handler, the close goes through and the window hides.
    controller->onCloseRequested = nullptr;
    push(sampleSnapshot());
    window()->close();
    EXPECT_FALSE(window()->isVisible());
}

TEST_F(MainWindowFlowsTest, ClosingWithChangesAndSaveClosesAfterTheFirstStateThatIsNoLongerEditing)
{
    int closeRequests = 0;
    controller->onCloseRequested = [&] { ++closeRequests; };
    push(editing(true));
    window()->close();
    // Answering "save" raises the save intent, but the close request waits for its outcome.
    answerSheet(QStringLiteral("save"));
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::saveLayout()});
    EXPECT_EQ(closeRequests, 0);

    // Saving failed: still editing, nothing closes.
    push(editing(false));
    QCoreApplication::processEvents();
    EXPECT_EQ(closeRequests, 0);

    // The first state that is no longer editing sends the one held close request, on a later turn.
    push(sampleSnapshot());
    EXPECT_TRUE(runUntil([&] { return closeRequests == 1; }));
    // A later state, even one with a different profile list, sends no second request: the held
    // close is used only once.
    push(sampleSnapshot(), {QStringLiteral("Work")});
    QCoreApplication::processEvents();
    EXPECT_EQ(closeRequests, 1);
}

TEST_F(MainWindowFlowsTest, TheCreatePromptOffersTheNextNumberedNameAndRaisesWhatWasTyped)
{
    // With three profiles named "A", "B" and "C", the sheet suggests "Profile 4".
    push(sampleSnapshot(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QStringLiteral("A"));
    clickNewProfile();
    ASSERT_NO_FATAL_FAILURE(awaitNameSheet());
    EXPECT_EQ(promptField()->text(), QStringLiteral("Profile 4"));
    // The suggestion is replaced by the typing, and the intent carries the name as typed, spaces
    // included.
    ASSERT_TRUE(BerthixKeyboard::typeText(QStringLiteral(" Travel ")));
    BerthixKeyboard::pressKey(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(awaitNoSheet());
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::createProfile(QStringLiteral(" Travel "))});

    // The menu's New Profile opens the same sheet; what was typed before cancelling is asked of no one.
    intents.clear();
    controller->createProfileCommand();
    ASSERT_NO_FATAL_FAILURE(awaitNameSheet());
    ASSERT_TRUE(BerthixKeyboard::typeText(QStringLiteral("Travel")));
    // Cancel raises nothing, even though a free name was typed.
    clickSheetButton(QStringLiteral("cancel"));
    ASSERT_NO_FATAL_FAILURE(awaitNoSheet());
    EXPECT_TRUE(intents.isEmpty());
}

TEST_F(MainWindowFlowsTest, ATakenNameIsRefusedInTheSheetWhichStaysWithTheTypingAndSaysWhy)
{
    struct Case
    {
        const char *label;
        std::function<void()> open;
        QString taken;
        QString free;
        BerthixAppIntent raised;
    };
    // " Home " is refused as taken, so names are compared after trimming, and the refusal message
    // quotes the trimmed "Home". Renaming row 0 ("Work") to "Home" is refused; "Office" raises a
    // rename from "Work".
    const Case table[] = {
        {"create", [this] { clickNewProfile(); }, QStringLiteral(" Home "), QStringLiteral("Travel"),
         BerthixAppIntent::createProfile(QStringLiteral("Travel"))},
        {"rename", [this] { chooseRenameOnCard(0); }, QStringLiteral("Home"), QStringLiteral("Office"),
         BerthixAppIntent::renameProfile(QStringLiteral("Work"), QStringLiteral("Office"))},
    };
    // Returns the detail label's text only while it is shown, so a hidden label with old text
    // counts as no reason.
    const auto reason = [&]() -> QString {
        auto *input =
            sheet() ? sheet()->findChild<QZTextInputView *>(QStringLiteral("QZAsyncTextPrompt.Input")) : nullptr;
        return input && input->container()->detailLabel()->isVisible() ? input->container()->detailLabel()->text()
                                                                       : QString();
    };
    push(sampleSnapshot(), {QStringLiteral("Work"), QStringLiteral("Home")});
    for (const Case &row : table) {
        SCOPED_TRACE(row.label);
        intents.clear();
        row.open();
        ASSERT_NO_FATAL_FAILURE(awaitNameSheet());
        // A QPointer becomes null if the sheet is deleted, so the later checks can tell that this
        // same sheet stayed.
        const QPointer<QWidget> opened = sheet();
        ASSERT_TRUE(BerthixKeyboard::typeText(row.taken));
        BerthixKeyboard::pressKey(Qt::Key_Return);
        const QString refusal = QStringLiteral("Another profile is named “%1”. Choose a name no other profile has.")
                                    .arg(row.taken.trimmed());
        // The refusal appears on a later turn, so the test waits for the exact text.
        ASSERT_TRUE(runUntil([&] { return reason() == refusal; })) << "the sheet says why under the field";
        EXPECT_EQ(sheet(), opened.data()) << "the sheet the user typed in stays; no other takes its place";
        EXPECT_TRUE(opened && opened->isVisible());
        QCoreApplication::processEvents();
        // Maps a widget's rectangle into the sheet's coordinates, so frames from different parents
        // can be compared.
        const auto inSheet = [&](const QWidget *widget) {
            return QRect(widget->mapTo(sheet(), QPoint()), widget->size());
        };
        const QRect reasonFrame = inSheet(sheet()
                                              ->findChild<QZTextInputView *>(QStringLiteral("QZAsyncTextPrompt.Input"))
                                              ->container()
                                              ->detailLabel());
        EXPECT_FALSE(reasonFrame.intersects(inSheet(promptField()))) << "the reason is drawn over the field";
        EXPECT_TRUE(sheet()->rect().contains(reasonFrame)) << "the reason is cut by the sheet";
        EXPECT_TRUE(intents.isEmpty()) << "nothing is asked of the application for a taken name";
        EXPECT_EQ(promptField()->text(), row.taken) << "with what the user typed";
        EXPECT_EQ(QApplication::focusWidget(), promptField())
            << "the keys go to " << BerthixKeyboard::describe(QApplication::focusWidget()).toStdString();

        // Return again without a change is refused again; a change takes the reason away and Return tries again.
        BerthixKeyboard::pressKey(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(reason(), refusal);
        EXPECT_EQ(sheet(), opened.data());
        // Ctrl+A selects the whole field, so the typing below replaces the taken name instead of
        // adding to it.
        BerthixKeyboard::pressKey(Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(BerthixKeyboard::typeText(row.free));
        EXPECT_EQ(reason(), QString()) << "the reason spoke of the name typed before";
        BerthixKeyboard::pressKey(Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(awaitNoSheet());
        EXPECT_EQ(intents, QList<BerthixAppIntent>{row.raised});
    }

    // Escape still cancels a refused sheet, and asks nothing.
    intents.clear();
    // "Work" is in the profile list pushed above, so it is refused like " Home ".
    clickNewProfile();
    ASSERT_NO_FATAL_FAILURE(awaitNameSheet());
    ASSERT_TRUE(BerthixKeyboard::typeText(QStringLiteral("Work")));
    BerthixKeyboard::pressKey(Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return !reason().isEmpty(); }));
    BerthixKeyboard::pressKey(Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(awaitNoSheet());
    EXPECT_TRUE(intents.isEmpty());
}

TEST_F(MainWindowFlowsTest, RenameAndDeleteActOnlyOnTheUsersAnswer)
{
    push(sampleSnapshot());
    clickRenameActiveProfile();
    ASSERT_NO_FATAL_FAILURE(awaitNameSheet());
    // The rename sheet starts with the active profile's current name.
    EXPECT_EQ(promptField()->text(), QStringLiteral("Work"));
    BerthixKeyboard::pressKey(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(awaitNoSheet());
    // Confirming an unchanged name is not refused as taken: the profile's own name counts as free,
    // and the intent still goes out.
    EXPECT_EQ(intents,
              QList<BerthixAppIntent>{BerthixAppIntent::renameProfile(QStringLiteral("Work"), QStringLiteral("Work"))});

    intents.clear();
    // The sidebar's delete names "Home"; cancelling it raises nothing.
    child<BerthixProfileSidebarView>("Berthix.ProfileSidebar.List")->onDeleteProfile(QStringLiteral("Home"));
    answerSheet(QStringLiteral("cancel"));
    EXPECT_TRUE(intents.isEmpty());
    controller->deleteProfileCommand();
    answerSheet(QStringLiteral("confirm"));
    // The delete command acts on the active profile, "Work", and only after the confirm answer.
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::deleteProfile(QStringLiteral("Work"))});

    // While editing the rename command asks nothing.
    intents.clear();
    push(editing(false));
    controller->renameProfileCommand();
    QCoreApplication::processEvents();
    // Two passes give a sheet that would start on a later turn the chance to appear before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_TRUE(intents.isEmpty());
}

TEST_F(MainWindowFlowsTest, TheDockSortMenuOffersThreeOrdersOnlyWhileEditing)
{
    push(sampleSnapshot());
    // Outside editing, no sort menu exists at all.
    EXPECT_EQ(window()->findChild<QMenu *>(QStringLiteral("Berthix.DockEditor.SortMenu")), nullptr);
    push(editing(false));
    child<QAbstractButton>("Berthix.DockEditor.Sort")->click();
    auto *menu = window()->findChild<QMenu *>(QStringLiteral("Berthix.DockEditor.SortMenu"));
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, QStringList({QStringLiteral("Name"), QStringLiteral("Most Used"), QStringLiteral("Color")}));
    // The second entry, "Most Used", raises a sort by use count.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::sortDockDraft(BerthixSortMode::useCount)});
}

TEST_F(MainWindowFlowsTest, AChosenIconFileGoesOutAsItsPathAndACancelledChooserDoesNothing)
{
    QTemporaryDir folder;
    const QString icon = folder.filePath(QStringLiteral("Mail.png"));
    // A real 8×8 PNG gives the chooser an existing file to accept.
    ASSERT_TRUE(QImage(8, 8, QImage::Format_ARGB32).save(icon));
    push(sampleSnapshot());
    auto *preview = child<BerthixDockPreviewView>("Berthix.DockEditor.Preview");
    // The first pass cancels and the second accepts, so exactly one intent is expected at the end.
    for (const bool accepts : {false, true}) {
        SCOPED_TRACE(accepts);
        preview->onChangeIcon(QStringLiteral("com.example.mail"));
        QFileDialog *chooser = nullptr;
        ASSERT_TRUE(runUntil([&] {
            // An answered chooser waits for its deferred deletion: take the one on screen.
            for (QFileDialog *dialog :
                 window()->findChildren<QFileDialog *>(QStringLiteral("Berthix.DockEditor.IconChooser")))
                if (dialog->isVisible())
                    chooser = dialog;
            return chooser != nullptr;
        }));
        // The chooser accepts only a file that already exists.
        EXPECT_EQ(chooser->fileMode(), QFileDialog::ExistingFile);
        ASSERT_TRUE(QTest::qWaitForWindowActive(chooser));
        if (accepts) {
            // As a user types the file's path into the name field and presses Return.
            ASSERT_TRUE(
                BerthixKeyboard::typeInto(chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")), icon));
            BerthixKeyboard::pressKey(Qt::Key_Return);
        } else {
            BerthixKeyboard::pressKey(Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
        // Two passes let the chooser's answer and the intent it leads to be handled before the
        // next pass opens a chooser.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(intents,
              QList<BerthixAppIntent>{BerthixAppIntent::setCustomIcon(QStringLiteral("com.example.mail"), icon)});
}

TEST_F(MainWindowFlowsTest, ErrorsAreShownInASheetAndTheRestorationFailureReturnsThroughTheWindow)
{
    // The error sheet is answered with its "okay" button.
    controller->showError(BerthixStatus::external(QStringLiteral("The disk is full.")));
    answerSheet(QStringLiteral("okay"));

    int returns = 0;
    // The third argument is called when the user presses the return button; the second is left as
    // a no-op here.
    controller->showRestorationFailure(
        BerthixStatus::external(QStringLiteral("The Dock did not start.")), [] {}, [&] { ++returns; });
    ASSERT_NE(controller->restorationController(), nullptr);
    controller->restorationController()->returnButton()->click();
    EXPECT_EQ(returns, 1);
    // After the return is pressed, the controller no longer holds the restoration window.
    EXPECT_EQ(controller->restorationController(), nullptr);
    // Delivers the restoration window's deferred deletion before the fixture's teardown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainWindowFlowsTest, AMessageThatNoLongerHoldsIsTakenAwayButNoOtherSheetIs)
{
    const QString title = QStringLiteral("Your settings could not be opened.");
    controller->showMessage(title, QStringLiteral("Changes will not be saved."));
    ASSERT_TRUE(runUntil([&] { return sheet() && sheet()->isVisible(); }));
    // Only a message with this exact title is taken away; any other title leaves the sheet shown.
    controller->dismissMessage(QStringLiteral("Another message"));
    QCoreApplication::processEvents();
    EXPECT_NE(sheet(), nullptr) << "a message of another title stays";

    controller->dismissMessage(title);
    awaitNoSheet();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    // After the sheet goes, the keys return to a widget inside the main window.
    EXPECT_TRUE(window()->isAncestorOf(QApplication::focusWidget()))
        << "the keys went to " << BerthixKeyboard::describe(QApplication::focusWidget()).toStdString();

    controller->showError(BerthixStatus::external(QStringLiteral("The disk is full.")));
    ASSERT_TRUE(runUntil([&] { return sheet() && sheet()->isVisible(); }));
    // Even a matching title does not remove an error sheet, since only a message sheet is
    // dismissed this way.
    controller->dismissMessage(title);
    QCoreApplication::processEvents();
    EXPECT_NE(sheet(), nullptr) << "the error sheet is not the message";
    answerSheet(QStringLiteral("okay"));
}

TEST_F(MainWindowFlowsTest, TheWindowIsPlacedOnlyTheFirstTime)
{
    // The first call places the window; the second leaves the geometry the test set in place.
    controller->prepareForStackPresentation();
    const QRect placed = window()->geometry();
    window()->setGeometry(10, 10, 1000, 700);
    controller->prepareForStackPresentation();
    EXPECT_EQ(window()->geometry(), QRect(10, 10, 1000, 700));
    // Shows that the first placement differed from the test's geometry, so the equality above
    // cannot hold by chance.
    EXPECT_NE(placed, QRect(10, 10, 1000, 700));
}

} // namespace
