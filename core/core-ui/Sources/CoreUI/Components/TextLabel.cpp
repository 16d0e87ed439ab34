#include "TextLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Style/RestyleHook.h>

QZTextLabel::QZTextLabel(const QString &text, const QZTextAtomStyle &style, Qt::Alignment alignment,
                         int maximumNumberOfLines, QWidget *parent)
    : QLabel(text, parent), m_color(style.color), m_maximumNumberOfLines(maximumNumberOfLines)
{
    setTextFormat(Qt::PlainText);
    setAlignment(alignment | Qt::AlignVCenter);
    setWordWrap(maximumNumberOfLines != 1);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    QZUIDesign::bindResolvedFont(this, style.font);
    QZUIDesign::onRestyle(this, [this] { applyColor(); });
}

void QZTextLabel::setTextColor(const CorvaneCoreUI::DynamicColor &color)
{
    m_color = color;
    applyColor();
}

QColor QZTextLabel::resolvedTextColor() const
{
    return palette().color(QPalette::WindowText);
}

void QZTextLabel::applyDynamicFont(const QFont &font)
{
    setFont(font);
    if (!usesDynamicAttributedFont || text().isEmpty() || textFormat() != Qt::RichText)
        return;
    // Rich text may carry fonts of its own; the new font is set over its whole length.
    QTextDocument document;
    document.setHtml(text());
    QTextCursor everything(&document);
    everything.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(font);
    everything.mergeCharFormat(format);
    setText(document.toHtml());
}

void QZTextLabel::applyColor()
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, m_color.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance()));
    setPalette(colors);
}

QSize QZTextLabel::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    if (m_maximumNumberOfLines > 1) {
        const int limit =
            fontMetrics().lineSpacing() * m_maximumNumberOfLines + contentsMargins().top() + contentsMargins().bottom();
        hint.setHeight(qMin(hint.height(), limit));
    }
    return hint;
}

QSize QZTextLabel::minimumSizeHint() const
{
    // A single line gives way to its neighbours and truncates instead.
    if (m_maximumNumberOfLines == 1)
        return {0, QLabel::minimumSizeHint().height()};
    return QLabel::minimumSizeHint();
}

void QZTextLabel::paintEvent(QPaintEvent *event)
{
    if (m_maximumNumberOfLines != 1) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shown, QPalette::WindowText);
}
