/*
 * Runs each request as a shared CurlTransfer on the client's transfer thread and waits for its
 * outcome. Two other paths can end the request early: a stop_callback on the caller's token stops
 * it as cancelled, and a timer coroutine on the clock stops it as expired. Once the outcome
 * arrives, the timer is stopped and awaited before any failure is rethrown, so no timer runs past
 * the end of send.
 */
#include "QZURLSessionHTTPClient.h"

#include <BaseNetwork/CurlTransferThread.h>
#include <BaseNetwork/QZCMSBackendError.h>
#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Clock.h>

namespace {

using BaseNetwork::CurlTransfer;
using BaseNetwork::CurlTransferThread;
using BaseNetwork::TransferStop;

QCoro::Task<void> expireWhenDue(std::shared_ptr<PlatformAsync::Clock> clock, std::chrono::milliseconds timeout,
                                std::stop_token token, std::shared_ptr<CurlTransferThread> transfers,
                                std::shared_ptr<CurlTransfer> transfer)
{
    try {
        co_await clock->sleep(timeout, std::move(token));
    } catch (const PlatformAsync::CancellationError &) {
        co_return;
    }
    transfers->stop(std::move(transfer), TransferStop::expired);
}

} // namespace

QZURLSessionHTTPClient::QZURLSessionHTTPClient(std::shared_ptr<PlatformAsync::Clock> clock)
    : m_transfers(std::make_shared<CurlTransferThread>())
    , m_clock(clock ? std::move(clock) : std::make_shared<PlatformAsync::SystemClock>())
{
}

QZURLSessionHTTPClient::~QZURLSessionHTTPClient()
{
    // Requests still waiting hold the transfer thread's state, not the client: they end now, as cancelled.
    m_transfers->shutDown();
}

QCoro::Task<QZHTTPResponse> QZURLSessionHTTPClient::send(QZHTTPRequest request, std::stop_token token)
{
    if (token.stop_requested())
        throw QZCMSBackendError::cancelled();
    // Local copies of the shared pointers in the coroutine frame keep the transfer thread and the
    // clock alive while the request waits, even if the client itself is destroyed.
    const std::shared_ptr<CurlTransferThread> transfers = m_transfers;
    const std::shared_ptr<PlatformAsync::Clock> clock = m_clock;
    const std::chrono::milliseconds timeout = request.timeout;
    const auto transfer = std::make_shared<CurlTransfer>(std::move(request));
    transfers->start(transfer);

    const std::stop_callback onStop(token,
                                    [transfers, transfer] { transfers->stop(transfer, TransferStop::cancelled); });
    std::stop_source timerStop;
    QCoro::Task<void> timer = expireWhenDue(clock, timeout, timerStop.get_token(), transfers, transfer);

    std::exception_ptr failure;
    QZHTTPResponse response;
    try {
        response = co_await transfer->outcome.wait();
    } catch (...) {
        failure = std::current_exception();
    }
    // The timer is stopped and awaited before any result leaves, so its coroutine finishes inside
    // this frame and never stops a transfer that has already ended.
    timerStop.request_stop();
    co_await std::move(timer);
    if (failure)
        std::rethrow_exception(failure);
    co_return response;
}
