#include "AppNameOrder.h"

#include <QtCore/QLocale>

namespace BerthixCatalog {

NameOrder::NameOrder()
    : m_collator(QLocale())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

} // namespace BerthixCatalog
