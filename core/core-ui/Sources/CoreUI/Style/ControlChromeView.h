#pragma once

#include <QColor>
#include <QWidget>

#include <CoreUI/Components/InputState.h>

#include <optional>
#include <variant>

// How a chrome fills in its frame: with the control background, or not at all until focus or an error shows.
enum class QZControlChromeStyle { filled, transparent };

// The rounded frame around an input: background and border from the control tokens, in the colours of the application's
// appearance, re-resolved on every appearance or design change without its owner. A single-line chrome centres its
// content between horizontal insets and is at least the control height; a fill chrome gives its content all of its
// area. It paints itself and keeps the look it last applied, so the look can be read back.
class QZControlChromeView final : public QWidget
{
public:
    struct SingleLine
    {
        qreal horizontalInset;
    };
    struct Fill
    {
        std::optional<qreal> minimumHeight;
    };
    using Layout = std::variant<SingleLine, Fill>;

    // What the chrome shows: no background or border colour means none is drawn.
    struct Look
    {
        std::optional<QColor> background;
        qreal borderWidth = 0;
        std::optional<QColor> borderColor;
        qreal cornerRadius = 0;
        bool operator==(const Look &) const = default;
    };

    // The inset defaults to `atom.layout.compact` of the design in force.
    static QZControlChromeView *singleLine(QWidget *content, QZInputState state = QZInputState::normal(),
                                           QZControlChromeStyle style = QZControlChromeStyle::filled,
                                           std::optional<qreal> horizontalInset = std::nullopt);
    static QZControlChromeView *fill(QWidget *content, std::optional<qreal> minimumHeight,
                                     QZInputState state = QZInputState::normal(),
                                     QZControlChromeStyle style = QZControlChromeStyle::filled);

    QWidget *contentView() const { return m_content; }
    const QZInputState &inputState() const { return m_state; }
    bool isFocused() const { return m_focused; }
    QZControlChromeStyle style() const { return m_style; }
    const Layout &chromeLayout() const { return m_layout; }
    const Look &look() const { return m_look; }

    using QWidget::update;
    void update(const QZInputState &state, bool isFocused);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QZControlChromeView(QWidget *content, QZInputState state, QZControlChromeStyle style, Layout layout);
    void applyAppearance();

    QWidget *m_content;
    QZInputState m_state;
    bool m_focused = false;
    QZControlChromeStyle m_style;
    Layout m_layout;
    Look m_look;
};
