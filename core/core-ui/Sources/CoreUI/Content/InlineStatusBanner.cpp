/*
 * Shows an inline banner for an info, warning, error or success message. It holds a status symbol,
 * a text column of optional title, message and optional action button, an optional dismiss button,
 * and an optional supplementary view underneath that starts hidden. The constructor creates the
 * widgets, buildUI lays them out and wires the buttons to the m_onAction and m_onDismiss
 * callbacks, and update applies content. Each update refreshes the text, buttons, accessible name
 * and colours, and announces the spoken text when the style or text changed. The tinted surface
 * draws a status-coloured layer; the other surface style leaves the layer colours invalid and
 * tints the symbol with the secondary text colour.
 */
#include "InlineStatusBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <CoreUI/Components/AccessibilityBridge.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/ContentColumn.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <CoreUI/UIL10n.h>

using CorvaneCoreUI::StackLayout;

namespace {

// One symbol per style, rendered by updateColors in the current symbol tint.
QString symbolName(QZInlineStatusBannerStyle style)
{
    switch (style) {
    case QZInlineStatusBannerStyle::info:
        return QZSymbolName(u"info.circle.fill");
    case QZInlineStatusBannerStyle::warning:
        return QZSymbolName(u"exclamationmark.triangle.fill");
    case QZInlineStatusBannerStyle::error:
        return QZSymbolName(u"xmark.octagon.fill");
    case QZInlineStatusBannerStyle::success:
        return QZSymbolName(u"checkmark.circle.fill");
    }
    Q_UNREACHABLE();
}

// error takes the destructive interaction colour; each other style takes the colour of the same
// name.
const CorvaneCoreUI::DynamicColor &statusColor(QZInlineStatusBannerStyle style, const QZAtomicTokens &atom)
{
    switch (style) {
    case QZInlineStatusBannerStyle::info:
        return atom.interaction.info;
    case QZInlineStatusBannerStyle::warning:
        return atom.interaction.warning;
    case QZInlineStatusBannerStyle::error:
        return atom.interaction.destructive;
    case QZInlineStatusBannerStyle::success:
        return atom.interaction.success;
    }
    Q_UNREACHABLE();
}

// none maps to medium so every value has a result; announce returns before calling this for none.
QZAccessibilityBridge::AnnouncementPriority announcementPriority(QZInlineStatusBannerAnnouncementPolicy policy)
{
    switch (policy) {
    case QZInlineStatusBannerAnnouncementPolicy::low:
        return QZAccessibilityBridge::AnnouncementPriority::low;
    case QZInlineStatusBannerAnnouncementPolicy::none:
    case QZInlineStatusBannerAnnouncementPolicy::normal:
        return QZAccessibilityBridge::AnnouncementPriority::medium;
    case QZInlineStatusBannerAnnouncementPolicy::high:
        return QZAccessibilityBridge::AnnouncementPriority::high;
    }
    Q_UNREACHABLE();
}

// A missing text counts as empty and outer whitespace is dropped, so "  " and nullopt both give an
// empty string.
QString trimmed(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed();
}

} // namespace

QString QZInlineStatusBannerContent::accessibilityText() const
{
    // Built from trimmed parts, so content that differs only in outer whitespace yields the same
    // text and does not count as a change in update.
    return QZAccessibility::composedLabel({trimmed(title), message.trimmed()});
}

QZInlineStatusBanner::QZInlineStatusBanner(const QZInlineStatusBannerContent &content, QWidget *supplementaryView,
                                           bool showsDismissButton, QZInlineStatusBannerSurfaceStyle surfaceStyle)
    : m_content(content)
    , m_supplementaryView(supplementaryView)
    , m_showsDismissButton(showsDismissButton)
    , m_surfaceStyle(surfaceStyle)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::Banner metrics = tokens.component().banner;
    const QZAtomicTokens::Text text = tokens.atom().text;
    m_symbolView = new QLabel;
    // The heading of its message: the message's size, heavier. A caption-sized title read as a footnote to it.
    m_titleLabel = new QZTextLabel(QString(), text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::strong),
                                   Qt::AlignLeading, metrics.titleMaximumNumberOfLines);
    m_messageLabel = new QZTextLabel(QString(), text.style(QZTextRole::body, QZTextTone::secondary), Qt::AlignLeading,
                                     metrics.messageMaximumNumberOfLines);
    m_actionButton = new QZButton(QString(), std::nullopt, QZButtonRole::tertiary, QZButtonSize::standard, 0);
    // The action button takes the caption font at medium emphasis instead of its own.
    QZUIDesign::bindResolvedFont(m_actionButton,
                                 text.style(QZTextRole::caption, QZTextTone::primary, QZTextEmphasis::medium).font);
    m_dismissButton = new QZIconButton(QZSymbolName(u"xmark"), QZUIL10n::resolve(QZUIL10n::Key::close),
                                       QZButtonRole::tertiary, QZIconButtonSize::dynamic, QZIconButtonChrome::plain);
    buildUI();
    // m_content already equals content, so this update finds neither style nor text changed and
    // announces nothing at construction.
    update(content);
}

void QZInlineStatusBanner::buildUI()
{
    const QZComponentTokens::Banner metrics = QZUIDesign::current().component().banner;
    m_layer.cornerRadius = metrics.cornerRadius;
    setObjectName(QStringLiteral("QZInlineStatusBanner"));
    QZAccessibility::setRole(this, QAccessible::Grouping);
    const int symbolSize = qRound(metrics.symbolSize);
    // The fixed width also sets the pixmap size, since updateColors renders the symbol at this
    // width.
    m_symbolView->setFixedSize(symbolSize, symbolSize);
    QZAccessibility::setHidden(m_symbolView, true);
    m_titleLabel->setObjectName(QStringLiteral("QZInlineStatusBanner.Title"));
    m_messageLabel->setObjectName(QStringLiteral("QZInlineStatusBanner.Message"));
    m_actionButton->setObjectName(QStringLiteral("QZInlineStatusBanner.Action"));
    QObject::connect(m_actionButton, &QAbstractButton::clicked, this, [this] {
        // Copied: the closure may replace itself.
        if (const std::function<void()> action = m_onAction)
            action();
    });
    m_dismissButton->setObjectName(QStringLiteral("QZInlineStatusBanner.Dismiss"));
    const int dismissSize = qRound(metrics.dismissButtonSize);
    m_dismissButton->setFixedSize(dismissSize, dismissSize);
    QObject::connect(m_dismissButton, &QAbstractButton::clicked, this, [this] {
        if (const std::function<void()> dismiss = m_onDismiss)
            dismiss();
    });

    // Leading rather than fill, so the action button keeps its own width instead of spanning the
    // column.
    QWidget *textColumn = makeContentColumn({m_titleLabel, m_messageLabel, m_actionButton}, metrics.textSpacing,
                                            StackLayout::Alignment::leading);

    auto *contentRow = new QWidget;
    auto *row = new QHBoxLayout(contentRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(metrics.rowSpacing));
    // Top alignment keeps the symbol and the dismiss button level with the first line when the
    // text wraps.
    row->addWidget(m_symbolView, 0, Qt::AlignTop);
    row->addWidget(textColumn, 1, Qt::AlignTop);
    row->addWidget(m_dismissButton, 0, Qt::AlignTop);

    auto *root = new StackLayout(Qt::Vertical, this);
    root->setStackAlignment(StackLayout::Alignment::fill);
    root->setSpacing(qRound(metrics.rowSpacing));
    const int horizontal = qRound(metrics.horizontalInset);
    const int vertical = qRound(metrics.verticalInset);
    root->setContentsMargins(horizontal, vertical, horizontal, vertical);
    root->addWidget(contentRow);
    if (m_supplementaryView) {
        root->addWidget(m_supplementaryView);
        // Stays hidden until setSupplementaryVisible shows it; without a view that call does
        // nothing.
        m_supplementaryView->hide();
    }
    // Runs before any callback is set, so the dismiss button starts disabled until setOnDismiss
    // supplies one.
    updateDismissButton();
    QZUIDesign::onRestyle(this, [this] { updateColors(); });
}

void QZInlineStatusBanner::setOnAction(std::function<void()> onAction)
{
    m_onAction = std::move(onAction);
    // A button without a callback stays disabled, and clearing the callback disables it again.
    m_actionButton->setEnabled(bool(m_onAction));
}

void QZInlineStatusBanner::setOnDismiss(std::function<void()> onDismiss)
{
    m_onDismiss = std::move(onDismiss);
    m_dismissButton->setEnabled(bool(m_onDismiss));
}

void QZInlineStatusBanner::update(const QZInlineStatusBannerContent &content,
                                  QZInlineStatusBannerAnnouncementPolicy announcement)
{
    // Taken before m_content is replaced and compared at the end to decide whether to announce.
    const QString previousText = m_content.accessibilityText();
    const QZInlineStatusBannerStyle previousStyle = m_content.style;
    m_content = content;

    const QString title = trimmed(content.title);
    m_titleLabel->setText(title);
    m_titleLabel->setHidden(title.isEmpty());
    m_messageLabel->setText(content.message);
    const QString actionTitle = trimmed(content.actionTitle);
    m_actionButton->update(actionTitle);
    // An empty or blank action title hides the button, whether or not a callback is set.
    m_actionButton->setHidden(actionTitle.isEmpty());
    // Enabled state is set again from the callback here, so calling setOnAction before or after
    // update gives the same result.
    m_actionButton->setEnabled(bool(m_onAction));
    updateDismissButton();
    const QString spoken = content.accessibilityText();
    setAccessibleName(spoken);
    // The colours depend on the style, which may have changed with the new content.
    updateColors();
    // For example, setting the same warning text twice stays silent, while switching to error with
    // identical text still announces.
    if (content.style != previousStyle || spoken != previousText)
        announce(spoken, announcement);
}

void QZInlineStatusBanner::setSupplementaryVisible(bool visible)
{
    if (m_supplementaryView)
        m_supplementaryView->setVisible(visible);
}

void QZInlineStatusBanner::updateDismissButton()
{
    // Resolved on every update, so a language change reaches the button with the next one.
    const QString close = QZUIL10n::resolve(QZUIL10n::Key::close);
    m_dismissButton->update(QZSymbolName(u"xmark"), close);
    m_dismissButton->setToolTip(close);
    m_dismissButton->setHidden(!m_showsDismissButton);
    m_dismissButton->setEnabled(bool(m_onDismiss));
}

void QZInlineStatusBanner::updateColors()
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens &atom = tokens.atom();
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    const QZDisplayOptions &options = QZDisplayOptions::shared();
    // With the tinted surface, the background is the status colour at statusSurfaceOpacity, or the
    // opaque elevated surface under reduced transparency. The border is the status colour at
    // statusBorderOpacity, or fully opaque under increased contrast, and it only gets a width
    // under increased contrast.
    if (m_surfaceStyle == QZInlineStatusBannerSurfaceStyle::tinted) {
        const CorvaneCoreUI::DynamicColor &status = statusColor(m_content.style, atom);
        m_symbolTint = status.qzResolvedCGColor(appearance);
        m_layer.background =
            options.reduceTransparency()
                ? atom.surface.elevatedBackground.qzResolvedCGColor(appearance)
                : status.withAlphaComponent(atom.interaction.statusSurfaceOpacity).qzResolvedCGColor(appearance);
        m_layer.border =
            status.withAlphaComponent(options.increaseContrast() ? 1.0 : atom.interaction.statusBorderOpacity)
                .qzResolvedCGColor(appearance);
        m_layer.borderWidth = options.increaseContrast() ? tokens.component().banner.increasedContrastBorderWidth : 0;
    } else {
        m_symbolTint = atom.text.secondary.qzResolvedCGColor(appearance);
        // A default QColor is invalid, so the plain surface gives the layer no background or
        // border colour.
        m_layer.background = QColor();
        m_layer.border = QColor();
        m_layer.borderWidth = 0;
    }
    // Re-rendered on every call at the view's width and current device pixel ratio, so style and
    // tint changes reach the symbol here.
    m_symbolView->setPixmap(QZSymbols::pixmap(symbolName(m_content.style), m_symbolView->width(), m_symbolTint,
                                              m_symbolView->devicePixelRatioF()));
    QWidget::update();
}

void QZInlineStatusBanner::announce(const QString &text, QZInlineStatusBannerAnnouncementPolicy policy)
{
    // Nothing is spoken for empty text, for the none policy, or while the banner is not in a
    // window.
    if (text.isEmpty() || policy == QZInlineStatusBannerAnnouncementPolicy::none
        || !QZAccessibilityBridge::isInWindow(this))
        return;
    QZAccessibilityBridge::announce(this, text, announcementPriority(policy));
}

void QZInlineStatusBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_layer.paint(painter, rect());
}
