#pragma once

class QWidget;

namespace QZCustomContent {

// Whether a caller's view may go inside a page: neither it nor any view below it is a page surface, a form page
// header or a scroll area, which would nest a page in a page or a scroll view in the page's own.
bool permits(const QWidget *candidate);

} // namespace QZCustomContent
