#pragma once

#include <QLabel>

#include <CoreUI/Design/AtomicTokens.h>

// The kit's token-styled, non-editable text: the style's font bound to the text size, the style's colour resolved for
// the application's appearance and again on every change of it. One line truncates its tail; any other limit wraps
// words (0: no limit).
class QZTextLabel final : public QLabel
{
public:
    QZTextLabel(const QString &text, const QZTextAtomStyle &style, Qt::Alignment alignment = Qt::AlignLeading,
                int maximumNumberOfLines = 0, QWidget *parent = nullptr);

    // Shows `color` from now on, resolved as the style's colour is.
    void setTextColor(const CorvaneCoreUI::DynamicColor &color);
    // The colour the text is drawn in now.
    QColor resolvedTextColor() const;

    // Takes a rescaled font; with `usesDynamicAttributedFont`, rich text gets the font over its whole length too.
    void applyDynamicFont(const QFont &font);
    bool usesDynamicAttributedFont = false;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColor();

    CorvaneCoreUI::DynamicColor m_color;
    int m_maximumNumberOfLines;
};
