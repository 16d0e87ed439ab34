/*
 * Turns off the frame and every fill of a scroll area and its document, so the surface below shows
 * through.
 */
#include "ClearScrollArea.h"

#include <QScrollArea>

namespace CorvaneCoreUI {

void setClearScrollDocument(QScrollArea *area, QWidget *document)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(document);
    document->setAutoFillBackground(false);
}

} // namespace CorvaneCoreUI
