#pragma once

#include <QString>

#include <optional>

// The texts of a confirmation that guards logout or account deletion.
struct ModUserAccountConfirmationTexts
{
    QString title;
    QString message;
    QString confirmTitle;
    QString cancelTitle;

    bool operator==(const ModUserAccountConfirmationTexts &) const = default;
};

struct ModUserAccountLogoutConfirmationConfiguration : ModUserAccountConfirmationTexts
{
    // "Log out of <product>?", what stays on this computer, "Log Out" and "Cancel" in the current language.
    static ModUserAccountLogoutConfirmationConfiguration standard(const QString &productName,
                                                                  const QString &retainedLocalDataDescription);
    bool operator==(const ModUserAccountLogoutConfirmationConfiguration &) const = default;
};

struct ModUserAccountDeletionConfirmationConfiguration : ModUserAccountConfirmationTexts
{
    static ModUserAccountDeletionConfirmationConfiguration standard(const QString &productName,
                                                                    const QString &retainedLocalDataDescription);
    bool operator==(const ModUserAccountDeletionConfirmationConfiguration &) const = default;
};

// What the host tells the account section; built afresh on every language change.
struct ModUserAccountWindowConfiguration
{
    QString windowTitle;
    QString entitlementDescription; // the page's subtitle and the header's detail
    // None: logout runs without asking.
    std::optional<ModUserAccountLogoutConfirmationConfiguration> logoutConfirmation;
    // None: account deletion is not offered.
    std::optional<ModUserAccountDeletionConfirmationConfiguration> accountDeletionConfirmation;

    bool operator==(const ModUserAccountWindowConfiguration &) const = default;
};
