#pragma once

#include <QPixmap>
#include <QPushButton>

#include <optional>

// A full-width borderless row of the action popover: a symbol in a fixed square at the leading edge, the title after
// it, at least a row high. A missing symbol leaves its square empty, so titles of rows stay aligned.
class QZActionRowButton final : public QPushButton
{
public:
    QZActionRowButton(const QString &title, const QPixmap &image,
                      const std::optional<QString> &accessibilityIdentifier = std::nullopt, QWidget *parent = nullptr);
    QZActionRowButton(const QString &title, const QString &systemSymbolName,
                      const std::optional<QString> &accessibilityIdentifier = std::nullopt, QWidget *parent = nullptr);

    // The symbol at the popover's symbol size in the primary text colour of the appearance in force; an empty image of
    // that size for a name the symbol table lacks. A row made from a symbol name draws it again at every restyle, so
    // its symbol follows the appearance as its title does.
    static QPixmap symbolImage(const QString &systemSymbolName);

    // Where the symbol and the title are drawn within `bounds`.
    QRect imageRect(const QRect &bounds) const;
    QRect titleRect(const QRect &bounds) const;

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();
    void setImage(const QPixmap &image);

    std::optional<QString> m_systemSymbolName;
    QPixmap m_image;
    int m_symbolFrameSize = 0;
    int m_titleSpacing = 0;
    int m_rowHeight = 0;
    QColor m_titleColor;
    QColor m_highlight;
    QColor m_focusRing;
    qreal m_cornerRadius = 0;
    qreal m_disabledOpacity = 1;
};
