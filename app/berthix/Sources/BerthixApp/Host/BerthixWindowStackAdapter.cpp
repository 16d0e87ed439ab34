/*
 * Forwards window-stack requests to the host's controller; once that controller is destroyed, the
 * QPointer is null and each call does nothing.
 */
#include "BerthixWindowStackAdapter.h"

#include <CoreUI/WindowStack/WindowStackController.h>

BerthixWindowStackAdapter::BerthixWindowStackAdapter(QZWindowStackController &stack)
    : m_stack(&stack)
{
}

void BerthixWindowStackAdapter::reopenRoot(bool force)
{
    if (m_stack)
        m_stack->reopenRoot(force);
}

void BerthixWindowStackAdapter::hideAll()
{
    if (m_stack)
        m_stack->hideAll();
}
