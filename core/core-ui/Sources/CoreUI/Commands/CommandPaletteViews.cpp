/*
 * Draws the command palette's pieces: the framed panel window, the list that turns Return, Enter
 * and Escape into callbacks and trims its viewport to whole rows, and one row widget per command.
 * Colours are resolved against the appearance in force when they are computed, so the panel
 * recomputes its own in a restyle callback and each row recomputes its own on palette changes and
 * on selection. A row reads its command's state only once, when it is made.
 */
#include "CommandPaletteViews.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <CoreUI/Commands/CommandModel.h>
#include <CoreUI/Commands/ShortcutKeySequence.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Design/SystemColors.h>
#include <CoreUI/Design/SystemFonts.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Style/RestyleHook.h>

namespace CorvaneCoreUI {

namespace {

// The platform's label font and its small size.
constexpr qreal labelFontSize = 13;
constexpr qreal smallFontSize = 11;
constexpr int horizontalInset = 12;

// Makes a plain-text label, so markup characters in a title show as typed, with the given font
// bound as its base font; the parent passed in owns it.
QLabel *makeLabel(const QString &objectName, const QString &text, const QFont &baseFont, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // Inside a list the inherited role would be the list's text colour, not a label's.
    label->setForegroundRole(QPalette::WindowText);
    label->setTextFormat(Qt::PlainText);
    QZUIDesign::bindBaseFont(label, baseFont);
    return label;
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Resolves against the appearance in force at the time of the call; the colour does not follow
// later changes, so callers resolve again when the appearance changes.
QColor resolved(SystemColor color)
{
    return systemColor(color).qzResolvedCGColor(effectiveAppearance());
}

} // namespace

CommandPalettePanel::CommandPalettePanel()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Recomputes all three frame values from the current design tokens and display options, then
    // repaints; with increased contrast the border is fully opaque and uses the emphasized width.
    QZUIDesign::onRestyle(this, [this] {
        const QZAtomicTokens::Surface surface = QZUIDesign::current().atom().surface;
        const Appearance appearance = effectiveAppearance();
        const bool increasedContrast = QZDisplayOptions::shared().increaseContrast();
        m_background = surface.elevatedBackground.qzResolvedCGColor(appearance);
        m_frame = surface.borderColor.withAlphaComponent(increasedContrast ? 1.0 : surface.borderOpacity)
                      .qzResolvedCGColor(appearance);
        // Rounded and kept at least 1, so a zero or fractional token still leaves a visible frame:
        // a width of 0.4 rounds to 0 and becomes 1.
        m_frameWidth = qMax(1, qRound(increasedContrast ? surface.emphasizedBorderWidth : surface.borderWidth));
        update();
    });
}

void CommandPalettePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // A pen is centred on its path, so the rectangle is inset by half the pen width to keep the
    // whole stroke inside the widget; a frame width of 2 insets it by 1 on every side.
    const qreal inset = m_frameWidth / 2.0;
    painter.setPen(QPen(m_frame, m_frameWidth));
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

CommandPaletteList::CommandPaletteList(QWidget *parent)
    : QListWidget(parent)
{
}

void CommandPaletteList::setRowHeight(int height)
{
    m_rowHeight = height;
    fitWholeRows();
}

void CommandPaletteList::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    fitWholeRows();
}

void CommandPaletteList::fitWholeRows()
{
    // The list scrolls by rows; a view a whole number of rows high never shows a row cut off at its bottom.
    const int available = height() - 2 * frameWidth();
    // The remainder of the available height over the row height becomes an empty bottom margin.
    // Example: a list 200 high with a 1-pixel frame has 198 available; with rows of 40 the margin
    // is 198 % 40 = 38, leaving 160 for four whole rows. With no row height set, or room for at
    // most one row, the margin is 0.
    setViewportMargins(0, 0, 0, m_rowHeight > 0 && available > m_rowHeight ? available % m_rowHeight : 0);
}

void CommandPaletteList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onActivate)
            onActivate();
        return;
    case Qt::Key_Escape:
        if (onCancel)
            onCancel();
        return;
    default:
        QListWidget::keyPressEvent(event);
    }
}

CommandPaletteRow::CommandPaletteRow(const QZCommandDefinition &definition, const QZCommandState &state,
                                     QWidget *parent)
    : QWidget(parent)
    , m_destructiveTitle(definition.role == QZCommandRole::destructive && state.isEnabled())
{
    setObjectName(QStringLiteral("QZCommandPaletteRow"));
    // The glyphs of the stored shortcut name keys a PC keyboard lacks; the row names them as the menus do.
    const QString shortcutText = definition.shortcut ? nativeText(*definition.shortcut) : QString();
    // A reason the command is unavailable takes the detail line in place of the category.
    const QString detailText = state.unavailableReason().value_or(definition.category);
    m_title = makeLabel(QStringLiteral("QZCommandPaletteRow.Title"), definition.title,
                        systemFont(labelFontSize, QFont::Normal), this);
    m_detail = makeLabel(QStringLiteral("QZCommandPaletteRow.Detail"), detailText,
                         systemFont(smallFontSize, QFont::Normal), this);
    // A command that is its own category would read its title twice; the title then stands alone, centred.
    const bool titleAlone = detailText == definition.title;
    m_detail->setHidden(titleAlone);
    m_shortcut = makeLabel(QStringLiteral("QZCommandPaletteRow.Shortcut"), shortcutText,
                           monospacedSystemFont(smallFontSize, QFont::Normal), this);
    m_shortcut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Long titles give way to the shortcut and are cut at the end rather than pushing it out.
    m_title->setMinimumWidth(0);
    // An Ignored horizontal policy lets the layout give title and detail less width than their
    // text asks for, so the shortcut column keeps its full width.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(horizontalInset, 5, horizontalInset, 5);
    layout->setHorizontalSpacing(horizontalInset);
    layout->setVerticalSpacing(1);
    // A lone title spans both grid rows and so sits centred between them. The shortcut spans both
    // rows in column 1, and only column 0 stretches.
    layout->addWidget(m_title, 0, 0, titleAlone ? 2 : 1, 1);
    layout->addWidget(m_detail, 1, 0);
    layout->addWidget(m_shortcut, 0, 1, 2, 1);
    layout->setColumnStretch(0, 1);
    applyColors();

    if (!state.isEnabled()) {
        auto *dimming = new QGraphicsOpacityEffect(this);
        dimming->setOpacity(QZUIDesign::current().atom().interaction.disabledOpacity);
        setGraphicsEffect(dimming);
    }
    setEnabled(state.isEnabled());
    // Screen readers hear the title followed by the shortcut's native text, as in "Export,
    // Ctrl+Shift+E"; without a shortcut, the title alone.
    setAccessibleName(shortcutText.isEmpty() ? definition.title : definition.title + u", " + shortcutText);
    setAccessibleDescription(state.unavailableReason().value_or(QString()));
}

void CommandPaletteRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The appearance reaches views as a new palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyColors();
}

void CommandPaletteRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    applyColors();
}

void CommandPaletteRow::applyColors()
{
    // The platform's text colour on an emphasized selection.
    const QColor highlighted = resolved(SystemColor::white);
    // The shortcut takes the title's ordinary colour. A destructive title stays red even when
    // selected, while every other label turns white.
    const QColor label = m_selected ? highlighted : resolved(SystemColor::label);
    setTextColor(m_title, m_destructiveTitle ? resolved(SystemColor::systemRed) : label);
    setTextColor(m_detail, m_selected ? highlighted : resolved(SystemColor::secondaryLabel));
    setTextColor(m_shortcut, label);
}

} // namespace CorvaneCoreUI
