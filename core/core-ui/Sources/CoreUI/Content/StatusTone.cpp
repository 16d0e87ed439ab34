/*
 * Maps each status tone to a colour in the given atomic tokens; the result is a reference into
 * those tokens, so it lives only as long as they do.
 */
#include "StatusTone.h"

namespace QZStatusTones {

const CorvaneCoreUI::DynamicColor &color(QZStatusTone tone, const QZAtomicTokens &atom)
{
    switch (tone) {
    case QZStatusTone::neutral:
        return atom.text.secondary;
    case QZStatusTone::info:
        return atom.interaction.info;
    case QZStatusTone::success:
        return atom.interaction.success;
    case QZStatusTone::warning:
        return atom.interaction.warning;
    case QZStatusTone::destructive:
        return atom.interaction.destructive;
    }
    Q_UNREACHABLE();
}

} // namespace QZStatusTones
