#pragma once

#include <QWidget>

#include <CoreUI/Content/SurfaceLayer.h>

#include <functional>
#include <optional>

class QLabel;
class QZButton;
class QZIconButton;
class QZTextLabel;

enum class QZInlineStatusBannerStyle { info, warning, error, success };
// Tinted: a rounded surface in the status colour; transparent: on the page's own background.
enum class QZInlineStatusBannerSurfaceStyle { tinted, transparent };
// How urgently a change of text is announced to assistive technology.
enum class QZInlineStatusBannerAnnouncementPolicy { none, low, normal, high };

struct QZInlineStatusBannerContent
{
    QZInlineStatusBannerStyle style = QZInlineStatusBannerStyle::info;
    std::optional<QString> title;
    QString message;
    // A present, non-blank title shows the action button.
    std::optional<QString> actionTitle;

    bool operator==(const QZInlineStatusBannerContent &) const = default;

    // The trimmed title and message that are not empty, joined by ". ".
    QString accessibilityText() const;
};

// A page's message strip: the style's symbol, an optional title, the message, an optional action and dismiss button,
// and an optional view below, on a tinted or transparent surface. Main thread only.
class QZInlineStatusBanner final : public QWidget
{
public:
    // The supplementary view starts hidden; the dismiss button and the surface are fixed here.
    explicit QZInlineStatusBanner(
        const QZInlineStatusBannerContent &content, QWidget *supplementaryView = nullptr,
        bool showsDismissButton = false,
        QZInlineStatusBannerSurfaceStyle surfaceStyle = QZInlineStatusBannerSurfaceStyle::tinted);

    // A button is enabled exactly while its closure is set.
    void setOnAction(std::function<void()> onAction);
    void setOnDismiss(std::function<void()> onDismiss);

    // Shows the content; a change of style or of the spoken text is announced with the policy, while the banner is in
    // a window. Changes of white space around the texts, or of the action title alone, are not announced.
    void update(const QZInlineStatusBannerContent &content,
                QZInlineStatusBannerAnnouncementPolicy announcement = QZInlineStatusBannerAnnouncementPolicy::none);
    using QWidget::update;
    // Does nothing without a supplementary view.
    void setSupplementaryVisible(bool visible);

    const QZInlineStatusBannerContent &content() const { return m_content; }
    QZInlineStatusBannerSurfaceStyle surfaceStyle() const { return m_surfaceStyle; }
    QLabel *symbolView() const { return m_symbolView; }
    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZTextLabel *messageLabel() const { return m_messageLabel; }
    QZButton *actionButton() const { return m_actionButton; }
    QZIconButton *dismissButton() const { return m_dismissButton; }
    QWidget *supplementaryView() const { return m_supplementaryView; }
    const CorvaneCoreUI::SurfaceLayer &surfaceLayer() const { return m_layer; }
    // The symbol's colour now.
    QColor symbolTint() const { return m_symbolTint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildUI();
    void updateDismissButton();
    void updateColors();
    void announce(const QString &text, QZInlineStatusBannerAnnouncementPolicy policy);

    std::function<void()> m_onAction;
    std::function<void()> m_onDismiss;
    QZInlineStatusBannerContent m_content;
    QLabel *m_symbolView;
    QZTextLabel *m_titleLabel;
    QZTextLabel *m_messageLabel;
    QZButton *m_actionButton;
    QZIconButton *m_dismissButton;
    QWidget *m_supplementaryView;
    bool m_showsDismissButton;
    QZInlineStatusBannerSurfaceStyle m_surfaceStyle;
    CorvaneCoreUI::SurfaceLayer m_layer;
    QColor m_symbolTint;
};
