#pragma once

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BaseSecureStorage/QZSecureValueStore.h>

#include <QStringList>

// The keychain namespace of a store: the application's identifier, its backend app id and a suffix naming the use.
struct QZSecureStorageNamespace
{
    QString identifier;
    QString backendAppID;
    QString suffix;

    // The keychain service the items are filed under: the three parts joined by ".".
    QString serviceName() const;

    bool operator==(const QZSecureStorageNamespace &) const = default;
};

// When an item may be read. The Secret Service has no such classes; the value is kept for the platforms that do.
enum class QZSecureStorageAccessibility {
    afterFirstUnlockThisDeviceOnly,
    whenUnlockedThisDeviceOnly,
};

// A secure store in the desktop keychain (QtKeychain over the Secret Service), never in a plain file: without a
// keychain service every operation fails with QZSecureStorageError::Kind::unavailable.
class QZKeychainSecureValueStore final : public QZSecureValueStore
{
public:
    QZKeychainSecureValueStore(QZSecureStorageNamespace storageNamespace, QZSecureStorageAccessibility accessibility,
                               QZDiagnosticRecorder diagnostics);

    const QZSecureStorageNamespace &storageNamespace() const { return m_namespace; }
    QZSecureStorageAccessibility accessibility() const { return m_accessibility; }

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<void> write(QByteArray value, QString key) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QZSecureStorageNamespace m_namespace;
    QZSecureStorageAccessibility m_accessibility;
    QZDiagnosticRecorder m_diagnostics;
};
