#include "FuzzInput.h"

#include <BerthixApplication/IconManagement/BerthixIconManagementSessionError.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>

// The icon management journal as a start after a crash finds it: a file that is no journal is set aside and
// reported with the journal's error, never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path =
        QDir(FuzzInput::scratchFolder()).filePath(BerthixIconManagementSessionStore::fileName());
    FuzzInput::replaceScratchFile(path, FuzzInput::bytes(data, size));
    try {
        BerthixIconManagementSessionStore(path).records();
    } catch (const BerthixIconManagementJournalError &) {
    }
    return 0;
}
