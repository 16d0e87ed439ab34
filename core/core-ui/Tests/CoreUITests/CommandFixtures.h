#pragma once

#include <CoreUI/Commands/CommandModel.h>
#include <CoreUI/SystemBeep.h>

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace CoreUITests {

// Texts as standard strings, so that a failed comparison prints them readably.
using Story = std::vector<std::string>;

inline Story story(const QStringList &texts)
{
    Story story;
    for (const QString &text : texts)
        story.push_back(text.toStdString());
    return story;
}

inline QString sourceName(QZCommandInvocationSource source)
{
    switch (source) {
    case QZCommandInvocationSource::menu:
        return QStringLiteral("menu");
    case QZCommandInvocationSource::palette:
        return QStringLiteral("palette");
    case QZCommandInvocationSource::keyboard:
        return QStringLiteral("keyboard");
    }
    return {};
}

// Every state question, performed command and beep in one sequence, so tests compare the whole story.
class CommandLog
{
public:
    CommandLog()
        : m_beep([entries = m_entries] { entries->append(QStringLiteral("beep")); })
    {
    }

    QStringList entries() const { return *m_entries; }
    Story story() const { return CoreUITests::story(*m_entries); }
    void append(const QString &entry) const { m_entries->append(entry); }
    void clear() const { m_entries->clear(); }

    // A command whose state is read from `*enabled` and whose state questions and performs are logged.
    QZCommandDefinition command(const QString &id, std::shared_ptr<bool> enabled = std::make_shared<bool>(true),
                                std::optional<QZKeyboardShortcut> shortcut = std::nullopt) const
    {
        auto entries = m_entries;
        return QZCommandDefinition{
            .id = QZCommandID(id),
            .title = QStringLiteral("Title of ") + id,
            .category = QStringLiteral("Category"),
            .shortcut = std::move(shortcut),
            .state =
                [entries, id, enabled] {
                    entries->append(QStringLiteral("state ") + id);
                    return *enabled ? QZCommandState::enabled()
                                    : QZCommandState::disabled(QStringLiteral("Reason of ") + id);
                },
            .perform =
                [entries, id](QZCommandInvocationSource source) {
                    entries->append(QStringLiteral("perform ") + id + u' ' + sourceName(source));
                },
        };
    }

private:
    std::shared_ptr<QStringList> m_entries = std::make_shared<QStringList>();
    CorvaneCoreUI::ScopedBeepHook m_beep;
};

} // namespace CoreUITests
