#pragma once

#include <BerthixSystem/DockSync/BerthixDockManagementSessionAccess.h>

// A management session held in memory only: it ends with the process. Never throws, never touches the disk.
class BerthixVolatileDockManagementSessionStore final : public BerthixDockManagementSessionAccess
{
public:
    explicit BerthixVolatileDockManagementSessionStore(
        std::optional<BerthixDockManagementSession> session = std::nullopt);

    QCoro::Task<std::optional<BerthixDockManagementSession>> loadDockManagementSession() override;
    QCoro::Task<void> persistDockManagementSession(BerthixDockManagementSession session) override;
    QCoro::Task<void> clearDockManagementSession() override;

private:
    std::optional<BerthixDockManagementSession> m_session;
};
