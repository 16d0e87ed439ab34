// The kit's form controls in their normal, focused, error and disabled states.

#include <QLineEdit>

#include <CoreUI/Components/EditableTextArea.h>
#include <CoreUI/Components/OneTimeCodeInputView.h>
#include <CoreUI/Components/SearchInputView.h>
#include <CoreUI/Components/SegmentedControl.h>
#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

#include "ScenePage.h"

using CoreUIScenes::ScenePage;

namespace {

const QZInputState tooShort = QZInputState::error(QStringLiteral("Use at least 8 characters."));

std::unique_ptr<QWidget> textInputs()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Text input"));
    page->addWidget(new QZTextInputView(QStringLiteral("Name"), QStringLiteral("Ada Lovelace"), std::nullopt,
                                        QZTextInputKind::plain, QStringLiteral("As it appears on your profile.")));
    auto *focused = new QZTextInputView(QStringLiteral("E-mail"), QString(), QStringLiteral("you@example.com"),
                                        QZTextInputKind::plain, std::nullopt);
    page->addWidget(focused);
    page->addWidget(new QZTextInputView(QStringLiteral("Password"), QStringLiteral("short"), std::nullopt,
                                        QZTextInputKind::secure, std::nullopt, tooShort));
    auto *revealed = new QZTextInputView(QStringLiteral("Revealed password"), QStringLiteral("correct horse"),
                                         std::nullopt, QZTextInputKind::secure, std::nullopt);
    revealed->toggleSecureTextVisibility();
    page->addWidget(revealed);
    page->addWidget(new QZTextInputView(QStringLiteral("Disabled"), QStringLiteral("Read only"), std::nullopt,
                                        QZTextInputKind::secure, QStringLiteral("Not editable now."),
                                        QZInputState::normal(), false));
    page->addWidget(new QZTextInputView(QStringLiteral("Transparent chrome"), QString(), QStringLiteral("Search"),
                                        QZTextInputKind::plain, std::nullopt, QZInputState::normal(), true,
                                        QZControlChromeStyle::transparent));
    focused->preferredFirstResponder()->setFocus();
    return page;
}

std::unique_ptr<QWidget> segmentedSelectors()
{
    const QList<QZSelectionOption> options{{QStringLiteral("system"), QStringLiteral("System")},
                                           {QStringLiteral("light"), QStringLiteral("Light")},
                                           {QStringLiteral("dark"), QStringLiteral("Dark")}};
    auto page = std::make_unique<ScenePage>(QStringLiteral("Segmented selector"));
    page->addWidget(new QZSegmentedSelector(QStringLiteral("Appearance"), options, QStringLiteral("light"),
                                            QStringLiteral("Applies to every window.")));
    auto *focused = new QZSegmentedSelector(QStringLiteral("Focused"), options, std::nullopt, std::nullopt);
    page->addWidget(focused);
    page->addWidget(new QZSegmentedSelector(QStringLiteral("Nothing selected"), options, QStringLiteral("none"),
                                            std::nullopt, QZInputState::error(QStringLiteral("Choose one."))));
    page->addWidget(new QZSegmentedSelector(QStringLiteral("Disabled"), options, QStringLiteral("dark"), std::nullopt,
                                            QZInputState::normal(), false));
    focused->preferredFirstResponder()->setFocus();
    return page;
}

std::unique_ptr<QWidget> searchInputs()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Search input"));
    page->addWidget(new QZSearchInputView(QStringLiteral("Applications"), QStringLiteral("Safari"),
                                          QStringLiteral("Search"), QStringLiteral("Filters the list below.")));
    auto *focused = new QZSearchInputView(QStringLiteral("Focused"), QString(), QStringLiteral("Search"), std::nullopt);
    page->addWidget(focused);
    page->addWidget(new QZSearchInputView(QStringLiteral("Error"), QStringLiteral("???"), QStringLiteral("Search"),
                                          std::nullopt, QZInputState::error(QStringLiteral("Nothing matches."))));
    page->addWidget(new QZSearchInputView(QStringLiteral("Disabled"), QString(), QStringLiteral("Search"), std::nullopt,
                                          QZInputState::normal(), false));
    focused->preferredFirstResponder()->setFocus();
    return page;
}

std::unique_ptr<QWidget> textAreas()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Text area"));
    page->addWidget(new QZEditableTextArea(QStringLiteral("Message"),
                                           QStringLiteral("The Dock forgets my folders after a restart.\nIt "
                                                          "started with the last update."),
                                           std::nullopt, QStringLiteral("Describe what happened.")));
    auto *focused = new QZEditableTextArea(QStringLiteral("Focused"), QString(),
                                           QStringLiteral("Write your message here"), std::nullopt);
    page->addWidget(focused);
    page->addWidget(new QZEditableTextArea(QStringLiteral("Error"), QString(), QStringLiteral("Required"), std::nullopt,
                                           QZInputState::error(QStringLiteral("Enter a message."))));
    page->addWidget(new QZEditableTextArea(QStringLiteral("Disabled"), QStringLiteral("Sent on 12 December."),
                                           std::nullopt, std::nullopt, QZInputState::normal(), false));
    focused->preferredFirstResponder()->setFocus();
    return page;
}

std::unique_ptr<QWidget> oneTimeCodes()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("One-time code"));
    page->addWidget(new QZOneTimeCodeInputView(QStringLiteral("Verification code"), QStringLiteral("1234"), 6,
                                               QZCodeCharacterPolicy::asciiDigits, std::nullopt,
                                               QStringLiteral("Sent to you@example.com.")));
    auto *focused =
        new QZOneTimeCodeInputView(QStringLiteral("Focused"), QStringLiteral("AB"), 6,
                                   QZCodeCharacterPolicy::asciiUppercaseLetters, std::nullopt, std::nullopt);
    page->addWidget(focused);
    page->addWidget(new QZOneTimeCodeInputView(QStringLiteral("Error"), QStringLiteral("000000"), 6,
                                               QZCodeCharacterPolicy::asciiDigits, std::nullopt, std::nullopt,
                                               QZInputState::error(QStringLiteral("That code has expired."))));
    page->addWidget(new QZOneTimeCodeInputView(QStringLiteral("Disabled"), QStringLiteral("42"), 6,
                                               QZCodeCharacterPolicy::asciiDigits, std::nullopt, std::nullopt,
                                               QZInputState::normal(), false));
    focused->preferredFirstResponder()->setFocus();
    return page;
}

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("text-input"), textInputs},
    {QStringLiteral("segmented-selector"), segmentedSelectors},
    {QStringLiteral("search-input"), searchInputs},
    {QStringLiteral("text-area"), textAreas},
    {QStringLiteral("one-time-code"), oneTimeCodes},
}};

} // namespace
