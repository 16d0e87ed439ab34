#pragma once

#include <BaseNetwork/QZHTTPClient.h>

#include <memory>

class QNetworkAccessManager;
namespace PlatformAsync {
class Clock;
}

// The default HTTP client over Qt's network access. Lives on the thread that made it. Each request has its own timer
// on the given clock, so tests drive time-outs with a manual clock instead of waiting.
class QZURLSessionHTTPClient final : public QZHTTPClient
{
public:
    explicit QZURLSessionHTTPClient(std::shared_ptr<PlatformAsync::Clock> clock = nullptr);
    ~QZURLSessionHTTPClient() override;

    QCoro::Task<QZHTTPResponse> send(QZHTTPRequest request, std::stop_token token) override;

private:
    std::shared_ptr<QNetworkAccessManager> m_network;
    std::shared_ptr<PlatformAsync::Clock> m_clock;
};
