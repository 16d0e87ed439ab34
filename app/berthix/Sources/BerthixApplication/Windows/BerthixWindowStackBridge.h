#pragma once

#include <BerthixApplication/Coordinator/BerthixAppSurfaces.h>

#include <QPointer>

class QZWindowStackController;

// The host's window stack as the application layer presents and hides windows through it; once the stack is gone,
// nothing happens.
class BerthixWindowStackBridge final : public BerthixWindowStackSurface
{
public:
    explicit BerthixWindowStackBridge(QZWindowStackController &stack);

    void reopenRoot(bool force) override;
    void hideAll() override;

private:
    QPointer<QZWindowStackController> m_stack;
};
