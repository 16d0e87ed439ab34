#pragma once

#include <QtWidgets/QAbstractButton>

#include <CoreUI/Presentation/ActionPopover.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/Keyboard.h>

#include <BerthixUI/ProfileSidebar/ProfileSidebarCellView.h>

#include <gtest/gtest.h>

namespace BerthixUITesting {

// A card's "…" clicked, then, once its popover shows it, the action row named `action` ("Berthix.ProfileItem.Rename",
// "Berthix.ProfileItem.Delete"), as a person chooses one.
inline void chooseCardAction(BerthixProfileSidebarCellView *card, const QString &action)
{
    BerthixKeyboard::clickAt(card->actionButton());
    QAbstractButton *row = nullptr;
    ASSERT_TRUE(BerthixTesting::runUntil([&] {
        if (!card->actionPopover()->isShown())
            return false;
        for (QAbstractButton *button : card->actionPopover()->actionButtons())
            if (button->objectName() == action)
                row = button;
        return row && row->isVisible();
    })) << "the card's actions show a row "
        << action.toStdString();
    BerthixKeyboard::clickAt(row);
}

} // namespace BerthixUITesting
