#pragma once

#include <QtGlobal>

#include <exception>

// Why the sync engine refused an operation; the application maps each case to its own status text.
class BerthixDockSyncEngineError final : public std::exception
{
public:
    enum class Case {
        // A sync found no stored session: begin one first.
        missingManagementSession,
        // The stored session has been restored and may not be reused.
        sessionAlreadyRestored,
    };

    explicit BerthixDockSyncEngineError(Case errorCase)
        : m_case(errorCase)
    {
    }

    Case errorCase() const { return m_case; }
    const char *what() const noexcept override;

    // Spelled out: std::exception has no comparison, so a defaulted one would be deleted.
    bool operator==(const BerthixDockSyncEngineError &other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

inline size_t qHash(const BerthixDockSyncEngineError &error, size_t seed = 0)
{
    return qHash(static_cast<int>(error.errorCase()), seed);
}
