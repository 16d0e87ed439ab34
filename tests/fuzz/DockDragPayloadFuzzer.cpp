#include "FuzzInput.h"

#include <BerthixUI/DockStrip/DockDragSupport.h>

// Any program can offer data under the dock editor's private drag type: a drop destination's reading of it must
// refuse what is not a complete payload, never crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QMimeData mimeData;
    mimeData.setData(BerthixDockDragSupport::pasteboardType(), FuzzInput::bytes(data, size));
    for (const BerthixDockDragSource source :
         {BerthixDockDragSource::appGrid, BerthixDockDragSource::dockPreview, BerthixDockDragSource::hiddenDraftTray})
        BerthixDockDragSupport::acceptedDraftPayload(&mimeData, true, source, 60);
    return 0;
}
