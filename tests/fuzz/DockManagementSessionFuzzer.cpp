#include "FuzzInput.h"

#include <BerthixSystem/DockSync/DockManagementSessionCoding.h>
#include <HostPlatform/PropertyListError.h>

namespace {

template<typename Decode>
void refusedWithItsErrors(Decode decode)
{
    try {
        decode();
    } catch (const HostPlatform::PropertyListError &) {
    } catch (const BerthixSystem::DockManagementSessionDecodingError &) {
    }
}

} // namespace

// The Dock management session file and the copy of its launch baseline, as a start after a crash reads them: what is
// no session is refused with the decoders' own errors, never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    refusedWithItsErrors([&] { BerthixSystem::DockManagementSessionCoding::decode(bytes); });
    refusedWithItsErrors([&] { BerthixSystem::DockManagementSessionCoding::decodeBaselineCopy(bytes); });
    return 0;
}
