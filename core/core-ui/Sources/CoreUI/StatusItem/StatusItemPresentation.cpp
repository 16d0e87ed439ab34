/*
 * Only a context activation opens the secondary menu; any other reason, or none, performs the
 * primary action.
 */
#include "StatusItemPresentation.h"

QZStatusItemInteraction statusItemInteraction(std::optional<QSystemTrayIcon::ActivationReason> reason)
{
    return reason == QSystemTrayIcon::Context ? QZStatusItemInteraction::showSecondaryMenu
                                              : QZStatusItemInteraction::performPrimaryAction;
}
