#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include <BaseTime/QZDate.h>
#include <BerthixDomain/GlobalIconConfig.h>
#include <HostPlatform/PropertyList.h>

// What an icon batch does.
enum class BerthixIconBatchTransactionKind {
    applyStyle, // an icon style is applied to a set of applications
    restoreAll, // every listed application gets its own icon back
    undoRestoreAll, // the last restore-all is undone
};

QString toRaw(BerthixIconBatchTransactionKind kind);
std::optional<BerthixIconBatchTransactionKind> iconBatchTransactionKindFromRaw(const QString &raw);

// The journal of one icon batch, written before the batch touches any icon, so that an interrupted batch can be
// recovered by putting `previousConfig` back.
struct BerthixIconBatchTransactionRecord
{
    QUuid id = QUuid::createUuid();
    BerthixIconBatchTransactionKind kind = BerthixIconBatchTransactionKind::applyStyle;
    BerthixGlobalIconConfig previousConfig;
    // Raw value of the style being applied; absent for a restore-all.
    std::optional<QString> targetStyle;
    QStringList bundleIDs;
    QZDate startedAt = BaseTime::now();

    // A dictionary keyed by the field names; "targetStyle" only when set, "previousConfig" in the global icon
    // configuration's own keyed form.
    HostPlatform::PropertyList toPropertyList() const;
    // Throws BerthixDomain::DecodingError for a missing required key, a value of the wrong type or an unknown kind;
    // unknown keys are ignored.
    static BerthixIconBatchTransactionRecord fromPropertyList(const HostPlatform::PropertyList &value);

    bool operator==(const BerthixIconBatchTransactionRecord &other) const;
};
