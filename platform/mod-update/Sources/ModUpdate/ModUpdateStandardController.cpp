/*
 * Decides when to show an update notice as a Qt message box, from the installed version code and
 * the last server configuration. A newer version is offered when the configuration's versionCode
 * exceeds the installed one, and its rule text can mark it required. applyServerConfiguration
 * announces each newly offered version once, and applicationDidBecomeActive shows a required
 * notice again. checkForUpdatesNow shows whichever of the three notices fits. Only one box is
 * tracked, and requests and configurations are recorded as diagnostic events.
 */
#include "ModUpdateStandardController.h"

#include "ModUpdateL10n.h"

#include <QMessageBox>

using Key = ModUpdateL10n::Key;

ModUpdateStandardController::ModUpdateStandardController(ModUpdateClientIdentity identity,
                                                         std::int64_t installedVersionCode,
                                                         PresentationWindowProvider presentationWindowProvider,
                                                         QZDiagnosticRecorder diagnostics)
    : m_identity(std::move(identity))
    , m_installedVersionCode(installedVersionCode)
    , m_presentationWindowProvider(std::move(presentationWindowProvider))
    , m_diagnostics(std::move(diagnostics))
{
}

// Deletes the tracked box if one remains, even while it is still open.
ModUpdateStandardController::~ModUpdateStandardController()
{
    delete m_notice.data();
}

bool ModUpdateStandardController::canCheckForUpdates() const
{
    return !isShowingNotice();
}

bool ModUpdateStandardController::isUsageBlocked() const
{
    // A required rule counts only for a newer version: the rule "force" with a versionCode equal
    // to the installed code does not block.
    return newerVersion() && isRequiredRule(m_configuration->rule);
}

void ModUpdateStandardController::checkForUpdatesNow()
{
    // Recorded before the guard, so requests ignored while a notice is visible are logged too.
    record(QStringLiteral("check.requested"));
    if (!canCheckForUpdates())
        return;
    // required is tested first because a required version is also a newer one.
    if (isUsageBlocked())
        show(Notice::required);
    else if (newerVersion())
        show(Notice::available);
    else
        show(Notice::current);
}

void ModUpdateStandardController::applyServerConfiguration(
    std::optional<ModAccountServerAppUpdateConfiguration> configuration)
{
    // An empty configuration clears any offer, which also ends a usage block.
    m_configuration = std::move(configuration);
    record(QStringLiteral("configuration.received"));
    const std::optional<std::int64_t> version = newerVersion();
    // Each offered version is announced once: receiving 42 twice returns early the second time,
    // and a later 43 is announced. The version is marked as announced even when a visible notice
    // stops the box below from being shown.
    if (!version || m_announcedVersion == version)
        return;
    m_announcedVersion = version;
    if (isShowingNotice())
        return;
    show(isUsageBlocked() ? Notice::required : Notice::available);
}

void ModUpdateStandardController::applicationDidBecomeActive()
{
    // Runs on every activation, so a user who closes the required box sees it again the next time
    // the application becomes active.
    if (isUsageBlocked() && !isShowingNotice())
        show(Notice::required);
}

bool ModUpdateStandardController::isRequiredRule(const QString &rule)
{
    static const QStringList requiring = {QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("yes"),
                                          QStringLiteral("required"), QStringLiteral("force")};
    // The rule is trimmed and compared case-insensitively, so " Force " requires an update while
    // "0" or an empty rule does not.
    return requiring.contains(rule.trimmed(), Qt::CaseInsensitive);
}

QMessageBox *ModUpdateStandardController::notice() const
{
    return isShowingNotice() ? m_notice.data() : nullptr;
}

bool ModUpdateStandardController::isShowingNotice() const
{
    // A closed notice lingers until the event loop deletes it.
    return m_notice && m_notice->isVisible();
}

std::optional<std::int64_t> ModUpdateStandardController::newerVersion() const
{
    // With installed code 40, an offer of 40 gives std::nullopt and an offer of 41 gives 41.
    if (!m_configuration || m_configuration->versionCode <= m_installedVersionCode)
        return std::nullopt;
    return m_configuration->versionCode;
}

void ModUpdateStandardController::show(Notice notice)
{
    const QString product = m_identity.productName;
    // Only the current notice has no newer version, and its body is resolved without arguments.
    const qint64 version = newerVersion().value_or(m_installedVersionCode);
    QString title;
    QString body;
    switch (notice) {
    case Notice::available:
        title = ModUpdateL10n::format(Key::availableTitle, {product});
        body = ModUpdateL10n::format(Key::availableBody, {version, product});
        break;
    case Notice::required:
        title = ModUpdateL10n::format(Key::requiredTitle, {product});
        body = ModUpdateL10n::format(Key::requiredBody, {version, product});
        break;
    case Notice::current:
        title = ModUpdateL10n::format(Key::currentTitle, {product});
        body = ModUpdateL10n::resolve(Key::currentBody);
        break;
    }
    QWidget *window = m_presentationWindowProvider ? m_presentationWindowProvider() : nullptr;
    auto *box = new QMessageBox(notice == Notice::required ? QMessageBox::Warning : QMessageBox::Information, title,
                                body, QMessageBox::Ok, window);
    box->setObjectName(notice == Notice::required    ? QStringLiteral("ModUpdate.required")
                       : notice == Notice::available ? QStringLiteral("ModUpdate.available")
                                                     : QStringLiteral("ModUpdate.current"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // When the provider gives no window, the box blocks the whole application instead of one
    // window.
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // Every caller shows a box only when none is visible, so any box replaced here is already
    // closed.
    m_notice = box;
    // open() returns at once instead of running a nested loop as exec() would, so the caller
    // continues while the box is shown.
    box->open();
}

void ModUpdateStandardController::record(const QString &name) const
{
    QZDiagnosticEvent event;
    event.category = QStringLiteral("mod.update");
    event.name = name;
    event.fields.insert(QStringLiteral("platform"), QZDiagnosticFieldValue::text(m_identity.platform));
    event.fields.insert(QStringLiteral("installed_version"), QZDiagnosticFieldValue::integer(m_installedVersionCode));
    // offered_version and required are added only when a configuration is present.
    if (m_configuration) {
        event.fields.insert(QStringLiteral("offered_version"),
                            QZDiagnosticFieldValue::integer(m_configuration->versionCode));
        event.fields.insert(QStringLiteral("required"),
                            QZDiagnosticFieldValue::boolean(isRequiredRule(m_configuration->rule)));
    }
    m_diagnostics.record(event);
}
