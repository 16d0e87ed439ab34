#include "ProfileSidebarCellView.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtGui/QFontMetricsF>

#include <BaseLocalization/LocalizedFormat.h>
#include <BaseTime/QZDate.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Presentation/ActionPopover.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include <cmath>

#include <BerthixDomain/TargetLayout.h>
#include <BerthixUI/Localization/BerthixL10n.h>

#include "../DockStrip/DockPreviewView.h"
#include "../DockStrip/DockStripView.h"

namespace {

using BerthixL10n::Key;

QZTextAtomStyle nameStyle()
{
    return QZUIDesign::current().atom().text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::strong);
}

QZTextAtomStyle detailStyle()
{
    return QZUIDesign::current().atom().text.style(QZTextRole::caption, QZTextTone::secondary);
}

// One line of a label in this font, with the room the design leaves around it.
double lineHeight(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return std::ceil(metrics.ascent() + metrics.descent() + metrics.leading()) + 2;
}

QZAtomicTokens::Layout spacing()
{
    return QZUIDesign::current().atom().layout;
}

} // namespace

double BerthixProfilePreviewLayoutPolicy::height(double width)
{
    return std::min(std::max(width * aspectRatio, minimumHeight), maximumHeight);
}

double BerthixProfilePreviewLayoutPolicy::rowHeight(double tableWidth, bool includesCreationDate)
{
    const QZAtomicTokens::Layout layout = spacing();
    const double previewWidth = std::max(tableWidth - 2 * layout.standard, 0.0);
    const double dateLine = includesCreationDate ? lineHeight(detailStyle().font) : 0;
    return 4 * layout.compact + lineHeight(nameStyle().font) + dateLine + height(previewWidth);
}

BerthixProfileSidebarCellView::BerthixProfileSidebarCellView(QWidget *parent)
    : QWidget(parent)
    , m_dockPreview(new BerthixDockPreviewView(this))
    , m_nameLabel(new QZTextLabel(QString(), nameStyle(), Qt::AlignLeading, 1, this))
    , m_createdAtLabel(new QZTextLabel(QString(), detailStyle(), Qt::AlignLeading, 1, this))
    , m_actionButton(new QZIconButton(QZSymbolName(u"ellipsis"), BerthixL10n::text(Key::mainProfileActions),
                                      QZButtonRole::tertiary, QZIconButtonSize::compact, QZIconButtonChrome::bordered,
                                      this))
    , m_actionPopover(new QZActionPopoverController(this))
{
    // The miniature is a picture of the profile: the card's keys are the sidebar's and its actions button's.
    m_dockPreview->stripView().setFocusPolicy(Qt::NoFocus);
    m_createdAtLabel->setObjectName(QStringLiteral("Berthix.ProfileItem.CreatedAt"));
    m_actionButton->setObjectName(QStringLiteral("Berthix.ProfileItem.Actions"));
    m_actionButton->setToolTip(BerthixL10n::text(Key::mainProfileActions));
    connect(m_actionButton, &QAbstractButton::clicked, this, &BerthixProfileSidebarCellView::showActions);
    updateTextAndActionAppearance();
    // A text size chosen while the card shows changes its lines' heights without resizing it.
    QZUIDesign::onRestyle(this, [this] { layoutParts(); });
}

BerthixProfileSidebarCellView::~BerthixProfileSidebarCellView() = default;

double BerthixProfileSidebarCellView::rowHeight()
{
    return BerthixProfilePreviewLayoutPolicy::rowHeight(0, false);
}

std::optional<QString> BerthixProfileSidebarCellView::createdAtText(const std::optional<QZDate> &date)
{
    if (!date)
        return std::nullopt;
    const QLocale locale(BerthixL10n::localizationIdentifier());
    const QString when = BaseLocalization::shortDateTime(BaseTime::toQDateTime(*date).toLocalTime(), locale);
    return BerthixL10n::format(Key::mainProfileCreatedAt, {when});
}

void BerthixProfileSidebarCellView::updateChrome(const BerthixProfileCardSnapshot &snapshot, bool isEnabled,
                                                 bool canRename, bool canDelete)
{
    m_profileName = snapshot.name;
    m_isProfileEnabled = isEnabled;
    const QString actions = BerthixL10n::text(Key::mainProfileActions);
    m_actionButton->update(QZSymbolName(u"ellipsis"), actions);
    m_actionButton->setToolTip(actions);
    m_nameLabel->setText(snapshot.name);
    const std::optional<QString> createdAt = createdAtText(snapshot.createdAt);
    m_createdAtLabel->setText(createdAt.value_or(QString()));
    m_createdAtLabel->setHidden(!createdAt);
    updateTextAndActionAppearance();

    // The items read the card's profile when chosen, so a card reused for another profile reports that one.
    const QPointer<BerthixProfileSidebarCellView> self(this);
    std::vector<QZActionPopoverItem> items;
    if (canRename)
        items.emplace_back(BerthixL10n::text(Key::mainRenameProfileTitle), QZSymbolName(u"pencil"),
                           QStringLiteral("Berthix.ProfileItem.Rename"), [self] {
                               if (self && self->onRename)
                                   self->onRename(self->m_profileName);
                           });
    if (canDelete)
        items.emplace_back(BerthixL10n::text(Key::mainProfileDelete), QZSymbolName(u"trash"),
                           QStringLiteral("Berthix.ProfileItem.Delete"), [self] {
                               if (self && self->onDelete)
                                   self->onDelete(self->m_profileName);
                           });
    m_actionPopover->updateItems(std::move(items));
    m_actionButton->setEnabled((canRename || canDelete) && isEnabled);
    updateTextAndActionAppearance();

    QString label = BerthixL10n::format(Key::profileAccessibilityLabel, {snapshot.name});
    if (createdAt)
        label += QStringLiteral(", ") + *createdAt;
    setToolTip(label);
    setAccessibleName(label);
    layoutParts();
}

void BerthixProfileSidebarCellView::updatePreview(const BerthixProfileCardSnapshot &snapshot,
                                                  const BerthixDockImageProvider &imageProvider,
                                                  const QSet<QString> &customIconBundleIDs)
{
    m_dockPreview->setImageProvider(imageProvider);
    // Every icon change moves each card's icon revision: the miniature's items are worked out again only for a new
    // layout.
    if (!m_previewLayout || snapshot.items != *m_previewLayout) {
        m_previewLayout = snapshot.items;
        m_previewItems = BerthixDockTargetLayout::observedComposition(snapshot.items).items;
    }
    m_dockPreview->update(m_previewItems, snapshot.items.size(), {}, customIconBundleIDs, snapshot.iconRevision, false,
                          snapshot.presentationSettings);
}

// Below the button, as a menu opens: the first card's button sits just under the window's menu bar, which a menu
// opening upwards covered. A card near the screen's bottom opens it above instead.
void BerthixProfileSidebarCellView::showActions()
{
    m_actionPopover->toggle(m_actionButton, Qt::BottomEdge, true);
}

void BerthixProfileSidebarCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void BerthixProfileSidebarCellView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateTextAndActionAppearance();
}

// Name and date at the top left, the actions button level with them at the right, the miniature below filling the
// width; a width too small for the miniature's insets keeps its least height. The row's selected surface stands in
// from the row's edges and a focus halo further still: the miniature keeps two spacings below it, so that it stands
// clear of the surface's border as the name, with its line's own room above it, does at the top.
void BerthixProfileSidebarCellView::layoutParts()
{
    const QZAtomicTokens::Layout layout = spacing();
    const double previewWidth = width() - 2 * layout.standard;
    const double previewHeight = previewWidth < 0 ? BerthixProfilePreviewLayoutPolicy::minimumHeight
                                                  : BerthixProfilePreviewLayoutPolicy::height(previewWidth);
    if (std::abs(previewHeight - m_previewHeight) > 0.5)
        m_previewHeight = previewHeight;

    const QSize button = m_actionButton->sizeHint();
    const int nameHeight = qRound(lineHeight(nameStyle().font));
    const int dateHeight = m_createdAtLabel->isHidden() ? 0 : qRound(lineHeight(detailStyle().font));
    const int top = qRound(layout.compact);
    const int leading = qRound(layout.standard);
    const int buttonLeft = width() - qRound(layout.compact) - button.width();
    const int textWidth = std::max(buttonLeft - qRound(layout.compact) - leading, 0);
    m_nameLabel->setGeometry(leading, top, textWidth, nameHeight);
    m_createdAtLabel->setGeometry(leading, top + nameHeight, textWidth, dateHeight);
    const int metadataBottom = top + nameHeight + dateHeight;
    m_actionButton->setGeometry(buttonLeft, (top + metadataBottom - button.height()) / 2, button.width(),
                                button.height());
    const int previewTop = metadataBottom + qRound(layout.compact);
    m_dockPreview->setGeometry(leading, previewTop, std::max(qRound(previewWidth), 0), qRound(m_previewHeight));
}

void BerthixProfileSidebarCellView::updateTextAndActionAppearance()
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const double alpha = m_isProfileEnabled ? 1.0 : design.atom().interaction.disabledOpacity;
    m_nameLabel->setTextColor(nameStyle().color.withAlphaComponent(alpha));
    m_createdAtLabel->setTextColor(detailStyle().color.withAlphaComponent(alpha));
    // The button shows its enabled state itself.
    m_actionButton->setTintColor(detailStyle().color);
}
