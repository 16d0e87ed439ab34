#pragma once

#include <BaseLocalization/LocalizedFormat.h>

#include <QtCore/QList>
#include <QtCore/QString>

#include <cstdint>

// The about page's texts, from the about library's own "Localizable" table in the application's language at each
// lookup; the key itself where the table has none.
namespace ModAboutL10n {

enum class Key : std::uint8_t {
    pageTitle,
    introduction,
    legalInformation,
    openDocument,
    privacyPolicy,
    privacyPolicyDetail,
    userAgreement,
    userAgreementDetail,
    legalUnavailable,
    versionAndBuild,
    versionOnly,
    buildOnly,
    versionUnavailable,
};

QString rawValue(Key key);
QString resolve(Key key);
QString format(Key key, const QList<BaseLocalization::FormatArgument> &arguments);

} // namespace ModAboutL10n
