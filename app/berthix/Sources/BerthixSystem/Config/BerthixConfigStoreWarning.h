#pragma once

#include <QString>

#include <variant>

// What the configuration store had to do when it opened; the application shows it as a recovery warning.
class BerthixConfigStoreWarning
{
public:
    // The database was not safe to use: defaults are served and saves are refused. The reason is the block reason.
    struct PersistenceBlocked
    {
        QString reason;
        bool operator==(const PersistenceBlocked &) const = default;
    };
    // An obsolete development database was removed and replaced by a fresh one.
    struct DevelopmentDatabaseReset
    {
        bool operator==(const DevelopmentDatabaseReset &) const = default;
    };
    using Case = std::variant<PersistenceBlocked, DevelopmentDatabaseReset>;

    static BerthixConfigStoreWarning persistenceBlocked(QString reason)
    {
        return BerthixConfigStoreWarning(PersistenceBlocked{std::move(reason)});
    }
    static BerthixConfigStoreWarning developmentDatabaseReset()
    {
        return BerthixConfigStoreWarning(DevelopmentDatabaseReset{});
    }

    const Case &warningCase() const { return m_case; }

    bool operator==(const BerthixConfigStoreWarning &) const = default;

private:
    explicit BerthixConfigStoreWarning(Case warningCase)
        : m_case(std::move(warningCase))
    {
    }

    Case m_case;
};
