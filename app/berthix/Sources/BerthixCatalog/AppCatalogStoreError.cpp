/*
 * Builds BerthixAppCatalogStoreError values from one of four cases and turns each case into
 * diagnostic text. The constructor formats the text once and stores it as UTF-8. what() then
 * returns a pointer into a buffer the exception owns, with no formatting at throw or catch time.
 */
#include "AppCatalogStoreError.h"

#include <BerthixDomain/Overloaded.h>

// m_what is initialized after m_case, following declaration order, so diagnosticDescription() sees
// the stored case. Swapping the two fields would format an unset variant.
BerthixAppCatalogStoreError::BerthixAppCatalogStoreError(Case errorCase)
    : m_case(std::move(errorCase))
    , m_what(diagnosticDescription().toUtf8())
{
}

BerthixAppCatalogStoreError BerthixAppCatalogStoreError::database(std::int32_t code, QString message)
{
    return BerthixAppCatalogStoreError(Database{code, std::move(message)});
}

BerthixAppCatalogStoreError BerthixAppCatalogStoreError::incompatibleSchema(std::int32_t found, std::int32_t expected)
{
    return BerthixAppCatalogStoreError(IncompatibleSchema{found, expected});
}

BerthixAppCatalogStoreError BerthixAppCatalogStoreError::recoveryFailed(QString original, QString recovery)
{
    return BerthixAppCatalogStoreError(RecoveryFailed{std::move(original), std::move(recovery)});
}

BerthixAppCatalogStoreError BerthixAppCatalogStoreError::invalidExistingSchema()
{
    return BerthixAppCatalogStoreError(InvalidExistingSchema{});
}

// Each case has its own wording. For example, database(19, "constraint failed") gives "App catalog
// database error (19): constraint failed". incompatibleSchema(3, 2) gives "App catalog schema 3 is
// incompatible with expected schema 2".
QString BerthixAppCatalogStoreError::diagnosticDescription() const
{
    return std::visit(
        BerthixDomain::Overloaded{
            [](const Database &value) -> QString {
                return QStringLiteral("App catalog database error (") + QString::number(value.code)
                       + QStringLiteral("): ") + value.message;
            },
            [](const IncompatibleSchema &value) -> QString {
                return QStringLiteral("App catalog schema ") + QString::number(value.found)
                       + QStringLiteral(" is incompatible with expected schema ") + QString::number(value.expected);
            },
            [](const RecoveryFailed &value) -> QString {
                // The first failure's text comes first, then the text of the failure that happened
                // while recovering, joined by "; ".
                return QStringLiteral("App catalog recovery failed after ") + value.original + QStringLiteral("; ")
                       + value.recovery;
            },
            [](const InvalidExistingSchema &) -> QString { return QStringLiteral("App catalog schema is invalid"); },
        },
        m_case);
}
