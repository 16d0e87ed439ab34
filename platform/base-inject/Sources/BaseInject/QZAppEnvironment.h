#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where the backend of the product family is reached, and whether the application talks to it at all.
struct QZBackendConfiguration
{
    bool isEnabled = false;
    QUrl baseURL;

    static QZBackendConfiguration disabled() { return {}; }
    static QZBackendConfiguration enabledAt(QUrl baseURL) { return {true, std::move(baseURL)}; }

    bool operator==(const QZBackendConfiguration &) const = default;
};

// Who the application is to the keychain and the backend.
struct QZAppIdentity
{
    QString productName;
    // The first of the two strings that name the application's keychain namespaces (its bundle identifier).
    QString identifier;
    // The application's identifier at the backend, the second string of the keychain namespaces.
    QString backendAppID;
    // The client qualifier the backend's feedback interface asks of each application.
    QString clientQualifier;

    // The product's own identity; the host may build another.
    static QZAppIdentity product();

    bool operator==(const QZAppIdentity &) const = default;
};

// The version that the application's own information property list gives: "CFBundleShortVersionString" and
// "CFBundleVersion", each none where the list names none as a text.
struct QZBundleVersion
{
    std::optional<QString> shortVersion;
    std::optional<QString> build;

    bool operator==(const QZBundleVersion &) const = default;
};

// What the application's stores and backend clients learn about the place they run in.
class QZAppEnvironment
{
public:
    explicit QZAppEnvironment(QString stateDirectory, QZAppIdentity identity = QZAppIdentity::product(),
                              QZBackendConfiguration backend = QZBackendConfiguration::disabled());

    // The environment of this process: the state folder of the host root's user, the product's identity, and the
    // backend whose address the stand-in wrote into the root's run folder (disabled when there is none).
    static QZAppEnvironment live();

    // The folder that holds the application's state files; it may not exist yet.
    const QString &stateDirectory() const { return m_stateDirectory; }
    const QZAppIdentity &identity() const { return m_identity; }
    const QZBackendConfiguration &backend() const { return m_backend; }
    // The application's version as its bundle gives it; the host fills it in, so none elsewhere.
    const QZBundleVersion &bundleVersion() const { return m_bundleVersion; }
    QZAppEnvironment withBundleVersion(QZBundleVersion version) const;

private:
    QString m_stateDirectory;
    QZAppIdentity m_identity;
    QZBackendConfiguration m_backend;
    QZBundleVersion m_bundleVersion;
};

// The credentials a backend request carries: the signed-in account and its session token.
struct QZBackendSessionSnapshot
{
    QString accountNo;
    QString sessionToken;

    bool operator==(const QZBackendSessionSnapshot &) const = default;
};
