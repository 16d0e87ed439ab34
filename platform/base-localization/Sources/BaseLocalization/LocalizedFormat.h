#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <concepts>
#include <variant>

namespace BaseLocalization {

// One argument of a localized format: a text or a number.
class FormatArgument
{
public:
    FormatArgument(QString text)
        : m_value(std::move(text))
    {
    }
    template<std::integral Integer>
    FormatArgument(Integer value)
        : m_value(qint64(value))
    {
    }
    template<std::floating_point Real>
    FormatArgument(Real value)
        : m_value(double(value))
    {
    }

    const std::variant<QString, qint64, double> &value() const { return m_value; }

private:
    std::variant<QString, qint64, double> m_value;
};

// Fills a printf-style format of a localized table ("%@", "%d", "%ld", "%.1f", "%2$@", "%%") with the arguments in
// one pass: a substituted text is never read for placeholders again. Numbers are written in `locale`, without
// group separators. A placeholder without an argument stays as written and arguments without a placeholder are
// left out; either mismatch is recorded as a diagnostic, never a crash. A "%" that starts no placeholder is kept.
QString format(const QString &templateText, const QList<FormatArgument> &arguments, const QLocale &locale);

// A date and time in `locale`'s short form. Some locales' patterns (Traditional Chinese among them) name the day
// period with "B", which this Qt writes as a literal letter beside a 24-hour clock; it is read as the AM/PM marker.
QString shortDateTime(const QDateTime &moment, const QLocale &locale);

} // namespace BaseLocalization
