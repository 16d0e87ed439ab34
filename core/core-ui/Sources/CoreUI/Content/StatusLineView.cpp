/*
 * Shows a tone-coloured dot beside status text that may wrap. update stores the tone and text and
 * calls restyle, which the restyle hook also calls. restyle recolours the text and redraws the
 * dot, resizing its frame to the current font so the dot stays on the first line.
 */
#include "StatusLineView.h"

#include <QHBoxLayout>
#include <QLabel>

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/SymbolRendering.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>

QZStatusLineView::QZStatusLineView(const QString &text, QZStatusTone tone, QZTextRole textRole,
                                   int maximumNumberOfLines)
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    m_symbolView = new QLabel;
    m_textLabel = new QZTextLabel(QString(), atom.text.style(textRole), Qt::AlignLeading, maximumNumberOfLines);
    setObjectName(QStringLiteral("CoreStatusLine"));
    QZAccessibility::setRole(this, QAccessible::StaticText);
    m_symbolView->setObjectName(QStringLiteral("CoreStatusLine.Symbol"));
    m_symbolView->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QZAccessibility::setHidden(m_symbolView, true);
    m_textLabel->setObjectName(QStringLiteral("CoreStatusLine.Text"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(atom.layout.compact));
    // The dot keeps its own width and sits at the top; the text takes all spare width.
    row->addWidget(m_symbolView, 0, Qt::AlignTop);
    row->addWidget(m_textLabel, 1);
    QZUIDesign::onRestyle(this, [this] { restyle(); });
    update(text, tone);
}

void QZStatusLineView::update(const QString &text, QZStatusTone tone)
{
    m_tone = tone;
    m_textLabel->setText(text);
    setAccessibleName(text);
    restyle();
}

void QZStatusLineView::restyle()
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const CorvaneCoreUI::DynamicColor &color = QZStatusTones::color(m_tone, atom);
    m_textLabel->setTextColor(color);
    // Qt has no first-baseline alignment: the dot is lowered so that its centre meets the first line's centre.
    const int size = qRound(atom.symbol.compact);
    const int lineHeight = QFontMetrics(m_textLabel->font()).height();
    // Example: a 12 px dot beside 20 px lines gets a 12×16 frame, and bottom alignment puts the
    // dot at 4–16, centred on the line's 10. Lines shorter than the dot add nothing.
    m_symbolView->setFixedSize(size, size + qMax(0, (lineHeight - size) / 2));
    QZSymbolRendering::apply(QZSymbolName(u"circle.fill"), atom.symbol.compact, QZSymbolAtomStyle{color}, m_symbolView);
}
