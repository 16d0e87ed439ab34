#include <QDialog>
#include <QLineEdit>

#include <CoreUI/Presentation/ModalPresenter.h>

#include <TestSupport/Keyboard.h>

#include "SheetFixture.h"

#include <gtest/gtest.h>

namespace ModalSheetKeysTesting {
namespace {

using Reason = QZModalDismissReason;

QCoro::Task<QZModalActionResult> dismissAtOnce()
{
    co_return QZModalActionResult::dismiss;
}

class ModalSheetKeysTest : public CoreUITesting::SheetHostTest
{
protected:
    ~ModalSheetKeysTest() override { host.reset(); }

    QZModalPresenter &presenter = *QZModalPresenter::attached(host.get());
    std::vector<Reason> reasons;
};

struct KeyCase
{
    const char *name;
    Qt::Key key;
    Reason reason;
};

// The window manager makes a clicked window active even when a sheet covers it, as the keyboard helper does here; the
// keys must go back to the sheet, where Escape dismisses it and Return chooses its Return action, and not stay with the
// covered window, which takes none.
TEST_F(ModalSheetKeysTest, AfterAClickOnTheCoveredWindowEscapeAndReturnStillAnswerTheSheet)
{
    const KeyCase cases[] = {
        {"Escape", Qt::Key_Escape, Reason::escapeKey()},
        {"Return", Qt::Key_Return, Reason::action(QStringLiteral("create"))},
    };
    for (const KeyCase &row : cases) {
        SCOPED_TRACE(row.name);
        reasons.clear();
        auto *name = new QLineEdit;
        auto create = std::make_shared<QZModalAction>(
            QStringLiteral("create"), QStringLiteral("Create"), QZModalActionRole::primary, true, std::nullopt,
            QZModalKeyboardShortcut::returnKey, std::nullopt, [] { return dismissAtOnce(); });
        ASSERT_TRUE(presenter.present({QStringLiteral("name"), QStringLiteral("New Name"), std::nullopt}, name,
                                      {create}, name, [this](const Reason &reason) { reasons.push_back(reason); }));
        QDialog *sheet = presenter.sheetWindow();
        ASSERT_TRUE(BerthixTesting::runUntil([sheet] { return sheet->isActiveWindow(); }));

        BerthixKeyboard::activateWindow(host.get());
        ASSERT_TRUE(BerthixTesting::runUntil([sheet] { return sheet->isActiveWindow(); }))
            << "the keys stayed with the covered window";
        BerthixKeyboard::pressKey(row.key);

        EXPECT_EQ(reasons, std::vector<Reason>{row.reason});
        EXPECT_FALSE(presenter.isPresenting());
    }
}

} // namespace
} // namespace ModalSheetKeysTesting
