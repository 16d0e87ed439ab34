/*
 * Holds one icon tile's state and layout. From a configuration and its actions, configure derives
 * capabilities, badges, subtitle and wiggle. layoutFrames places the icon, dot, label, subtitle
 * and control frames for the app grid or the dock strip, and the icon picture loads asynchronously
 * through the image provider. update() only stores a configuration when nothing shown has changed,
 * and only a new icon identity restarts the load. A load result is accepted only for the current
 * generation and identity, so a stale load cannot replace a newer picture; each visible change is
 * signalled through changed().
 */
#include "IconItemTileView.h"

#include <QtCore/QDate>
#include <QtCore/QRandomGenerator>
#include <QtCore/QVariantAnimation>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>

#include <algorithm>
#include <cmath>

#include <BerthixUI/Localization/BerthixL10n.h>
#include <BerthixUI/Localization/DomainPresentation.h>

#include "RelativeLastUsed.h"

namespace {

// One cycle is two swings of 220 ms, out and back; starting offsets are spread over 0–180 ms.
constexpr int wiggleCycleMilliseconds = 440;
constexpr int wiggleMaximumOffsetMilliseconds = 180;
constexpr int fadeMilliseconds = 200;

double dockScale(double scale)
{
    // The dock layout's scale is clamped to 0.45–1 before any size is derived from it.
    return std::clamp(scale, 0.45, 1.0);
}

double dockDotSide(double s)
{
    // The dot side is 5 times the scale, never under 1: 2.5 at 0.5.
    return std::max(5 * s, 1.0);
}

double dockSubtitleHeight(double s)
{
    // 13 times the scale, never under 11: 0.5 gives 11 and 1 gives 13.
    return std::max(13 * s, 11.0);
}

} // namespace

BerthixIconItemTileView::BerthixIconItemTileView(BerthixIconItemTileConfiguration configuration,
                                                 BerthixIconItemTileActions actions, QObject *parent)
    : m_configuration(std::move(configuration))
    , m_capabilities(m_configuration.presentation.capabilities())
    , m_actions(std::move(actions))
    , m_isRunning(m_configuration.presentation.state.isRunning)
{
    setParent(parent);
    // The tile starts with the generic application icon (none for a spacer) until a load replaces
    // it.
    configureImage();
    configure();
    // A lazy tile waits for the host to call ensureIconLoaded.
    if (!m_configuration.lazyIcon)
        ensureIconLoaded();
}

BerthixIconItemTileView::~BerthixIconItemTileView()
{
    // Cancels a running load. The load also holds only a QPointer, so it cannot reach a destroyed
    // tile.
    cancelIconLoad();
}

void BerthixIconItemTileView::update(BerthixIconItemTileConfiguration configuration, BerthixIconItemTileActions actions)
{
    // A host that reconfigures every tile in view after a change of one application repaints only that one.
    // Its texts are part of what it shows: after a change of language an equal configuration still renews them.
    const BerthixIconItemTileConfiguration &shown = m_configuration;
    // Every field that affects what is shown is compared, plus the language the texts were made
    // in.
    if (configuration.presentation == shown.presentation && configuration.scale == shown.scale
        && configuration.iconBaseSize == shown.iconBaseSize && configuration.showsLabel == shown.showsLabel
        && configuration.lazyIcon == shown.lazyIcon && configuration.dragPayload == shown.dragPayload
        && m_textsLanguage == BerthixL10n::localizationIdentifier()) {
        // The new configuration and actions are stored even when nothing shown changes, so
        // callbacks stay current, but there is no relayout or repaint.
        m_configuration = std::move(configuration);
        m_actions = std::move(actions);
        return;
    }
    ++m_presentationUpdateCount;
    // The old identity and bundle are captured before the configuration is replaced, so they can
    // be compared after.
    const QString previousIdentity = iconIdentity();
    const std::optional<QString> previousBundleID = bundleID();
    m_configuration = std::move(configuration);
    m_capabilities = m_configuration.presentation.capabilities();
    m_actions = std::move(actions);
    m_isRunning = m_configuration.presentation.state.isRunning;
    if (iconIdentity() != previousIdentity) {
        cancelIconLoad();
        // Raising the generation makes any load still in flight fail acceptsIconResult.
        ++m_iconGeneration;
        // A new icon of the same application replaces the old picture when it has been read, not before.
        configureImage(m_showsProviderPicture && previousBundleID && bundleID() == previousBundleID);
        if (!m_configuration.lazyIcon)
            ensureIconLoaded();
    }
    configure();
    // layoutParts may also start a reload if the new frame outgrew the decoded picture.
    layoutParts();
    Q_EMIT changed();
}

void BerthixIconItemTileView::configureImage(bool keepsPicture)
{
    // Clearing the loaded flag lets ensureIconLoaded start again. An invalid decoded size keeps
    // reloadIconIfOutgrown idle until a new picture arrives.
    m_hasLoadedImage = false;
    m_decodedPixelSize = QSize();
    if (keepsPicture)
        return;
    m_showsProviderPicture = false;
    m_image = isSpacer() ? QImage() : BerthixDockIconImages::genericApplicationIcon();
}

void BerthixIconItemTileView::carryPictureFrom(const BerthixIconItemTileView &previous)
{
    // Takes over a provider picture from the tile it replaces, but only while this one has none
    // loaded and only for the same bundle, never for a spacer.
    if (m_hasLoadedImage || !previous.m_showsProviderPicture || isSpacer() || bundleID() != previous.bundleID())
        return;
    m_image = previous.m_image;
    m_showsProviderPicture = true;
    Q_EMIT changed();
}

void BerthixIconItemTileView::configure()
{
    const BerthixDockIconItemState &state = m_configuration.presentation.state;
    m_showsDot = m_capabilities.contains(BerthixItemCapabilities::runningDot);
    m_showsRemoveButton = m_capabilities.contains(BerthixItemCapabilities::deleteBadge);
    m_showsLockBadge = m_capabilities.contains(BerthixItemCapabilities::lockBadge);
    const std::optional<BerthixDockApp> app = m_configuration.presentation.item.app();
    // The language is recorded so update() can tell when the texts need renewing.
    m_textsLanguage = BerthixL10n::localizationIdentifier();
    // "Not running" wins; otherwise a grid app shows when it was last used, and anything else
    // shows no subtitle.
    if (state.isExcludedFromCurrentResult)
        m_subtitle = BerthixL10n::text(BerthixL10n::Key::tileNotRunning);
    else if (m_configuration.presentation.context == BerthixItemDisplayContext::appGrid && app)
        m_subtitle = BerthixRelativeLastUsed::text(app->lastUsed(), QDate::currentDate());
    else
        m_subtitle.clear();
    // startWiggle does nothing if a wiggle is already running, so configure can call it
    // repeatedly.
    if (m_capabilities.contains(BerthixItemCapabilities::wiggleOnEdit))
        startWiggle();
    else
        stopWiggle();
}

bool BerthixIconItemTileView::isSpacer() const
{
    // Any item without an application counts as a spacer.
    return !m_configuration.presentation.item.app().has_value();
}

QString BerthixIconItemTileView::iconIdentity() const
{
    const std::optional<BerthixDockApp> app = m_configuration.presentation.item.app();
    if (!app)
        return m_configuration.presentation.item.identity();
    // Bundle, path and icon path joined, so a change in any of them counts as a new icon. A
    // non-app item uses the item's identity.
    return app->bundleID() + u'|' + app->path() + u'|' + app->iconPath().value_or(QString());
}

void BerthixIconItemTileView::ensureIconLoaded()
{
    // A tile handed its item again keeps the picture it loaded: only a new icon identity starts over.
    if (m_iconTask || m_hasLoadedImage || isSpacer() || !m_configuration.imageProvider)
        return;
    startIconLoad();
}

QSize BerthixIconItemTileView::iconPixelSize() const
{
    // An empty frame gives an invalid size. The ratio is the application's, not that of the device
    // the tile is painted on.
    if (m_iconFrame.isEmpty())
        return {};
    return (m_iconFrame.size() * qGuiApp->devicePixelRatio()).toSize().expandedTo(QSize(1, 1));
}

// A picture decoded for a smaller frame than the one laid out now would be drawn blurred: it loads again, and the
// tile shows the smaller one until the new one arrives.
void BerthixIconItemTileView::reloadIconIfOutgrown()
{
    // Needs a loaded picture with a known decoded size, no load running, and a provider.
    if (!m_hasLoadedImage || m_iconTask || !m_decodedPixelSize.isValid() || !m_configuration.imageProvider)
        return;
    const QSize needed = iconPixelSize();
    // Either dimension counts: a 48×48 picture needed at 96×96 after a rescale or on a 2× screen
    // loads again.
    if (needed.width() > m_decodedPixelSize.width() || needed.height() > m_decodedPixelSize.height())
        startIconLoad();
}

void BerthixIconItemTileView::startIconLoad()
{
    // The coroutine gets copies and a QPointer, never a raw this, so it may outlive the tile.
    QPointer<BerthixIconItemTileView> tile(this);
    BerthixDockImageProvider provider = m_configuration.imageProvider;
    BerthixDockApp app = *m_configuration.presentation.item.app();
    QString requestKey = iconIdentity();
    // The generation at the start; a later identity change invalidates this load.
    const quint64 generation = m_iconGeneration;
    m_iconTask = PlatformAsync::spawn([tile, provider, app, requestKey, generation](std::stop_token token) {
        return loadIcon(tile, provider, app, requestKey, generation, std::move(token));
    });
}

QCoro::Task<void> BerthixIconItemTileView::loadIcon(QPointer<BerthixIconItemTileView> tile,
                                                    BerthixDockImageProvider provider, BerthixDockApp app,
                                                    QString requestKey, quint64 generation, std::stop_token token)
{
    QCoro::Task<std::optional<QByteArray>> request = provider(std::move(app));
    const std::optional<QByteArray> data = co_await std::move(request);
    // After each await the result is dropped if there is no data, the load was cancelled, the tile
    // is gone, or the request is stale.
    if (!data || token.stop_requested() || !tile || !tile->acceptsIconResult(requestKey, generation))
        co_return;
    // Decoded at the size it is drawn at, the picture is the tile's only copy of it.
    const QSize pixelSize = tile->iconPixelSize();
    QCoro::Task<std::optional<QImage>> decoding = BerthixDockIconImages::decode(*data, pixelSize);
    const std::optional<QImage> image = co_await std::move(decoding);
    if (!image || token.stop_requested() || !tile || !tile->acceptsIconResult(requestKey, generation))
        co_return;
    // The decoded size is stored so reloadIconIfOutgrown can compare it with later layouts.
    tile->showLoadedIcon(*image, pixelSize);
}

bool BerthixIconItemTileView::acceptsIconResult(const QString &requestKey, quint64 generation) const
{
    // The generation, the app kind and the identity must all still match the request.
    return generation == m_iconGeneration && !isSpacer() && iconIdentity() == requestKey;
}

void BerthixIconItemTileView::showLoadedIcon(const QImage &image, QSize decodedPixelSize)
{
    m_image = image;
    m_hasLoadedImage = true;
    m_showsProviderPicture = true;
    m_decodedPixelSize = decodedPixelSize;
    // Loaded: a later identity change may load again. A failed load keeps the handle, so it is not retried.
    m_iconTask.reset();
    Q_EMIT changed();
}

void BerthixIconItemTileView::cancelIconLoad()
{
    // Cancels through the stop token, then drops the handle so a later load can start.
    if (m_iconTask)
        m_iconTask->cancel();
    m_iconTask.reset();
}

void BerthixIconItemTileView::updateGeometry(double scale, double iconBaseSize)
{
    // Changes under 0.001 in either value are treated as no change.
    if (std::abs(scale - m_configuration.scale) <= 0.001
        && std::abs(iconBaseSize - m_configuration.iconBaseSize) <= 0.001)
        return;
    m_configuration.scale = scale;
    m_configuration.iconBaseSize = iconBaseSize;
    layoutParts();
    Q_EMIT changed();
}

void BerthixIconItemTileView::setRunning(bool isRunning)
{
    // A tile without the running-dot capability ignores running changes.
    if (!m_capabilities.contains(BerthixItemCapabilities::runningDot))
        return;
    m_isRunning = isRunning;
    Q_EMIT changed();
}

void BerthixIconItemTileView::setExcludedFromCurrentResult(bool isExcluded)
{
    // Only the dimming in iconAlpha follows at once; the subtitle text is set in configure.
    m_configuration.presentation.state.isExcludedFromCurrentResult = isExcluded;
    Q_EMIT changed();
}

double BerthixIconItemTileView::iconAlpha() const
{
    // A drag session and exclusion both dim to 0.42 before dimWhenInDock's 0.55 is considered.
    if (m_isInDragSession)
        return 0.42;
    if (m_configuration.presentation.state.isExcludedFromCurrentResult)
        return 0.42;
    if (m_capabilities.contains(BerthixItemCapabilities::dimWhenInDock))
        return 0.55;
    return 1.0;
}

double BerthixIconItemTileView::dockSubtitleBottom(double scale, double iconBaseSize)
{
    // At scale 1 with a 48 base: 6 + 48 = 54, then + 5 + 5 + 1 + 13 = 78. At 0.5: 3 + 24 = 27,
    // then + 2.5 + 2.5 + 1 + 11 = 44.
    const double s = dockScale(scale);
    const double iconBottom = 6 * s + std::max(iconBaseSize * s, 1.0);
    return iconBottom + 5 * s + dockDotSide(s) + 1 + dockSubtitleHeight(s);
}

void BerthixIconItemTileView::layoutParts()
{
    // Frames come first, because the reload check reads the new icon frame.
    layoutFrames();
    reloadIconIfOutgrown();
}

void BerthixIconItemTileView::layoutFrames()
{
    const double width = tileSize().width();
    const bool spacer = isSpacer();
    if (m_configuration.presentation.context == BerthixItemDisplayContext::appGrid) {
        // The grid uses a fixed 44-point icon, centred and 6 points from the top: a tile 80 wide
        // puts it at x = 18.
        m_iconFrame = QRectF((width - 44) / 2, 6, 44, 44);
        m_dotFrame = QRectF((width - 5) / 2, m_iconFrame.bottom() + 5, 5, 5);
        // Each line as tall as its font, the last-used line the design's tight spacing below the name.
        const BerthixDockPaintContext context = BerthixDockPaintContext::current();
        // A spacer has no dot, so its title is placed at 62.
        m_titleFrame = QRectF(4, spacer ? 62 : m_dotFrame.bottom() + 5, width - 8,
                              std::max(QFontMetricsF(context.bodyFont).height(), 16.0));
        m_subtitleFrame = QRectF(4, m_titleFrame.bottom() + context.design.atom().layout.tight, width - 8,
                                 std::max(QFontMetricsF(context.captionFont).height(), 14.0));
        // In the grid the subtitle shows whenever it has text.
        m_showsSubtitle = !m_subtitle.isEmpty();
        // A 20×20 badge 4 from the top, its right edge 8 inside the tile's.
        m_controlFrame = QRectF(width - 28, 4, 20, 20);
        return;
    }
    const double s = dockScale(m_configuration.scale);
    // The icon side is the scaled base, kept between 1 and the tile width.
    const double side = std::min(std::max(m_configuration.iconBaseSize * s, 1.0), width);
    m_iconFrame = QRectF((width - side) / 2, 6 * s, side, side);
    const double dot = dockDotSide(s);
    m_dotFrame = QRectF((width - dot) / 2, m_iconFrame.bottom() + 5 * s, dot, dot);
    // Without a label the title frame is empty, and paintLabels skips it.
    m_titleFrame = m_configuration.showsLabel
                       ? QRectF(4, spacer ? 66 * s : m_dotFrame.bottom() + 3, width - 8, std::max(15 * s, 13.0))
                       : QRectF();
    m_subtitleFrame = QRectF(2, m_dotFrame.bottom() + 1, width - 4, dockSubtitleHeight(s));
    // The line under a Dock icon is as narrow as the icon: it shows whole, in the caption's own size, or not at all,
    // and the dimmed icon still says that the application is not running.
    m_showsSubtitle = m_configuration.presentation.state.isExcludedFromCurrentResult
                      && QFontMetricsF(BerthixDockPaintContext::current().captionFont).horizontalAdvance(m_subtitle)
                             <= m_subtitleFrame.width();
    // Never wider than the tile, so that a badge of a small tile stays in its own frame, clear of its neighbours. An
    // icon too small for a badge beside it (a long layout) takes one of half its side, shown only under the pointer:
    // the icons of the strip stay in view and the rest of the tile can still be pressed and dragged.
    const double fullControl = std::max(22 * s, 18.0);
    // At scale 1 with base 48, the side is 48 and fullControl 22; 48 is not under 44, so the badge
    // is a full 22. At 0.5 the side is 24 and fullControl 18; 24 < 36, so the badge is max(12, 6)
    // = 12 and shows only under the pointer.
    m_badgesOnlyUnderPointer = !spacer && width > 0 && side < 2 * fullControl;
    const double control = std::min(m_badgesOnlyUnderPointer ? std::max(side / 2, 6.0) : fullControl, width);
    const double anchor = spacer ? width - 4 : m_iconFrame.right();
    // The badge sits 62% of its side left of the anchor and 35% above the icon top, clamped into
    // the tile. Width 64 with icon 8–56 and control 22: x = min(56 − 13.64, 42) = 42, y = max(6 −
    // 7.7, 0) = 0.
    m_controlFrame = QRectF(std::max(std::min(anchor - 0.62 * control, width - control), 0.0),
                            std::max(m_iconFrame.top() - 0.35 * control, 0.0), control, control);
}

BerthixIconItemTileView::ActionVariant BerthixIconItemTileView::actionVariant() const
{
    // A pin only in a dock preview with the addBadge capability; otherwise the in-Dock state
    // decides between checkmark and plus.
    if (m_configuration.presentation.context == BerthixItemDisplayContext::dockPreview
        && m_capabilities.contains(BerthixItemCapabilities::addBadge))
        return ActionVariant::pin;
    if (m_configuration.presentation.state.isInDock)
        return ActionVariant::inDock;
    return ActionVariant::add;
}

bool BerthixIconItemTileView::isShowingPinBadge() const
{
    return actionVariant() == ActionVariant::pin;
}

bool BerthixIconItemTileView::isShowingAddBadge() const
{
    // The add badge shows only in the grid, for tiles with the addBadge capability.
    return m_configuration.presentation.context == BerthixItemDisplayContext::appGrid
           && m_capabilities.contains(BerthixItemCapabilities::addBadge);
}

bool BerthixIconItemTileView::isShowingTitle() const
{
    return m_capabilities.contains(BerthixItemCapabilities::nameLabel) && m_configuration.showsLabel;
}

QColor BerthixIconItemTileView::addBadgeTintColor() const
{
    return actionTint(BerthixDockPaintContext::current());
}

QColor BerthixIconItemTileView::actionTint(const BerthixDockPaintContext &context) const
{
    const QZAtomicTokens &atom = context.design.atom();
    switch (actionVariant()) {
    case ActionVariant::pin:
        return context.resolved(atom.interaction.accent);
    case ActionVariant::inDock:
        return context.resolved(atom.text.color(QZTextTone::muted));
    case ActionVariant::add:
        return context.resolved(atom.interaction.success);
    }
    // Reached only if the variant matches no case; gives an invalid colour.
    return {};
}

QString BerthixIconItemTileView::addBadgeToolTip() const
{
    switch (actionVariant()) {
    case ActionVariant::pin:
        return BerthixL10n::text(BerthixL10n::Key::tilePinToProfile);
    case ActionVariant::inDock:
        return BerthixL10n::text(BerthixL10n::Key::tileAlreadyInDock);
    case ActionVariant::add:
        return BerthixL10n::text(BerthixL10n::Key::tileAddToDock);
    }
    return {};
}

std::optional<qint64> BerthixIconItemTileView::renderedIconImageIdentifier() const
{
    // The image's cache key identifies the picture drawn; a null image gives none.
    if (m_image.isNull())
        return std::nullopt;
    return m_image.cacheKey();
}

std::optional<QString> BerthixIconItemTileView::bundleID() const
{
    if (const std::optional<BerthixDockApp> app = m_configuration.presentation.item.app())
        return app->bundleID();
    return std::nullopt;
}

QString BerthixIconItemTileView::accessibleName() const
{
    return BerthixUI::title(m_configuration.presentation.item);
}

QString BerthixIconItemTileView::toolTip(QPointF localPoint) const
{
    // Checked in the order the badges are drawn, and all of them share m_controlFrame: action
    // badge first, then remove, then lock, else the name.
    const bool actionShown = m_configuration.presentation.context == BerthixItemDisplayContext::appGrid
                             || actionVariant() == ActionVariant::pin;
    if (actionShown && m_controlFrame.contains(localPoint))
        return addBadgeToolTip();
    if (isShowingRemoveButton() && m_controlFrame.contains(localPoint))
        return BerthixL10n::text(BerthixL10n::Key::actionRemoveFromDock);
    if (isShowingLockBadge() && m_controlFrame.contains(localPoint))
        return BerthixL10n::text(BerthixL10n::Key::tileSystemManaged);
    return accessibleName();
}

void BerthixIconItemTileView::startWiggle()
{
    if (m_wiggle)
        return;
    m_wiggle = new QVariantAnimation(this);
    // One cycle swings out and back, as an auto-reversing swing of 0.22 seconds does.
    m_wiggle->setDuration(wiggleCycleMilliseconds);
    // Key values in radians; the cycle starts and ends at −0.025, so each loop joins smoothly.
    m_wiggle->setKeyValueAt(0, -0.025);
    m_wiggle->setKeyValueAt(0.25, 0.022);
    m_wiggle->setKeyValueAt(0.5, -0.018);
    m_wiggle->setKeyValueAt(0.75, 0.022);
    m_wiggle->setKeyValueAt(1, -0.025);
    // Loops until stopWiggle deletes it.
    m_wiggle->setLoopCount(-1);
    connect(m_wiggle, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_rotation = value.toDouble();
        Q_EMIT changed();
    });
    m_wiggle->start();
    // Tiles wiggle out of step with each other.
    m_wiggle->setCurrentTime(QRandomGenerator::global()->bounded(wiggleMaximumOffsetMilliseconds + 1));
}

void BerthixIconItemTileView::stopWiggle()
{
    if (!m_wiggle)
        return;
    delete m_wiggle;
    m_wiggle = nullptr;
    // Rotation returns to 0 so the tile draws upright.
    m_rotation = 0;
}

bool BerthixIconItemTileView::isWiggling() const
{
    return m_wiggle != nullptr;
}

bool BerthixIconItemTileView::isPopping() const
{
    // The pop animation stays after it finishes, so its state is checked as well as its presence.
    return m_pop && m_pop->state() == QAbstractAnimation::Running;
}

void BerthixIconItemTileView::animateInsertion()
{
    // With reduced motion the tile appears at full opacity with no pop.
    if (QZDisplayOptions::shared().reduceMotion()) {
        m_opacity = 1;
        Q_EMIT changed();
        return;
    }
    // Opacity drops to 0 at once, so the tile does not flash before the fade begins.
    m_opacity = 0;
    delete m_pop;
    m_pop = new QVariantAnimation(this);
    m_pop->setDuration(static_cast<int>(QZUIDesign::current().atom().motion.emphasized * 1000));
    // Starts at 0.72, overshoots to 1.08 at 72% of the design's emphasized duration, and settles
    // at 1.
    m_pop->setKeyValueAt(0, 0.72);
    m_pop->setKeyValueAt(0.72, 1.08);
    m_pop->setKeyValueAt(1, 1.0);
    m_pop->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_pop, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_popScale = value.toDouble();
        Q_EMIT changed();
    });
    delete m_fade;
    m_fade = new QVariantAnimation(this);
    // The fade takes a fixed 200 ms, independent of the design's motion tokens.
    m_fade->setDuration(fadeMilliseconds);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toDouble();
        Q_EMIT changed();
    });
    // Pop and fade start together and run side by side.
    m_pop->start();
    m_fade->start();
}
