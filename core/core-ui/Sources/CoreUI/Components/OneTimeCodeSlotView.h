#pragma once

#include <QWidget>

#include <optional>

class QVariantAnimation;
class QZTextLabel;
class QZInputState;

// Kept inside the kit: one box of a one-time code input, showing one character, a blinking caret, or a selection.
class QZOneTimeCodeSlotView final : public QWidget
{
public:
    QZOneTimeCodeSlotView();

    struct Appearance
    {
        QString character;
        bool highlighted = false;
        bool focused = false;
        bool showsCaret = false;
        bool enabled = true;
    };

    // Draws the slot as told, reading the design once; `state` decides the border.
    void apply(const Appearance &appearance, const QZInputState &state);

    bool isHighlighted() const { return m_appearance.highlighted; }
    bool showsCaret() const { return m_appearance.showsCaret; }
    QZTextLabel *digitLabel() const { return m_digitLabel; }
    QWidget *caretView() const { return m_caretView; }
    // The caret's blink while one runs: none when the caret is hidden or motion is reduced.
    QVariantAnimation *caretAnimation() const { return m_blink; }

    // At least the slot size, and large enough for the character inside its insets at any text size.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateCaret(bool visible, const QColor &color, double blinkDuration);
    void placeCaret();

    QZTextLabel *m_digitLabel;
    QWidget *m_caretView;
    QVariantAnimation *m_blink = nullptr;
    Appearance m_appearance;
    QColor m_background;
    QSize m_caretSize;
    int m_slotSize;
    int m_inset;
};
