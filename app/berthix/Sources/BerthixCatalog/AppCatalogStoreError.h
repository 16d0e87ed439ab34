/*
 * Declares the catalog store's exception as a variant of four failure cases, each a small value
 * struct with defaulted equality. The constructor is private, so instances come only from the
 * static factories. Equality compares the case alone, and what() exposes text cached when the
 * error is built.
 */
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <exception>
#include <variant>

// Why the catalog store could not use its database file.
class BerthixAppCatalogStoreError : public std::exception
{
public:
    struct Database
    {
        std::int32_t code;
        QString message;
        bool operator==(const Database &) const = default;
    };
    struct IncompatibleSchema
    {
        // found is the version read from the file; expected is the version this code requires.
        std::int32_t found;
        std::int32_t expected;
        bool operator==(const IncompatibleSchema &) const = default;
    };
    struct RecoveryFailed
    {
        // original describes the failure that started recovery; recovery describes the failure
        // that ended it.
        QString original;
        QString recovery;
        bool operator==(const RecoveryFailed &) const = default;
    };
    struct InvalidExistingSchema
    {
        bool operator==(const InvalidExistingSchema &) const = default;
    };
    using Case = std::variant<Database, IncompatibleSchema, RecoveryFailed, InvalidExistingSchema>;

    static BerthixAppCatalogStoreError database(std::int32_t code, QString message);
    static BerthixAppCatalogStoreError incompatibleSchema(std::int32_t found, std::int32_t expected);
    static BerthixAppCatalogStoreError recoveryFailed(QString original, QString recovery);
    static BerthixAppCatalogStoreError invalidExistingSchema();

    const Case &errorCase() const { return m_case; }
    QString diagnosticDescription() const;
    const char *what() const noexcept override { return m_what.constData(); }

    // m_what is derived entirely from m_case, so comparing the case is enough.
    bool operator==(const BerthixAppCatalogStoreError &other) const { return m_case == other.m_case; }

private:
    explicit BerthixAppCatalogStoreError(Case errorCase);

    Case m_case;
    // The exception owns this buffer, so the pointer returned by what() stays valid as long as the
    // error exists.
    QByteArray m_what;
};
