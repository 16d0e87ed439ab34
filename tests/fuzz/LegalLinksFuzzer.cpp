#include "FuzzInput.h"

#include <ModAbout/ModAboutLegalContent.h>

// The legal links resource: anything but the documents with plain https addresses is refused with the reader's own
// errors, never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        ModAboutLegalContent::decode(FuzzInput::bytes(data, size));
    } catch (const ModAboutLegalContent::DecodingError &) {
    } catch (const ModAboutLegalContent::ValidationError &) {
    }
    return 0;
}
