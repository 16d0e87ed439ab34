#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

#include <BerthixDomain/DockApp.h>

// One application as the catalog stores it: the application, the scan folder it was found under and a fingerprint
// that changes when the bundle, its information property list or its icon file changes.
class BerthixAppCatalogRecord
{
public:
    // Whatever it is given, the record holds canonical paths (bundle, icon, scan folder) and no colour hue.
    BerthixAppCatalogRecord(const BerthixDockApp &app, const QString &scanRoot, QString fingerprint);

    const BerthixDockApp &app() const { return m_app; }
    const QString &scanRoot() const { return m_scanRoot; }
    const QString &fingerprint() const { return m_fingerprint; }

    bool operator==(const BerthixAppCatalogRecord &other) const;

private:
    friend class BerthixAppScanner;
    struct AlreadyCanonical
    {
    };
    // For the scanner, which builds canonical paths and no hue itself: resolving them again would double the
    // file-system work of a scan.
    BerthixAppCatalogRecord(AlreadyCanonical, BerthixDockApp app, QString scanRoot, QString fingerprint);

    BerthixDockApp m_app;
    QString m_scanRoot;
    QString m_fingerprint;
};

// What scanning one folder gave: its records in record order, or why it could not be scanned.
class BerthixAppRootScanResult
{
public:
    static BerthixAppRootScanResult success(QString root, QList<BerthixAppCatalogRecord> records);
    static BerthixAppRootScanResult failure(QString root, QString message);

    const QString &root() const;
    bool isSuccess() const { return std::holds_alternative<Success>(m_value); }
    // The records of a success; absent for a failure.
    std::optional<QList<BerthixAppCatalogRecord>> records() const;
    // The message of a failure; absent for a success.
    std::optional<QString> message() const;

    bool operator==(const BerthixAppRootScanResult &other) const;

private:
    struct Success
    {
        QString root;
        QList<BerthixAppCatalogRecord> records;
        bool operator==(const Success &) const;
    };
    struct Failure
    {
        QString root;
        QString message;
        bool operator==(const Failure &) const;
    };
    explicit BerthixAppRootScanResult(std::variant<Success, Failure> value)
        : m_value(std::move(value))
    {
    }

    std::variant<Success, Failure> m_value;
};

// The results of one scan, one per distinct canonical folder in the order the folders were given.
struct BerthixAppScanBatch
{
    QList<BerthixAppRootScanResult> rootResults;

    QList<BerthixAppRootScanResult> failures() const;
    // Every success's records, folder by folder.
    QList<BerthixAppCatalogRecord> successfulRecords() const;
    // One application per bundle identifier (the first seen wins), in name order.
    QList<BerthixDockApp> apps() const;

    bool operator==(const BerthixAppScanBatch &) const = default;
};
