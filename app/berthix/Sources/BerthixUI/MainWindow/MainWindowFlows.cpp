// What the main window does when asked to act: commands, buttons, the Escape key, the close rule, and the sheets of
// profile management, unsaved changes and custom icons.

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>
#include <QtGui/QScreen>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/SearchInputView.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Presentation/AsyncDialog.h>
#include <CoreUI/Presentation/AsyncTextPrompt.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <CoreUI/SystemBeep.h>
#include <CoreUI/WindowStack/WindowSystem.h>

#include <PlatformAsync/TaskHandle.h>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixUI/Localization/BerthixL10n.h>
#include <BerthixUI/Localization/DomainPresentation.h>

#include "FileChooser.h"
#include "MainWindowController.h"
#include "MainWindowLayoutPolicy.h"

namespace {

using BerthixL10n::Key;
using Self = QPointer<BerthixMainWindowController>;

using BerthixL10n::text;

// Starts the flow on the next event-loop turn; its errors are recorded by the task handle.
template<typename Flow>
void start(Flow flow)
{
    // The stop token is not consulted, so a flow runs until it ends on its own; each flow is
    // copied into the task and called once to get the coroutine to run.
    PlatformAsync::spawn([flow = std::move(flow)](std::stop_token) { return flow(); });
}

QCoro::Task<void> presentIgnoringAnswer(QPointer<QWidget> window, QZAsyncDialogContent content)
{
    // When the host window is gone before the task runs, no sheet is shown and the task simply
    // ends.
    if (!window)
        co_return;
    // Whatever action ends the sheet, the answer is dropped; the await only keeps the task alive
    // until the sheet closes.
    QCoro::Task<std::optional<QString>> question = QZAsyncDialog::present(std::move(content), window);
    co_await std::move(question);
}

QCoro::Task<BerthixUnsavedChangesResolution> askResolution(QPointer<QWidget> window, QZAsyncDialogContent content)
{
    // Without a window there is nobody to ask, so the safe answer is to keep editing and lose
    // nothing.
    if (!window)
        co_return BerthixUnsavedChangesResolution::returnToEditing;
    QCoro::Task<std::optional<QString>> question = QZAsyncDialog::present(std::move(content), window);
    const std::optional<QString> answer = co_await std::move(question);
    // The identifiers compared here are the action identifiers built in `resolveUnsavedChanges`;
    // "return", any other identifier, or a sheet that ends with no answer (none) all fall through
    // to keep editing.
    if (answer == QStringLiteral("save"))
        co_return BerthixUnsavedChangesResolution::save;
    if (answer == QStringLiteral("discard"))
        co_return BerthixUnsavedChangesResolution::discard;
    co_return BerthixUnsavedChangesResolution::returnToEditing;
}

// Image files Qt can read, and icon files.
QStringList iconNameFilters()
{
    // The icon file pattern comes first; each format the image reader reports, such as "png",
    // becomes "*.png", and duplicates are dropped in case the reader reports the icon format too.
    QStringList patterns{QStringLiteral("*.icns")};
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    patterns.removeDuplicates();
    // One filter of the form "label (*.icns *.png …)", the syntax Qt file dialogs read as a name
    // followed by space-separated patterns.
    return {QStringLiteral("%1 (%2)").arg(text(Key::mainChooseIcon), patterns.join(QLatin1Char(' ')))};
}

} // namespace

// The status is recorded before the sheet task starts, so a snapshot carrying the same status,
// drawn while or after the sheet appears, is not told a second time.
void BerthixMainWindowController::showError(const BerthixStatus &status)
{
    // The same status told next is this sheet's event: no second message for it.
    m_statusInSheet = status;
    // Held weakly: the sheet is presented on a later turn, by which time the window may be gone.
    const QPointer<QWidget> host(window());
    QZAsyncDialogContent content{text(Key::coordinatorActionFailed),
                                 BerthixUI::localizedText(status),
                                 QZAsyncDialogStyle::critical,
                                 {{QStringLiteral("okay"), text(Key::commonOkay)}}};
    // Both the host and the content are captured by value, because the caller's locals are gone by
    // the time the task runs.
    start([host, content] { return presentIgnoringAnswer(host, content); });
}

void BerthixMainWindowController::showMessage(const QString &title, const QString &message)
{
    const QPointer<QWidget> host(window());
    QZAsyncDialogContent content{
        title, message, QZAsyncDialogStyle::informational, {{QStringLiteral("okay"), text(Key::commonOkay)}}};
    start([host, content] { return presentIgnoringAnswer(host, content); });
}

void BerthixMainWindowController::dismissMessage(const QString &title)
{
    // The presenter may be absent or idle; only a sheet whose title matches exactly is dismissed,
    // so other sheets stay.
    QZModalPresenter *presenter = QZModalPresenter::attached(window());
    if (presenter && presenter->activeConfiguration() && presenter->activeConfiguration()->title == title)
        presenter->dismiss();
}

void BerthixMainWindowController::showToast(const QString &message, QZToastPriority priority)
{
    if (m_toastPresenter)
        m_toastPresenter->show({message, priority});
}

void BerthixMainWindowController::showRestorationProgress(const BerthixRestorationProgressPresentation &presentation)
{
    // The presentation rule is consulted only when no restoration window exists yet; once one is
    // open, every later progress updates it whatever the application or window state.
    if (!m_restorationController) {
        const bool isActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
        if (!BerthixRestorationProgressPresentationPolicy::shouldPresent(isActive, window()->isVisible()))
            return;
        m_restorationController = std::make_unique<BerthixRestorationProgressWindowController>(window());
    }
    m_restorationController->show(presentation);
}

void BerthixMainWindowController::showRestorationFailure(const BerthixStatus &status, const BerthixStatus &retryStatus,
                                                         std::function<void()> onRetry, std::function<void()> onReturn)
{
    // A failure opens the restoration window even when progress never did, skipping the
    // presentation rule.
    if (!m_restorationController)
        m_restorationController = std::make_unique<BerthixRestorationProgressWindowController>(window());
    const Self self(this);
    // The return action is wrapped so the restoration window is dropped before the caller's own
    // return action runs; the weak pointer covers the controller being destroyed while the failure
    // is shown.
    m_restorationController->showFailure(status, retryStatus, std::move(onRetry), [self, onReturn] {
        if (self)
            self->dropRestorationController();
        if (onReturn)
            onReturn();
    });
}

void BerthixMainWindowController::showRestorationFailure(const BerthixStatus &status, std::function<void()> onRetry,
                                                         std::function<void()> onReturn)
{
    // The retry action takes its title from the localized retry status.
    showRestorationFailure(status, BerthixUI::localized(Key::restorationRetry), std::move(onRetry),
                           std::move(onReturn));
}

void BerthixMainWindowController::dismissRestorationProgress()
{
    dropRestorationController();
}

void BerthixMainWindowController::dropRestorationController()
{
    if (!m_restorationController)
        return;
    // The restoration window is finished at once, while its deletion waits for the event loop.
    m_restorationController->finish();
    // It may be in the middle of its own return action: it goes once that is over.
    m_restorationController.release()->deleteLater();
}

void BerthixMainWindowController::prepareForStackPresentation()
{
    // The flag is set before any screen is found, so a first attempt that finds no screen is not
    // retried and the window keeps the position it had.
    if (m_hasPresentedWindow)
        return;
    m_hasPresentedWindow = true;
    // The primary screen, when there is one, is offered as the fallback for choosing a screen from
    // the pointer position.
    const std::optional<QScreen *> primary =
        QGuiApplication::primaryScreen() ? std::optional<QScreen *>(QGuiApplication::primaryScreen()) : std::nullopt;
    // The screen is chosen from the pointer position and each screen's full geometry, while the
    // window is placed within the chosen screen's available geometry.
    const std::optional<QScreen *> screen = QZWindowLayoutMetrics::preferredScreen<QScreen *>(
        QCursor::pos(), QGuiApplication::screens(), [](QScreen *const &each) { return QRectF(each->geometry()); },
        primary);
    if (screen)
        BerthixMainWindowLayoutPolicy::windowMetrics().applyInitialPresentation(
            window(), QRectF((*screen)->availableGeometry()), CorvaneCoreUI::WindowSystem::qt());
}

void BerthixMainWindowController::createProfileCommand()
{
    startCreateProfile();
}

void BerthixMainWindowController::deleteProfileCommand()
{
    startDeleteProfile(std::nullopt);
}

void BerthixMainWindowController::renameProfileCommand()
{
    // Renaming is refused while the layout is being edited; the flow checks this again because the
    // state can change before it runs.
    if (!m_lastIsEditingLayout)
        startRenameProfile(std::nullopt);
}

void BerthixMainWindowController::toggleEditingCommand()
{
    toggleEditMode();
}

void BerthixMainWindowController::cancelEditingCommand()
{
    // Cancelling goes through the Escape rule, so with the search field focused it first clears
    // the search rather than leaving editing.
    handleEscapeKey();
}

void BerthixMainWindowController::focusSearchCommand()
{
    QLineEdit *field = m_searchField->searchField();
    QWidget *responder = window()->focusWidget();
    // The widget focused before the search is remembered only when it is not the field itself, so
    // pressing the command twice keeps the first one for Escape to return to.
    if (responder && responder != field)
        m_responderBeforeSearch = responder;
    field->setFocus(Qt::ShortcutFocusReason);
}

void BerthixMainWindowController::openIconSettingsCommand() {}

void BerthixMainWindowController::openScanPathsCommand()
{
    raise(BerthixAppIntent::openScanPaths());
}

void BerthixMainWindowController::toggleEditMode()
{
    // One command both enters editing and, while editing, saves the layout.
    raise(m_lastIsEditingLayout ? BerthixAppIntent::saveLayout() : BerthixAppIntent::beginEditing());
}

void BerthixMainWindowController::searchChanged(const QString &value)
{
    raise(BerthixAppIntent::setSearchQuery(value));
}

bool BerthixMainWindowController::hasUnsavedChanges() const
{
    // Unsaved changes are the configured items differing from the saved ones in the last snapshot;
    // with no snapshot drawn there are none.
    return m_lastSnapshot && m_lastSnapshot->configuredItems != m_lastSnapshot->savedConfiguredItems;
}

void BerthixMainWindowController::handleEscapeKey()
{
    QLineEdit *field = m_searchField->searchField();
    // Escape in the search field clears the text and gives the focus back to the remembered
    // widget, and goes no further.
    if (window()->focusWidget() == field) {
        if (!field->text().isEmpty()) {
            m_searchField->setStringValue(QString());
            // The query intent is raised only when there was text, so an empty field raises
            // nothing.
            raise(BerthixAppIntent::setSearchQuery(field->text()));
        }
        if (m_responderBeforeSearch)
            m_responderBeforeSearch->setFocus(Qt::OtherFocusReason);
        // The remembered widget is forgotten either way, so a later Escape does not jump back to
        // it.
        m_responderBeforeSearch = nullptr;
        return;
    }
    // Outside editing Escape only beeps; while editing it asks about unsaved changes, or leaves
    // editing at once when there are none.
    if (!m_lastIsEditingLayout)
        QZSystemBeep::play();
    else if (hasUnsavedChanges())
        startResolution(false);
    else
        raise(BerthixAppIntent::cancelEditing());
}

bool BerthixMainWindowController::requestClose()
{
    // Returning true lets the window close as any window does; with a handler, closing is left to
    // the application layer and the window itself stays open.
    if (!onCloseRequested)
        return true;
    onCloseRequested();
    return false;
}

bool BerthixMainWindowController::windowShouldClose()
{
    // Outside editing, or before any state is drawn, the close request goes straight to the
    // application layer.
    if (!m_lastIsEditingLayout || !m_lastSnapshot)
        return requestClose();
    if (hasUnsavedChanges()) {
        // The close is refused for now; the sheet's flow sets the close-after-resolution flag and
        // closing waits for the first state that is no longer editing.
        startResolution(true);
        return false;
    }
    // Editing with nothing unsaved is simply cancelled before the close request goes on.
    raise(BerthixAppIntent::cancelEditing());
    return requestClose();
}

void BerthixMainWindowController::showDockSortMenu()
{
    if (!m_lastIsEditingLayout)
        return;
    // A menu still open from an earlier click is deleted, so only one sort menu exists at a time.
    if (m_dockSortMenu)
        m_dockSortMenu->deleteLater();
    m_dockSortMenu = new QMenu(window());
    // The menu deletes itself when closed, and the weak pointer then reads null.
    m_dockSortMenu->setAttribute(Qt::WA_DeleteOnClose);
    m_dockSortMenu->setObjectName(QStringLiteral("Berthix.DockEditor.SortMenu"));
    const std::pair<BerthixSortMode, Key> items[] = {{BerthixSortMode::nameAZ, Key::sortName},
                                                     {BerthixSortMode::useCount, Key::sortUseCount},
                                                     {BerthixSortMode::color, Key::sortColor}};
    for (const auto &[mode, key] : items) {
        QAction *action = m_dockSortMenu->addAction(text(key));
        // The raw sort mode travels in the action's data and is turned back into a mode when the
        // action is chosen.
        action->setData(toRaw(mode));
        // The controller is the connection's context, so the connection ends with the controller;
        // the action is captured to read its data when triggered.
        QObject::connect(action, &QAction::triggered, this, [this, action] { dockSortItemSelected(action->data()); });
    }
    // The menu opens just below the sort button, spaced from it by the design's tight layout
    // spacing.
    const int tight = qRound(QZUIDesign::current().atom().layout.tight);
    m_dockSortMenu->popup(m_dockSortButton->mapToGlobal(QPoint(0, m_dockSortButton->height() + tight)));
}

void BerthixMainWindowController::dockSortItemSelected(const QVariant &mode)
{
    // Editing is checked again because it may have ended while the menu was open; data that is not
    // text is ignored, and text that names no mode sorts by name.
    if (m_lastIsEditingLayout && mode.typeId() == QMetaType::QString)
        raise(BerthixAppIntent::sortDockDraft(berthixSortModeFromStored(mode.toString(), BerthixSortMode::nameAZ)));
}

QCoro::Task<BerthixUnsavedChangesResolution> BerthixMainWindowController::resolveUnsavedChanges(
    std::optional<QString> message)
{
    // The three action identifiers are the ones `askResolution` maps; "return" has the cancel role
    // and maps to keeping editing through its fallback.
    QZAsyncDialogContent content{
        text(Key::mainSaveChangesTitle),
        message.value_or(text(Key::mainSaveChangesMessage)),
        QZAsyncDialogStyle::warning,
        {{QStringLiteral("save"), text(Key::commonSave), QZAsyncDialogActionRole::defaultAction},
         {QStringLiteral("discard"), text(Key::commonDiscard), QZAsyncDialogActionRole::destructive},
         {QStringLiteral("return"), text(Key::mainReturnToEditing), QZAsyncDialogActionRole::cancel}}};
    return askResolution(QPointer<QWidget>(window()), std::move(content));
}

void BerthixMainWindowController::startCreateProfile()
{
    // Each start captures only a weak pointer to the controller; the flow runs from the next
    // event-loop turn and reads the state then.
    const Self self(this);
    start([self] { return createProfileFlow(self); });
}

void BerthixMainWindowController::startRenameProfile(std::optional<QString> name)
{
    const Self self(this);
    start([self, name] { return renameProfileFlow(self, name); });
}

void BerthixMainWindowController::startDeleteProfile(std::optional<QString> name)
{
    const Self self(this);
    start([self, name] { return deleteProfileFlow(self, name); });
}

void BerthixMainWindowController::startChooseCustomIcon(QString bundleID)
{
    const Self self(this);
    start([self, bundleID] { return chooseCustomIconFlow(self, bundleID); });
}

void BerthixMainWindowController::startResolution(bool closesAfterwards)
{
    const Self self(this);
    start([self, closesAfterwards] { return resolutionFlow(self, closesAfterwards); });
}

std::optional<QString> BerthixMainWindowController::takenNameRefusal(const QString &typed,
                                                                     const std::optional<QString> &renamed) const
{
    // Surrounding spaces are ignored; comparison uses the domain's text equality, so with
    // `renamed` "Work", typing " Work " keeps the profile's own name and is not refused.
    const QString trimmed = typed.trimmed();
    if (renamed && BerthixDomain::textEquals(trimmed, *renamed))
        return std::nullopt;
    // Profiles are those of the last state drawn, so a profile created since then is not yet seen.
    for (const QString &profile : m_lastProfiles) {
        if (BerthixDomain::textEquals(profile, trimmed))
            return BerthixL10n::format(Key::profileNameTaken, {trimmed});
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> BerthixMainWindowController::askProfileName(Self self,
                                                                                QZAsyncTextPromptContent content,
                                                                                std::optional<QString> renamed)
{
    // A taken name is refused before anything is asked of the application: the sheet stays with the user's typing
    // and says why, until a free name is confirmed or the sheet is cancelled.
    if (!self)
        co_return std::nullopt;
    // The refusal holds its own weak pointer: it is called on each confirmation while the sheet is
    // open, and without the controller it refuses nothing.
    const QPointer<const BerthixMainWindowController> controller(self);
    QZAsyncTextPrompt::Refusal refusal = [controller, renamed](const QString &typed) -> std::optional<QString> {
        return controller ? controller->takenNameRefusal(typed, renamed) : std::nullopt;
    };
    QCoro::Task<std::optional<QString>> prompt =
        QZAsyncTextPrompt::present(std::move(content), self->window(), std::move(refusal));
    const std::optional<QString> typed = co_await std::move(prompt);
    // When the controller went away while the sheet was up, the answer is dropped so no intent can
    // be raised.
    if (!self)
        co_return std::nullopt;
    co_return typed;
}

QCoro::Task<void> BerthixMainWindowController::createProfileFlow(Self self)
{
    if (!self)
        co_return;
    // The suggested name counts one past the profiles known: with two profiles it carries the
    // number 3. A suggestion that is already taken is refused like any typed name.
    QZAsyncTextPromptContent content{
        QStringLiteral("berthix-create-profile"),
        text(Key::mainProfileAdd),
        text(Key::mainCreateProfileMessage),
        BerthixL10n::format(Key::mainDefaultProfileName, {QString::number(self->m_lastProfiles.size() + 1)}),
        std::nullopt,
        text(Key::commonCreate),
        text(Key::commonCancel),
        false,
        std::nullopt};
    QCoro::Task<std::optional<QString>> asking = askProfileName(self, std::move(content), std::nullopt);
    const std::optional<QString> name = co_await std::move(asking);
    if (self && name)
        self->raise(BerthixAppIntent::createProfile(*name));
}

QCoro::Task<void> BerthixMainWindowController::renameProfileFlow(Self self, std::optional<QString> name)
{
    // The editing check is repeated here because the command checked it a turn earlier and the
    // state may have changed.
    if (!self || self->m_lastIsEditingLayout)
        co_return;
    // None means the active profile as of the last state drawn when the flow runs, not when the
    // command was given.
    const QString current = name.value_or(self->m_lastActiveProfile);
    QZAsyncTextPromptContent content{QStringLiteral("berthix-rename-profile"),
                                     text(Key::mainRenameProfileTitle),
                                     text(Key::mainRenameProfileMessage),
                                     current,
                                     std::nullopt,
                                     text(Key::commonSave),
                                     text(Key::commonCancel),
                                     false,
                                     std::nullopt};
    // The current name is passed as the renamed one, so confirming it unchanged is not refused as
    // taken.
    QCoro::Task<std::optional<QString>> asking = askProfileName(self, std::move(content), current);
    const std::optional<QString> newName = co_await std::move(asking);
    // The intent carries the name as it was when the sheet opened together with the confirmed one.
    if (self && newName)
        self->raise(BerthixAppIntent::renameProfile(current, *newName));
}

QCoro::Task<void> BerthixMainWindowController::deleteProfileFlow(Self self, std::optional<QString> name)
{
    if (!self)
        co_return;
    // The profile is fixed before the confirmation, so the intent names the profile the sheet
    // asked about even if the active one changes meanwhile.
    const QString profile = name.value_or(self->m_lastActiveProfile);
    QCoro::Task<bool> confirmation = QZAsyncDialog::confirm(
        BerthixL10n::format(Key::mainDeleteProfileTitle, {profile}), text(Key::mainDeleteProfileMessage),
        text(Key::commonDelete), text(Key::commonCancel), self->window(), QZAsyncDialogStyle::warning, true);
    const bool confirmed = co_await std::move(confirmation);
    if (self && confirmed)
        self->raise(BerthixAppIntent::deleteProfile(profile));
}

QCoro::Task<void> BerthixMainWindowController::chooseCustomIconFlow(Self self, QString bundleID)
{
    if (!self)
        co_return;
    // Only single files are asked for, limited to readable image formats and icon files.
    BerthixFileChooser::Request request{QStringLiteral("Berthix.DockEditor.IconChooser"), text(Key::mainChooseIcon),
                                        BerthixFileChooser::Kind::file, iconNameFilters()};
    QCoro::Task<std::optional<QString>> chooser = BerthixFileChooser::choose(self->window(), std::move(request));
    const std::optional<QString> path = co_await std::move(chooser);
    // A cancelled chooser yields none and nothing is raised; the bundle identifier is the one
    // captured when the flow started.
    if (self && path)
        self->raise(BerthixAppIntent::setCustomIcon(bundleID, *path));
}

QCoro::Task<void> BerthixMainWindowController::resolutionFlow(Self self, bool closesAfterwards)
{
    if (!self)
        co_return;
    // The sheet is shown with the default message.
    QCoro::Task<BerthixUnsavedChangesResolution> question = self->resolveUnsavedChanges();
    const BerthixUnsavedChangesResolution answer = co_await std::move(question);
    if (!self || answer == BerthixUnsavedChangesResolution::returnToEditing)
        co_return;
    // Closing waits for the first state that is no longer editing.
    if (closesAfterwards)
        self->m_closeAfterEditingResolution = true;
    // Save becomes the save intent and discard becomes cancelling the edit, which drops the draft.
    self->raise(answer == BerthixUnsavedChangesResolution::save ? BerthixAppIntent::saveLayout()
                                                                : BerthixAppIntent::cancelEditing());
}
