/*
 * Keeps one render task per application of a fixed list, started lazily in index order and shared
 * between the take() that waits for it and the destructor that cancels it. Each take() first
 * extends the started prefix to its look-ahead window, then awaits only its own task.
 */
#include "StyleRenderAhead.h"

#include <PlatformAsync/CancellationError.h>

#include <QThread>

#include <algorithm>

namespace BerthixApplication {

// A look-ahead below one is raised to one, so take() always starts at least its own render.
StyleRenderAhead::StyleRenderAhead(QList<BerthixDockApp> apps, qsizetype lookAhead, Render render)
    : m_apps(std::move(apps))
    , m_lookAhead(std::max<qsizetype>(1, lookAhead))
    , m_render(std::move(render))
{
}

StyleRenderAhead::~StyleRenderAhead()
{
    for (const PlatformAsync::TaskHandle<std::optional<QString>> &render : std::as_const(m_started)) {
        if (!render.isFinished())
            render.cancel();
    }
}

qsizetype StyleRenderAhead::defaultLookAhead()
{
    return std::max(1, QThread::idealThreadCount());
}

void StyleRenderAhead::startThrough(qsizetype index)
{
    // Clamped to the last application; with an empty list `last` is -1 and nothing starts.
    const qsizetype last = std::min(index, m_apps.size() - 1);
    while (m_started.size() <= last) {
        m_started.append(PlatformAsync::spawn([render = m_render, app = m_apps.at(m_started.size())](
                                                  std::stop_token token) { return render(app, std::move(token)); }));
    }
}

QCoro::Task<std::optional<QString>> StyleRenderAhead::take(qsizetype index, std::stop_token token)
{
    startThrough(index + m_lookAhead - 1);
    const PlatformAsync::TaskHandle<std::optional<QString>> render = m_started.at(index);
    try {
        QCoro::Task<std::optional<QString>> waiting = render.value(std::move(token));
        co_return co_await std::move(waiting);
    } catch (const PlatformAsync::CancellationError &) {
        render.cancel();
        co_return std::nullopt;
    }
}

} // namespace BerthixApplication
