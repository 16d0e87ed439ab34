// The program's start seen from outside, for the start benchmark. `berthix-start-probe program <applications>` starts
// exactly as the Berthix program does, writes "painted" once its main window has been painted for the first time and
// "catalog" once a paint showed the grid holding that many applications, then, once the catalog's scan of this start
// has completed, quits through the program's own termination road. `berthix-start-probe empty` shows an empty top-level
// window of the main window's default size, writes "painted" once it has been painted, and ends.
#include <BaseCrash/QZCrashCaptureRuntime.h>
#include <BerthixApp/Design/BerthixUIDesign.h>
#include <BerthixApp/Host/BerthixAppDelegate.h>
#include <BerthixApp/Host/BerthixDiagnosticsFolders.h>
#include <BerthixUI/AppGrid/AppGridView.h>
#include <CoreUI/Design/AppAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <HostPaths/HostPaths.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

qsizetype gridApplicationCount(const QWidget &window)
{
    const auto *grid = window.findChild<BerthixAppGridView *>(QStringLiteral("Berthix.Applications.Grid"));
    if (!grid)
        return 0;
    return std::count_if(grid->entries().cbegin(), grid->entries().cend(),
                         [](const BerthixAppGridEntry &entry) { return entry.item.app().has_value(); });
}

// How many catalog scans the program has logged in its state folder so far.
qsizetype completedScans(const QString &stateDirectory)
{
    qsizetype count = 0;
    QDirIterator logs(stateDirectory + QStringLiteral("/Diagnostics/Logs"), {QStringLiteral("*.log")}, QDir::Files);
    while (logs.hasNext()) {
        QFile log(logs.next());
        if (log.open(QIODevice::ReadOnly))
            count += log.readAll().count("berthix.catalog scan.completed");
    }
    return count;
}

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Reports paints of one window once they are done: a paint event reaches the window's widgets one after another
// within one turn of the event loop, so the turn after the first of them sees the whole window painted. What the
// window showed is read when the paint began.
class PaintWatch final : public QObject
{
public:
    using Painted = std::function<void(QWidget &window, bool showedCatalog)>;

    PaintWatch(std::function<QWidget *()> window, qsizetype catalogSize, Painted painted)
        : m_window(std::move(window))
        , m_catalogSize(catalogSize)
        , m_painted(std::move(painted))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_isReporting || !watched->isWidgetType())
            return false;
        QWidget *window = m_window();
        if (!window || static_cast<QWidget *>(watched)->window() != window)
            return false;
        m_isReporting = true;
        const bool showedCatalog = m_catalogSize > 0 && gridApplicationCount(*window) >= m_catalogSize;
        QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(window), showedCatalog] {
            m_isReporting = false;
            if (target)
                m_painted(*target, showedCatalog);
        });
        return false;
    }

private:
    std::function<QWidget *()> m_window;
    qsizetype m_catalogSize;
    Painted m_painted;
    bool m_isReporting = false;
};

int emptyWindow(QApplication &application)
{
    QWidget window;
    window.resize(1280, 760);
    PaintWatch watch([&window] { return &window; }, 0,
                     [&application](QWidget &, bool) {
                         say("painted");
                         application.quit();
                     });
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const qsizetype catalogSize = argc > 2 ? QByteArray(argv[2]).toLongLong() : 0;
    if (mode != "empty" && (mode != "program" || catalogSize <= 0)) {
        std::fputs("usage: berthix-start-probe empty | program <applications>\n", stderr);
        return 2;
    }
    if (mode == "empty") {
        QApplication application(argc, argv);
        return emptyWindow(application);
    }

    // From here on, the program's own start.
    const std::shared_ptr<QZCrashCaptureRuntime> crashRuntime = QZCrashCaptureRuntime::install(
        BerthixDiagnosticsFolders::crashReports(HostPaths::processDefault().stateDirectory()));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Berthix"));
    QApplication::setApplicationVersion(QStringLiteral(BERTHIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.corvane.berthix"));
    prepareCoreUIDesign(BerthixUIDesign::tokens());
    QZAppearanceCenter::shared().install(&application);
    BerthixAppDelegate delegate(crashRuntime);
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });

    // The quit waits for the catalog's scan of this start: a scan still running on a work lane when the process ends
    // reads what the exit handlers already freed.
    const QString stateDirectory = HostPaths::processDefault().stateDirectory();
    const qsizetype scansBefore = completedScans(stateDirectory);
    QTimer scanned;
    scanned.setInterval(20);
    QObject::connect(&scanned, &QTimer::timeout, &delegate, [&] {
        if (completedScans(stateDirectory) > scansBefore) {
            scanned.stop();
            delegate.requestTermination();
        }
    });
    bool painted = false;
    bool finished = false;
    // The window is looked for among the top-level windows: the lifecycle names its main window only once its start
    // has completed, and the window is shown before that.
    QPointer<QWidget> mainWindow;
    PaintWatch watch(
        [&mainWindow]() -> QWidget * {
            if (!mainWindow) {
                for (QWidget *window : QApplication::topLevelWidgets()) {
                    if (window->findChild<BerthixAppGridView *>(QStringLiteral("Berthix.Applications.Grid")))
                        mainWindow = window;
                }
            }
            return mainWindow;
        },
        catalogSize,
        [&](QWidget &, bool showedCatalog) {
            if (!painted)
                say("painted");
            painted = true;
            if (showedCatalog && !finished) {
                finished = true;
                say("catalog");
                scanned.start();
            }
        });
    return QApplication::exec();
}
