#pragma once

#include <QWidget>

#include <CoreUI/Content/StatusTone.h>

class QLabel;
class QZTextLabel;

// A coloured dot before a line of status text, both in the tone's colour. The dot sits centred on the first line of
// text. Main thread only.
class QZStatusLineView final : public QWidget
{
public:
    // A line limit of 0 lets the text wrap over as many lines as it needs.
    explicit QZStatusLineView(const QString &text, QZStatusTone tone = QZStatusTone::neutral,
                              QZTextRole textRole = QZTextRole::body, int maximumNumberOfLines = 0);

    // Neither trims the text nor hides the dot for an empty one.
    void update(const QString &text, QZStatusTone tone);
    using QWidget::update;

    QZStatusTone tone() const { return m_tone; }
    QLabel *symbolView() const { return m_symbolView; }
    QZTextLabel *textLabel() const { return m_textLabel; }

private:
    void restyle();

    QLabel *m_symbolView;
    QZTextLabel *m_textLabel;
    QZStatusTone m_tone = QZStatusTone::neutral;
};
