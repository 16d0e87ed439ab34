#pragma once

#include <QString>

#include <optional>
#include <variant>

// The validation state of a form control: normal, or an error with the message the control shows under it.
class QZInputState
{
public:
    static QZInputState normal() { return QZInputState(Normal{}); }
    static QZInputState error(QString message) { return QZInputState(Error{std::move(message)}); }

    bool isError() const { return std::holds_alternative<Error>(m_case); }
    // The message of an error, none for normal.
    std::optional<QString> errorMessage() const
    {
        if (const auto *error = std::get_if<Error>(&m_case))
            return error->message;
        return std::nullopt;
    }

    bool operator==(const QZInputState &) const = default;

private:
    struct Normal
    {
        bool operator==(const Normal &) const = default;
    };
    struct Error
    {
        QString message;
        bool operator==(const Error &) const = default;
    };

    explicit QZInputState(std::variant<Normal, Error> state)
        : m_case(std::move(state))
    {
    }

    std::variant<Normal, Error> m_case;
};
