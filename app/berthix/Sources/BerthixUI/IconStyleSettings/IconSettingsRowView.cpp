/*
 * Draws one row of the icon list and turns its buttons into intents. The constructor builds a
 * fixed layout from the current design tokens; configure stores the item, redraws texts and
 * actions through render, and starts an asynchronous icon load only when the displayed application
 * changes. Each load is tagged with a generation number and holds a guarded pointer to the row, so
 * a result is dropped if the row was reconfigured, destroyed or the task stopped. Action buttons
 * are made on first need and cached, and showActions only detaches, reorders and shows them.
 */
#include "IconSettingsRowView.h"

#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/SeparatorView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/StatusBadge.h>
#include <CoreUI/Design/LiveDesign.h>

#include "IconSettingsRowPresentation.h"

namespace Rows = BerthixIconSettingsRows;

BerthixIconSettingsRowView::BerthixIconSettingsRowView(BerthixDockImageProvider imageProvider, QWidget *parent)
    : QWidget(parent)
    , m_imageProvider(std::move(imageProvider))
{
    setObjectName(QStringLiteral("Berthix.IconSettings.Row"));
    const QZUIDesignTokens design = QZUIDesign::current();
    const QZComponentTokens::SettingsRow &metrics = design.component().settingsRow;
    const int contentSpacing = qRound(metrics.contentSpacing);
    const int textSpacing = qRound(metrics.textSpacing);
    const int verticalInset = qRound(metrics.verticalInset);
    // The icon's side in device-independent pixels; both the placeholder and loaded icons are
    // scaled to it times the screen's pixel ratio.
    m_iconSide = qRound(metrics.symbolFrameSize);

    m_iconView = new QLabel;
    m_iconView->setObjectName(QStringLiteral("Berthix.IconSettings.RowIcon"));
    m_iconView->setFixedSize(m_iconSide, m_iconSide);
    m_iconView->setAlignment(Qt::AlignCenter);
    // One line each: every row of the list has the same height, so rows can be placed without measuring them.
    m_nameLabel = new QZTextLabel(QString(), design.atom().text.style(QZTextRole::title), Qt::AlignLeading, 1);
    // An ignored horizontal size hint lets a long name shrink instead of pushing the badge and the
    // actions out of the row.
    m_nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusBadge = new QZStatusBadge(QString());
    m_bundleLabel = new QZTextLabel(QString(), design.atom().text.style(QZTextRole::caption, QZTextTone::secondary),
                                    Qt::AlignLeading, 1);
    m_bundleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *header = new QHBoxLayout;
    header->setSpacing(textSpacing);
    header->addWidget(m_nameLabel, 1);
    // No stretch for the badge, so the name takes all spare width in the header.
    header->addWidget(m_statusBadge, 0, Qt::AlignVCenter);
    auto *textColumn = new QVBoxLayout;
    textColumn->setSpacing(textSpacing);
    textColumn->addLayout(header);
    textColumn->addWidget(m_bundleLabel);

    // Empty here; showActions fills it whenever the item's status changes which actions apply.
    m_actionBar = new QHBoxLayout;
    m_actionBar->setSpacing(contentSpacing);

    auto *content = new QHBoxLayout;
    content->setContentsMargins(0, verticalInset, 0, verticalInset);
    content->setSpacing(contentSpacing);
    content->addWidget(m_iconView, 0, Qt::AlignVCenter);
    content->addLayout(textColumn, 1);
    // The action bar comes after the stretching text column, so the buttons sit at the row's
    // trailing end.
    content->addLayout(m_actionBar);

    m_separator = new QZSeparatorView(QZSeparatorAxis::horizontal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(content, 1);
    layout->addWidget(m_separator);
    setMinimumHeight(qRound(metrics.minimumHeight));
}

BerthixIconSettingsRowView::~BerthixIconSettingsRowView()
{
    // Stops a pending load when the row goes away; loadIcon also checks its guarded pointer in
    // case the task still resumes.
    if (m_imageTask)
        m_imageTask->cancel();
}

void BerthixIconSettingsRowView::configure(const BerthixIconSettingsItem &item, bool hasGlobalStyle,
                                           bool showsSeparator)
{
    // Set before the early return: a reused row that moves to or away from the last position must
    // change its hairline even when its item stays the same.
    m_separator->setVisible(showsSeparator);
    if (m_item == item && m_hasGlobalStyle == hasGlobalStyle)
        return;
    // Compares displayed applications, not items: a status change from Failed to
    // AwaitingApplicationExit keeps the same icon, so texts are redrawn but no load starts.
    const bool iconChanges = !m_item || Rows::displayedApp(*m_item) != Rows::displayedApp(item);
    m_item = item;
    m_hasGlobalStyle = hasGlobalStyle;
    // Counted only after the early return, so a call that changes nothing does not count.
    ++m_configurationCount;
    render();
    if (!iconChanges)
        return;

    // Raising the generation first makes any load still in flight for the previous item fail its
    // generation check and drop its result.
    const qint64 generation = ++m_iconGeneration;
    if (m_imageTask)
        m_imageTask->cancel();
    // The placeholder replaces the old icon at once, so a reused row never shows the previous
    // item's icon while loading.
    showPlaceholder();
    // Without a provider the placeholder stays for good.
    if (!m_imageProvider)
        return;
    const qreal ratio = devicePixelRatioF();
    // The size in device pixels, rounded up: a side of 32 at a ratio of 1.5 asks for 48 by 48.
    const QSize fitting(qCeil(m_iconSide * ratio), qCeil(m_iconSide * ratio));
    m_imageTask =
        PlatformAsync::spawn([row = QPointer<BerthixIconSettingsRowView>(this), generation, provider = m_imageProvider,
                              app = Rows::displayedApp(item), fitting](std::stop_token token) {
            return loadIcon(row, generation, provider, app, fitting, std::move(token));
        });
}

QList<QZButton *> BerthixIconSettingsRowView::actionButtons() const
{
    QList<QZButton *> buttons;
    // Follows the shown order, not the map's order, which is sorted by action value.
    for (const Rows::Action action : m_shownActions)
        buttons.append(m_actionButtons.value(action));
    return buttons;
}

void BerthixIconSettingsRowView::refreshLocalization()
{
    // Every cached button gets its new title, hidden ones too, so a button shown later is already
    // in the current language.
    for (auto it = m_actionButtons.cbegin(); it != m_actionButtons.cend(); ++it)
        it.value()->update(Rows::title(it.key()));
    // Before the first configure there is no item, and render would need one.
    if (m_item)
        render();
}

void BerthixIconSettingsRowView::render()
{
    // Precondition: m_item is set; both callers check this first.
    const BerthixIconSettingsItem &item = *m_item;
    m_nameLabel->setText(item.app.name());
    m_bundleLabel->setText(item.app.bundleID());
    const QString statusText = Rows::statusText(item.status);
    m_statusBadge->update(statusText, Rows::statusTone(item.status));
    m_statusBadge->setToolTip(Rows::statusToolTip(item.status).value_or(QString()));
    setAccessibleName(Rows::accessibilityLabel(item.app.name(), statusText));

    showActions(Rows::actions(item.status, m_hasGlobalStyle));
}

void BerthixIconSettingsRowView::showActions(const QList<Rows::Action> &actions)
{
    // The same actions in the same order leave the buttons where they are.
    if (actions == m_shownActions)
        return;
    for (const Rows::Action action : std::as_const(m_shownActions)) {
        QZButton *button = m_actionButtons.value(action);
        // Removal only detaches the button from the layout; it stays in the cache and is hidden so
        // it no longer paints.
        m_actionBar->removeWidget(button);
        button->hide();
    }
    m_shownActions = actions;
    // Adding them again in the new list's order places them left to right as actions returns them.
    for (const Rows::Action action : actions) {
        QZButton *button = actionButton(action);
        m_actionBar->addWidget(button);
        button->show();
    }
}

QZButton *BerthixIconSettingsRowView::actionButton(Rows::Action action)
{
    // The map gives a null pointer for an action never made, which starts the creation path.
    if (QZButton *made = m_actionButtons.value(action))
        return made;
    auto *button = new QZButton(Rows::title(action), Rows::symbolName(action), QZButtonRole::secondary);
    button->setObjectName(QStringLiteral("Berthix.IconSettings.RowAction"));
    // The item is read at click time, so a reused row raises the intent for the item it shows now,
    // not the one it showed when the button was made.
    connect(button, &QAbstractButton::clicked, this, [this, action] {
        if (m_item && onIntent)
            onIntent(Rows::intent(action, m_item->app.bundleID()));
    });
    m_actionButtons.insert(action, button);
    return button;
}

void BerthixIconSettingsRowView::showPlaceholder()
{
    QPixmap placeholder = QPixmap::fromImage(BerthixDockIconImages::genericApplicationIcon());
    const qreal ratio = devicePixelRatioF();
    // Scaled to the same device-pixel size loaded icons use, then tagged with the ratio so it
    // draws at m_iconSide logical pixels.
    placeholder = placeholder.scaled(QSize(qCeil(m_iconSide * ratio), qCeil(m_iconSide * ratio)), Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
    placeholder.setDevicePixelRatio(ratio);
    m_iconView->setPixmap(placeholder);
}

QCoro::Task<void> BerthixIconSettingsRowView::loadIcon(QPointer<BerthixIconSettingsRowView> row, qint64 generation,
                                                       BerthixDockImageProvider provider, BerthixDockApp app,
                                                       QSize fitting, std::stop_token token)
{
    // A result still counts only if the task was not stopped, the row still exists and no newer
    // configure has raised the generation; checked again after each wait.
    const auto current = [&] { return !token.stop_requested() && row && row->m_iconGeneration == generation; };
    QCoro::Task<std::optional<QByteArray>> loading = provider(std::move(app));
    const std::optional<QByteArray> data = co_await std::move(loading);
    // A failed load leaves the placeholder in view.
    if (!data || !current())
        co_return;
    QCoro::Task<std::optional<QImage>> decoding = BerthixDockIconImages::decode(*data, fitting);
    const std::optional<QImage> image = co_await std::move(decoding);
    if (!current())
        co_return;
    if (!image) {
        // A failed decode leaves the icon area blank rather than showing the placeholder.
        row->m_iconView->clear();
        co_return;
    }
    QPixmap pixmap = QPixmap::fromImage(*image);
    // Uses the row's ratio at arrival, so the image draws at the icon's logical size.
    pixmap.setDevicePixelRatio(row->devicePixelRatioF());
    row->m_iconView->setPixmap(pixmap);
}
