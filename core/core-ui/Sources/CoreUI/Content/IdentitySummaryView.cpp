/*
 * Provides two widgets: a circular avatar and a row placing it before a title-and-status column
 * and an optional accessory. The summary's density picks the metrics, the title style, the
 * avatar's initial style and the status text role at construction. update passes the text to the
 * labels and the initial and picture on to the avatar, and keeps the initial so updateAvatar can
 * swap only the picture. The avatar shows one of picture, initial or person symbol: a picture is
 * drawn in paintEvent while both child labels hide, and otherwise update shows either the initial
 * label or the symbol. Colours are set from the restyle hook.
 */
#include "IdentitySummaryView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/SymbolRendering.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/ContentColumn.h>
#include <CoreUI/Content/StatusLineView.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>

using CorvaneCoreUI::StackLayout;

QZIdentityAvatarView::QZIdentityAvatarView(qreal size, qreal symbolSize, const QZTextAtomStyle &initialStyle)
    : m_symbolSize(symbolSize)
    , m_initialStyle(initialStyle)
{
    m_initialLabel = new QZTextLabel(QString(), initialStyle, Qt::AlignHCenter, 1);
    m_symbolView = new QLabel;
    setObjectName(QStringLiteral("CoreIdentitySummary.Avatar"));
    // The avatar is decoration; the summary's accessible name already carries the title and
    // status.
    QZAccessibility::setHidden(this, true);
    m_initialLabel->setObjectName(QStringLiteral("CoreIdentitySummary.AvatarInitial"));
    m_symbolView->setObjectName(QStringLiteral("CoreIdentitySummary.AvatarSymbol"));
    m_symbolView->setFixedSize(qRound(symbolSize), qRound(symbolSize));
    setFixedSize(qRound(size), qRound(size));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both children share one row; update keeps at most one of them visible, so the visible one
    // sits centred.
    layout->addWidget(m_initialLabel, 0, Qt::AlignCenter);
    layout->addWidget(m_symbolView, 0, Qt::AlignCenter);
    QZUIDesign::onRestyle(this, [this] { updateAppearance(); });
    // Starts with no initial and no picture, so the person symbol shows.
    update(std::nullopt, std::nullopt);
}

QString QZIdentityAvatarView::initialText(const std::optional<QString> &initial)
{
    const QString trimmed = initial.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return {};
    // toNextBoundary gives the end of the first grapheme, so a letter with a combining mark stays
    // whole; for "  ada " the trimmed "ada" yields 1 and the result "A". A non-positive result
    // falls back to the whole string.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = graphemes.toNextBoundary();
    return trimmed.left(end > 0 ? end : trimmed.size()).toUpper();
}

void QZIdentityAvatarView::update(const std::optional<QString> &initial, const std::optional<QPixmap> &image)
{
    // Set first because showsImage below reads the new picture; a missing picture becomes a null
    // one and falls back to the initial.
    m_image = image.value_or(QPixmap());
    const QString text = showsImage() ? QString() : initialText(initial);
    m_initialLabel->setText(text);
    // With no picture and initial "b", the label shows "B" and the symbol hides; with no picture
    // and a blank initial, the label hides and the symbol shows.
    m_initialLabel->setHidden(showsImage() || text.isEmpty());
    m_symbolView->setHidden(showsImage() || !text.isEmpty());
    QWidget::update();
}

void QZIdentityAvatarView::updateAppearance()
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    m_background = atom.surface.subtleBackground.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
    m_initialLabel->setTextColor(m_initialStyle.color);
    // The symbol is rendered into its label at its fixed size in the muted symbol colour, so it
    // follows appearance changes only through this hook.
    QZSymbolRendering::apply(QZSymbolName(u"person.fill"), m_symbolSize, atom.symbol.muted, m_symbolView);
    QWidget::update();
}

void QZIdentityAvatarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    // The clip keeps the picture, not just the fill, inside the circle.
    painter.setClipPath(circle);
    painter.fillPath(circle, m_background);
    if (showsImage()) {
        // Scaled to fill the circle, keeping its proportions.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        // Centred, so any overflow is cut equally on both sides: a 200×100 picture in a 40×40
        // avatar scales to 80×40 and starts at x = -20.
        const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
    }
}

QZIdentitySummaryView::QZIdentitySummaryView(QZIdentitySummaryDensity density, QWidget *accessory)
    : m_density(density)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const bool standard = density == QZIdentitySummaryDensity::standard;
    // compact and standard each have their own metrics; only standard uses the title role, a
    // display-size initial and a body-size status.
    const QZComponentTokens::IdentitySummary::Metrics metrics =
        standard ? tokens.component().identitySummary.standard : tokens.component().identitySummary.compact;
    const QZAtomicTokens::Text text = tokens.atom().text;
    const QZTextAtomStyle titleStyle = standard
                                           ? text.style(QZTextRole::title)
                                           : text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::strong);
    const QZTextAtomStyle initialStyle =
        standard ? text.style(QZTextRole::display)
                 : text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::strong);
    m_avatarView = new QZIdentityAvatarView(metrics.avatarSize, metrics.avatarSymbolSize, initialStyle);
    m_titleLabel = new QZTextLabel(QString(), titleStyle, Qt::AlignLeading, metrics.titleMaximumNumberOfLines);
    m_statusLine =
        new QZStatusLineView(QString(), QZStatusTone::neutral, standard ? QZTextRole::body : QZTextRole::caption,
                             metrics.statusMaximumNumberOfLines);

    setObjectName(QStringLiteral("CoreIdentitySummary"));
    QZAccessibility::setRole(this, QAccessible::Grouping);
    m_titleLabel->setObjectName(QStringLiteral("CoreIdentitySummary.Title"));
    // Names and addresses have no blanks to break at.
    m_titleLabel->setWrapsAtCharacters(true);
    m_statusLine->setObjectName(QStringLiteral("CoreIdentitySummary.Status"));

    QWidget *textColumn = makeContentColumn({m_titleLabel, m_statusLine}, metrics.textSpacing);

    auto *row = new StackLayout(Qt::Horizontal, this);
    row->setStackAlignment(StackLayout::Alignment::center);
    row->setSpacing(qRound(metrics.contentSpacing));
    row->addWidget(m_avatarView);
    // The text column takes the spare width; the avatar and the accessory keep their size hints.
    row->addWidget(textColumn, 1);
    if (accessory) {
        row->addWidget(accessory);
        // Overrides only the gap after the text column, which is the gap before the accessory.
        row->setCustomSpacing(qRound(metrics.accessorySpacing), textColumn);
    }
}

void QZIdentitySummaryView::update(const QString &title, const QString &status,
                                   const std::optional<QString> &avatarInitial,
                                   const std::optional<QPixmap> &avatarImage, QZStatusTone statusTone)
{
    // Stored so updateAvatar can show this initial again when the picture goes away.
    m_avatarInitial = avatarInitial;
    m_titleLabel->setText(title);
    m_titleLabel->setToolTip(title);
    m_statusLine->update(status, statusTone);
    m_statusLine->setHidden(status.isEmpty());
    m_avatarView->update(avatarInitial, avatarImage);
    setAccessibleName(QZAccessibility::composedLabel({title, status}));
}

void QZIdentitySummaryView::updateAvatar(const std::optional<QPixmap> &image)
{
    m_avatarView->update(m_avatarInitial, image);
}
