#include "BerthixUpdateIdentity.h"

#include <BaseInject/QZAppEnvironment.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/PropertyListError.h>

namespace BerthixUpdateIdentity {

ModUpdateClientIdentity clientIdentity(const QZAppEnvironment &environment)
{
    return {environment.identity().productName, environment.identity().backendAppID, platform};
}

std::int64_t installedVersionCode(const QByteArray &informationPropertyList)
{
    try {
        const HostPlatform::PropertyList list = HostPlatform::PropertyListCodec::decode(informationPropertyList);
        const HostPlatform::PropertyList::Dictionary *dictionary = list.asDictionary();
        const HostPlatform::PropertyList *value =
            dictionary ? dictionary->value(QStringLiteral("CFBundleVersion")) : nullptr;
        bool ok = false;
        const qint64 code = value ? value->asText().value_or(QString()).trimmed().toLongLong(&ok) : 0;
        return ok && code > 0 ? code : 0;
    } catch (const HostPlatform::PropertyListError &) {
        return 0;
    }
}

} // namespace BerthixUpdateIdentity
