/*
 * Wraps a content widget in a painted rounded frame whose background and border come from the
 * current design's control tokens. The two factories pick the layout variant: a single-line chrome
 * centres the content in a row with horizontal insets and a fixed standard height, while a fill
 * chrome gives the content the whole area with an optional minimum height. Both `update` and the
 * restyle hook go through `applyAppearance`, which recomputes `m_look` from the stored state,
 * focus and style, then schedules a repaint. `paintEvent` draws only from `m_look`.
 */
#include "ControlChromeView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>

namespace {

using Look = QZControlChromeView::Look;

// The frame for a style, state and focus, in one appearance.
Look lookFor(QZControlChromeStyle style, const QZInputState &state, bool focused,
             const QZAtomicTokens::Control &control, CorvaneCoreUI::Appearance appearance)
{
    // Wrapped in an optional so the result can go straight into the `Look` fields, where no value
    // means nothing is drawn.
    const auto resolved = [&](const CorvaneCoreUI::DynamicColor &color) {
        return std::optional(color.qzResolvedCGColor(appearance));
    };
    const bool error = state.isError();
    Look look;
    look.cornerRadius = control.cornerRadius;
    // A filled chrome always has a background and a border. An error border overrides the focus
    // colour, but the width still follows focus: filled, error, unfocused gives `borderWidth` in
    // `errorBorderColor`.
    if (style == QZControlChromeStyle::filled) {
        look.background = resolved(control.backgroundColor);
        look.borderWidth = focused ? control.focusedBorderWidth : control.borderWidth;
        look.borderColor = resolved(error     ? control.errorBorderColor
                                    : focused ? control.focusedBorderColor
                                              : control.borderColor);
    } else if (focused || error) {
        look.borderWidth = focused ? control.focusedBorderWidth : control.borderWidth;
        look.borderColor = resolved(error ? control.errorBorderColor : control.focusedBorderColor);
    }
    return look;
}

} // namespace

QZControlChromeView *QZControlChromeView::singleLine(QWidget *content, QZInputState state, QZControlChromeStyle style,
                                                     std::optional<qreal> horizontalInset)
{
    // With no inset given, the design's compact spacing is used.
    const qreal inset = horizontalInset.value_or(QZUIDesign::current().atom().layout.compact);
    return new QZControlChromeView(content, std::move(state), style, SingleLine{inset});
}

QZControlChromeView *QZControlChromeView::fill(QWidget *content, std::optional<qreal> minimumHeight, QZInputState state,
                                               QZControlChromeStyle style)
{
    return new QZControlChromeView(content, std::move(state), style, Fill{minimumHeight});
}

QZControlChromeView::QZControlChromeView(QWidget *content, QZInputState state, QZControlChromeStyle style,
                                         Layout layout)
    : m_content(content)
    , m_state(std::move(state))
    , m_style(style)
    , m_layout(layout)
{
    if (const auto *single = std::get_if<SingleLine>(&m_layout)) {
        auto *row = new QHBoxLayout(this);
        // The inset is truncated to whole pixels, so 7.5 becomes 7.
        const int inset = int(single->horizontalInset);
        row->setContentsMargins(inset, 0, inset, 0);
        row->addWidget(content, 1, Qt::AlignVCenter);
        setMinimumHeight(int(QZUIDesign::current().atom().control.standardHeight));
        // Fixed vertical policy: the row never stretches taller than its hint.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    } else {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(content);
        // A fill chrome sets a minimum height only when one is given; otherwise its size comes
        // from the content.
        if (const std::optional<qreal> minimum = std::get<Fill>(m_layout).minimumHeight)
            setMinimumHeight(int(*minimum));
    }
    QZUIDesign::onRestyle(this, [this] { applyAppearance(); });
}

void QZControlChromeView::update(const QZInputState &state, bool isFocused)
{
    // The state is stored before re-resolving, so `applyAppearance` reads the new values.
    m_state = state;
    m_focused = isFocused;
    applyAppearance();
}

QSize QZControlChromeView::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    if (std::holds_alternative<SingleLine>(m_layout)) {
        const int standard = int(QZUIDesign::current().atom().control.standardHeight);
        // A single-line chrome is never shorter than the design's standard control height, even if
        // its content is.
        hint.setHeight(qMax(standard, hint.height()));
    }
    return hint;
}

QSize QZControlChromeView::minimumSizeHint() const
{
    QSize hint = QWidget::minimumSizeHint();
    // For a single-line chrome the minimum height equals the preferred height, so layouts cannot
    // squeeze it.
    if (std::holds_alternative<SingleLine>(m_layout))
        hint.setHeight(sizeHint().height());
    return hint;
}

void QZControlChromeView::applyAppearance()
{
    m_look = lookFor(m_style, m_state, m_focused, QZUIDesign::current().atom().control,
                     CorvaneCoreUI::effectiveAppearance());
    QWidget::update();
}

void QZControlChromeView::paintEvent(QPaintEvent *)
{
    // A border needs both a colour and a positive width; with neither a border nor a background,
    // nothing is painted.
    const bool border = m_look.borderColor && m_look.borderWidth > 0;
    if (!m_look.background && !border)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the path, so insetting by half the border width keeps it inside the
    // widget. A width of 2 gives an inset of 1.
    const qreal inset = border ? m_look.borderWidth / 2 : 0;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_look.cornerRadius,
                        m_look.cornerRadius);
    if (m_look.background)
        painter.fillPath(path, *m_look.background);
    if (border)
        painter.strokePath(path, QPen(*m_look.borderColor, m_look.borderWidth));
}
