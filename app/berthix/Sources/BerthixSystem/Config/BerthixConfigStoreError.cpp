/*
 * Builds the configuration store's errors, one variant case each, through named factories over a
 * private constructor. The text that what() returns is produced once, at construction, from
 * localizedDescription and kept as UTF-8 bytes.
 */
#include "BerthixConfigStoreError.h"

// m_case is declared before m_what, so it is set first and localizedDescription reads the stored
// case.
BerthixConfigStoreError::BerthixConfigStoreError(Case errorCase)
    : m_case(std::move(errorCase))
    , m_what(localizedDescription().toUtf8())
{
}

BerthixConfigStoreError BerthixConfigStoreError::incompatibleDatabaseSchema(std::int32_t found, std::int32_t expected)
{
    return BerthixConfigStoreError(IncompatibleDatabaseSchema{found, expected});
}

BerthixConfigStoreError BerthixConfigStoreError::persistenceBlocked(QString reason)
{
    return BerthixConfigStoreError(PersistenceBlocked{std::move(reason)});
}

BerthixConfigStoreError BerthixConfigStoreError::invalidDatabaseSchema()
{
    return BerthixConfigStoreError(InvalidDatabaseSchema{});
}

BerthixConfigStoreError BerthixConfigStoreError::saveFailed(int code)
{
    return BerthixConfigStoreError(SaveFailed{code});
}

QString BerthixConfigStoreError::localizedDescription() const
{
    if (const auto *incompatible = std::get_if<IncompatibleDatabaseSchema>(&m_case)) {
        return QStringLiteral("The database has schema version %1, which this version cannot read (expected %2).")
            .arg(incompatible->found)
            .arg(incompatible->expected);
    }
    // The number shown is the variant index: 1 for a blocked store, 2 for an invalid schema, 3 for
    // a failed save.
    return QStringLiteral("The operation couldn’t be completed. (BerthixConfigStoreError error %1.)")
        .arg(m_case.index());
}
