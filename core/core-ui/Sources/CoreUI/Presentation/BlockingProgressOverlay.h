#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QProgressBar;
class QZButton;
class QZMessageView;
class QZPresentationSurfaceView;

namespace CorvaneCoreUI {
class WindowKeyMonitor;
}

// Covers a window's content while a long operation runs: a dimmed layer, and in its centre a card with a title, an
// optional detail, a progress bar and an optional cancel button. While presented it holds every click on the content
// and every key of the window (no shortcut fires), keeps the focus on the cancel button or on itself, and gives the
// focus back to the widget that had it when it goes away. Nothing animates but an indeterminate bar. Main thread only.
// The caller owns the overlay: while shown it is a child of the window it covers, and dismissing takes it out again.
class QZBlockingProgressOverlay final : public QWidget
{
public:
    class Progress
    {
    public:
        static Progress determinate(double completed, double total) { return Progress(completed, total); }
        static Progress indeterminate() { return Progress(); }

        bool isDeterminate() const { return m_isDeterminate; }
        // Completed over total within 0…1; 0 for a total that is not finite and positive or a completed value that is
        // not finite.
        double fraction() const;
        bool operator==(const Progress &) const = default;

    private:
        Progress() = default;
        Progress(double completed, double total)
            : m_isDeterminate(true)
            , m_completed(completed)
            , m_total(total)
        {
        }

        bool m_isDeterminate = false;
        double m_completed = 0;
        double m_total = 0;
    };

    struct Content
    {
        QString title;
        // Trimmed before display; hidden when that leaves nothing.
        std::optional<QString> detail;
        Progress progress = Progress::indeterminate();
        // Trimmed; no cancel button when that leaves nothing.
        std::optional<QString> cancellationTitle;
        bool isCancellationEnabled = true;
        bool operator==(const Content &) const = default;
    };

    explicit QZBlockingProgressOverlay(QWidget *parent = nullptr);
    explicit QZBlockingProgressOverlay(const Content &content);
    ~QZBlockingProgressOverlay() override;

    // Covers the window of `view` and presents; shown again in the same window it is only brought to the front.
    void show(QWidget *view, const Content &content, std::function<void()> onCancel);
    using QWidget::show;
    void update(const Content &content);
    using QWidget::update;
    // Gives the focus back, lets go of the cancel action and leaves the window.
    void dismiss();

    const Content &content() const { return m_content; }
    // Run by the cancel button, and by Escape while the button can be used.
    void setOnCancel(std::function<void()> onCancel);
    // The layer over the window's content, for the appearance and the contrast asked for now.
    QColor dimmingColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isCancelUsable() const;
    QWidget *preferredElement();
    void beginPresentation();
    void endPresentation();
    void focusPreferredElement(bool announce);
    void maintainPresentationFocus();
    void handleKey(const QKeyEvent &event);
    void cancelPressed();
    void layoutCard();

    Content m_content;
    std::function<void()> m_onCancel;
    QZPresentationSurfaceView *m_card;
    QZMessageView *m_messageView;
    QProgressBar *m_progressBar;
    QZButton *m_cancelButton;
    QWidget *m_actionFooter;
    QPointer<QWidget> m_presentationWindow;
    QPointer<QWidget> m_previousFirstResponder;
    QPointer<CorvaneCoreUI::WindowKeyMonitor> m_keyMonitor;
};
