/*
 * Forwards reopenRoot and hideAll to the host window stack, held by a QPointer so both calls do
 * nothing once the stack is destroyed.
 */
#include "BerthixWindowStackBridge.h"

#include <CoreUI/WindowStack/WindowStackController.h>

BerthixWindowStackBridge::BerthixWindowStackBridge(QZWindowStackController &stack)
    : m_stack(&stack)
{
}

void BerthixWindowStackBridge::reopenRoot(bool force)
{
    if (m_stack)
        m_stack->reopenRoot(force);
}

void BerthixWindowStackBridge::hideAll()
{
    if (m_stack)
        m_stack->hideAll();
}
