#pragma once

#include <BaseNetwork/QZHTTPClient.h>

#include <PlatformAsync/SharedResult.h>

#include <atomic>
#include <memory>

namespace BaseNetwork {

// Why a transfer was ended before its answer was in.
enum class TransferStop { none, cancelled, expired };

// One request on its way: what to send, and where its outcome goes (an answer, or the QZCMSBackendError that ended
// it). The transfer thread alone reads the request and settles the outcome once the transfer is started; the stop
// reason is the one field both sides write, and the first reason given is the one that counts.
struct CurlTransfer
{
    explicit CurlTransfer(QZHTTPRequest request)
        : request(std::move(request))
    {
    }

    const QZHTTPRequest request;
    std::atomic<TransferStop> stop{TransferStop::none};
    PlatformAsync::SharedResult<QZHTTPResponse> outcome;
};

// One thread of the HTTP client's own that moves every transfer of the client side by side with libcurl, so that
// neither a shared pool nor the caller's thread ever blocks on the network. It sleeps until a socket or a timer of
// libcurl's needs it, or until it is woken: a transfer started or stopped, or the thread shut down, takes effect at
// once. The thread starts with the first transfer.
class CurlTransferThread
{
public:
    CurlTransferThread();
    // Shuts down first.
    ~CurlTransferThread();
    CurlTransferThread(const CurlTransferThread &) = delete;
    CurlTransferThread &operator=(const CurlTransferThread &) = delete;

    // Safe from any thread. Once shut down, a transfer started is cancelled at once.
    void start(std::shared_ptr<CurlTransfer> transfer);
    // Ends a transfer still running with `reason` (timedOut for expired, cancelled otherwise). Safe from any thread.
    void stop(std::shared_ptr<CurlTransfer> transfer, TransferStop reason);
    // Ends every transfer still running as cancelled and waits for the thread to end. Not from the thread itself.
    void shutDown();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace BaseNetwork
