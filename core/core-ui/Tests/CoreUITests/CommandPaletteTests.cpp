/*
 * Tests command search and the palette controller. matchingDefinitions is checked on four sample
 * commands without any window. The fixture shows a window with a focused field, presents the
 * palette over it and waits until the palette window itself is active. Tests then type and press
 * keys through BerthixKeyboard and QTest and read the panel's parts by object name. The checks
 * cover the window kind and title, filtering and selection, the empty-result label, row contents
 * and colours, scrolling, framing in both appearances, the order of activation and Escape.
 */
#include <CoreUI/Commands/CommandCatalog.h>
#include <CoreUI/Commands/CommandPaletteController.h>
#include <CoreUI/Commands/CommandSearch.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/SystemColors.h>

#include "CommandFixtures.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <TestSupport/Keyboard.h>

#include <gtest/gtest.h>

using CoreUITests::CommandLog;
using CoreUITests::Story;

namespace {

// Replaces the fixture's "Title of …" and "Category" texts and the keywords, keeping the id,
// state, perform, shortcut and role.
QZCommandDefinition named(QZCommandDefinition definition, const char *title, const char *category,
                          QStringList keywords = {})
{
    definition.title = QString::fromUtf8(title);
    definition.category = QString::fromUtf8(category);
    definition.keywords = std::move(keywords);
    return definition;
}

// Four commands, one of them disabled and one destructive.
QList<QZCommandDefinition> commands(const CommandLog &log)
{
    // The role is set after named, which does not touch it.
    auto wipe = named(log.command(QStringLiteral("wipe")), "Erase Everything", "Danger");
    wipe.role = QZCommandRole::destructive;
    return {
        named(log.command(QStringLiteral("coffee"), std::make_shared<bool>(true),
                          QZKeyboardShortcut(QStringLiteral("k"))),
              "Café au lait", "Drinks", {QStringLiteral("espresso")}),
        wipe,
        named(log.command(QStringLiteral("locked"), std::make_shared<bool>(false)), "Locked Door", "House"),
        named(log.command(QStringLiteral("tea")), "Green Tea", "Drinks Menu"),
    };
}

struct SearchCase
{
    const char *name;
    QString query;
    Story ids;
};

TEST(CommandSearchTest, MatchesTitleCategoryAndKeywordsFoldedInRegistrationOrder)
{
    const CommandLog log;
    const std::string coffee = "coffee";
    const std::string tea = "tea";
    // Queries fold spaces, case and accents, so "  CAFE " finds "Café au lait". Title and category
    // are joined by one space, so "tea drinks" matches "Green Tea" in "Drinks Menu". "drinks"
    // matches both drink categories in registration order, and a blank query lists all four.
    const SearchCase cases[] = {
        {"spaces, case and accents fold away", QStringLiteral("  CAFE "), {coffee}},
        {"a decomposed accent folds too", QStringLiteral("cafe\u0301"), {coffee}},
        {"a keyword matches though never shown", QStringLiteral("espresso"), {coffee}},
        {"the identifier alone matches nothing", QStringLiteral("coffee"), {}},
        {"title and category joined by one space", QStringLiteral("tea drinks"), {tea}},
        {"registration order, not match quality", QStringLiteral("drinks"), {coffee, tea}},
        {"empty query lists everything", QStringLiteral("   "), {coffee, "wipe", "locked", tea}},
        {"no match", QStringLiteral("zebra"), {}},
    };
    const QList<QZCommandDefinition> definitions = commands(log);
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(c.name);
        Story ids;
        for (const QZCommandDefinition &definition : CorvaneCoreUI::matchingDefinitions(definitions, c.query))
            ids.push_back(definition.id.rawValue().toStdString());
        EXPECT_EQ(ids, c.ids);
    }
    // Searching asks no command for its state.
    EXPECT_TRUE(log.entries().isEmpty());
}

// A window with a focused field, and the palette over it, as the host shows it.
class CommandPaletteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The catalog is filled before the palette is first presented, so the initial rows show
        // all four commands.
        catalog->replaceDefinitions(commands(log));
        auto *layout = new QVBoxLayout(&window);
        // An extra field comes first in the layout, so focus returning to the remembered field
        // cannot be mistaken for the window's default focus.
        layout->addWidget(new QLineEdit);
        layout->addWidget(&remembered);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        remembered.setFocus();
        present();
    }

    void present()
    {
        // The palette is given the control to focus again once it closes.
        palette.present(&remembered);
        // A tool window counts as active with its application's window, so wait for the palette itself.
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == palette.panel(); }));
        // Clears the state questions asked while the rows were built, so each test starts its
        // story after presenting.
        log.clear();
    }

    template<typename T>
    T *part(const char *name) const
    {
        // Parts are found by object name anywhere under the panel.
        return palette.panel()->findChild<T *>(QString::fromLatin1(name));
    }
    QLineEdit *search() const { return part<QLineEdit>("QZCommandPalette.Search"); }
    QListWidget *list() const { return part<QListWidget>("QZCommandPalette.List"); }

    QString rowText(int row, const char *label) const
    {
        // Each row is an item widget whose labels carry fixed object names.
        return list()->itemWidget(list()->item(row))->findChild<QLabel *>(QString::fromLatin1(label))->text();
    }
    Story titles() const
    {
        Story titles;
        for (int row = 0; row < list()->count(); ++row)
            titles.push_back(rowText(row, "QZCommandPaletteRow.Title").toStdString());
        return titles;
    }

    // Kept as a member with in-memory defaults, so a test can change the text size the design uses
    // without touching stored settings.
    QZTextSizeCenter textSize{std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
    CorvaneCoreUI::ScopedCoreUIDesign design{QZUIDesignTokens::system(), textSize};
    CommandLog log;
    // Held shared, because the controller is constructed from this pointer and tests replace the
    // definitions through it.
    std::shared_ptr<QZCommandCatalog> catalog = std::make_shared<QZCommandCatalog>();
    QWidget window;
    QLineEdit remembered;
    QZCommandPaletteController palette{
        catalog, {QStringLiteral("Commands"), QStringLiteral("Search"), QStringLiteral("No matching commands")}};
};

TEST_F(CommandPaletteTest, IsAFixedUtilityWindowWithItsTitleTiedToTheWindowItServes)
{
    QWidget *panel = palette.panel();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Commands"));
    // A fixed 640 by 420 tool window without a parent widget, tied to the served window only as
    // its transient parent, with the search field focused on presenting.
    EXPECT_EQ(panel->size(), QSize(640, 420));
    EXPECT_EQ(panel->windowType(), Qt::Tool);
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(panel->parent(), nullptr);
    EXPECT_EQ(panel->windowHandle()->transientParent(), window.windowHandle());
    EXPECT_EQ(QApplication::focusWidget(), search());

    // New texts apply at once to the panel already shown.
    palette.updateText({QStringLiteral("Befehle"), QStringLiteral("Suchen"), QStringLiteral("Nichts")});
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Befehle"));
    EXPECT_EQ(search()->placeholderText(), QStringLiteral("Suchen"));
}

TEST_F(CommandPaletteTest, TypingFiltersTheRowsAndSelectsTheFirst)
{
    QLabel *empty = part<QLabel>("QZCommandPalette.EmptyResult");
    EXPECT_EQ(titles().size(), 4);
    EXPECT_FALSE(empty->isVisible());

    // "drinks" leaves the coffee and tea rows, and the first one becomes current and selected.
    BerthixKeyboard::typeText(QStringLiteral("drinks"));
    EXPECT_EQ(titles(), (Story{"Café au lait", "Green Tea"}));
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_TRUE(list()->item(0)->isSelected());

    // Appended, so the query becomes "drinks zebra", which matches nothing and shows the empty
    // label.
    BerthixKeyboard::typeText(QStringLiteral(" zebra"));
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("No matching commands"));
    // With nothing listed, Down stays in the field and Return does nothing.
    BerthixKeyboard::pressKey(Qt::Key_Down);
    BerthixKeyboard::pressKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), search());
    EXPECT_TRUE(palette.panel()->isVisible());
    EXPECT_TRUE(log.entries().filter(QStringLiteral("perform")).isEmpty());
}

// Japanese may break a line between almost any two characters, so a label that picked a narrow width of its own
// split the sentence inside a word. The empty result stands across the list and shows its text whole on one line,
// at the standard and the largest text size.
TEST_F(CommandPaletteTest, AnEmptyResultInJapaneseShowsOnOneLine)
{
    const QString noMatch = QStringLiteral("一致するコマンドはありません");
    palette.updateText({QStringLiteral("コマンド"), QStringLiteral("コマンドを検索"), noMatch});
    // A query that matches nothing, so the Japanese empty-result text is shown.
    ASSERT_TRUE(BerthixKeyboard::typeText(QStringLiteral("zebra")));
    auto *empty = part<QLabel>("QZCommandPalette.EmptyResult");
    std::vector<int> fontSizes;
    for (const QZTextSize size : {QZTextSize::standard, QZTextSize::extraLarge}) {
        SCOPED_TRACE(toRaw(size).toStdString());
        textSize.setTextSize(size);
        // Lets the text-size change reach the label before it is measured.
        QCoreApplication::processEvents();
        ASSERT_TRUE(empty->isVisible());
        ASSERT_EQ(empty->text(), noMatch);
        const QFontMetrics metrics(empty->font());
        // Measures how the text would wrap inside the label's contents rectangle with word
        // wrapping on.
        const QRect drawn =
            metrics.boundingRect(empty->contentsRect(), int(empty->alignment()) | Qt::TextWordWrap, noMatch);
        // Under two line spacings means a single line.
        EXPECT_LT(drawn.height(), 2 * metrics.lineSpacing()) << "the text takes one line";
        EXPECT_TRUE(empty->contentsRect().contains(drawn)) << "the label shows the whole text";
        EXPECT_TRUE(list()->geometry().contains(empty->geometry())) << "inside the list it stands for";
        fontSizes.push_back(QFontInfo(empty->font()).pixelSize());
    }
    EXPECT_LT(fontSizes.front(), fontSizes.back()) << "the text follows the text size";
    textSize.setTextSize(QZTextSize::standard);
}

TEST_F(CommandPaletteTest, RowsShowTheirStateShortcutAndRole)
{
    // Destructive titles are compared against system red resolved for the light appearance.
    const QColor red = CorvaneCoreUI::systemColor(CorvaneCoreUI::SystemColor::systemRed)
                           .qzResolvedCGColor(CorvaneCoreUI::Appearance::light);
    const auto titleColor = [&](int row) {
        return list()
            ->itemWidget(list()->item(row))
            ->findChild<QLabel *>(QStringLiteral("QZCommandPaletteRow.Title"))
            ->palette()
            .color(QPalette::WindowText);
    };
    const auto opacity = [&](int row) {
        const auto *effect =
            qobject_cast<QGraphicsOpacityEffect *>(list()->itemWidget(list()->item(row))->graphicsEffect());
        // A row without an opacity effect counts as fully opaque.
        return effect ? effect->opacity() : 1.0;
    };
    // The palette names the shortcut in Qt's native text rather than glyphs, and the detail shows
    // the category for an enabled row.
    EXPECT_EQ(rowText(0, "QZCommandPaletteRow.Shortcut"), QStringLiteral("Ctrl+K"));
    EXPECT_EQ(rowText(0, "QZCommandPaletteRow.Detail"), QStringLiteral("Drinks"));
    EXPECT_NE(titleColor(0), red);
    EXPECT_EQ(titleColor(1), red);
    // For the disabled row, the detail shows its unavailable reason instead of the category, and
    // the shortcut label is empty.
    EXPECT_EQ(rowText(2, "QZCommandPaletteRow.Detail"), QStringLiteral("Reason of locked"));
    EXPECT_EQ(rowText(2, "QZCommandPaletteRow.Shortcut"), QString());
    EXPECT_DOUBLE_EQ(opacity(0), 1.0);
    // The disabled row is dimmed to 45% opacity.
    EXPECT_DOUBLE_EQ(opacity(2), 0.45);
    // The accessible name joins the title and the shortcut with a comma.
    EXPECT_EQ(list()->itemWidget(list()->item(0))->accessibleName(), QStringLiteral("Café au lait, Ctrl+K"));

    // Disabled, a destructive command is dimmed like any other and not red.
    catalog->replaceDefinitions(
        {named(log.command(QStringLiteral("wipe"), std::make_shared<bool>(false)), "Erase", "")});
    QZCommandDefinition wipe = *catalog->definition(QZCommandID("wipe"));
    wipe.role = QZCommandRole::destructive;
    catalog->replaceDefinitions({wipe});
    present();
    EXPECT_NE(titleColor(0), red);
}

struct ShortcutCase
{
    QZKeyboardShortcut shortcut;
    QString shown;
};

TEST_F(CommandPaletteTest, RowsNameShortcutsAsTheMenusDo)
{
    using enum QZModifierFlag;
    const ShortcutCase cases[] = {
        {QZKeyboardShortcut(QStringLiteral("r")), QStringLiteral("Ctrl+R")},
        {QZKeyboardShortcut(QStringLiteral("r"), command | option), QStringLiteral("Ctrl+Alt+R")},
        {QZKeyboardShortcut(QStringLiteral("e"), command | shift), QStringLiteral("Ctrl+Shift+E")},
        {QZKeyboardShortcut(QStringLiteral(","), command), QStringLiteral("Ctrl+,")},
        {QZKeyboardShortcut(QString(QChar(0x1b)), {}), QStringLiteral("Esc")},
    };
    QList<QZCommandDefinition> definitions;
    QList<QZCommandID> ids;
    for (const ShortcutCase &c : cases) {
        // Ids "0" to "4" follow the definition count, so each row lines up with its case.
        const QString id = QString::number(definitions.size());
        definitions.append(named(log.command(id, std::make_shared<bool>(true), c.shortcut), "Run", "Tools"));
        ids.append(QZCommandID(id));
    }
    catalog->replaceDefinitions(definitions);
    present();
    // All ids in one group give menu items in the same order as the rows.
    const std::unique_ptr<QMenu> menu(catalog->menu(QStringLiteral("Tools"), {ids}));
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), std::size(cases));
    for (int row = 0; row < list()->count(); ++row) {
        SCOPED_TRACE(cases[row].shown.toStdString());
        EXPECT_EQ(rowText(row, "QZCommandPaletteRow.Shortcut"), cases[row].shown);
        // The menu item's native-text shortcut must equal the palette's row text.
        EXPECT_EQ(items[row]->shortcut().toString(QKeySequence::NativeText), cases[row].shown);
        EXPECT_EQ(list()->itemWidget(list()->item(row))->accessibleName(), u"Run, " + cases[row].shown);
    }
    // The shortcut keeps its glyph form as data.
    EXPECT_EQ(catalog->definition(QZCommandID("1"))->shortcut->displayText(), QStringLiteral("⌥⌘R"));
}

TEST_F(CommandPaletteTest, ACommandThatIsItsOwnCategoryShowsItsTitleOnce)
{
    // The first command's title equals its category, so its detail label is hidden rather than
    // repeating the title.
    catalog->replaceDefinitions({named(log.command(QStringLiteral("settings")), "Settings…", "Settings…"),
                                 named(log.command(QStringLiteral("tea")), "Green Tea", "Drinks")});
    present();
    const auto detail = [this](int row) {
        return list()->itemWidget(list()->item(row))->findChild<QLabel *>(QStringLiteral("QZCommandPaletteRow.Detail"));
    };
    EXPECT_TRUE(detail(0)->isHidden());
    EXPECT_FALSE(detail(1)->isHidden());
    EXPECT_EQ(detail(1)->text(), QStringLiteral("Drinks"));
}

TEST_F(CommandPaletteTest, TheListShowsOnlyWholeRowsWhereverItIsScrolled)
{
    QList<QZCommandDefinition> many;
    // Twenty rows, enough to need scrolling.
    for (int index = 0; index < 20; ++index)
        many.append(named(log.command(QString::number(index)), "Command", "Tools"));
    catalog->replaceDefinitions(many);
    present();
    const int viewport = list()->viewport()->height();
    ASSERT_GT(viewport, 0);
    // Checks the top, the middle and the bottom of the scroll range.
    for (const int scrolled : {0, list()->verticalScrollBar()->maximum() / 2, list()->verticalScrollBar()->maximum()}) {
        SCOPED_TRACE(scrolled);
        list()->verticalScrollBar()->setValue(scrolled);
        int shown = 0;
        for (int row = 0; row < list()->count(); ++row) {
            const QRect rect = list()->visualItemRect(list()->item(row));
            // Rows wholly outside the viewport are skipped; a row only partly inside fails one of
            // the two checks below.
            if (rect.bottom() < 0 || rect.top() >= viewport)
                continue;
            ++shown;
            EXPECT_GE(rect.top(), 0) << "row " << row << " cut at the top";
            EXPECT_LT(rect.bottom(), viewport) << "row " << row << " cut at the bottom";
        }
        // At least seven whole rows must be visible at each position.
        EXPECT_GE(shown, 7);
    }
}

TEST_F(CommandPaletteTest, ThePanelIsFramedInBothAppearances)
{
    for (const CorvaneCoreUI::Appearance appearance :
         {CorvaneCoreUI::Appearance::light, CorvaneCoreUI::Appearance::dark}) {
        SCOPED_TRACE(appearance == CorvaneCoreUI::Appearance::dark ? "dark" : "light");
        // Sets the appearance for the whole application; processEvents lets the panel repaint with
        // it.
        CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
        QCoreApplication::processEvents();
        const QImage panel = palette.panel()->grab().toImage();
        // Each edge against what lies just inside it: the background above the field, the list beside and below.
        const int middle = panel.width() / 2;
        const int bottom = panel.height() - 1;
        // Each edge pixel must differ from the pixel four in from it, which a frame line provides.
        EXPECT_NE(panel.pixelColor(middle, 0), panel.pixelColor(middle, 4));
        EXPECT_NE(panel.pixelColor(0, panel.height() / 2), panel.pixelColor(4, panel.height() / 2));
        EXPECT_NE(panel.pixelColor(middle, bottom), panel.pixelColor(middle, bottom - 4));
    }
    // nullopt returns the application to following the system appearance.
    CorvaneCoreUI::setApplicationAppearance(*qApp, std::nullopt);
}

TEST_F(CommandPaletteTest, ColoursFollowTheAppearance)
{
    using CorvaneCoreUI::Appearance;
    const auto secondary = [](Appearance appearance) {
        return CorvaneCoreUI::systemColor(CorvaneCoreUI::SystemColor::secondaryLabel).qzResolvedCGColor(appearance);
    };
    const auto detailColor = [this] {
        return list()
            ->itemWidget(list()->item(1))
            ->findChild<QLabel *>(QStringLiteral("QZCommandPaletteRow.Detail"))
            ->palette()
            .color(QPalette::WindowText);
    };
    QLabel *empty = part<QLabel>("QZCommandPalette.EmptyResult");
    auto &application = *static_cast<QApplication *>(QCoreApplication::instance());
    // Row 1 is an enabled command, so its detail shows the category in the secondary label colour.
    EXPECT_EQ(detailColor(), secondary(Appearance::light));

    CorvaneCoreUI::setApplicationAppearance(application, Appearance::dark);
    // Qt hands the new application palette to widgets through posted events.
    QCoreApplication::processEvents();
    EXPECT_EQ(detailColor(), secondary(Appearance::dark));
    EXPECT_EQ(empty->palette().color(QPalette::WindowText), secondary(Appearance::dark));
    CorvaneCoreUI::setApplicationAppearance(application, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(empty->palette().color(QPalette::WindowText), secondary(Appearance::light));
}

TEST_F(CommandPaletteTest, ReturnOnADisabledRowBeepsAndTheQueryStays)
{
    // Only "Locked Door" matches, and it is disabled.
    BerthixKeyboard::typeText(QStringLiteral("locked"));
    log.clear();
    BerthixKeyboard::pressKey(Qt::Key_Return);
    // One state question, then a beep instead of a perform, with the panel, query and selection
    // all kept.
    EXPECT_EQ(log.story(), (Story{"state locked", "beep"}));
    EXPECT_TRUE(palette.panel()->isVisible());
    EXPECT_EQ(search()->text(), QStringLiteral("locked"));
    EXPECT_EQ(list()->currentRow(), 0);
}

struct ActivationCase
{
    const char *name;
    std::function<void(QLineEdit *search, QListWidget *list)> activate;
};

TEST_F(CommandPaletteTest, FocusReturnsToTheRememberedControlBeforeTheCommandRuns)
{
    // Three ways to activate the first row: Return in the field, keypad Enter in the list and a
    // double click.
    const ActivationCase cases[] = {
        {"Return in the field", [](QLineEdit *search, QListWidget *) { QTest::keyClick(search, Qt::Key_Return); }},
        {"keypad Enter in the list",
         [](QLineEdit *search, QListWidget *list) {
             // Down moves focus from the field into the list.
             QTest::keyClick(search, Qt::Key_Down);
             QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
         }},
        {"double click",
         [](QLineEdit *, QListWidget *list) {
             // A user's double click is a click, then the second press that Qt reports as the double click.
             const QPoint row = list->visualItemRect(list->item(0)).center();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
         }},
    };
    QZCommandDefinition tea = *catalog->definition(QZCommandID("tea"));
    // Records at run time whether the panel is still shown and where focus is, so the order of
    // closing and running is visible.
    tea.perform = [this](QZCommandInvocationSource source) {
        log.append(CoreUITests::sourceName(source) + u" perform, palette shown: "
                   + (palette.panel()->isVisible() ? u"yes" : u"no") + u", focus remembered: "
                   + (QApplication::focusWidget() == &remembered ? u"yes" : u"no"));
    };
    catalog->replaceDefinitions({tea});
    for (const ActivationCase &c : cases) {
        SCOPED_TRACE(c.name);
        present();
        BerthixKeyboard::typeText(QStringLiteral("green"));
        log.clear();
        c.activate(search(), list());
        // The state is asked twice before the command runs, with the palette as source, the panel
        // already hidden and focus back on the remembered field.
        EXPECT_EQ(log.story(),
                  (Story{"state tea", "state tea", "palette perform, palette shown: no, focus remembered: yes"}));
        // The served window is active again after each activation.
        EXPECT_EQ(QApplication::activeWindow(), &window);
    }
}

TEST_F(CommandPaletteTest, EscapeClosesFromTheFieldAndFromTheList)
{
    // Escape in the field hides the panel and gives focus back to the remembered field.
    BerthixKeyboard::pressKey(Qt::Key_Escape);
    EXPECT_FALSE(palette.panel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &remembered);

    present();
    // Down moves focus into the list, so the second Escape is delivered there.
    BerthixKeyboard::pressKey(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), list());
    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_FALSE(palette.panel()->isVisible());
    // Closing asks no state and runs nothing.
    EXPECT_TRUE(log.entries().isEmpty());
}

} // namespace
