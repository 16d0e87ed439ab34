#pragma once

#include <optional>

#include <CoreUI/Design/DynamicColor.h>

// Every colour of the kit, in seven groups. A changed set is made by building a new value.
struct QZColorTokens
{
    using Color = CorvaneCoreUI::DynamicColor;

    struct Background
    {
        Color primary;
        Color elevated;
        Color recessed;
        Color subtle;
        bool operator==(const Background &) const = default;
    };

    struct Content
    {
        Color primary;
        Color secondary;
        Color tertiary;
        bool operator==(const Content &) const = default;
    };

    struct Border
    {
        Color separator;
        bool operator==(const Border &) const = default;
    };

    // The action colours fall back along a chain: primary action to the accent, hover to the primary action,
    // pressed to the hover colour.
    struct Interaction
    {
        Interaction(Color accent, std::optional<Color> primaryAction, std::optional<Color> primaryActionHover,
                    std::optional<Color> primaryActionPressed, std::optional<Color> onPrimaryAction = std::nullopt);

        Color accent;
        Color primaryAction;
        Color primaryActionHover;
        Color primaryActionPressed;
        Color onPrimaryAction;
        bool operator==(const Interaction &) const = default;
    };

    struct Selection
    {
        Color background;
        Color onBackground;
        Color surface;
        Color border;
        Color indicator;
        bool operator==(const Selection &) const = default;
    };

    struct Status
    {
        Color info;
        Color success;
        Color warning;
        Color destructive;
        bool operator==(const Status &) const = default;
    };

    struct Overlay
    {
        Color dimming;
        bool operator==(const Overlay &) const = default;
    };

    Background background;
    Content content;
    Border border;
    Interaction interaction;
    Selection selection;
    Status status;
    Overlay overlay;

    bool operator==(const QZColorTokens &) const = default;

    // The kit's default colours, built anew on every read.
    static QZColorTokens system();

    // A colour that is `light` under the light appearance and `dark` under the dark one.
    static Color adaptive(const Color &light, const Color &dark);

    QZColorTokens replacing(const Interaction &newInteraction) const;
};
