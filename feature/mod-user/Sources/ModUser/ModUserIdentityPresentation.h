#pragma once

#include <CoreUI/Content/StatusTone.h>
#include <ModAccountAPI/ModAccountTypes.h>

#include <QString>
#include <QUrl>

#include <optional>

// What the identity bar shows: resolved by the host from the account state on every change of it and of the
// language, and pushed into the bar by the main window.
struct ModUserIdentityPresentation
{
    ModUserIdentityPresentation() = default;
    // Without an initial, the first character of the trimmed title upper-cased in full ("ß" gives "SS"), or "?".
    ModUserIdentityPresentation(QString title, QString status, QZStatusTone statusTone, std::optional<QUrl> avatarURL,
                                std::optional<QString> avatarInitial = std::nullopt);

    static ModUserIdentityPresentation resolve(const QString &productName, const ModAccountState &accountState,
                                               bool loginProviderAvailable);
    static QString initial(const QString &title);

    QString title;
    QString status; // may be empty
    QZStatusTone statusTone = QZStatusTone::neutral;
    std::optional<QUrl> avatarURL;
    QString avatarInitial = QStringLiteral("?");

    bool operator==(const ModUserIdentityPresentation &) const = default;
};
