/*
 * A card widget for one hidden dock item in a draft, showing its icon, title and position, with
 * buttons to move it left or right and to remove it. The host learns of button clicks through the
 * `onMove` and `onRemove` callbacks, which are read at click time. An application's file icon
 * shows at once, and an asynchronous task may later swap in the image provider's picture. Dragging
 * the card past the drag threshold starts a move drag whose payload names the hidden draft tray
 * and the item's draft index.
 */
#include "HiddenDockItemCardView.h"

#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QToolButton>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

#include <algorithm>

#include <BerthixUI/Localization/BerthixL10n.h>

#include "../DockStrip/DockDragSupport.h"
#include "../DockStrip/DockSymbols.h"

namespace {

// `side` is in logical points, and the pixmap is drawn at double density: a side of 16 gives a
// 32×32 pixmap with a device pixel ratio of 2, and the symbol is painted into a 16×16 logical
// rect.
QIcon symbolIcon(const QString &symbolName, const QColor &color, int side)
{
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    BerthixDockSymbols::paint(painter, symbolName, QRectF(0, 0, side, side), color);
    painter.end();
    QIcon icon(pixmap);
    // The disabled look: the same symbol, faded by the design's disabled opacity.
    QPixmap faded(pixmap.size());
    faded.setDevicePixelRatio(2);
    faded.fill(Qt::transparent);
    QPainter fader(&faded);
    fader.setOpacity(QZUIDesign::current().atom().interaction.disabledOpacity);
    fader.drawPixmap(0, 0, pixmap);
    fader.end();
    icon.addPixmap(faded, QIcon::Disabled);
    return icon;
}

} // namespace

// The subtitle shows a 1-based position, so a draft index of 0 reads as "1". Items that are not
// applications take their display name, or an empty title.
BerthixHiddenDockItemCardView::BerthixHiddenDockItemCardView(BerthixHiddenDockItemSnapshot snapshot,
                                                             qsizetype draftItemCount, bool isRunning,
                                                             const BerthixDockImageProvider &imageProvider,
                                                             QWidget *parent)
    : QWidget(parent)
    , m_snapshot(std::move(snapshot))
    , m_title(m_snapshot.item.asDockApp() ? m_snapshot.item.asDockApp()->name()
                                          : m_snapshot.item.displayName().value_or(QString()))
    , m_subtitle(BerthixL10n::format(isRunning ? BerthixL10n::Key::hiddenDockItemsRunningPosition
                                               : BerthixL10n::Key::hiddenDockItemsPosition,
                                     {QString::number(m_snapshot.draftIndex + 1)}))
    , m_titleLabel(new QZTextLabel(
          m_title,
          QZUIDesign::current().atom().text.style(QZTextRole::caption, QZTextTone::primary, QZTextEmphasis::medium),
          Qt::AlignLeading, 1, this))
    , m_subtitleLabel(new QZTextLabel(
          m_subtitle, QZUIDesign::current().atom().text.style(QZTextRole::caption, QZTextTone::secondary),
          Qt::AlignLeading, 1, this))
    , m_leftButton(makeButton(QStringLiteral("chevron.left"), BerthixL10n::Key::hiddenDockItemsMoveLeft))
    , m_rightButton(makeButton(QStringLiteral("chevron.right"), BerthixL10n::Key::hiddenDockItemsMoveRight))
    , m_removeButton(makeButton(QStringLiteral("xmark.circle.fill"), BerthixL10n::Key::actionRemoveFromDock))
{
    const std::optional<BerthixDockApp> app = m_snapshot.item.asDockApp();
    // Only applications get a picture. A null image makes paintEvent skip the icon.
    m_icon = app ? BerthixDockIconImages::fileIcon(app->path()) : QImage();
    // The buttons are disabled at the ends. With 3 items, index 0 disables left, and index 2
    // disables right because 2 + 1 < 3 fails.
    m_leftButton->setEnabled(m_snapshot.draftIndex > 0);
    m_rightButton->setEnabled(m_snapshot.draftIndex + 1 < draftItemCount);
    connect(m_leftButton, &QToolButton::clicked, this, [this] {
        if (onMove)
            onMove(BerthixMoveDirection::left);
    });
    connect(m_rightButton, &QToolButton::clicked, this, [this] {
        if (onMove)
            onMove(BerthixMoveDirection::right);
    });
    connect(m_removeButton, &QToolButton::clicked, this, [this] {
        if (onRemove)
            onRemove();
    });
    updateAppearance();

    // The coroutine gets a QPointer and copies of the provider and record, so it holds no
    // reference into the card, which may be destroyed first.
    if (app && imageProvider) {
        QPointer<BerthixHiddenDockItemCardView> card(this);
        BerthixDockApp record = *app;
        BerthixDockImageProvider provider = imageProvider;
        m_imageTask = PlatformAsync::spawn([card, provider, record](std::stop_token token) {
            return loadIcon(card, provider, record, std::move(token));
        });
    }
}

BerthixHiddenDockItemCardView::~BerthixHiddenDockItemCardView()
{
    // loadIcon also checks the stop token and the QPointer after each await, so a result that
    // arrives late is dropped.
    if (m_imageTask)
        m_imageTask->cancel();
}

// Fetches the bytes, then decodes them. After each step it stops if there is no result, a stop was
// requested or the card is gone. Otherwise the decoded image replaces the file icon and a repaint
// is scheduled.
QCoro::Task<void> BerthixHiddenDockItemCardView::loadIcon(QPointer<BerthixHiddenDockItemCardView> card,
                                                          BerthixDockImageProvider provider, BerthixDockApp app,
                                                          std::stop_token token)
{
    QCoro::Task<std::optional<QByteArray>> request = provider(std::move(app));
    const std::optional<QByteArray> data = co_await std::move(request);
    if (!data || token.stop_requested() || !card)
        co_return;
    QCoro::Task<std::optional<QImage>> decoding = BerthixDockIconImages::decode(*data);
    const std::optional<QImage> image = co_await std::move(decoding);
    if (!image || token.stop_requested() || !card)
        co_return;
    card->m_icon = *image;
    card->QWidget::update();
}

// The symbol name is kept as a dynamic property so updateAppearance can redraw each button's icon
// later. The button has no geometry until resizeEvent places it.
QToolButton *BerthixHiddenDockItemCardView::makeButton(const QString &symbolName, BerthixL10n::Key label)
{
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setProperty("symbolName", symbolName);
    const QString text = BerthixL10n::text(label);
    button->setAccessibleName(text);
    button->setToolTip(text);
    return button;
}

// Colours are resolved for the current effective appearance: secondary text colour for the move
// buttons and the destructive colour for remove. It runs at construction and on palette or style
// changes.
void BerthixHiddenDockItemCardView::updateAppearance()
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    const int side = static_cast<int>(atom.symbol.standard);
    const QColor plain = atom.text.style(QZTextRole::body, QZTextTone::secondary).color.qzResolvedCGColor(appearance);
    for (QToolButton *button : {m_leftButton, m_rightButton}) {
        button->setIcon(symbolIcon(button->property("symbolName").toString(), plain, side));
        button->setIconSize(QSize(side, side));
    }
    m_removeButton->setIcon(symbolIcon(m_removeButton->property("symbolName").toString(),
                                       atom.interaction.destructive.qzResolvedCGColor(appearance), side));
    m_removeButton->setIconSize(QSize(side, side));
    QWidget::update();
}

void BerthixHiddenDockItemCardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const double tight = atom.layout.tight;
    const double compact = atom.layout.compact;
    const double small = atom.symbol.small;
    const double standard = atom.symbol.standard;
    const double prominent = atom.symbol.prominent;
    const double w = QWidget::width();
    const double h = QWidget::height();
    // The buttons are laid out right to left. With a width of 300, tight 4 and standard 20, remove
    // sits at x 276, right at 252 and left at 228.
    const double removeX = w - tight - standard;
    const double rightX = removeX - tight - standard;
    const double leftX = rightX - tight - standard;
    m_removeButton->setGeometry(QRectF(removeX, tight, standard, standard).toRect());
    m_rightButton->setGeometry(QRectF(rightX, tight, standard, standard).toRect());
    m_leftButton->setGeometry(QRectF(leftX, tight, standard, standard).toRect());
    // The icon frame is a square of side prominent + compact, inset by compact on the left and
    // centred vertically.
    m_iconFrame = QRectF(compact, (h - (prominent + compact)) * 0.5, prominent + compact, prominent + compact);
    // compact inset + (prominent + compact) icon frame + compact gap = prominent + 3 × compact.
    const double textX = prominent + 3 * compact;
    // The title stops a compact gap before the left button, and its width is clamped at zero on
    // narrow cards.
    m_titleLabel->setGeometry(QRectF(textX, compact, std::max(leftX - compact - textX, 0.0), standard).toRect());
    m_subtitleLabel->setGeometry(
        QRectF(textX, compact + standard + tight, std::max(w - textX - compact, 0.0), small).toRect());
}

void BerthixHiddenDockItemCardView::paintEvent(QPaintEvent *)
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), atom.surface.controlCornerRadius, atom.surface.controlCornerRadius);
    painter.fillPath(background,
                     atom.surface.primaryBackground.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance()));
    if (!m_icon.isNull()) {
        // The icon is scaled to fit and centred in the frame. A 64×32 image in a 40×40 frame is
        // drawn at 40×20, 10 below the frame's top.
        const QSizeF fitted = QSizeF(m_icon.size()).scaled(m_iconFrame.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(m_iconFrame.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted), m_icon);
    }
}

void BerthixHiddenDockItemCardView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateAppearance();
}

void BerthixHiddenDockItemCardView::mousePressEvent(QMouseEvent *event)
{
    // A press only records where it happened. The drag begins in mouseMoveEvent once the pointer
    // passes the threshold, so a click without movement never drags.
    m_pressPoint = event->globalPosition();
    event->accept();
}

void BerthixHiddenDockItemCardView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressPoint || !BerthixDockDragSupport::exceedsDragThreshold(*m_pressPoint, event->globalPosition()))
        return;
    // The press is cleared first so that one press starts at most one drag.
    m_pressPoint.reset();
    startDrag();
}

void BerthixHiddenDockItemCardView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressPoint.reset();
    event->accept();
}

void BerthixHiddenDockItemCardView::startDrag()
{
    // The payload carries the draft index and names the hidden draft tray as its source.
    const BerthixDockDragPayload payload(m_snapshot.item, BerthixDockDragSource::hiddenDraftTray, m_snapshot.draftIndex,
                                         std::nullopt);
    // Parented to the card, so the QDrag object is freed with it.
    auto *drag = new QDrag(this);
    // Ownership of the mime data passes from the unique_ptr to the QDrag.
    drag->setMimeData(BerthixDockDragSupport::pasteboardItem(payload).release());
    drag->setPixmap(grab());
    // Only a move is offered, and exec runs until the drag ends.
    drag->exec(Qt::MoveAction);
}
