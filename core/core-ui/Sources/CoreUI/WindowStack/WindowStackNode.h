#pragma once

#include <QHashFunctions>
#include <QString>

#include <functional>

// Identifies a window in a window stack. Owners keep the identifiers of their windows; the stack gives them no
// meaning and compares them by their exact string. An empty identifier stops the program.
class QZWindowStackNodeID
{
public:
    explicit QZWindowStackNodeID(QString rawValue);
    // For identifiers written in code: QZWindowStackNodeID("berthix.main").
    explicit QZWindowStackNodeID(const char *rawValue);

    const QString &rawValue() const { return m_rawValue; }
    bool operator==(const QZWindowStackNodeID &) const = default;

private:
    QString m_rawValue;
};

inline size_t qHash(const QZWindowStackNodeID &id, size_t seed = 0)
{
    return qHash(id.rawValue(), seed);
}

template<>
struct std::hash<QZWindowStackNodeID>
{
    size_t operator()(const QZWindowStackNodeID &id) const { return qHash(id); }
};

// Why windows leave the presented branch. It only travels to the leave guards of the leaving windows.
enum class QZWindowStackDismissReason {
    closeButton, // the user closed a window
    returnToParent, // the windows above a node go so that the user returns to it
    branchReplacement, // another node is presented
    programmatic, // any other reason of code
};
