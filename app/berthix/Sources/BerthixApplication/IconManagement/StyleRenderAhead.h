#pragma once

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>

#include <BerthixDomain/DockApp.h>
#include <PlatformAsync/TaskHandle.h>

namespace BerthixApplication {

// Renders the applications of a batch ahead of their turn, several at once, so that the batch's icon changes, which
// run one after another, wait only for the renders still running. The cpu lane bounds how many run at a time; the
// look-ahead bounds how many are started before they are needed. Renders never taken are cancelled when the object
// goes. Confined to the main thread.
class StyleRenderAhead
{
public:
    // The rendered icon's path, or none; the token stops a render that is no longer needed.
    using Render = std::function<QCoro::Task<std::optional<QString>>(BerthixDockApp app, std::stop_token token)>;

    StyleRenderAhead(QList<BerthixDockApp> apps, qsizetype lookAhead, Render render);
    ~StyleRenderAhead();
    StyleRenderAhead(const StyleRenderAhead &) = delete;
    StyleRenderAhead &operator=(const StyleRenderAhead &) = delete;

    // The render of the application at `index`, starting the following ones up to the look-ahead; none when it
    // gave nothing or `token` stopped the wait.
    QCoro::Task<std::optional<QString>> take(qsizetype index, std::stop_token token);

    // As many renders ahead as the machine has processors.
    static qsizetype defaultLookAhead();

private:
    void startThrough(qsizetype index);

    QList<BerthixDockApp> m_apps;
    qsizetype m_lookAhead;
    Render m_render;
    QList<PlatformAsync::TaskHandle<std::optional<QString>>> m_started;
};

} // namespace BerthixApplication
