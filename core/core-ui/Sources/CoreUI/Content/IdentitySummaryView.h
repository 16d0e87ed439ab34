#pragma once

#include <QPixmap>
#include <QWidget>

#include <CoreUI/Content/StatusTone.h>

#include <optional>

class QLabel;
class QZStatusLineView;
class QZTextLabel;

enum class QZIdentitySummaryDensity { compact, standard };

// Kept inside the kit: a circle showing the user's picture (clipped, never tinted), else the initial's first
// character in upper case, else the person symbol.
class QZIdentityAvatarView final : public QWidget
{
public:
    QZIdentityAvatarView(qreal size, qreal symbolSize, const QZTextAtomStyle &initialStyle);

    void update(const std::optional<QString> &initial, const std::optional<QPixmap> &image);
    using QWidget::update;

    // The first character (a whole grapheme) of the trimmed initial, upper-cased; empty for none or a blank one.
    static QString initialText(const std::optional<QString> &initial);

    QZTextLabel *initialLabel() const { return m_initialLabel; }
    QLabel *symbolView() const { return m_symbolView; }
    bool showsImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateAppearance();

    QPixmap m_image;
    QZTextLabel *m_initialLabel;
    QLabel *m_symbolView;
    qreal m_symbolSize;
    QZTextAtomStyle m_initialStyle;
    QColor m_background;
};

// Who is signed in: an avatar, a title, a status line in a tone and an optional trailing accessory. Main thread only.
class QZIdentitySummaryView final : public QWidget
{
public:
    explicit QZIdentitySummaryView(QZIdentitySummaryDensity density = QZIdentitySummaryDensity::standard,
                                   QWidget *accessory = nullptr);

    // An empty status hides the status line; the title is also the title's tooltip.
    void update(const QString &title, const QString &status, const std::optional<QString> &avatarInitial,
                const std::optional<QPixmap> &avatarImage, QZStatusTone statusTone);
    using QWidget::update;
    // Replaces the picture; without one the last initial shows again.
    void updateAvatar(const std::optional<QPixmap> &image);

    QZIdentitySummaryDensity density() const { return m_density; }
    QZIdentityAvatarView *avatarView() const { return m_avatarView; }
    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZStatusLineView *statusLine() const { return m_statusLine; }

private:
    QZIdentitySummaryDensity m_density;
    QZIdentityAvatarView *m_avatarView;
    QZTextLabel *m_titleLabel;
    QZStatusLineView *m_statusLine;
    std::optional<QString> m_avatarInitial;
};
