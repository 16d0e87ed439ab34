/*
 * Writes a crash report from inside a signal handler, using only state prepared before the crash:
 * a file descriptor, a preallocated alternate stack and two fixed account buffers. install saves
 * the earlier signal actions and stack so that remove can put them back. publishAccount may run at
 * any time, and the handler reads the slot published last. The first crash signal writes one
 * report; the default action is then restored and the signal raised again.
 */
#include "CrashSignalHandler.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

namespace BaseCrash::SignalHandler {

namespace {

struct NamedSignal
{
    int number;
    const char *name;
};

// Indices here match previousActions, which is how remove restores each signal's earlier action.
constexpr std::array<NamedSignal, 7> crashSignals{{
    {SIGSEGV, "SIGSEGV"},
    {SIGBUS, "SIGBUS"},
    {SIGILL, "SIGILL"},
    {SIGFPE, "SIGFPE"},
    {SIGABRT, "SIGABRT"},
    {SIGTRAP, "SIGTRAP"},
    {SIGSYS, "SIGSYS"},
}};

constexpr int maximumFrames = 128;
// Enough for a backtrace through the sanitizers' frames; the stack overflow that brought us here left none.
constexpr std::size_t alternateStackSize = 256 * 1024;

// Two slots so that a new number is written where the handler is not reading; the index is published last.
struct AccountSlot
{
    char text[accountCapacity];
    std::size_t length;
};
std::array<AccountSlot, 2> accountSlots{};
std::atomic<int> publishedSlot{-1};
static_assert(std::atomic<int>::is_always_lock_free);

int reportFile = -1;
std::atomic<bool> reportWritten{false};
std::array<struct sigaction, crashSignals.size()> previousActions{};
alignas(16) std::array<char, alternateStackSize> alternateStack{};
stack_t previousStack{};

// Retries partial writes until every byte is out. An error or a write of nothing ends the loop and
// leaves the report shorter.
void writeBytes(const char *bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(reportFile, bytes, length);
        if (written <= 0)
            return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeText(const char *text)
{
    writeBytes(text, std::strlen(text));
}

void writeNumber(long value)
{
    char digits[24];
    std::size_t position = sizeof digits;
    const bool negative = value < 0;
    // Negating through unsigned arithmetic also covers the most negative long, whose magnitude
    // does not fit in a long. For -42: the magnitude is 42, the digits '2' then '4' fill from the
    // end, '-' goes in front, and the three bytes "-42" are written.
    unsigned long magnitude = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[--position] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative)
        digits[--position] = '-';
    writeBytes(digits + position, sizeof digits - position);
}

const char *signalName(int signal)
{
    for (const NamedSignal &named : crashSignals) {
        if (named.number == signal)
            return named.name;
    }
    return "unknown";
}

// The report reads "Signal: 11 (SIGSEGV)", "Process: <pid>", "Account: <number or none>" and
// "Backtrace:". Then comes one line per frame, which backtrace_symbols_fd writes straight to the
// file without allocating, and "End of report". fsync pushes it to storage before the process
// ends.
void writeReport(int signal)
{
    writeText("Signal: ");
    writeNumber(signal);
    writeText(" (");
    writeText(signalName(signal));
    writeText(")\nProcess: ");
    writeNumber(::getpid());
    writeText("\nAccount: ");
    if (const std::optional<std::string_view> account = publishedAccount())
        writeBytes(account->data(), account->size());
    else
        writeText("none");
    writeText("\nBacktrace:\n");
    void *frames[maximumFrames];
    const int count = ::backtrace(frames, maximumFrames);
    ::backtrace_symbols_fd(frames, count, reportFile);
    writeText("End of report\n");
    ::fsync(reportFile);
}

void onCrashSignal(int signal, siginfo_t *, void *)
{
    // Only the first crash writes: a second signal inside the handler must not interleave with the first report.
    if (reportFile >= 0 && !reportWritten.exchange(true))
        writeReport(signal);
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    // Delivered once the handler returns, with the default action: the process ends by this signal.
    ::raise(signal);
}

} // namespace

void install(int file)
{
    reportFile = file;
    // The first backtrace loads the unwinder, which allocates: done here, not in the handler.
    void *frames[1];
    ::backtrace(frames, 1);

    stack_t stack = {};
    // The handlers are installed with SA_ONSTACK, so they run on this buffer even when the
    // thread's own stack is used up. The earlier alternate stack is saved for remove.
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    ::sigaltstack(&stack, &previousStack);

    struct sigaction action = {};
    action.sa_sigaction = onCrashSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (std::size_t index = 0; index < crashSignals.size(); ++index)
        ::sigaction(crashSignals[index].number, &action, &previousActions[index]);
}

void remove()
{
    for (std::size_t index = 0; index < crashSignals.size(); ++index)
        ::sigaction(crashSignals[index].number, &previousActions[index], nullptr);
    ::sigaltstack(&previousStack, nullptr);
    ::close(reportFile);
    reportFile = -1;
}

void publishAccount(const char *accountNo, std::size_t length)
{
    if (!accountNo) {
        publishedSlot.store(-1, std::memory_order_release);
        return;
    }
    const int current = publishedSlot.load(std::memory_order_relaxed);
    // Writes into the slot that is not currently published: when none or slot 1 is published this
    // is slot 0, and when slot 0 is published it is slot 1.
    const std::size_t slot = current == 0 ? 1 : 0;
    // At most accountCapacity - 1 bytes are kept: 100 bytes given become 63.
    length = std::min(length, accountCapacity - 1);
    std::memcpy(accountSlots[slot].text, accountNo, length);
    accountSlots[slot].length = length;
    // The release store comes after the copy, so a reader that acquires this index sees the
    // finished text and length.
    publishedSlot.store(static_cast<int>(slot), std::memory_order_release);
}

std::optional<std::string_view> publishedAccount()
{
    const int slot = publishedSlot.load(std::memory_order_acquire);
    if (slot < 0)
        return std::nullopt;
    const AccountSlot &published = accountSlots[static_cast<std::size_t>(slot)];
    return std::string_view(published.text, published.length);
}

bool hasWrittenReport()
{
    return reportWritten.load();
}

} // namespace BaseCrash::SignalHandler
