#pragma once

#include <ModUpdateAPI/ModUpdateChecking.h>

#include <BaseLogging/QZDiagnosticRecorder.h>

#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>

class QMessageBox;
class QWidget;

// The standard update checker. The backend's app-update configuration names the newest version code and whether it
// is required; the installed version code is the application's own. This application never replaces its own files:
// the checker tells the user once per newer version that it exists, and while a newer version is required it blocks
// the application's use and says so again each time the application becomes active. Notices are window-modal over
// the window the provider answers (application-modal without one), one at a time. Main thread only.
class ModUpdateStandardController final : public ModUpdateChecking
{
public:
    // The window a notice is shown over, asked each time one is shown.
    using PresentationWindowProvider = std::function<QWidget *()>;

    ModUpdateStandardController(ModUpdateClientIdentity identity, std::int64_t installedVersionCode,
                                PresentationWindowProvider presentationWindowProvider,
                                QZDiagnosticRecorder diagnostics);
    ~ModUpdateStandardController() override;

    bool canCheckForUpdates() const override;
    bool isUsageBlocked() const override;
    void checkForUpdatesNow() override;
    void applyServerConfiguration(std::optional<ModAccountServerAppUpdateConfiguration> configuration) override;
    void applicationDidBecomeActive() override;

    // The notice on screen, if any.
    QMessageBox *notice() const;

    // Whether a backend rule asks for the update: "1", "true", "yes", "required" or "force", in any case and
    // surrounded by white space.
    static bool isRequiredRule(const QString &rule);

private:
    enum class Notice { available, required, current };

    // The newer version the backend names, if it names one.
    std::optional<std::int64_t> newerVersion() const;
    bool isShowingNotice() const;
    void show(Notice notice);
    void record(const QString &name) const;

    const ModUpdateClientIdentity m_identity;
    const std::int64_t m_installedVersionCode;
    const PresentationWindowProvider m_presentationWindowProvider;
    const QZDiagnosticRecorder m_diagnostics;
    std::optional<ModAccountServerAppUpdateConfiguration> m_configuration;
    // The newest version the user was told about, so that every account refresh does not tell it again.
    std::optional<std::int64_t> m_announcedVersion;
    QPointer<QMessageBox> m_notice;
};
