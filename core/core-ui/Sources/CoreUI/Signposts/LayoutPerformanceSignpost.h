#pragma once

#include <QtGlobal>

#include <cstddef>
#include <optional>

class QLoggingCategory;

// Marks layout passes as named intervals, so their durations can be read from the diagnostic log. The intervals
// go to the logging category "<application id>.continuous-layout" (the application id is the desktop file name,
// "Corvane" without one), which is off unless a logging rule enables its debug messages: then `begin` returns
// nothing at the cost of one check. Callable from any thread.
class QZLayoutPerformanceSignpost
{
public:
    class Interval
    {
    public:
        const char *name() const { return m_name; }
        // Tells concurrent intervals of one name apart.
        quint64 identifier() const { return m_identifier; }

    private:
        friend class QZLayoutPerformanceSignpost;
        Interval(const char *name, quint64 identifier)
            : m_name(name)
            , m_identifier(identifier)
        {
        }
        const char *m_name;
        quint64 m_identifier;
    };

    QZLayoutPerformanceSignpost() = delete;

    // Names are literals only, never built at run time.
    template<std::size_t N>
    static std::optional<Interval> begin(const char (&name)[N])
    {
        return beginNamed(name);
    }
    static void end(const std::optional<Interval> &interval);

    static const QLoggingCategory &category();

private:
    static std::optional<Interval> beginNamed(const char *name);
};
