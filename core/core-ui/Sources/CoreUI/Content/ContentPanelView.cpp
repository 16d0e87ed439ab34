/*
 * Builds a panel that stacks the given views in a vertical StackLayout, with spacing, insets and
 * corner radius taken from the content-panel tokens for its style. The constructor reads those
 * metrics once. For the layered styles it registers a restyle hook; the hook runs
 * updateAppearance, which fills the colours and border of the SurfaceLayer m_layer, and paintEvent
 * draws that layer behind the views. The plain styles register no hook and paint nothing.
 */
#include "ContentPanelView.h"

#include <QPainter>

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Style/RestyleHook.h>

using CorvaneCoreUI::StackLayout;

namespace {

// Only plain and compactPlain skip the surface; grouped, compactElevated and elevated get one.
bool isLayered(QZContentPanelStyle style)
{
    return style != QZContentPanelStyle::plain && style != QZContentPanelStyle::compactPlain;
}

// Chooses whose spacing, insets and radius a style uses: three styles share the grouped set, so
// compactPlain gets the grouped insets without a surface.
const QZComponentTokens::ContentPanel::SurfaceStyle &surfaceMetrics(const QZComponentTokens::ContentPanel &panel,
                                                                    QZContentPanelStyle style)
{
    switch (style) {
    case QZContentPanelStyle::plain:
        return panel.plain;
    case QZContentPanelStyle::elevated:
        return panel.elevated;
    case QZContentPanelStyle::compactPlain:
    case QZContentPanelStyle::grouped:
    case QZContentPanelStyle::compactElevated:
        return panel.grouped;
    }
    Q_UNREACHABLE();
}

} // namespace

QZContentPanelView::QZContentPanelView(const std::vector<QWidget *> &views, QZContentPanelStyle style)
    : m_style(style)
{
    // Read once, so later token changes reach this panel's colours through the hook but never its
    // spacing or insets.
    const QZComponentTokens::ContentPanel::SurfaceStyle metrics =
        surfaceMetrics(QZUIDesign::current().component().contentPanel, style);
    setObjectName(QStringLiteral("CoreContentPanel"));
    QZAccessibility::setRole(this, QAccessible::Grouping);
    m_contentStack = new StackLayout(Qt::Vertical, this);
    m_contentStack->setStackAlignment(StackLayout::Alignment::fill);
    m_contentStack->setSpacing(qRound(metrics.contentSpacing));
    const QMargins insets = metrics.contentInsets.toMargins();
    m_contentStack->setContentsMargins(insets);
    for (QWidget *view : views)
        m_contentStack->addWidget(view);
    if (isLayered(style)) {
        m_layer.cornerRadius = metrics.cornerRadius;
        // The hook also follows the display options, which decide the border.
        QZUIDesign::onRestyle(this, [this] { updateAppearance(); });
    }
}

void QZContentPanelView::updateAppearance()
{
    const QZAtomicTokens::Surface surface = QZUIDesign::current().atom().surface;
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    const bool increasedContrast = QZDisplayOptions::shared().increaseContrast();
    // Only grouped counts here, so compactElevated takes the grouped metrics but the elevated
    // background and, without increased contrast, no border.
    const bool grouped = m_style == QZContentPanelStyle::grouped;
    m_layer.background =
        (grouped ? surface.subtleBackground : surface.elevatedBackground).qzResolvedCGColor(appearance);
    m_layer.border = surface.borderColor.withAlphaComponent(increasedContrast ? 1.0 : surface.borderOpacity)
                         .qzResolvedCGColor(appearance);
    // Increased contrast wins and gives every layered style the emphasized width; otherwise
    // grouped gets separatorWidth and the elevated styles get 0, which leaves the border colour
    // unused.
    m_layer.borderWidth = increasedContrast ? surface.emphasizedBorderWidth : grouped ? surface.separatorWidth : 0;
    QWidget::update();
}

void QZContentPanelView::paintEvent(QPaintEvent *)
{
    // The plain styles registered no hook, so their layer never gets colours and nothing is drawn
    // for them.
    if (!isLayered(m_style))
        return;
    QPainter painter(this);
    m_layer.paint(painter, rect());
}
