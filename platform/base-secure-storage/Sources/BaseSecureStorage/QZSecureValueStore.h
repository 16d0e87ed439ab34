#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

// Why a secure store could not do what it was asked.
class QZSecureStorageError final : public std::exception
{
public:
    enum class Kind {
        unavailable, // no keychain service answers (no Secret Service on the session bus)
        denied, // the keychain refused access (locked, or the user declined)
        failed, // any other failure of the keychain
    };

    QZSecureStorageError(Kind kind, QString detail)
        : m_kind(kind)
        , m_detail(std::move(detail))
    {
    }

    Kind kind() const { return m_kind; }
    // The keychain's own description; never holds a stored value.
    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override;

private:
    Kind m_kind;
    QString m_detail;
};

// Bytes kept by key in one keychain namespace. Each operation may fail with QZSecureStorageError. A key that holds
// nothing reads as nothing, and removing it succeeds.
class QZSecureValueStore
{
public:
    virtual ~QZSecureValueStore() = default;

    virtual QCoro::Task<std::optional<QByteArray>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QByteArray value, QString key) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};
