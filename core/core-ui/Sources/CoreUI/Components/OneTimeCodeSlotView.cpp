/*
 * Draws one box of a one-time code input: a rounded background, a centred character label and a
 * caret that blinks in a loop. Each call to apply reads the design tokens once, then sets the
 * label's text and colour, the background, a dimming effect, the border and the caret. The slot
 * does not react to input itself; everything it shows comes from the last Appearance passed to
 * apply. Sizing keeps the box square and lets it grow with the text size, and resizing re-centres
 * both the label and the caret.
 */
#include "OneTimeCodeSlotView.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <CoreUI/Components/InputState.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Style/NativeControlStyle.h>

namespace {

// Painted in the caret colour at the opacity the blink gives it.
class CaretView final : public QWidget
{
public:
    QColor color;
    qreal opacity = 1;

protected:
    // Fills the whole widget, so the caret's shape and size come only from the size the slot gives
    // it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(opacity);
        painter.fillRect(rect(), color);
    }
};

} // namespace

QZOneTimeCodeSlotView::QZOneTimeCodeSlotView()
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens &atom = tokens.atom();
    m_slotSize = int(tokens.component().oneTimeCodeInput.slotSize);
    m_inset = int(atom.layout.tight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Mouse events pass through to whatever lies beneath, so the slot never takes clicks or focus
    // itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_digitLabel = new QZTextLabel(QString(), atom.text.style(QZTextRole::title), Qt::AlignHCenter, 1, this);
    m_caretView = new CaretView;
    m_caretView->setParent(this);
    m_caretView->setObjectName(QStringLiteral("CoreOneTimeCodeInput.Caret"));
    // Stays hidden until an apply call asks for the caret.
    m_caretView->hide();
    m_caretSize = QSize(int(tokens.component().oneTimeCodeInput.caretWidth),
                        int(tokens.component().oneTimeCodeInput.caretHeight));
    m_caretView->resize(m_caretSize);
}

void QZOneTimeCodeSlotView::apply(const Appearance &appearance, const QZInputState &state)
{
    m_appearance = appearance;
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens &atom = tokens.atom();
    const CorvaneCoreUI::Appearance drawnIn = CorvaneCoreUI::effectiveAppearance();
    m_digitLabel->setText(appearance.character);
    m_digitLabel->setTextColor(appearance.highlighted ? atom.interaction.onSelectionBackground : atom.text.primary);
    m_background = (appearance.highlighted ? atom.interaction.selectionBackground : atom.surface.elevatedBackground)
                       .qzResolvedCGColor(drawnIn);
    // The opacity effect is created only when none is installed, so repeated apply calls while
    // disabled reuse it; installing nullptr removes it once the slot is enabled again.
    if (appearance.enabled) {
        setGraphicsEffect(nullptr);
    } else if (!graphicsEffect()) {
        auto *dimmed = new QGraphicsOpacityEffect;
        dimmed->setOpacity(atom.interaction.disabledOpacity);
        setGraphicsEffect(dimmed);
    }
    QZNativeControlStyle::updateSemanticBorder(this, state, appearance.focused);
    updateCaret(appearance.showsCaret, atom.control.focusedBorderColor.qzResolvedCGColor(drawnIn),
                tokens.component().oneTimeCodeInput.caretBlinkDuration);
    update();
}

void QZOneTimeCodeSlotView::updateCaret(bool visible, const QColor &color, double blinkDuration)
{
    auto *caret = static_cast<CaretView *>(m_caretView);
    caret->color = color;
    caret->setVisible(visible);
    if (visible && !QZDisplayOptions::shared().reduceMotion()) {
        // A blink that is already running keeps going, so applying the same appearance again does
        // not restart its phase; the colour set above still takes effect.
        if (m_blink)
            return;
        m_blink = new QVariantAnimation(this);
        m_blink->setDuration(int(blinkDuration * 1000));
        // One cycle holds full opacity at the start, fades out by 20%, stays hidden until 50%, and
        // is back by 70%. With a duration of 1.0 s, that is 1000 ms: gone by 200 ms, returning
        // from 500 ms, full by 700 ms.
        m_blink->setKeyValues({{0.0, 1.0}, {0.2, 0.0}, {0.5, 0.0}, {0.7, 1.0}, {1.0, 1.0}});
        m_blink->setLoopCount(-1);
        connect(m_blink, &QVariantAnimation::valueChanged, caret, [caret](const QVariant &value) {
            caret->opacity = value.toReal();
            caret->update();
        });
        m_blink->start();
        return;
    }
    // A hidden caret, or one shown under reduced motion, has no animation; it is left at full
    // opacity, so a reduced-motion caret shows steadily.
    delete m_blink;
    m_blink = nullptr;
    caret->opacity = 1;
    caret->update();
}

QSize QZOneTimeCodeSlotView::sizeHint() const
{
    const QFontMetrics metrics = m_digitLabel->fontMetrics();
    // The box is square and takes the largest of three candidates. For example, slot size 44 with
    // inset 4, line height 20 and "W" advance 14 gives max(44, 28, 22) = 44; a line height of 50
    // gives 58.
    const int side = std::max(
        {m_slotSize, metrics.height() + 2 * m_inset, metrics.horizontalAdvance(QStringLiteral("W")) + 2 * m_inset});
    return {side, side};
}

void QZOneTimeCodeSlotView::resizeEvent(QResizeEvent *)
{
    m_digitLabel->setGeometry(rect().adjusted(m_inset, m_inset, -m_inset, -m_inset));
    placeCaret();
}

void QZOneTimeCodeSlotView::placeCaret()
{
    // Centres the caret in the box; for example, a 44-wide slot and a 2-wide caret put it at x 21.
    m_caretView->move((width() - m_caretSize.width()) / 2, (height() - m_caretSize.height()) / 2);
}

void QZOneTimeCodeSlotView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Falls back to a default-built layer's corner radius when the slot has no semantic layer.
    const qreal radius =
        QZNativeControlStyle::semanticLayer(this).value_or(QZNativeControlStyle::SemanticLayer{}).cornerRadius;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(path, m_background);
}
