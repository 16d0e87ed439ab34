#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <variant>

// A user-facing message as a value, never as finished text: the product UI resolves it when it shows it.
// Statuses are only compared; they are never hashed, ordered or persisted.
class BerthixStatus
{
public:
    // A key of the product layer's localization table and the values put into its text, in order.
    struct Localized
    {
        QString key;
        QStringList arguments;
    };
    // A keyed text whose one value is the text of the nested status. The nested status is immutable and may
    // be shared by several statuses.
    struct LocalizedStatus
    {
        QString key;
        std::shared_ptr<const BerthixStatus> status;
    };
    // A text shown verbatim, without lookup.
    struct External
    {
        QString text;
    };
    // No message; renders as the empty text.
    struct None
    {
    };
    using Case = std::variant<Localized, LocalizedStatus, External, None>;

    // The empty message.
    BerthixStatus() = default;

    static BerthixStatus localized(QString key, QStringList arguments = {});
    static BerthixStatus localizedStatus(QString key, BerthixStatus status);
    static BerthixStatus external(QString text);
    static BerthixStatus none();

    const Case &value() const { return m_case; }

    // Texts compare canonically; chains of nested statuses compare level by level, to any depth.
    bool operator==(const BerthixStatus &other) const;

private:
    explicit BerthixStatus(Case value)
        : m_case(std::move(value))
    {
    }

    Case m_case = None{};
};
