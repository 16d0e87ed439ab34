#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>
#include <variant>

// Why the configuration store refused a file or a save. The application maps each case to its own status text.
class BerthixConfigStoreError : public std::exception
{
public:
    struct IncompatibleDatabaseSchema
    {
        std::int32_t found = 0;
        std::int32_t expected = 0;
        bool operator==(const IncompatibleDatabaseSchema &) const = default;
    };
    struct PersistenceBlocked
    {
        QString reason;
        bool operator==(const PersistenceBlocked &) const = default;
    };
    struct InvalidDatabaseSchema
    {
        bool operator==(const InvalidDatabaseSchema &) const = default;
    };
    // An open database refused a save; `code` is SQLite's primary result code.
    struct SaveFailed
    {
        int code = 0;
        bool operator==(const SaveFailed &) const = default;
    };
    using Case = std::variant<IncompatibleDatabaseSchema, PersistenceBlocked, InvalidDatabaseSchema, SaveFailed>;

    static BerthixConfigStoreError incompatibleDatabaseSchema(std::int32_t found, std::int32_t expected);
    static BerthixConfigStoreError persistenceBlocked(QString reason);
    static BerthixConfigStoreError invalidDatabaseSchema();
    static BerthixConfigStoreError saveFailed(int code);

    const Case &errorCase() const { return m_case; }
    template<typename T>
    bool is() const
    {
        return std::holds_alternative<T>(m_case);
    }

    // The generic description that goes into a block reason; an unsupported version is named.
    QString localizedDescription() const;
    const char *what() const noexcept override { return m_what.constData(); }

    bool operator==(const BerthixConfigStoreError &other) const { return m_case == other.m_case; }

private:
    explicit BerthixConfigStoreError(Case errorCase);

    Case m_case;
    QByteArray m_what;
};
