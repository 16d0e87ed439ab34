#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QTimer;
class QZPresentationSurfaceView;
class QZTextLabel;

enum class QZToastPriority { low = 0, normal = 1, high = 2 };

inline int toRaw(QZToastPriority priority)
{
    return int(priority);
}
std::optional<QZToastPriority> toastPriorityFromRaw(int raw);

// The edge of the container a toast keeps to.
enum class QZToastPlacement { top, bottom };

struct QZToastContent
{
    QString message;
    // Whether this toast may replace the one on screen.
    QZToastPriority priority = QZToastPriority::normal;
    // Seconds on screen; 0.1 or less counts as 0.1.
    double duration = 2.5;
    bool operator==(const QZToastContent &) const = default;
};

// A toast's card: its message centred on the presentation surface, up to the toast tokens' width and line count.
class QZToastView final : public QWidget
{
public:
    explicit QZToastView(const QZToastContent &content, QWidget *parent = nullptr);

    const QZToastContent &content() const { return m_content; }
    void update(const QZToastContent &content);
    using QWidget::update;
    // The strength the toast is drawn at while it fades, 0…1.
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    QSize sizeHint() const override;

private:
    QZToastContent m_content;
    QZPresentationSurfaceView *m_backgroundView;
    QGraphicsOpacityEffect *m_opacityEffect;
    QZTextLabel *m_messageLabel;
    qreal m_opacity = 1;
};

// Shows at most one toast at a time over a container, centred near its top or bottom edge, fading in and out unless
// motion is reduced, and ends it after its duration. A newer toast replaces the one on screen unless that one has a
// higher priority. Each new message is announced to assistive technology. Main thread only.
class QZToastPresenter final : public QObject
{
public:
    // Holds the container weakly; no margin takes the toast tokens' default margin.
    explicit QZToastPresenter(QWidget *containerView, QZToastPlacement placement = QZToastPlacement::bottom,
                              std::optional<qreal> margin = std::nullopt, QObject *parent = nullptr);
    ~QZToastPresenter() override;

    // False, changing nothing, when the container is gone or a toast of higher priority is on screen.
    bool show(const QZToastContent &content);
    // A toast not in a window, or not animated, is removed at once.
    void dismiss(bool animated = true);

    // None as soon as a dismissal starts.
    const std::optional<QZToastContent> &visibleContent() const { return m_visibleContent; }
    QZToastView *toastView() const { return m_toastView; }
    // Milliseconds the toast on screen has left in all, or none.
    std::optional<int> dismissalInterval() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void fade(QZToastView *view, qreal to, double duration);

    std::optional<QZToastContent> m_visibleContent;
    QPointer<QWidget> m_containerView;
    const QZToastPlacement m_placement;
    const qreal m_margin;
    QPointer<QZToastView> m_toastView;
    QTimer *m_dismissalTimer;
};
