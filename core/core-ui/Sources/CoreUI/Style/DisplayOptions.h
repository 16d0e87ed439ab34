#pragma once

#include <QObject>

// The accessibility display options the kit's views honour. They start off; the desktop's settings portal sets what it
// states (QZDesktopDisplayOptions, with the application's appearance) and a test may set them too; `changed` tells
// views to restyle. Main thread only.
class QZDisplayOptions final : public QObject
{
    Q_OBJECT

public:
    // The process-wide options, made on first use.
    static QZDisplayOptions &shared();

    bool reduceMotion() const { return m_reduceMotion; }
    bool increaseContrast() const { return m_increaseContrast; }
    bool reduceTransparency() const { return m_reduceTransparency; }

    // Each setter tells of a change only when the value differs.
    void setReduceMotion(bool on);
    void setIncreaseContrast(bool on);
    void setReduceTransparency(bool on);

Q_SIGNALS:
    void changed();

private:
    QZDisplayOptions() = default;
    void set(bool QZDisplayOptions::*option, bool on);

    bool m_reduceMotion = false;
    bool m_increaseContrast = false;
    bool m_reduceTransparency = false;
};
