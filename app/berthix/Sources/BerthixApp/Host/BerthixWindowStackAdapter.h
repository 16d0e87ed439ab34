#pragma once

#include <BerthixApplication/Coordinator/BerthixAppSurfaces.h>

#include <QPointer>

class QZWindowStackController;

// The host's window stack as the application layer drives it.
class BerthixWindowStackAdapter final : public BerthixWindowStackSurface
{
public:
    explicit BerthixWindowStackAdapter(QZWindowStackController &stack);

    void reopenRoot(bool force) override;
    void hideAll() override;

private:
    QPointer<QZWindowStackController> m_stack;
};
