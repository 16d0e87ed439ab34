/*
 * Tests BaseLocalization::QtCatalogue, which installs Qt's own translations for a localization
 * centre's language. The translations go in at construction and are changed at every setLanguage,
 * early enough that observers added later already read the new texts. They are removed when the
 * catalogue is destroyed. When the folder it is given lacks the language's catalogue, nothing is
 * installed and the gap is reported once. Qt's texts are probed through
 * QCoreApplication::translate with two contexts Qt uses.
 */
#include <BaseLocalization/QZLocalizationCenter.h>
#include <BaseLocalization/QtCatalogue.h>
#include <BaseLogging/QZDiagnosticRecorder.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CenterSpeaking.h"

namespace {

using BaseLocalizationTesting::centerSpeaking;

using Language = QZResolvedAppLanguage;

// What Qt itself writes: the name of the Control key in a shortcut, and the file chooser's cancel button.
QString controlKey()
{
    // With no translation installed, translate returns the source text, so "Ctrl" stands for
    // English here.
    return QCoreApplication::translate("QShortcut", "Ctrl");
}

QString cancelButton()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(QtCatalogue, QtSpeaksTheCentresLanguageFromTheStartAndFollowsEveryChange)
{
    // The centre already speaks German before the catalogue exists, so the first check proves the
    // catalogue installs at construction and not only on a change.
    const std::shared_ptr<QZLocalizationCenter> center = centerSpeaking(QZAppLanguage::german);
    {
        const BaseLocalization::QtCatalogue catalogue(*center);
        EXPECT_EQ(catalogue.installedLanguage(), Language::german);
        EXPECT_EQ(controlKey(), QStringLiteral("Strg"));

        // Only German renames the Control key; the other languages keep "Ctrl", so the cancel
        // button is what tells them apart.
        const struct
        {
            QZAppLanguage chosen;
            QString control;
            QString cancel;
        } steps[] = {
            {QZAppLanguage::french, QStringLiteral("Ctrl"), QStringLiteral("Annuler")},
            {QZAppLanguage::japanese, QStringLiteral("Ctrl"), QStringLiteral("キャンセル")},
            {QZAppLanguage::simplifiedChinese, QStringLiteral("Ctrl"), QStringLiteral("取消")},
            {QZAppLanguage::traditionalChinese, QStringLiteral("Ctrl"), QStringLiteral("取消")},
            {QZAppLanguage::portugueseBrazil, QStringLiteral("Ctrl"), QStringLiteral("Cancelar")},
            {QZAppLanguage::german, QStringLiteral("Strg"), QStringLiteral("Abbrechen")},
            {QZAppLanguage::english, QStringLiteral("Ctrl"), QStringLiteral("Cancel")},
        };
        for (const auto &step : steps) {
            SCOPED_TRACE(toRaw(step.chosen).toStdString());
            center->setLanguage(step.chosen);
            // The installed language is compared with the resolved form of the chosen language.
            EXPECT_EQ(catalogue.installedLanguage(), resolvedAppLanguage(step.chosen));
            EXPECT_EQ(controlKey(), step.control);
            EXPECT_EQ(cancelButton(), step.cancel);
        }
        // Going back to German after several other languages shows a catalogue can be installed
        // again after being replaced.
        center->setLanguage(QZAppLanguage::german);
        EXPECT_EQ(cancelButton(), QStringLiteral("Abbrechen"));
    }
    // Gone with the catalogue that installed it.
    EXPECT_EQ(cancelButton(), QStringLiteral("Cancel"));
}

// Because the observer is added after the catalogue, what it reads shows that the catalogue's
// reaction to a change has already run.
TEST(QtCatalogue, ObserversOfTheCentreMadeAfterItReadQtInTheNewLanguage)
{
    const std::shared_ptr<QZLocalizationCenter> center = centerSpeaking(QZAppLanguage::english);
    const BaseLocalization::QtCatalogue catalogue(*center);
    QStringList heard;
    const std::unique_ptr<QZLocalizationObservation> observation =
        center->observe(false, [&heard](const QZLocalizationSnapshot &) { heard.append(cancelButton()); });
    center->setLanguage(QZAppLanguage::german);
    center->setLanguage(QZAppLanguage::spanish);
    EXPECT_EQ(heard, QStringList({QStringLiteral("Abbrechen"), QStringLiteral("Cancelar")}));
}

TEST(QtCatalogue, WithoutTheLanguagesCatalogueQtStaysEnglishAndTheGapIsReported)
{
    // An empty temporary folder, so no Qt catalogue can be found in it.
    const QTemporaryDir empty;
    const std::shared_ptr<QZLocalizationCenter> center = centerSpeaking(QZAppLanguage::german);
    const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scope(sink);
    // The second argument is the folder the Qt catalogues are loaded from.
    const BaseLocalization::QtCatalogue catalogue(*center, empty.path());
    EXPECT_EQ(catalogue.installedLanguage(), std::nullopt);
    EXPECT_EQ(cancelButton(), QStringLiteral("Cancel"));
    const QList<QZDiagnosticEvent> missing =
        sink->events(QStringLiteral("corvane.localization"), QStringLiteral("localization.qt_catalogue.missing"));
    ASSERT_EQ(missing.size(), 1);
    // The language is reported by its code, here "de".
    EXPECT_EQ(missing.front().fields.value(QStringLiteral("language")).toText(), QStringLiteral("de"));
}

} // namespace
