/*
 * Draws the signed-in identity as a card-shaped selectable bar whose activation toggles a popover
 * of actions. The constructor lays out a compact identity summary holding a chevron label, then
 * builds the popover items from the action descriptors. update() stores a new presentation.
 * refreshPresentation() pushes it to the summary view and asks updateAvatar() for the picture.
 * updateAvatar() shows a cached picture at once, or spawns fetchAvatar(), which fills the cache
 * and shows the result only if the URL is still the one represented. Popover visibility drives
 * both the chevron's direction and the highlight painted behind the card.
 */
#include "ModUserIdentityBarView.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <CoreUI/Components/SymbolRendering.h>
#include <CoreUI/Content/IdentitySummaryView.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Presentation/ActionPopover.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Symbols/SymbolTable.h>

namespace {

// Pulls the highlight and the focus ring, which share one path, inside the card's border.
constexpr qreal highlightInset = 2;

// Scales the existing alpha rather than replacing it. A token colour at 0.5 alpha with an opacity
// of 0.2 ends at 0.1.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

} // namespace

// The presentation starts with empty texts, a neutral tone, no picture and "?" as the initial
// until the first update().
ModUserIdentityBarView::ModUserIdentityBarView(std::vector<ModUserIdentityActionDescriptor> actions,
                                               const QString &accessibilityLabel, const QString &accessibilityHelp,
                                               const QString &accessibilityIdentifierPrefix,
                                               std::function<void(const QString &)> onAction,
                                               ModUserAvatarLoader avatarLoader)
    : m_actions(std::move(actions))
    , m_accessibilityIdentifierPrefix(accessibilityIdentifierPrefix)
    , m_onAction(std::move(onAction))
    , m_avatarLoader(std::move(avatarLoader))
    , m_chevronIcon(new QLabel)
    , m_actionPopover(new QZActionPopoverController(this))
    , m_presentation(QString(), QString(), QZStatusTone::neutral, std::nullopt, QStringLiteral("?"))
{
    setObjectName(accessibilityIdentifierPrefix);
    // Keyboard and assistive activation put the focus on the first action; a click does not.
    onActivate = [this](Source source) { m_actionPopover->toggle(this, Qt::BottomEdge, source != Source::pointer); };

    const QZAtomicTokens atom = QZUIDesign::current().atom();
    setToolTip(accessibilityLabel);
    setAccessibleName(accessibilityLabel);
    setAccessibleDescription(accessibilityHelp);
    // The chevron label is fixed at the compact symbol size wide and the small symbol size tall.
    m_chevronIcon->setFixedSize(int(atom.symbol.compact), int(atom.symbol.small));
    m_chevronIcon->setAlignment(Qt::AlignCenter);
    m_identitySummaryView = new QZIdentitySummaryView(QZIdentitySummaryDensity::compact, m_chevronIcon);
    // The bar speaks for the summary and its chevron.
    m_identitySummaryView->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    const int standard = int(atom.layout.standard);
    const int tight = int(atom.layout.tight);
    layout->setContentsMargins(standard, tight, standard, tight);
    layout->addWidget(m_identitySummaryView, 1, Qt::AlignVCenter);
    // The same fixed height is returned by sizeHint(), so layouts can stretch the bar sideways but
    // never vertically.
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Renders the chevron before refreshPresentation() sets the accessible name from the title and
    // status. That overrides the label set above.
    updateAppearance();
    refreshPresentation();

    const QPointer<ModUserIdentityBarView> self(this);
    // The guard returns early if the bar is already gone when the popover reports a visibility
    // change.
    m_actionPopover->onVisibilityChanged = [self](bool) {
        if (!self)
            return;
        self->renderChevron();
        self->QWidget::update();
    };
    // Called after the visibility callback is set, so every item is built by the same path
    // refreshLocalization() uses.
    rebuildPopoverItems();
    // With this as the context object, Qt drops the connection when the bar is destroyed.
    connect(&QZDisplayOptions::shared(), &QZDisplayOptions::changed, this, [this] { updateAppearance(); });
}

ModUserIdentityBarView::~ModUserIdentityBarView()
{
    // Stops an in-flight picture fetch. Even if it still finishes, fetchAvatar() finds its guarded
    // pointer null.
    if (m_avatarTask)
        m_avatarTask->cancel();
}

QSize ModUserIdentityBarView::sizeHint() const
{
    return {QZSelectableSurfaceView::sizeHint().width(), height};
}

void ModUserIdentityBarView::update(const ModUserIdentityPresentation &presentation)
{
    // An equal presentation returns early. Otherwise refreshPresentation() would clear the picture
    // and restart its fetch.
    if (presentation == m_presentation)
        return;
    m_presentation = presentation;
    refreshPresentation();
}

void ModUserIdentityBarView::refreshLocalization(const QString &accessibilityLabel, const QString &accessibilityHelp)
{
    setToolTip(accessibilityLabel);
    // The accessible name is not set from the label here, because refreshPresentation() sets it
    // from the title and status.
    setAccessibleDescription(accessibilityHelp);
    // Asks each descriptor for its title again, so the popover follows the new language.
    rebuildPopoverItems();
    refreshPresentation();
}

void ModUserIdentityBarView::selectableSurfaceStateDidChange(const QZSelectableSurfaceState &state)
{
    QZSelectableSurfaceView::selectableSurfaceStateDidChange(state);
    // Repaints so the pressed or hovered highlight follows the new state.
    QWidget::update();
}

void ModUserIdentityBarView::changeEvent(QEvent *event)
{
    QZSelectableSurfaceView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateAppearance();
}

void ModUserIdentityBarView::updateAppearance()
{
    renderChevron();
    QWidget::update();
}

void ModUserIdentityBarView::renderChevron()
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    // Points up while the popover is shown and down otherwise. The popover's visibility callback
    // calls this again on each change.
    const QString symbol = m_actionPopover->isShown() ? QZSymbolName(u"chevron.up") : QZSymbolName(u"chevron.down");
    QZSymbolRendering::apply(symbol, atom.symbol.compact, atom.symbol.muted, m_chevronIcon);
}

QPainterPath ModUserIdentityBarView::highlightPath() const
{
    const qreal radius = QZUIDesign::current().atom().surface.cardCornerRadius;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(highlightInset, highlightInset, -highlightInset, -highlightInset),
                        radius, radius);
    return path;
}

QPainterPath ModUserIdentityBarView::focusRingPath() const
{
    return highlightPath();
}

void ModUserIdentityBarView::paintSurface(QPainter &painter)
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    const auto resolved = [&](const CorvaneCoreUI::DynamicColor &color) { return color.qzResolvedCGColor(appearance); };
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = atom.surface.cardCornerRadius;
    // The wider border is used when the display asks for more contrast.
    const qreal border =
        QZDisplayOptions::shared().increaseContrast() ? atom.surface.emphasizedBorderWidth : atom.surface.borderWidth;
    QPainterPath card;
    // Insets by half the border width so the stroke lies wholly inside the widget. A 1-pixel
    // border insets by 0.5.
    card.addRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), radius, radius);
    painter.fillPath(card, resolved(atom.surface.elevatedBackground));
    painter.setPen(QPen(withAlpha(resolved(atom.surface.borderColor), atom.surface.borderOpacity), border));
    painter.drawPath(card);

    const QZSelectableSurfaceState state = surfaceState();
    // Pressed, or popover open, takes precedence over hover, so an open popover keeps the accent
    // highlight even under the pointer.
    if (state.isPressed || m_actionPopover->isShown())
        painter.fillPath(highlightPath(),
                         withAlpha(resolved(atom.interaction.accent), atom.interaction.statusSurfaceOpacity));
    else if (state.isHovered)
        painter.fillPath(highlightPath(),
                         withAlpha(resolved(atom.surface.subtleBackground), atom.interaction.hoverOpacity));
}

void ModUserIdentityBarView::refreshPresentation()
{
    m_identitySummaryView->update(m_presentation.title, m_presentation.status, m_presentation.avatarInitial,
                                  std::nullopt, m_presentation.statusTone);
    updateAvatar(m_presentation.avatarURL);
    // Read aloud as "title, status", for example the name followed by the account status.
    setAccessibleName(m_presentation.title + QStringLiteral(", ") + m_presentation.status);
}

void ModUserIdentityBarView::rebuildPopoverItems()
{
    std::vector<QZActionPopoverItem> items;
    const QPointer<ModUserIdentityBarView> self(this);
    for (const ModUserIdentityActionDescriptor &descriptor : m_actions) {
        // Without its own identifier, an action gets the prefix, ".Action." and its id. Prefix
        // "Bar" and id "logout" give "Bar.Action.logout".
        const QString identifier = descriptor.accessibilityIdentifier.value_or(
            m_accessibilityIdentifierPrefix + QStringLiteral(".Action.") + descriptor.id);
        // The title is asked for now, in the language in force. The callback keeps only the id and
        // a guarded pointer, so a press after the bar is gone does nothing.
        items.emplace_back(descriptor.title(), descriptor.systemSymbolName, identifier, [self, id = descriptor.id] {
            if (self && self->m_onAction)
                self->m_onAction(id);
        });
    }
    m_actionPopover->updateItems(std::move(items));
}

void ModUserIdentityBarView::updateAvatar(const std::optional<QUrl> &url)
{
    // Recorded first, so a fetch that finishes later compares itself against the latest URL.
    m_representedAvatarURL = url;
    if (m_avatarTask)
        std::exchange(m_avatarTask, std::nullopt)->cancel();
    // The old picture is cleared first, so it never lingers while another loads or when there is
    // no URL.
    m_identitySummaryView->updateAvatar(std::nullopt);
    if (!url)
        return;
    // A cached picture is shown synchronously and no task is started.
    if (const std::optional<QImage> kept = ModUserAvatarCache::image(*url)) {
        m_identitySummaryView->updateAvatar(QPixmap::fromImage(*kept));
        return;
    }
    // The task gets its own copy of the loader and the URL, so it needs nothing from the bar
    // except through the guard.
    m_avatarTask =
        PlatformAsync::spawn([self = QPointer<ModUserIdentityBarView>(this), loader = m_avatarLoader, url = *url](
                                 std::stop_token token) { return fetchAvatar(self, loader, url, std::move(token)); });
}

QCoro::Task<void> ModUserIdentityBarView::fetchAvatar(QPointer<ModUserIdentityBarView> self, ModUserAvatarLoader loader,
                                                      QUrl url, std::stop_token token)
{
    QCoro::Task<std::optional<QImage>> loading = loader.load(url, token);
    const std::optional<QImage> image = co_await std::move(loading);
    // An abandoned fetch leaves no trace: nothing kept, nothing shown.
    if (!image || token.stop_requested())
        co_return;
    // A completed fetch is cached even when the bar is gone or now represents another URL, so a
    // later bar can use the picture.
    ModUserAvatarCache::insert(url, *image);
    // Shows the picture only while the bar still exists and still represents this URL.
    if (self && self->m_representedAvatarURL == url)
        self->m_identitySummaryView->updateAvatar(QPixmap::fromImage(*image));
}
