/*
 * Draws a clickable navigation row by hand. The constructor reads sizes and the font from the
 * current design tokens once. updateAppearance recomputes the highlight and tint colours whenever
 * hover, press, the enabled state or the design changes. The enter and leave handlers track hover
 * in m_hovered, while the press state comes from the button's own isDown. paintEvent only reads
 * the cached colours and metrics, so any change to them must go through updateAppearance before it
 * shows.
 */
#include "NavigationRow.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/FocusRing.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>

QZNavigationRow::QZNavigationRow(const QString &title, const std::optional<QString> &symbolName)
    : m_symbolName(symbolName.value_or(QZSymbolName(u"chevron.right")))
{
    // Inset, symbol size, corner radius and minimum height are read only here; the restyle hook
    // below recomputes colours but keeps these sizes.
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::NavigationSidebar sidebar = tokens.component().navigationSidebar;
    m_contentInset = sidebar.contentInset;
    m_symbolSize = qRound(sidebar.symbolSize);
    m_cornerRadius = tokens.atom().surface.controlCornerRadius;
    QZUIDesign::bindResolvedFont(
        this, tokens.atom().text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::medium).font);
    setMinimumHeight(qRound(sidebar.rowHeight));
    setAttribute(Qt::WA_Hover);
    // The closure is copied before the call, so an onActivate that replaces itself while running
    // still runs to its end.
    QObject::connect(this, &QAbstractButton::clicked, this, [this] {
        if (const std::function<void()> activate = onActivate)
            activate();
    });
    // Press and release change isDown, which both highlightAlpha and the tint read, so each one
    // recolours and repaints.
    QObject::connect(this, &QAbstractButton::pressed, this, [this] { updateAppearance(); });
    QObject::connect(this, &QAbstractButton::released, this, [this] { updateAppearance(); });
    update(title);
    QZUIDesign::onRestyle(this, [this] { updateAppearance(); });
}

void QZNavigationRow::update(const QString &title)
{
    setText(title);
    setAccessibleName(title);
}

qreal QZNavigationRow::highlightAlpha() const
{
    if (!isEnabled())
        return 0;
    const QZAtomicTokens::Interaction interaction = QZUIDesign::current().atom().interaction;
    // A press outranks hover, so a row held down shows the pressed opacity.
    if (isDown())
        return interaction.pressedOpacity;
    return m_hovered ? interaction.hoverOpacity : 0;
}

void QZNavigationRow::updateAppearance()
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    // The highlight is the subtle background at highlightAlpha's opacity, resolved for the current
    // appearance; at an alpha of 0 the fill below paints nothing visible.
    m_highlight = atom.surface.subtleBackground.withAlphaComponent(highlightAlpha()).qzResolvedCGColor(appearance);
    const bool active = isEnabled() && (m_hovered || isDown());
    m_tint = (active ? atom.interaction.accent : atom.text.secondary).qzResolvedCGColor(appearance);
    QWidget::update();
}

QSize QZNavigationRow::sizeHint() const
{
    const int inset = qRound(m_contentInset);
    // The width is one inset on each side, the title's advance, the symbol, and one more inset as
    // the gap between title and symbol. For example, inset 12, a title of 80 and a symbol of 16
    // give 24 + 80 + 16 + 12 = 132.
    const int width = 2 * inset + fontMetrics().horizontalAdvance(text()) + m_symbolSize + inset;
    return {width, qMax(minimumHeight(), fontMetrics().height())};
}

void QZNavigationRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(QZUIDesign::current().atom().interaction.disabledOpacity);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(background, m_highlight);

    // The symbol sits flush with the right edge of the inset area, and QRect::right() is the last
    // pixel inside, hence the +1. For example, with width 200 and inset 12 the content spans x 12
    // to 187, so a 16-pixel symbol covers 172 to 187.
    const QRect content = rect().adjusted(qRound(m_contentInset), 0, -qRound(m_contentInset), 0);
    const QRect symbolRect(content.right() - m_symbolSize + 1, content.center().y() - m_symbolSize / 2, m_symbolSize,
                           m_symbolSize);
    painter.drawPixmap(symbolRect, QZSymbols::pixmap(m_symbolName, m_symbolSize, m_tint, devicePixelRatioF()));
    // The title gives up the symbol's width plus one inset of gap, and it is elided on the right
    // when it does not fit.
    const QRect titleRect = content.adjusted(0, 0, -(m_symbolSize + qRound(m_contentInset)), 0);
    painter.setPen(m_tint);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, titleRect.width()));
    QZFocusRing::draw(painter, this, rect());
}

void QZNavigationRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    updateAppearance();
}

void QZNavigationRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    // Leaving during a press ends the press too.
    m_hovered = false;
    setDown(false);
    updateAppearance();
}

void QZNavigationRow::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Only enabling or disabling changes colours here; while disabled, both highlightAlpha and the
    // tint fall back to their idle values.
    if (event->type() == QEvent::EnabledChange)
        updateAppearance();
}
