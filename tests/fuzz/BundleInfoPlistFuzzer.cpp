#include "FuzzInput.h"

#include <BerthixCatalog/AppBundleInfo.h>

// An application bundle's information property list as the catalog reads it from the bundle: what it cannot list
// reads as nothing, never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path =
        QDir(FuzzInput::scratchFolder()).filePath(QStringLiteral("Fuzz.app/Contents/Info.plist"));
    FuzzInput::replaceScratchFile(path, FuzzInput::bytes(data, size));
    BerthixCatalog::AppBundleInfo::read(path);
    return 0;
}
