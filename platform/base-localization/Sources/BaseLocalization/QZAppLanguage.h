#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// A language the application speaks.
enum class QZResolvedAppLanguage {
    english,
    japanese,
    german,
    french,
    simplifiedChinese,
    korean,
    spanish,
    traditionalChinese,
    portugueseBrazil,
    italian,
};
inline constexpr std::array<QZResolvedAppLanguage, 10> allResolvedAppLanguages{
    QZResolvedAppLanguage::english, QZResolvedAppLanguage::japanese,           QZResolvedAppLanguage::german,
    QZResolvedAppLanguage::french,  QZResolvedAppLanguage::simplifiedChinese,  QZResolvedAppLanguage::korean,
    QZResolvedAppLanguage::spanish, QZResolvedAppLanguage::traditionalChinese, QZResolvedAppLanguage::portugueseBrazil,
    QZResolvedAppLanguage::italian};

// The language code ("en", "zh-Hans", "pt-BR"), which also names the language's table folder.
QString toRaw(QZResolvedAppLanguage language);
// Exact, case-sensitive codes only.
std::optional<QZResolvedAppLanguage> resolvedAppLanguageFromRaw(const QString &raw);
// The locale whose identifier is the language's code: the one texts of that language are formatted in.
QLocale locale(QZResolvedAppLanguage language);

// The user's choice: follow the system's languages, or one language of the application.
enum class QZAppLanguage {
    system,
    english,
    japanese,
    german,
    french,
    simplifiedChinese,
    korean,
    spanish,
    traditionalChinese,
    portugueseBrazil,
    italian,
};

// "system", or the code of the chosen language.
QString toRaw(QZAppLanguage language);
// Exact, case-sensitive raw values only.
std::optional<QZAppLanguage> appLanguageFromRaw(const QString &raw);
QZAppLanguage appLanguage(QZResolvedAppLanguage language);
// The chosen language itself, or none for `system`.
std::optional<QZResolvedAppLanguage> resolvedAppLanguage(QZAppLanguage language);

namespace BaseLocalization {

// The first of the system's preferred languages (BCP 47 tags, best first) that the application supports, by
// language and, where it tells two of them apart, by script (Chinese) or region (Portuguese of Brazil only).
// None when no preferred language is supported.
std::optional<QZResolvedAppLanguage> bestMatch(const QStringList &preferredLanguages,
                                               const QList<QZResolvedAppLanguage> &supportedLanguages);

} // namespace BaseLocalization
