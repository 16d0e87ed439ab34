#pragma once

#include <QFont>
#include <QWidget>

#include <CoreUI/Style/ControlChromeView.h>

#include <optional>

class QZFocusReportingTextView;

// Text to select and copy but not type into, wrapped to the width and scrolling vertically, in the kit's input
// chrome, which shows focus while the text has it. Main thread only.
class QZReadOnlyTextArea final : public QWidget
{
public:
    // No font: the caption style's fixed-pitch font.
    explicit QZReadOnlyTextArea(const std::optional<QFont> &font = std::nullopt,
                                QZControlChromeStyle chromeStyle = QZControlChromeStyle::filled);

    QZFocusReportingTextView *textView() const { return m_editor; }
    QZControlChromeView *chrome() const { return m_chrome; }
    QString string() const;
    void setString(const QString &text);

private:
    QZFocusReportingTextView *m_editor;
    QZControlChromeView *m_chrome;
};
