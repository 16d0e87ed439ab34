// The program's start seen from outside, for the start benchmark. `berthix-start-probe program <applications>` starts
// exactly as the Berthix program does, writes "painted" once its main window has been painted for the first time and
// "catalog" once a paint showed the grid holding that many applications, then, once the catalog's scan of this start
// has completed, says its resident memory and quits through the program's own termination road. `berthix-start-probe
// empty` shows an empty top-level window of the main window's default size, writes "painted" once it has been painted,
// then its resident memory, and ends.
#include <BerthixApp/Host/BerthixAppDelegate.h>
#include <BerthixApp/Host/BerthixProgramStart.h>
#include <BerthixUI/AppGrid/AppGridView.h>
#include <HostPaths/HostPaths.h>
#include <TestSupport/CatalogScanLog.h>

#include <QApplication>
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

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// "resident <all> <anonymous> <file-backed>", in kB, as the kernel counts this process's resident pages: the heap and
// the other anonymous memory apart from the mapped code and data of the program and its libraries.
void sayResidentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    QByteArray all, anonymous, fileBacked;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields[0] == "VmRSS:")
            all = fields[1];
        else if (fields[0] == "RssAnon:")
            anonymous = fields[1];
        else if (fields[0] == "RssFile:")
            fileBacked = fields[1];
    }
    say(QByteArray("resident " + all + ' ' + anonymous + ' ' + fileBacked).constData());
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
                         sayResidentMemory();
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
    BerthixProgramStart program(argc, argv, QStringLiteral(BERTHIX_VERSION));
    BerthixAppDelegate delegate(program.crashRuntime());
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });

    // The quit waits for the catalog's scan of this start, so that every measured start ends the same way: a quit
    // during the scan would have the end of the process wait for it instead.
    const QString stateDirectory = HostPaths::processDefault().stateDirectory();
    const qsizetype scansBefore = TestSupport::completedCatalogScans(stateDirectory);
    QTimer scanned;
    scanned.setInterval(20);
    QObject::connect(&scanned, &QTimer::timeout, &delegate, [&] {
        if (TestSupport::completedCatalogScans(stateDirectory) > scansBefore) {
            scanned.stop();
            sayResidentMemory();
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
