// Installs crash capture into the folder given, publishes the account number given ("-" for none) and ends as told:
// "segv" by a write to a read-only page, "overflow" by running out of stack, "abort" by abort(), "exit" normally.
#include <BaseCrash/QZCrashCaptureRuntime.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/mman.h>

namespace {

[[gnu::noinline]] void crashBySegmentationFault()
{
    void *page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int *>(page) = 1;
}

// Each call keeps a frame the compiler cannot drop until the stack runs out.
[[gnu::noinline]] int overflowTheStack(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == std::numeric_limits<int>::max())
        return frame[0];
    return overflowTheStack(depth + 1) + frame[0];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4)
        return 2;
    const std::shared_ptr<QZCrashCaptureRuntime> runtime =
        QZCrashCaptureRuntime::install(QString::fromLocal8Bit(argv[1]));
    runtime->updateAccountNo(QStringLiteral("first-account"));
    if (std::strcmp(argv[2], "-") == 0)
        runtime->updateAccountNo(std::nullopt);
    else
        runtime->updateAccountNo(QString::fromLocal8Bit(argv[2]));
    if (std::strcmp(argv[3], "segv") == 0)
        crashBySegmentationFault();
    else if (std::strcmp(argv[3], "overflow") == 0)
        return overflowTheStack(0);
    else if (std::strcmp(argv[3], "abort") == 0)
        std::abort();
    return 0;
}
