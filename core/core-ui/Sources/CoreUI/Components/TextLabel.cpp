/*
 * Lays out and paints the label's text itself rather than leaving it to QLabel. contentOf flattens
 * plain or rich text into one string plus format ranges. shownLines wraps that string at a width,
 * cuts it to the line limit and gives each kept line a one-line QTextLayout of its own. sizeHint,
 * minimumSizeHint and heightForWidth lay the lines out again on every call, while paintEvent goes
 * through paintedLines, which reuses the last result until one of its inputs changes. The text
 * colour lives in the palette's WindowText role, which applyColor sets and paintEvent reads.
 */
#include "TextLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Style/RestyleHook.h>

namespace {

// The label's text as one run of characters with the formats of its rich-text runs; paragraphs become line breaks.
struct Content
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

// For example, the rich text "<b>Hi</b> there" gives the text "Hi there" with the formats {0, 2,
// bold} and {2, 6, plain}. AutoText counts as rich only when Qt::mightBeRichText says so.
Content contentOf(const QLabel &label)
{
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (!rich)
        return {label.text(), {}};
    QTextDocument document;
    document.setHtml(label.text());
    Content content;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Every block after the first is preceded by one separator character, which has no format
        // range of its own; later fragment offsets include it, so paragraphs "A" and "B" become a
        // text of length 3 with "B" at offset 2.
        if (block != document.begin())
            content.text += QChar::LineSeparator;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QString text = fragment.fragment().text();
            // The start is taken before the fragment is appended, so it is the fragment's own
            // offset in the joined text.
            content.formats.append({int(content.text.size()), int(text.size()), fragment.fragment().charFormat()});
            content.text += text;
        }
    }
    return content;
}

// The formats of `formats` that fall in [start, start + length), moved to start at 0.
QList<QTextLayout::FormatRange> clipped(const QList<QTextLayout::FormatRange> &formats, int start, int length)
{
    // For example, the range {2, 6} clipped to start 4 and length 3 gives from 4 and to 7, so it
    // becomes {0, 3}. A range that lies wholly outside gives from >= to and is dropped.
    QList<QTextLayout::FormatRange> inside;
    for (const QTextLayout::FormatRange &range : formats) {
        const int from = qMax(range.start, start);
        const int to = qMin(range.start + range.length, start + length);
        if (from < to)
            inside.append({from - start, to - from, range.format});
    }
    return inside;
}

// sizeHint caps the preferred width of a wrapping label at this many average characters.
constexpr int averageCharactersPerLine = 80;
// minimumSizeHint lets a wrapping label shrink to this many average characters, but never past its
// sizeHint.
constexpr int shortestWrappedCharacters = 10;
// Wide enough that a line already cut to fit never breaks again.
constexpr qreal unboundedLineWidth = 1e6;

} // namespace

// One shown line: a layout holding exactly one QTextLine, which linesHeight and paintEvent read
// back with lineAt(0), and the plain text that shownText joins.
struct QZTextLabel::Line
{
    std::unique_ptr<QTextLayout> layout;
    QString text;
};

// Source holds every input that shownLines depends on; paintedLines compares it field by field to
// decide whether the cached lines still hold.
struct QZTextLabel::PaintedLines
{
    struct Source
    {
        QString text;
        Qt::TextFormat format;
        QFont font;
        int width;
        int maximumNumberOfLines;
        bool wrapsAtCharacters;
        Qt::TextElideMode singleLineElideMode;
        bool operator==(const Source &) const = default;
    };
    Source source;
    std::vector<Line> lines;
};

QZTextLabel::QZTextLabel(const QString &text, const QZTextAtomStyle &style, Qt::Alignment alignment,
                         int maximumNumberOfLines, QWidget *parent)
    : QLabel(text, parent)
    , m_color(style.color)
    , m_maximumNumberOfLines(maximumNumberOfLines)
{
    // A new label starts as plain text, and only setDynamicAttributedText switches it to rich
    // text. Vertical centring is always added to the given alignment, and QLabel's word-wrap flag
    // is on for every limit except one.
    setTextFormat(Qt::PlainText);
    setAlignment(alignment | Qt::AlignVCenter);
    setWordWrap(maximumNumberOfLines != 1);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    QZUIDesign::bindResolvedFont(this, style.font);
    // applyColor runs again on every restyle, so the palette follows changes of appearance.
    QZUIDesign::onRestyle(this, [this] { applyColor(); });
}

QZTextLabel::~QZTextLabel() = default;

void QZTextLabel::setTextColor(const CorvaneCoreUI::DynamicColor &color)
{
    m_color = color;
    applyColor();
}

void QZTextLabel::setMaximumNumberOfWrappedLines(int maximumNumberOfLines)
{
    // Moving into or out of the one-line limit is ignored, because the constructor set the
    // word-wrap flag from it and the manual wrap, elide mode, zero minimum width and absent
    // height-for-width all depend on the limit being exactly one.
    if (m_maximumNumberOfLines == 1 || maximumNumberOfLines == 1)
        return;
    m_maximumNumberOfLines = maximumNumberOfLines;
    // The limit changes how tall the label is at a given width, so the layout must ask for its
    // size again.
    updateGeometry();
    update();
}

void QZTextLabel::setWrapsAtCharacters(bool wrapsAtCharacters)
{
    m_wrapsAtCharacters = wrapsAtCharacters;
    updateGeometry();
    update();
}

void QZTextLabel::setSingleLineElideMode(Qt::TextElideMode mode)
{
    // Only a repaint is needed: the size hints never depend on the elide mode.
    m_singleLineElideMode = mode;
    update();
}

QColor QZTextLabel::resolvedTextColor() const
{
    // This is the palette value that applyColor last stored.
    return palette().color(QPalette::WindowText);
}

void QZTextLabel::setDynamicAttributedText(const QString &richText)
{
    // The flag is set before the text so that applyDynamicFont below goes on to rewrite the runs
    // with the current font.
    m_usesDynamicAttributedFont = true;
    setTextFormat(Qt::RichText);
    setText(richText);
    applyDynamicFont(font());
}

void QZTextLabel::clearDynamicAttributedText()
{
    m_usesDynamicAttributedFont = false;
    setTextFormat(Qt::PlainText);
    setText(QString());
}

void QZTextLabel::applyDynamicFont(const QFont &font)
{
    setFont(font);
    // The widget font is always set. The runs of the text are rewritten only while dynamic rich
    // text is shown and the text is not empty.
    if (!m_usesDynamicAttributedFont || text().isEmpty() || textFormat() != Qt::RichText)
        return;
    // Rich text may carry fonts of its own; the new font is set over its whole length.
    QTextDocument document;
    document.setHtml(text());
    QTextCursor everything(&document);
    everything.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(font);
    // mergeCharFormat changes only the font properties that were set, so a run's colour and other
    // character attributes remain.
    everything.mergeCharFormat(format);
    setText(document.toHtml());
}

void QZTextLabel::applyColor()
{
    QPalette colors = palette();
    // The dynamic colour is resolved against the appearance in effect now and stored as
    // WindowText, where paintEvent reads it.
    colors.setColor(QPalette::WindowText, m_color.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance()));
    setPalette(colors);
}

// Lines are broken at word boundaries, or anywhere when asked (one line: only at explicit breaks) and counted up to the
// limit; the last line shown takes all text left over, which is cut at its tail to fit.
std::vector<QZTextLabel::Line> QZTextLabel::shownLines(int width) const
{
    const Content content = contentOf(*this);
    std::vector<Line> lines;
    // Empty text gives no lines, so linesHeight returns 0 and the callers fall back to one font
    // height.
    if (content.text.isEmpty())
        return lines;
    // A width of zero or less is raised to 1, so layout still makes progress instead of being
    // given no room.
    width = qMax(width, 1);
    QTextLayout wrapping(content.text, font());
    wrapping.setFormats(content.formats);
    QTextOption option;
    // A limit of one uses manual wrapping, so that line breaks only at explicit separators and
    // fits by eliding alone.
    option.setWrapMode(m_maximumNumberOfLines == 1 ? QTextOption::ManualWrap
                       : m_wrapsAtCharacters       ? QTextOption::WrapAnywhere
                                                   : QTextOption::WordWrap);
    wrapping.setTextOption(option);
    std::vector<std::pair<int, int>> ranges;
    wrapping.beginLayout();
    for (QTextLine line = wrapping.createLine(); line.isValid(); line = wrapping.createLine()) {
        line.setLineWidth(width);
        ranges.emplace_back(line.textStart(), line.textLength());
        // For example, with a limit of 2 and text that would wrap to 5 lines, only the first two
        // ranges are kept; a limit of 0 keeps them all.
        if (m_maximumNumberOfLines > 0 && int(ranges.size()) == m_maximumNumberOfLines)
            break;
    }
    wrapping.endLayout();

    const QFontMetrics metrics(font());
    // Wrapped text is always elided at the right; only a single line uses the mode that was set.
    const Qt::TextElideMode elideMode = m_maximumNumberOfLines == 1 ? m_singleLineElideMode : Qt::ElideRight;
    for (size_t index = 0; index < ranges.size(); ++index) {
        const auto [start, length] = ranges[index];
        const bool last = index + 1 == ranges.size();
        // The last kept line takes everything from its start to the end of the text, not just its
        // own range, so the text left over reaches the elision.
        QString text = content.text.mid(start, last ? -1 : length);
        // Separators in that leftover become spaces, so the last line stays a single line.
        text.replace(QChar::LineSeparator, QLatin1Char(' '));
        text = last ? metrics.elidedText(text.trimmed(), elideMode, width) : text.trimmed();
        Line line{std::make_unique<QTextLayout>(text, font()), text};
        // The formats of the source text are shifted so that the line's start becomes offset 0 in
        // its own layout.
        line.layout->setFormats(clipped(content.formats, start, int(text.size())));
        line.layout->beginLayout();
        line.layout->createLine().setLineWidth(unboundedLineWidth);
        line.layout->endLayout();
        lines.push_back(std::move(line));
    }
    return lines;
}

const std::vector<QZTextLabel::Line> &QZTextLabel::paintedLines(int width) const
{
    PaintedLines::Source source{
        text(), textFormat(), font(), width, m_maximumNumberOfLines, m_wrapsAtCharacters, m_singleLineElideMode,
    };
    // Repaints at the same width reuse the stored lines; a resize, a new text or a changed font or
    // limit makes a new Source and lays the lines out again. m_painted is mutable because this is
    // called from const paintEvent code.
    if (!m_painted || !(m_painted->source == source))
        m_painted = std::make_unique<PaintedLines>(PaintedLines{std::move(source), shownLines(width)});
    return m_painted->lines;
}

int QZTextLabel::linesHeight(const std::vector<Line> &lines) const
{
    qreal height = 0;
    for (const Line &line : lines)
        height += line.layout->lineAt(0).height();
    // The line heights are summed as reals and rounded up once; for example, three lines of 15.6
    // give 46.8, which becomes 47.
    return lines.empty() ? 0 : qCeil(height);
}

QString QZTextLabel::shownText() const
{
    QStringList texts;
    // This lays the lines out again at the current content width instead of using the paint cache.
    for (const Line &line : shownLines(contentsRect().width()))
        texts.append(line.text);
    return texts.join(QLatin1Char('\n'));
}

QSize QZTextLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // This is the natural width of the whole text on one line, plus 1.
    int width = QFontMetrics(font()).size(0, contentOf(*this).text).width() + 1;
    if (m_maximumNumberOfLines != 1)
        width = qMin(width, QFontMetrics(font()).averageCharWidth() * averageCharactersPerLine);
    // The height comes from laying the text out at that width, and is at least one line of the
    // font.
    const int height = qMax(linesHeight(shownLines(width)), QFontMetrics(font()).height());
    return QSize(width, height).grownBy(margins);
}

QSize QZTextLabel::minimumSizeHint() const
{
    // A single line gives way to its neighbours and truncates instead.
    const QMargins margins = contentsMargins();
    // Every label is at least one line tall plus its vertical margins, even when empty.
    const int lineHeight = QFontMetrics(font()).height() + margins.top() + margins.bottom();
    if (m_maximumNumberOfLines == 1)
        return {0, lineHeight};
    const int width = QFontMetrics(font()).averageCharWidth() * shortestWrappedCharacters;
    return {qMin(sizeHint().width(), width + margins.left() + margins.right()), lineHeight};
}

bool QZTextLabel::hasHeightForWidth() const
{
    // Only wrapping labels change height with width; a single line keeps one line height.
    return m_maximumNumberOfLines != 1;
}

int QZTextLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // The margins are taken off the width before layout and added back to the height, which is at
    // least one font line.
    const int height = linesHeight(shownLines(width - margins.left() - margins.right()));
    return qMax(height, QFontMetrics(font()).height()) + margins.top() + margins.bottom();
}

void QZTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const std::vector<Line> &lines = paintedLines(area.width());
    // visualAlignment turns leading and trailing into left and right for the current layout
    // direction.
    const Qt::Alignment alignment = QStyle::visualAlignment(layoutDirection(), this->alignment());
    const int height = linesHeight(lines);
    qreal y = area.top();
    if (alignment & Qt::AlignVCenter)
        y += (area.height() - height) / 2.0;
    else if (alignment & Qt::AlignBottom)
        y += area.height() - height;
    // The pen comes from the Disabled colour group for a disabled label; text with no colour of
    // its own is drawn in it.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    for (const Line &line : lines) {
        const QTextLine shown = line.layout->lineAt(0);
        // Each line is aligned on its own natural width, so the lines of centred text centre one
        // by one.
        const qreal free = area.width() - shown.naturalTextWidth();
        qreal x = area.left();
        if (alignment & Qt::AlignHCenter)
            x += free / 2;
        else if (alignment & Qt::AlignRight)
            x += free;
        line.layout->draw(&painter, QPointF(x, y));
        y += shown.height();
    }
}
