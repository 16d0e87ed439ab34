/*
 * Starts the whole application through its delegate and opens the Export Diagnostics save panel.
 * While the application runs, it switches between English, German and Japanese. After each switch
 * it checks that Qt's own words on the panel and the key names in the New Profile shortcut follow
 * the chosen language, then closes the panel and waits for the application to exit.
 */
#include "HostTestSupport.h"

#include <BaseLocalization/QZLocalizationCenter.h>
#include <BerthixApp/Host/BerthixAppDelegate.h>
#include <BerthixApp/Menu/BerthixApplicationMenu.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/PaintedTexts.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>

namespace {

using BerthixTesting::runUntil;
using HostTesting::savePanel;

// The menu that offers a new profile, open, as the user sees it.
QStringList newProfileMenuLines(const BerthixApplicationMenu &menu)
{
    // The menu is found by its Ctrl+N shortcut rather than by title, because titles change with
    // the language.
    for (QMenu *each : menu.menus()) {
        for (const QAction *item : each->actions()) {
            if (item->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_N)) {
                // The menu is popped up so its painted text can be read as the user sees it, then
                // hidden again.
                each->popup(QPoint(0, 0));
                const QStringList lines = BerthixPaintedTexts::lines(each);
                each->hide();
                return lines;
            }
        }
    }
    ADD_FAILURE() << "no menu item with Ctrl+N";
    return {};
}

TEST(QtWordsLanguageTest, TheSavePanelAndTheMenusKeyNamesSpeakTheLanguageChosenWhileTheApplicationRuns)
{
    // English comes first, so the first step reads the baseline texts.
    QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::english);
    HostTesting::HostHarness harness;
    BerthixAppDelegate delegate(HostTesting::crashRuntime(), harness.seams());
    bool exited = false;
    delegate.setExit([&exited] { exited = true; });
    delegate.applicationDidFinishLaunching();
    // The export is requested only once the diagnostic service exists.
    ASSERT_TRUE(runUntil([&] { return delegate.host().diagnosticService() != nullptr; }));
    delegate.host().exportDiagnostics();
    ASSERT_TRUE(runUntil([] { return savePanel() != nullptr; }));

    // Qt's own words of the save panel and of a shortcut's keys, beside which the application's own change too.
    const struct
    {
        QZAppLanguage chosen;
        QStringList panel;
        QString shortcut;
    } steps[] = {
        {QZAppLanguage::english,
         {QStringLiteral("Look in:"), QStringLiteral("File name:"), QStringLiteral("Save"), QStringLiteral("Cancel")},
         QStringLiteral("Ctrl+N")},
        {QZAppLanguage::german,
         {QStringLiteral("Suchen in:"), QStringLiteral("Dateiname:"), QStringLiteral("Speichern"),
          QStringLiteral("Abbrechen")},
         QStringLiteral("Strg+N")},
        {QZAppLanguage::japanese,
         {QStringLiteral("アドレス:"), QStringLiteral("ファイル名(N):"), QStringLiteral("保存"),
          QStringLiteral("キャンセル")},
         QStringLiteral("Ctrl+N")},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(toRaw(step.chosen).toStdString());
        QZLocalizationCenter::shared()->setLanguage(step.chosen);
        // Events are processed so the language change reaches the open panel and the menus before
        // they are read; German, for example, expects "Strg+N".
        QCoreApplication::processEvents();
        ASSERT_NE(savePanel(), nullptr);
        const QStringList panel = BerthixPaintedTexts::lines(savePanel());
        for (const QString &word : step.panel)
            EXPECT_TRUE(panel.contains(word))
                << word.toStdString() << " not among " << panel.join(QStringLiteral(" | ")).toStdString();
        const QStringList menu = newProfileMenuLines(*delegate.host().applicationMenu());
        EXPECT_TRUE(menu.contains(step.shortcut))
            << step.shortcut.toStdString() << " not among " << menu.join(QStringLiteral(" | ")).toStdString();
    }

    // The panel is closed and English restored before termination, so later tests start in
    // English; the test then waits for the exit callback.
    savePanel()->reject();
    QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::english);
    delegate.requestTermination();
    ASSERT_TRUE(runUntil([&] { return exited; }));
}

} // namespace
