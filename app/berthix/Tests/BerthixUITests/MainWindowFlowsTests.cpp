#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include <CoreUI/Components/SearchInputView.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/SystemBeep.h>

#include <BerthixUI/DockStrip/DockPreviewView.h>
#include <BerthixUI/MainWindow/RestorationProgressWindowController.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarView.h>
#include <TestSupport/Keyboard.h>

#include "MainWindowFixture.h"

using namespace BerthixUITesting;
using BerthixTesting::runUntil;

namespace {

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
    int beeps = 0;
    CorvaneCoreUI::ScopedBeepHook beepHook{[this] { ++beeps; }};

    QLineEdit *promptField() const
    {
        QWidget *input = sheet() ? sheet()->findChild<QWidget *>(QStringLiteral("QZAsyncTextPrompt.Input")) : nullptr;
        return input ? input->findChild<QLineEdit *>() : nullptr;
    }
};

TEST_F(MainWindowFlowsTest, EscapeInTheSearchFieldClearsItAndGivesTheFocusBack)
{
    push(sampleSnapshot());
    auto *search = child<QZSearchInputView>("Berthix.Applications.Search");
    QWidget *grid = child("Berthix.Applications.Grid");
    grid->setFocus();
    ASSERT_TRUE(runUntil([&] { return grid->hasFocus(); }));
    controller->focusSearchCommand();
    ASSERT_TRUE(runUntil([&] { return search->searchField()->hasFocus(); }));
    BerthixKeyboard::typeText(QStringLiteral("ma"));
    intents.clear();

    BerthixKeyboard::pressKey(Qt::Key_Escape);
    EXPECT_EQ(search->stringValue(), QString());
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::setSearchQuery(QString())});
    EXPECT_TRUE(runUntil([&] { return grid->hasFocus(); }));
    EXPECT_EQ(beeps, 0);

    // Outside the field and not editing: only the refusal sound.
    BerthixKeyboard::pressKey(Qt::Key_Escape);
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
    const Case table[] = {
        {"no changes", false, std::nullopt, {BerthixAppIntent::cancelEditing()}},
        {"save", true, QStringLiteral("save"), {BerthixAppIntent::saveLayout()}},
        {"discard", true, QStringLiteral("discard"), {BerthixAppIntent::cancelEditing()}},
        {"keep editing", true, QStringLiteral("return"), {}},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        push(editing(row.withChanges));
        intents.clear();
        controller->cancelEditingCommand();
        if (row.answer)
            answerSheet(*row.answer);
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet(), nullptr);
        EXPECT_EQ(intents, row.intents);
    }
    // The cancel button never asks.
    push(editing(true));
    intents.clear();
    child<QZButton>("Berthix.DockEditor.Cancel")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::cancelEditing()});
}

TEST_F(MainWindowFlowsTest, ClosingAsksTheApplicationAndNeverClosesByItself)
{
    int closeRequests = 0;
    controller->onCloseRequested = [&] { ++closeRequests; };
    push(sampleSnapshot());
    window()->close();
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(window()->isVisible());

    // Editing without changes ends editing first.
    push(editing(false));
    window()->close();
    EXPECT_EQ(closeRequests, 2);
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::cancelEditing()});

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
    answerSheet(QStringLiteral("save"));
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::saveLayout()});
    EXPECT_EQ(closeRequests, 0);

    // Saving failed: still editing, nothing closes.
    push(editing(false));
    QCoreApplication::processEvents();
    EXPECT_EQ(closeRequests, 0);

    push(sampleSnapshot());
    EXPECT_TRUE(runUntil([&] { return closeRequests == 1; }));
    push(sampleSnapshot(), {QStringLiteral("Work")});
    QCoreApplication::processEvents();
    EXPECT_EQ(closeRequests, 1);
}

TEST_F(MainWindowFlowsTest, TheCreatePromptOffersTheNextNumberedNameAndRaisesWhatWasTyped)
{
    push(sampleSnapshot(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QStringLiteral("A"));
    child<BerthixProfileSidebarView>("Berthix.ProfileSidebar.List")->onAddProfile();
    ASSERT_TRUE(runUntil([&] { return promptField() != nullptr; }));
    EXPECT_EQ(promptField()->text(), QStringLiteral("Profile 4"));
    promptField()->setText(QStringLiteral(" Travel "));
    answerSheet(QStringLiteral("confirm"));
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::createProfile(QStringLiteral(" Travel "))});

    intents.clear();
    controller->createProfileCommand();
    answerSheet(QStringLiteral("cancel"));
    EXPECT_TRUE(intents.isEmpty());
}

TEST_F(MainWindowFlowsTest, ATakenNameIsRefusedInTheSheetWhichComesBackWithTheTypingAndSaysWhy)
{
    struct Case
    {
        const char *label;
        std::function<void(BerthixMainWindowController &)> open;
        QString taken;
        QString free;
        BerthixAppIntent raised;
    };
    const Case table[] = {
        {"create", [](BerthixMainWindowController &c) { c.createProfileCommand(); }, QStringLiteral(" Home "),
         QStringLiteral("Travel"), BerthixAppIntent::createProfile(QStringLiteral("Travel"))},
        {"rename", [](BerthixMainWindowController &c) { c.renameProfileCommand(); }, QStringLiteral("Home"),
         QStringLiteral("Office"), BerthixAppIntent::renameProfile(QStringLiteral("Work"), QStringLiteral("Office"))},
    };
    push(sampleSnapshot(), {QStringLiteral("Work"), QStringLiteral("Home")});
    for (const Case &row : table) {
        SCOPED_TRACE(row.label);
        intents.clear();
        row.open(*controller);
        ASSERT_TRUE(runUntil([&] { return promptField() != nullptr; }));
        promptField()->setText(row.taken);
        // The refused sheet may be gone and back within one turn of the loop, so the wait is for the refusal, not
        // for the sheet to close.
        auto *confirm = sheet()->findChild<QZButton *>(QStringLiteral("confirm"));
        ASSERT_NE(confirm, nullptr);
        confirm->click();
        const QString refusal = QStringLiteral("Another profile is named “%1”. Choose a name no other profile has.")
                                    .arg(row.taken.trimmed());
        const auto message = [&]() -> QLabel * {
            return sheet() ? sheet()->findChild<QLabel *>(QStringLiteral("QZAsyncTextPrompt.Message")) : nullptr;
        };
        ASSERT_TRUE(runUntil([&] { return message() && message()->text() == refusal; }))
            << "the sheet comes back and says why";
        EXPECT_TRUE(intents.isEmpty()) << "nothing is asked of the application for a taken name";
        ASSERT_NE(promptField(), nullptr);
        EXPECT_EQ(promptField()->text(), row.taken) << "with what the user typed";
        promptField()->setText(row.free);
        answerSheet(QStringLiteral("confirm"));
        EXPECT_EQ(intents, QList<BerthixAppIntent>{row.raised});
    }
}

TEST_F(MainWindowFlowsTest, RenameAndDeleteActOnlyOnTheUsersAnswer)
{
    push(sampleSnapshot());
    controller->renameProfileCommand();
    ASSERT_TRUE(runUntil([&] { return promptField() != nullptr; }));
    EXPECT_EQ(promptField()->text(), QStringLiteral("Work"));
    answerSheet(QStringLiteral("confirm"));
    EXPECT_EQ(intents,
              QList<BerthixAppIntent>{BerthixAppIntent::renameProfile(QStringLiteral("Work"), QStringLiteral("Work"))});

    intents.clear();
    child<BerthixProfileSidebarView>("Berthix.ProfileSidebar.List")->onDeleteProfile(QStringLiteral("Home"));
    answerSheet(QStringLiteral("cancel"));
    EXPECT_TRUE(intents.isEmpty());
    controller->deleteProfileCommand();
    answerSheet(QStringLiteral("confirm"));
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::deleteProfile(QStringLiteral("Work"))});

    // While editing the rename command asks nothing.
    intents.clear();
    push(editing(false));
    controller->renameProfileCommand();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_TRUE(intents.isEmpty());
}

TEST_F(MainWindowFlowsTest, TheDockSortMenuOffersThreeOrdersOnlyWhileEditing)
{
    push(sampleSnapshot());
    EXPECT_EQ(window()->findChild<QMenu *>(QStringLiteral("Berthix.DockEditor.SortMenu")), nullptr);
    push(editing(false));
    child<QAbstractButton>("Berthix.DockEditor.Sort")->click();
    auto *menu = window()->findChild<QMenu *>(QStringLiteral("Berthix.DockEditor.SortMenu"));
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, QStringList({QStringLiteral("Name"), QStringLiteral("Most Used"), QStringLiteral("Color")}));
    menu->actions().at(1)->trigger();
    EXPECT_EQ(intents, QList<BerthixAppIntent>{BerthixAppIntent::sortDockDraft(BerthixSortMode::useCount)});
}

TEST_F(MainWindowFlowsTest, AChosenIconFileGoesOutAsItsPathAndACancelledChooserDoesNothing)
{
    QTemporaryDir folder;
    const QString icon = folder.filePath(QStringLiteral("Mail.png"));
    ASSERT_TRUE(QImage(8, 8, QImage::Format_ARGB32).save(icon));
    push(sampleSnapshot());
    auto *preview = child<BerthixDockPreviewView>("Berthix.DockEditor.Preview");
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
        EXPECT_EQ(chooser->fileMode(), QFileDialog::ExistingFile);
        if (accepts) {
            // As a user types the file's path into the name field.
            chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(icon);
            static_cast<QDialog *>(chooser)->accept();
        } else {
            chooser->reject();
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(intents,
              QList<BerthixAppIntent>{BerthixAppIntent::setCustomIcon(QStringLiteral("com.example.mail"), icon)});
}

TEST_F(MainWindowFlowsTest, ErrorsAreShownInASheetAndTheRestorationFailureReturnsThroughTheWindow)
{
    controller->showError(BerthixStatus::external(QStringLiteral("The disk is full.")));
    answerSheet(QStringLiteral("okay"));

    int returns = 0;
    controller->showRestorationFailure(
        BerthixStatus::external(QStringLiteral("The Dock did not start.")), [] {}, [&] { ++returns; });
    ASSERT_NE(controller->restorationController(), nullptr);
    controller->restorationController()->returnButton()->click();
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(controller->restorationController(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainWindowFlowsTest, TheWindowIsPlacedOnlyTheFirstTime)
{
    controller->prepareForStackPresentation();
    const QRect placed = window()->geometry();
    window()->setGeometry(10, 10, 1000, 700);
    controller->prepareForStackPresentation();
    EXPECT_EQ(window()->geometry(), QRect(10, 10, 1000, 700));
    EXPECT_NE(placed, QRect(10, 10, 1000, 700));
}

} // namespace
