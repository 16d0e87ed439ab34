// Account pictures, as the account refresh names them ("headimgUrl"): files of "<root>/var/avatars" by name.
#include <BackendStandIn/BackendRouter.h>

#include <QFile>

namespace BackendStandIn {

namespace {

BackendAnswer avatar(const QString &directory, const BackendCall &call)
{
    // The route's pattern admits plain file names only, so the name never leaves the folder.
    const QString name = call.pathArguments.value(0);
    QFile file(directory + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return BackendAnswer::failure(404, QStringLiteral("No such picture."));
    BackendAnswer answer;
    answer.rawBody.emplace(file.readAll(), name.endsWith(QStringLiteral(".png")) ? QStringLiteral("image/png")
                                                                                 : QStringLiteral("image/jpeg"));
    return answer;
}

} // namespace

void installAvatarRoutes(BackendRouter &router, BackendServices services)
{
    const QString directory = services.avatarDirectory;
    router.get(
        QStringLiteral("/v1/avatars/([A-Za-z0-9_-]+\\.(?:png|jpg))"),
        [directory](const BackendCall &call) { return avatar(directory, call); }, QStringLiteral("avatar"));
}

} // namespace BackendStandIn
