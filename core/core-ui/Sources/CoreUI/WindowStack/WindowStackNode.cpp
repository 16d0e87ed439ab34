/*
 * Constructs node identifiers, refusing empty text through the kit's precondition.
 */
#include "WindowStackNode.h"

#include <CoreUI/Precondition.h>

QZWindowStackNodeID::QZWindowStackNodeID(QString rawValue)
    : m_rawValue(std::move(rawValue))
{
    CorvaneCoreUI::precondition(!m_rawValue.isEmpty(), "a window stack node identifier must not be empty");
}

// Converts from UTF-8, then delegates so the same emptiness check applies.
QZWindowStackNodeID::QZWindowStackNodeID(const char *rawValue)
    : QZWindowStackNodeID(QString::fromUtf8(rawValue))
{
}
