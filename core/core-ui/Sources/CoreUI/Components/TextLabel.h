#pragma once

#include <QLabel>

#include <memory>
#include <vector>

#include <CoreUI/Design/AtomicTokens.h>

// The kit's token-styled, non-editable text: the style's font bound to the text size, the style's colour resolved for
// the application's appearance and again on every change of it. It lays its text out itself: one line truncates its
// tail with "…", any other limit wraps words and ends the last allowed line with "…" when text is left over (0: no
// limit), and its height follows its width.
class QZTextLabel final : public QLabel
{
public:
    QZTextLabel(const QString &text, const QZTextAtomStyle &style, Qt::Alignment alignment = Qt::AlignLeading,
                int maximumNumberOfLines = 0, QWidget *parent = nullptr);
    ~QZTextLabel() override;

    // Shows `color` from now on, resolved as the style's colour is.
    void setTextColor(const CorvaneCoreUI::DynamicColor &color);
    // The colour the text is drawn in now.
    QColor resolvedTextColor() const;

    // Rich text whose runs all take the label's font, now and after every text-size change; their other
    // attributes stay.
    void setDynamicAttributedText(const QString &richText);
    // Ends that and empties the label.
    void clearDynamicAttributedText();
    bool usesDynamicAttributedFont() const { return m_usesDynamicAttributedFont; }

    // Takes a rescaled font; while showing dynamic rich text, every run of it takes the font too.
    void applyDynamicFont(const QFont &font);

    int maximumNumberOfLines() const { return m_maximumNumberOfLines; }
    // Another limit of wrapped lines (0: none); a label of one line stays one.
    void setMaximumNumberOfWrappedLines(int maximumNumberOfLines);
    // Wrapped lines break between any two characters rather than between words (names and addresses without blanks).
    void setWrapsAtCharacters(bool wrapsAtCharacters);
    bool wrapsAtCharacters() const { return m_wrapsAtCharacters; }
    // Where a single line is cut when it doesn't fit: at its tail unless told otherwise. Wrapped text is always cut at
    // the tail of its last line.
    void setSingleLineElideMode(Qt::TextElideMode mode);
    // The text as drawn at the label's width: its lines joined by line feeds, the last one cut with "…" if needed.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Line;
    struct PaintedLines;

    void applyColor();
    std::vector<Line> shownLines(int width) const;
    // The lines of the last paint, laid out again only when what they are made from changed: a label repaints with
    // whatever repaints beneath it.
    const std::vector<Line> &paintedLines(int width) const;
    int linesHeight(const std::vector<Line> &lines) const;

    CorvaneCoreUI::DynamicColor m_color;
    int m_maximumNumberOfLines;
    bool m_usesDynamicAttributedFont = false;
    bool m_wrapsAtCharacters = false;
    Qt::TextElideMode m_singleLineElideMode = Qt::ElideRight;
    mutable std::unique_ptr<PaintedLines> m_painted;
};
