#pragma once

#include <BaseDefaults/UserDefaults.h>
#include <BaseLocalization/QZLocalizationCenter.h>

#include <memory>

namespace BaseLocalizationTesting {

// A centre of its own, not the process's shared one, that supports every language, sees an English system and speaks
// `language`.
inline std::shared_ptr<QZLocalizationCenter> centerSpeaking(QZAppLanguage language)
{
    auto center = std::make_shared<QZLocalizationCenter>(
        std::make_shared<BaseDefaults::InMemoryUserDefaults>(),
        QList<QZResolvedAppLanguage>(allResolvedAppLanguages.begin(), allResolvedAppLanguages.end()),
        QStringList{QStringLiteral("en-US")});
    center->setLanguage(language);
    return center;
}

} // namespace BaseLocalizationTesting
