#pragma once

#include <QtCore/QString>

// The dock editor's texts, read from the product's "Localizable" table at the moment they are shown.
namespace BerthixUI {

// The key's text in the language in force; the key itself when the table has no text for it.
QString dockEditorText(const QString &key);

// The key's text with its one placeholder ("%@" or "%1$@") filled with `argument` in a single pass.
QString dockEditorFormat(const QString &key, const QString &argument);

} // namespace BerthixUI

class BerthixDockIconItem;

namespace BerthixUI {

// The application's name, or the text of the spacer's size.
QString dockItemTitle(const BerthixDockIconItem &item);

} // namespace BerthixUI
