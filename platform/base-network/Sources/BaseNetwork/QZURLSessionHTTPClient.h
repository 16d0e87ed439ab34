#pragma once

#include <BaseNetwork/QZHTTPClient.h>

#include <memory>

namespace BaseNetwork {
class CurlTransferThread;
}
namespace PlatformAsync {
class Clock;
}

// The default HTTP client, over libcurl. Transfers run on a thread of the client's own; send() resumes on the thread
// that called it. Each request has its own timer on the given clock, so tests drive time-outs with a manual clock
// instead of waiting. Destroying the client ends the transfers still running as cancelled.
class QZURLSessionHTTPClient final : public QZHTTPClient
{
public:
    explicit QZURLSessionHTTPClient(std::shared_ptr<PlatformAsync::Clock> clock = nullptr);
    ~QZURLSessionHTTPClient() override;

    QCoro::Task<QZHTTPResponse> send(QZHTTPRequest request, std::stop_token token) override;

private:
    std::shared_ptr<BaseNetwork::CurlTransferThread> m_transfers;
    std::shared_ptr<PlatformAsync::Clock> m_clock;
};
