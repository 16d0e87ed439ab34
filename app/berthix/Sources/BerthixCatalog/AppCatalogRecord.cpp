/*
 * Builds catalog records whose paths are canonical, wraps the outcome of scanning one folder as
 * either records or an error message, and merges a batch of such outcomes. The public record
 * constructor canonicalises bundle, icon and scan-folder paths, while the tagged constructor
 * stores its arguments unchanged. Equality on records and results compares folder paths with
 * textEquals and everything else with ==. A batch flattens its successes folder by folder and
 * reduces them to one application per bundle identifier.
 */
#include "AppCatalogRecord.h"

#include <algorithm>

#include <BerthixCatalog/AppCatalogPath.h>
#include <BerthixCatalog/AppNameOrder.h>
#include <BerthixDomain/CanonicalText.h>

using namespace BerthixDomain;

namespace {

// Last-use date and use count are kept; the final argument is passed empty, which drops the hue.
BerthixDockApp normalizedApp(const BerthixDockApp &app)
{
    std::optional<QString> iconPath;
    if (app.iconPath())
        iconPath = BerthixAppCatalogPath::canonical(*app.iconPath());
    return BerthixDockApp(app.bundleID(), BerthixAppCatalogPath::canonical(app.path()), app.name(), std::move(iconPath),
                          app.lastUsed(), app.useCount(), std::nullopt);
}

} // namespace

BerthixAppCatalogRecord::BerthixAppCatalogRecord(const BerthixDockApp &app, const QString &scanRoot,
                                                 QString fingerprint)
    : m_app(normalizedApp(app))
    , m_scanRoot(BerthixAppCatalogPath::canonical(scanRoot))
    , m_fingerprint(std::move(fingerprint))
{
}

BerthixAppCatalogRecord::BerthixAppCatalogRecord(AlreadyCanonical, BerthixDockApp app, QString scanRoot,
                                                 QString fingerprint)
    : m_app(std::move(app))
    , m_scanRoot(std::move(scanRoot))
    , m_fingerprint(std::move(fingerprint))
{
}

bool BerthixAppCatalogRecord::operator==(const BerthixAppCatalogRecord &other) const
{
    return m_app == other.m_app && textEquals(m_scanRoot, other.m_scanRoot) && m_fingerprint == other.m_fingerprint;
}

bool BerthixAppRootScanResult::Success::operator==(const Success &other) const
{
    return textEquals(root, other.root) && records == other.records;
}

bool BerthixAppRootScanResult::Failure::operator==(const Failure &other) const
{
    return textEquals(root, other.root) && message == other.message;
}

BerthixAppRootScanResult BerthixAppRootScanResult::success(QString root, QList<BerthixAppCatalogRecord> records)
{
    return BerthixAppRootScanResult(Success{std::move(root), std::move(records)});
}

BerthixAppRootScanResult BerthixAppRootScanResult::failure(QString root, QString message)
{
    return BerthixAppRootScanResult(Failure{std::move(root), std::move(message)});
}

const QString &BerthixAppRootScanResult::root() const
{
    // Both alternatives carry a root, so the visit never needs to know which one is held.
    return std::visit([](const auto &value) -> const QString & { return value.root; }, m_value);
}

std::optional<QList<BerthixAppCatalogRecord>> BerthixAppRootScanResult::records() const
{
    if (const auto *success = std::get_if<Success>(&m_value))
        return success->records;
    return std::nullopt;
}

std::optional<QString> BerthixAppRootScanResult::message() const
{
    if (const auto *failure = std::get_if<Failure>(&m_value))
        return failure->message;
    return std::nullopt;
}

bool BerthixAppRootScanResult::operator==(const BerthixAppRootScanResult &other) const
{
    // Variant equality is false for a success compared with a failure, whatever their roots.
    return m_value == other.m_value;
}

QList<BerthixAppRootScanResult> BerthixAppScanBatch::failures() const
{
    QList<BerthixAppRootScanResult> result;
    // Failures stay in the batch's folder order.
    std::copy_if(rootResults.cbegin(), rootResults.cend(), std::back_inserter(result),
                 [](const BerthixAppRootScanResult &item) { return !item.isSuccess(); });
    return result;
}

QList<BerthixAppCatalogRecord> BerthixAppScanBatch::successfulRecords() const
{
    QList<BerthixAppCatalogRecord> result;
    for (const BerthixAppRootScanResult &item : rootResults) {
        if (const auto records = item.records())
            result.append(*records);
    }
    return result;
}

QList<BerthixDockApp> BerthixAppScanBatch::apps() const
{
    QList<BerthixDockApp> result;
    TextSet seen;
    // Records arrive folder by folder, so the earliest folder holding a bundle identifier supplies
    // its application: if two folders both hold identifier X, only the first folder's copy is
    // kept.
    for (const BerthixAppCatalogRecord &record : successfulRecords()) {
        if (seen.contains(record.app().bundleID()))
            continue;
        seen.insert(record.app().bundleID());
        result.append(record.app());
    }
    const BerthixCatalog::NameOrder order;
    // A stable sort keeps that folder order among applications whose names NameOrder does not tell
    // apart.
    std::stable_sort(result.begin(), result.end(), [&order](const BerthixDockApp &lhs, const BerthixDockApp &rhs) {
        return order.less(lhs.name(), rhs.name());
    });
    return result;
}
