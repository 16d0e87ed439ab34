#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <CoreUI/Pages/PageMetrics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QZPageSurfaceView;

// Why a page is asked to leave.
enum class QZPageLeaveReason {
    backButton, // the header's back button pops the page
    closeButton, // the window's close button, or the window stack closing the window
    navigationSelection, // the sidebar switches to another item
    returnHome, // a window with a sidebar goes back to its parent window
    replaceTop, // replaceTop() replaces the page
    programmatic, // code pops it, returns below it, or dismisses the window
    rootDismiss, // a window without sidebar goes back to its parent window
};

// Whether the window shows its header (back button, title, subtitle) while the page is current.
enum class QZPageHeaderStyle { standard, hidden };

// Whether the window moves the keyboard focus into the page when it becomes current and when the window becomes
// active.
enum class QZPageFocusBehavior { automatic, userInitiated };

// One screen of a page-stack window: an identifier unique in its stack, a root view, a title and subtitle for the
// window's header, and hooks through which the page's owner hears that it appeared, disappeared or is asked to
// leave. Features make pages as QZSecondaryPage and hold them by shared_ptr; a page may be shown again later. The
// page owns its content view whenever no window shows it. Main thread only.
class QZPage
{
public:
    using TitleProvider = std::function<QString()>;
    using SubtitleProvider = std::function<std::optional<QString>()>;
    using Hook = std::function<void()>;
    // Answers whether the page may leave; false cancels the whole operation that asked. The guard may take its time
    // (to ask the user); it runs and completes on the main thread.
    using LeaveGuard = std::function<QCoro::Task<bool>(QZPageLeaveReason)>;

    virtual ~QZPage();
    QZPage(const QZPage &) = delete;
    QZPage &operator=(const QZPage &) = delete;

    const QString &id() const { return m_id; }
    QWidget *contentView() const { return m_contentView; }
    QZPageHeaderStyle headerStyle() const { return m_headerStyle; }
    QZPageFocusBehavior focusBehavior() const { return m_focusBehavior; }

    // Asked again on every read, so a provider may return localized or changing text.
    QString title() const { return m_titleProvider(); }
    // None or empty hides the header's subtitle line.
    std::optional<QString> subtitle() const { return m_subtitleProvider(); }

    // Replaces both providers; the window holding the page refreshes its header when this is its current page.
    void update(
        TitleProvider title, SubtitleProvider subtitle = [] { return std::nullopt; });
    void update(const QString &title, const std::optional<QString> &subtitle);

    // Read by the window at the moment it needs them; each may be replaced at any time.
    QWidget *preferredFirstResponder() const { return m_preferredFirstResponder; }
    void setPreferredFirstResponder(QWidget *responder) { m_preferredFirstResponder = responder; }
    const Hook &onAppear() const { return m_onAppear; }
    void setOnAppear(Hook hook) { m_onAppear = std::move(hook); }
    const Hook &onDisappear() const { return m_onDisappear; }
    void setOnDisappear(Hook hook) { m_onDisappear = std::move(hook); }
    // None: the page may always leave.
    const LeaveGuard &requestLeave() const { return m_requestLeave; }
    void setRequestLeave(LeaveGuard guard) { m_requestLeave = std::move(guard); }

protected:
    // An empty identifier stops the program. The page takes ownership of the content view.
    QZPage(QString id, QWidget *contentView, TitleProvider title, SubtitleProvider subtitle,
           QZPageHeaderStyle headerStyle, QZPageFocusBehavior focusBehavior, QWidget *preferredFirstResponder,
           Hook onAppear, Hook onDisappear, LeaveGuard requestLeave);

private:
    friend class QZPageStackWindowController;

    const QString m_id;
    const QPointer<QWidget> m_contentView;
    const QZPageHeaderStyle m_headerStyle;
    const QZPageFocusBehavior m_focusBehavior;
    QPointer<QWidget> m_preferredFirstResponder;
    Hook m_onAppear;
    Hook m_onDisappear;
    LeaveGuard m_requestLeave;
    TitleProvider m_titleProvider;
    SubtitleProvider m_subtitleProvider;
    // Set only by the page-stack window holding the page, so a page belongs to one window at a time.
    Hook m_changeHandler;
};

// What a page may set besides its identity and texts; each field is optional.
struct QZSecondaryPageOptions
{
    QZPageHeaderStyle headerStyle = QZPageHeaderStyle::standard;
    QZPageFocusBehavior focusBehavior = QZPageFocusBehavior::automatic;
    QWidget *preferredFirstResponder = nullptr;
    QZPage::Hook onAppear;
    QZPage::Hook onDisappear;
    QZPage::LeaveGuard requestLeave;
};

// The page every feature makes. Its content view is always a page surface: a given view that already is one, else a
// secondary page view laid out by the metrics (the form metrics of the design in force unless given) around the
// given view or body.
class QZSecondaryPage final : public QZPage
{
public:
    using Options = QZSecondaryPageOptions;

    static std::shared_ptr<QZSecondaryPage> make(QString id, TitleProvider title, SubtitleProvider subtitle,
                                                 QWidget *contentView, Options options = {});
    static std::shared_ptr<QZSecondaryPage> make(QString id, TitleProvider title, SubtitleProvider subtitle,
                                                 QWidget *contentView, const QZFormPageMetrics &metrics,
                                                 Options options = {});
    static std::shared_ptr<QZSecondaryPage> make(QString id, const QString &title,
                                                 const std::optional<QString> &subtitle, QWidget *contentView,
                                                 Options options = {});
    static std::shared_ptr<QZSecondaryPage> make(QString id, const QString &title,
                                                 const std::optional<QString> &subtitle, QWidget *contentView,
                                                 const QZFormPageMetrics &metrics, Options options = {});
    // The body views stacked in the page's form column.
    static std::shared_ptr<QZSecondaryPage> withBody(QString id, TitleProvider title, SubtitleProvider subtitle,
                                                     const std::vector<QWidget *> &body,
                                                     const QZFormPageMetrics &metrics = QZFormPageMetrics(),
                                                     Options options = {});

private:
    QZSecondaryPage(QString id, TitleProvider title, SubtitleProvider subtitle, QZPageSurfaceView *contentView,
                    Options options);
};
