/*
 * Each instance takes its collator from BaseLocalization::nameCollator() when it is constructed.
 */
#include "AppNameOrder.h"

#include <BaseLocalization/NameCollation.h>

namespace BerthixCatalog {

NameOrder::NameOrder()
    : m_collator(BaseLocalization::nameCollator())
{
}

} // namespace BerthixCatalog
