/*
 * Holds three boolean display options in one shared instance, with every setter going through
 * `set` so that `changed` fires only on a real change.
 */
#include "DisplayOptions.h"

QZDisplayOptions &QZDisplayOptions::shared()
{
    // Created on the first call and never deleted.
    static auto *const options = new QZDisplayOptions;
    return *options;
}

void QZDisplayOptions::setReduceMotion(bool on)
{
    set(&QZDisplayOptions::m_reduceMotion, on);
}

void QZDisplayOptions::setIncreaseContrast(bool on)
{
    set(&QZDisplayOptions::m_increaseContrast, on);
}

void QZDisplayOptions::setReduceTransparency(bool on)
{
    set(&QZDisplayOptions::m_reduceTransparency, on);
}

void QZDisplayOptions::set(bool QZDisplayOptions::*option, bool on)
{
    // Returns before writing or emitting, so setting the same value twice sends no `changed`
    // signal.
    if (this->*option == on)
        return;
    this->*option = on;
    Q_EMIT changed();
}
