#pragma once

class QScrollArea;
class QWidget;

namespace CorvaneCoreUI {

// Makes `area` draw nothing of its own (no frame, no fill in its viewport or behind `document`) and gives it `document`
// to scroll, so that the surface under the area shows through. The document's fill is turned off after it is handed
// over, because the scroll area turns it on while taking the document.
void setClearScrollDocument(QScrollArea *area, QWidget *document);

} // namespace CorvaneCoreUI
