#pragma once

#include <QtGlobal>

#include <exception>

// The coordinator's own failures of a Dock synchronisation; shown through their status like every other error.
class BerthixAppCoordinatorError final : public std::exception
{
public:
    enum class Case {
        // The layout to synchronise holds no application.
        emptyProfile,
        // The Dock read back after a write differs from what was written.
        dockVerificationFailed,
    };

    explicit BerthixAppCoordinatorError(Case errorCase)
        : m_case(errorCase)
    {
    }

    Case errorCase() const { return m_case; }
    const char *what() const noexcept override;

    // Spelled out: std::exception has no comparison, so a defaulted one would be deleted.
    bool operator==(const BerthixAppCoordinatorError &other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

inline size_t qHash(const BerthixAppCoordinatorError &error, size_t seed = 0)
{
    return qHash(static_cast<int>(error.errorCase()), seed);
}
