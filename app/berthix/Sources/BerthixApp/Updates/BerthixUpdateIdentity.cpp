/*
 * Produces the values the update checker is given: the client identity, built from the environment
 * and the platform constant, and the installed build number read from the information property
 * list.
 */
#include "BerthixUpdateIdentity.h"

#include <BaseInject/QZAppEnvironment.h>
#include <BerthixApp/Host/BerthixBundleInformation.h>

namespace BerthixUpdateIdentity {

ModUpdateClientIdentity clientIdentity(const QZAppEnvironment &environment)
{
    return {environment.identity().productName, environment.identity().backendAppID, platform};
}

std::int64_t installedVersionCode(const QByteArray &informationPropertyList)
{
    bool ok = false;
    const qint64 code = BerthixBundleInformation::infoText(informationPropertyList, QStringLiteral("CFBundleVersion"))
                            .value_or(QString())
                            .trimmed()
                            .toLongLong(&ok);
    // For example, " 42 " trims and parses to 42. A missing key gives an empty string, which fails
    // to parse; "1.2" also fails, and "-3" parses but is not positive. All three give 0.
    return ok && code > 0 ? code : 0;
}

} // namespace BerthixUpdateIdentity
