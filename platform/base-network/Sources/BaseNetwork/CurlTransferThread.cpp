#include "CurlTransferThread.h"

#include <BaseNetwork/LoopbackAddress.h>
#include <BaseNetwork/QZCMSBackendError.h>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace BaseNetwork {

namespace {

// Long enough to cost nothing while idle: a wakeup, a socket or a timer of libcurl's ends the wait sooner.
constexpr int idleWaitMilliseconds = 60000;

struct EasyCleanup
{
    void operator()(CURL *easy) const { curl_easy_cleanup(easy); }
};

struct ListFree
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

void initialiseCurlOnce()
{
    // Once for the process, before the first handle; libcurl keeps it until the process ends.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(initialised);
}

void fail(CurlTransfer &transfer, const QZCMSBackendError &error)
{
    transfer.outcome.fail(std::make_exception_ptr(error));
}

void failStopped(CurlTransfer &transfer, TransferStop reason)
{
    fail(transfer, reason == TransferStop::expired ? QZCMSBackendError::timedOut() : QZCMSBackendError::cancelled());
}

// Answers are asked for as they are, so the body read is the body sent and its size is what the limit counts. Each
// name goes once: a request that names a header again, "Accept-Encoding" among them, means its later value.
QZHTTPHeaders headersToSend(const QZHTTPHeaders &requested)
{
    QZHTTPHeaders headers = {{"Accept-Encoding", "identity"}};
    for (const auto &[name, value] : requested) {
        headers.removeIf([&](const auto &header) { return qstricmp(header.first, name) == 0; });
        headers.append({name, value});
    }
    return headers;
}

// The length a "Content-Length" value gives: one decimal number, or a list of the same number repeated. None for
// anything else, a list of differing numbers above all: it leaves where the body ends unknown.
std::optional<qint64> announcedLength(const QByteArray &value)
{
    std::optional<qint64> length;
    for (const QByteArray &element : value.split(',')) {
        const QByteArray digits = element.trimmed();
        if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        bool ok = false;
        const qint64 each = digits.toLongLong(&ok);
        if (!ok || (length && *length != each))
            return std::nullopt;
        length = each;
    }
    return length;
}

// One transfer under way on the transfer thread: its libcurl handle and what has come in so far.
class Running
{
public:
    explicit Running(std::shared_ptr<CurlTransfer> transfer)
        : m_transfer(std::move(transfer))
        , m_easy(curl_easy_init())
    {
    }

    CurlTransfer &transfer() const { return *m_transfer; }
    CURL *easy() const { return m_easy.get(); }

    // Sets the request up on the handle; false when libcurl refused any of it.
    bool prepare()
    {
        if (!m_easy)
            return false;
        const QZHTTPRequest &request = m_transfer->request;
        bool ok = true;
        const auto set = [&](CURLoption option, auto value) {
            ok = ok && curl_easy_setopt(m_easy.get(), option, value) == CURLE_OK;
        };
        set(CURLOPT_URL, request.url.toEncoded().constData());
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_FOLLOWLOCATION, 0L);
        // The peer's certificate is checked against the system's CA store and its name against the host.
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        // Loopback requests never go through a proxy the environment names: the stand-in backend lives on this
        // machine. Every other host takes the environment's proxy, as libcurl reads it.
        if (isLoopbackHost(request.url.host()))
            set(CURLOPT_PROXY, "");
        set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (request.method == "HEAD") {
            set(CURLOPT_NOBODY, 1L);
        } else if (request.method != "GET" || !request.body.isEmpty()) {
            // Sent with its length even when empty: some servers refuse a POST that has none.
            set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            set(CURLOPT_COPYPOSTFIELDS, request.body.constData());
            set(CURLOPT_CUSTOMREQUEST, request.method.constData());
        }
        for (const auto &[name, value] : headersToSend(request.headers))
            ok = ok && appendHeader(name + (value.isEmpty() ? QByteArray(";") : ": " + value));
        // libcurl would otherwise hold a large body back until the server says "100 Continue".
        ok = ok && appendHeader("Expect:");
        set(CURLOPT_HTTPHEADER, m_headers.get());
        set(CURLOPT_HEADERFUNCTION, &Running::onHeader);
        set(CURLOPT_HEADERDATA, this);
        set(CURLOPT_WRITEFUNCTION, &Running::onBody);
        set(CURLOPT_WRITEDATA, this);
        return ok;
    }

    // Settles the transfer's outcome with how libcurl ended it.
    void finish(CURLcode result)
    {
        if (m_refusal)
            return fail(*m_transfer, *m_refusal);
        // A broken answer (cut short, its framing or head malformed) is no answer, whatever its status said.
        long status = 0;
        if (result != CURLE_OK || curl_easy_getinfo(m_easy.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK
            || status == 0)
            return fail(*m_transfer, QZCMSBackendError::transport());
        m_transfer->outcome.resolve(QZHTTPResponse{int(status), m_reasonPhrase, m_body});
    }

private:
    bool appendHeader(const QByteArray &line)
    {
        curl_slist *const list = curl_slist_append(m_headers.get(), line.constData());
        if (!list)
            return false;
        // The list keeps its head: only the first append makes one.
        m_headers.release();
        m_headers.reset(list);
        return true;
    }

    // Keeps why the answer is abandoned; the zero it gives back, a count other than the one given, ends the transfer.
    static size_t refuse(Running &running, QZCMSBackendError reason)
    {
        running.m_refusal = std::move(reason);
        return 0;
    }

    // A count other than the one given ends the transfer.
    static size_t onHeader(char *data, size_t size, size_t count, void *context)
    {
        Running &running = *static_cast<Running *>(context);
        const size_t length = size * count;
        // A line that starts with a space or a tab continues the one before it. Servers must not send that any more,
        // and reading the lines apart would take "Content-Length: 5" folded over " 12" as a length of 5, framing the
        // body at a length the server never gave: the head has no meaning to trust.
        if (length > 0 && (data[0] == ' ' || data[0] == '\t'))
            return refuse(running, QZCMSBackendError::transport());
        const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
        if (line.startsWith("HTTP/")) {
            // Each answer's head starts afresh: an interim 1xx answer's head is not the final one's.
            const qsizetype reasonStart = line.indexOf(' ', line.indexOf(' ') + 1);
            running.m_reasonPhrase = reasonStart < 0 ? QByteArray() : line.mid(reasonStart + 1).trimmed();
            running.m_contentLength.reset();
            return length;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return length;
        const QByteArray name = line.first(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        // An answer sent encoded although it was asked for unencoded is refused before its body is read, and so is
        // one that announces a body past the limit.
        if (name == "content-encoding" && !value.isEmpty() && value != "identity")
            return refuse(running, QZCMSBackendError::invalidResponse());
        if (name == "content-length") {
            // libcurl frames the body by the last length it reads; a head that gives two lengths has no framing to
            // trust, whichever one the sender meant.
            const std::optional<qint64> announced = announcedLength(value);
            if (!announced || (running.m_contentLength && *running.m_contentLength != *announced))
                return refuse(running, QZCMSBackendError::transport());
            running.m_contentLength = announced;
            const std::optional<qint64> limit = running.m_transfer->request.maximumBodyBytes;
            if (limit && *announced > *limit)
                return refuse(running, QZCMSBackendError::invalidResponse());
        }
        return length;
    }

    // A body past the limit is abandoned as soon as it is seen, before it is all in memory.
    static size_t onBody(char *data, size_t size, size_t count, void *context)
    {
        Running &running = *static_cast<Running *>(context);
        const size_t length = size * count;
        const std::optional<qint64> limit = running.m_transfer->request.maximumBodyBytes;
        if (limit && running.m_body.size() + qint64(length) > *limit)
            return refuse(running, QZCMSBackendError::invalidResponse());
        running.m_body.append(data, qsizetype(length));
        return length;
    }

    std::shared_ptr<CurlTransfer> m_transfer;
    std::unique_ptr<CURL, EasyCleanup> m_easy;
    std::unique_ptr<curl_slist, ListFree> m_headers;
    QByteArray m_reasonPhrase;
    QByteArray m_body;
    // The length the current head announced, once it gave one.
    std::optional<qint64> m_contentLength;
    // Why the answer was abandoned (sent encoded, grown past the limit, its length in doubt): no answer whatever else
    // happened.
    std::optional<QZCMSBackendError> m_refusal;
};

} // namespace

struct CurlTransferThread::State
{
    State()
    {
        initialiseCurlOnce();
        multi = curl_multi_init();
    }

    ~State()
    {
        if (multi)
            curl_multi_cleanup(multi);
    }

    void wake() const
    {
        if (multi)
            curl_multi_wakeup(multi);
    }

    // The thread's loop: takes up what was asked of it, moves every transfer as far as it can go without waiting,
    // settles those that ended, and sleeps until there is more to do.
    void run()
    {
        std::vector<std::unique_ptr<Running>> running;
        for (;;) {
            std::vector<std::shared_ptr<CurlTransfer>> starting;
            std::vector<std::shared_ptr<CurlTransfer>> stopping;
            bool ending = false;
            {
                const std::lock_guard lock(mutex);
                starting.swap(toStart);
                stopping.swap(toStop);
                ending = shuttingDown;
            }
            for (std::shared_ptr<CurlTransfer> &transfer : starting)
                begin(running, std::move(transfer));
            for (const std::shared_ptr<CurlTransfer> &transfer : stopping)
                end(
                    running, [&](const Running &each) { return &each.transfer() == transfer.get(); },
                    [&](Running &each) { failStopped(each.transfer(), each.transfer().stop.load()); });
            if (ending) {
                end(
                    running, [](const Running &) { return true; },
                    [](Running &each) { fail(each.transfer(), QZCMSBackendError::cancelled()); });
                return;
            }
            int active = 0;
            curl_multi_perform(multi, &active);
            int queued = 0;
            while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                const CURLcode result = message->data.result;
                end(
                    running, [&](const Running &each) { return each.easy() == message->easy_handle; },
                    [&](Running &each) { each.finish(result); });
            }
            curl_multi_poll(multi, nullptr, 0, idleWaitMilliseconds, nullptr);
        }
    }

    void begin(std::vector<std::unique_ptr<Running>> &running, std::shared_ptr<CurlTransfer> transfer) const
    {
        if (const TransferStop reason = transfer->stop.load(); reason != TransferStop::none)
            return failStopped(*transfer, reason);
        auto next = std::make_unique<Running>(std::move(transfer));
        if (!next->prepare() || curl_multi_add_handle(multi, next->easy()) != CURLM_OK)
            return fail(next->transfer(), QZCMSBackendError::transport());
        running.push_back(std::move(next));
    }

    // Takes the transfers that match out of libcurl's hands, then settles each.
    template<typename Matches, typename Settle>
    void end(std::vector<std::unique_ptr<Running>> &running, Matches matches, Settle settle) const
    {
        const auto ended = std::stable_partition(running.begin(), running.end(),
                                                 [&](const std::unique_ptr<Running> &each) { return !matches(*each); });
        for (auto each = ended; each != running.end(); ++each) {
            curl_multi_remove_handle(multi, (*each)->easy());
            settle(**each);
        }
        running.erase(ended, running.end());
    }

    CURLM *multi = nullptr;
    std::mutex mutex;
    std::thread thread;
    bool shuttingDown = false;
    std::vector<std::shared_ptr<CurlTransfer>> toStart;
    std::vector<std::shared_ptr<CurlTransfer>> toStop;
};

CurlTransferThread::CurlTransferThread()
    : m_state(std::make_unique<State>())
{
}

CurlTransferThread::~CurlTransferThread()
{
    shutDown();
}

void CurlTransferThread::start(std::shared_ptr<CurlTransfer> transfer)
{
    if (!m_state->multi)
        return fail(*transfer, QZCMSBackendError::transport());
    bool accepted = false;
    {
        const std::lock_guard lock(m_state->mutex);
        accepted = !m_state->shuttingDown;
        if (accepted) {
            m_state->toStart.push_back(transfer);
            if (!m_state->thread.joinable())
                m_state->thread = std::thread([state = m_state.get()] { state->run(); });
        }
    }
    if (!accepted)
        return fail(*transfer, QZCMSBackendError::cancelled());
    m_state->wake();
}

void CurlTransferThread::stop(std::shared_ptr<CurlTransfer> transfer, TransferStop reason)
{
    TransferStop none = TransferStop::none;
    if (!transfer->stop.compare_exchange_strong(none, reason))
        return;
    {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->shuttingDown)
            return;
        m_state->toStop.push_back(std::move(transfer));
    }
    m_state->wake();
}

void CurlTransferThread::shutDown()
{
    std::thread thread;
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->shuttingDown = true;
        thread = std::move(m_state->thread);
    }
    m_state->wake();
    if (thread.joinable())
        thread.join();
}

} // namespace BaseNetwork
