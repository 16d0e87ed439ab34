#include "FuzzInput.h"

#include <BerthixSystem/Icons/BerthixIconBatchTransactionStore.h>

// The icon batch journal as a start after a crash finds it: a file that is no journal is set aside and reported with
// the store's error, never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = QDir(FuzzInput::scratchFolder()).filePath(BerthixIconBatchTransactionStore::fileName());
    FuzzInput::replaceScratchFile(path, FuzzInput::bytes(data, size));
    try {
        BerthixIconBatchTransactionStore(path).load();
    } catch (const BerthixIconBatchTransactionStoreError &) {
    }
    return 0;
}
