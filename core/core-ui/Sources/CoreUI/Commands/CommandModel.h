#pragma once

#include <QFlags>
#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The identifier of one command of the host's command table; exact string equality.
class QZCommandID
{
public:
    explicit QZCommandID(QString rawValue)
        : m_rawValue(std::move(rawValue))
    {
    }
    template<std::size_t N>
    QZCommandID(const char (&literal)[N]) // NOLINT(google-explicit-constructor): made from a literal as written
        : m_rawValue(QString::fromUtf8(literal, qsizetype(N - 1)))
    {
    }

    const QString &rawValue() const { return m_rawValue; }

    bool operator==(const QZCommandID &) const = default;

private:
    QString m_rawValue;
};

inline size_t qHash(const QZCommandID &id, size_t seed = 0) noexcept
{
    return qHash(id.rawValue(), seed);
}

// The modifier keys of a shortcut, as the bits of the platform's event modifier flag word. The upper sixteen bits
// are device independent; the lower ones tell which physical key (left or right Command) was held.
enum class QZModifierFlag : unsigned {
    capsLock = 1u << 16,
    shift = 1u << 17,
    control = 1u << 18,
    option = 1u << 19,
    command = 1u << 20,
    numericPad = 1u << 21,
    help = 1u << 22,
    function = 1u << 23,
};
Q_DECLARE_FLAGS(QZModifierFlags, QZModifierFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(QZModifierFlags)

inline constexpr unsigned qzDeviceIndependentModifierFlagsMask = 0xffff0000u;

// A menu key equivalent with its modifiers. The key is kept as given, so "k" and "K" are different shortcuts.
class QZKeyboardShortcut
{
public:
    explicit QZKeyboardShortcut(QString keyEquivalent, QZModifierFlags modifiers = QZModifierFlag::command);

    const QString &keyEquivalent() const { return m_keyEquivalent; }
    // Device-independent bits only: which Command key was held never tells two shortcuts apart.
    QZModifierFlags modifiers() const { return m_modifiers; }

    // Control, Option, Shift and Command glyphs in that order, then the key upper-cased: "⌃⌥⇧⌘K"; Tab, Return, Escape
    // and Delete by their glyphs ("⎋").
    QString displayText() const;

    bool operator==(const QZKeyboardShortcut &) const = default;

private:
    QString m_keyEquivalent;
    QZModifierFlags m_modifiers;
};

inline size_t qHash(const QZKeyboardShortcut &shortcut, size_t seed = 0) noexcept
{
    return qHashMulti(seed, shortcut.keyEquivalent(), shortcut.modifiers().toInt());
}

// Only the palette reads it: an enabled destructive command's title is drawn in red.
enum class QZCommandRole { normal, destructive };

// A command's availability, asked for afresh each time it matters and never stored.
class QZCommandState
{
public:
    static QZCommandState enabled() { return QZCommandState(true, std::nullopt); }
    static QZCommandState disabled(std::optional<QString> reason) { return QZCommandState(false, std::move(reason)); }

    bool isEnabled() const { return m_isEnabled; }
    // A short explanation for the user, shown by the palette in place of the category.
    const std::optional<QString> &unavailableReason() const { return m_unavailableReason; }

    bool operator==(const QZCommandState &) const = default;

private:
    QZCommandState(bool isEnabled, std::optional<QString> reason)
        : m_isEnabled(isEnabled)
        , m_unavailableReason(std::move(reason))
    {
    }

    bool m_isEnabled;
    std::optional<QString> m_unavailableReason;
};

// `keyboard` is for callers that trigger commands from their own key handling; the kit passes it nowhere.
enum class QZCommandInvocationSource { menu, palette, keyboard };

// One command as the host registers it, made with designated initializers in field order; `keywords`, `role`
// and `state` may be left out. The closures run on the main thread; `perform` is called by the catalog only,
// after `state` answered enabled.
struct QZCommandDefinition
{
    QZCommandID id;
    QString title;
    // The palette row's second line when the state gives no reason.
    QString category;
    // Further search words for the palette; never shown.
    QStringList keywords = {};
    std::optional<QZKeyboardShortcut> shortcut;
    QZCommandRole role = QZCommandRole::normal;
    std::function<QZCommandState()> state = &QZCommandState::enabled;
    std::function<void(QZCommandInvocationSource)> perform;
};
