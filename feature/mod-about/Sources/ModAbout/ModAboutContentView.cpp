/*
 * Builds the about page's body in a vertical stack: the product summary, the host's custom section
 * when one was accepted, and the legal section. rebuildContent tears down every widget in the
 * stack and builds fresh ones, reading the current language each time, so a refresh follows
 * language changes. The custom section alone survives rebuilds and is re-hosted each time. Each
 * legal card calls back into openLegalDocument through a guarded pointer. m_firstLegalAction is
 * cleared on every rebuild and then set by the first card built.
 */
#include "ModAboutContentView.h"

#include "ModAboutL10n.h"
#include "ModAboutURLOpening.h"

#include <BaseLocalization/QZLocalizationCenter.h>
#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/SelectionCardView.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/SymbolRendering.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/ContentPanelView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Content/StatusBadge.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Pages/CustomContent.h>
#include <CoreUI/Pages/FormSectionView.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <CoreUI/SystemBeep.h>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

using CorvaneCoreUI::StackLayout;
using Key = ModAboutL10n::Key;

namespace {

// Read on every build rather than cached, so rebuilds pick up a language change.
QZResolvedAppLanguage currentLanguage()
{
    return QZLocalizationCenter::shared()->snapshot().resolvedLanguage;
}

struct LegalCardTexts
{
    Key title;
    Key detail;
    QString symbol;
};

// Maps each document to its title key, detail key and symbol name.
LegalCardTexts legalCardTexts(ModAboutLegalDocumentID id)
{
    switch (id) {
    case ModAboutLegalDocumentID::privacyPolicy:
        return {Key::privacyPolicy, Key::privacyPolicyDetail, QZSymbolName(u"hand.raised")};
    case ModAboutLegalDocumentID::userAgreement:
        return {Key::userAgreement, Key::userAgreementDetail, QZSymbolName(u"doc.text")};
    }
    // Reached only for a value outside the enumerators: privacy texts with an empty symbol.
    return {Key::privacyPolicy, Key::privacyPolicyDetail, QString()};
}

// The icon over a text column of name, purpose and version badge, with the copyright line under them.
class ModAboutProductSummaryView final : public QWidget
{
public:
    ModAboutProductSummaryView(const QString &productName, const QString &purpose, const QString &version,
                               const std::optional<QString> &copyright, const QIcon &applicationIcon)
    {
        const QZUIDesignTokens design = QZUIDesign::current();
        const QZAtomicTokens &atom = design.atom();
        setObjectName(QStringLiteral("ModAbout.AppInformationSection"));
        QZAccessibility::setRole(this, QAccessible::Grouping);
        QStringList spoken{productName, purpose, version};
        if (copyright)
            spoken.append(*copyright);
        setAccessibleName(spoken.join(QStringLiteral(", ")));

        const int iconSize = qRound(atom.symbol.hero);
        auto *icon = new QLabel;
        icon->setObjectName(QStringLiteral("ModAbout.ApplicationIcon"));
        icon->setFixedSize(iconSize, iconSize);
        icon->setAlignment(Qt::AlignCenter);
        // Without an application icon a generic symbol stands in at the same size; otherwise the
        // pixmap is rendered at the screen's pixel ratio.
        if (applicationIcon.isNull())
            QZSymbolRendering::apply(QZSymbolName(u"app.fill"), atom.symbol.hero, atom.symbol.muted, icon);
        else
            icon->setPixmap(applicationIcon.pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
        // Hidden from accessibility because the group's name already covers the page.
        QZAccessibility::setHidden(icon, true);

        auto *name = new QZTextLabel(productName, atom.text.style(QZTextRole::display), Qt::AlignLeading, 2);
        name->setObjectName(QStringLiteral("ModAbout.ProductName"));
        auto *purposeLabel =
            new QZTextLabel(purpose, atom.text.style(QZTextRole::body, QZTextTone::secondary), Qt::AlignLeading, 4);
        auto *badge = new QZStatusBadge(version);
        badge->setObjectName(QStringLiteral("ModAbout.Version"));
        badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto *copyrightLabel =
            new QZTextLabel(copyright.value_or(QString()), atom.text.style(QZTextRole::caption, QZTextTone::secondary),
                            Qt::AlignLeading, 2);
        copyrightLabel->setObjectName(QStringLiteral("ModAbout.Copyright"));
        copyrightLabel->setHidden(!copyright);

        auto *column = new QWidget;
        auto *columnStack = new StackLayout(Qt::Vertical, column);
        columnStack->setContentsMargins(0, 0, 0, 0);
        columnStack->setStackAlignment(StackLayout::Alignment::leading);
        columnStack->setSpacing(qRound(atom.layout.compact));
        columnStack->addWidget(name);
        columnStack->addWidget(purposeLabel);
        columnStack->addWidget(badge);
        // The labels take the column's width so that they wrap instead of widening the page.
        name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        purposeLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

        // A box layout hands the text column the height its wrapped width needs.
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(qRound(atom.layout.spacious));
        rowLayout->addWidget(icon, 0, Qt::AlignVCenter);
        rowLayout->addWidget(column, 1);

        auto *panel = new QZContentPanelView({row, copyrightLabel}, QZContentPanelStyle::elevated);
        auto *stack = new StackLayout(Qt::Vertical, this);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(panel);
    }
};

} // namespace

ModAboutContentView::ModAboutContentView(ModAboutInformation information, QIcon applicationIcon,
                                         QList<ModAboutLegalDocument> documents,
                                         std::shared_ptr<ModAboutURLOpening> urlOpener, QWidget *customSection)
    : m_information(std::move(information))
    , m_applicationIcon(std::move(applicationIcon))
    , m_documents(std::move(documents))
    , m_urlOpener(std::move(urlOpener))
{
    // The view takes the pointer over either way: an accepted section is reparented here, a
    // refused one is deleted, so the caller must not touch a refused pointer afterwards.
    if (QZCustomContent::permits(customSection)) {
        m_customSection = customSection;
        m_customSection->setParent(this);
    } else {
        delete customSection;
    }
    setObjectName(QStringLiteral("ModAbout.Content"));
    m_stack = new StackLayout(Qt::Vertical, this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setStackAlignment(StackLayout::Alignment::fill);
    // The spacing is read from the design once, at construction; rebuilds keep it.
    m_stack->setSpacing(qRound(QZUIDesign::current().component().form.contentSpacing));
    rebuildContent();
}

QWidget *ModAboutContentView::initialFirstResponder() const
{
    return m_firstLegalAction;
}

void ModAboutContentView::rebuildContent()
{
    // The old host is about to be deleted together with its children; moving the custom section
    // back under this view first keeps it alive through the teardown.
    if (m_customSection)
        m_customSection->setParent(this);
    // takeAt(0) until it returns null empties the stack. Each widget is hidden and detached at
    // once but deleted later on the event loop.
    while (QLayoutItem *item = m_stack->takeAt(0)) {
        if (QWidget *view = item->widget()) {
            view->hide();
            view->setParent(nullptr);
            view->deleteLater();
        }
        delete item;
    }
    // Cleared so that the first card of the new build becomes the first responder and no card from
    // the old build lingers.
    m_firstLegalAction = nullptr;
    m_stack->addWidget(makeProductSummary());
    if (m_customSection)
        m_stack->addWidget(makeCustomSectionHost());
    m_stack->addWidget(makeLegalInformationSection());
}

QWidget *ModAboutContentView::makeProductSummary() const
{
    const QZResolvedAppLanguage language = currentLanguage();
    return new ModAboutProductSummaryView(m_information.productName(), m_information.purpose(language),
                                          versionDescription(), m_information.copyright(language), m_applicationIcon);
}

QWidget *ModAboutContentView::makeCustomSectionHost() const
{
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("ModAbout.CustomSection"));
    auto *stack = new StackLayout(Qt::Vertical, host);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setStackAlignment(StackLayout::Alignment::fill);
    stack->addWidget(m_customSection);
    // Reparenting hides a widget in Qt, and rebuildContent has just reparented the section, so it
    // must be shown again here.
    m_customSection->show();
    return host;
}

QWidget *ModAboutContentView::makeLegalInformationSection()
{
    QWidget *row = nullptr;
    // With no documents a warning banner replaces the cards, and m_firstLegalAction stays null.
    if (m_documents.isEmpty()) {
        QZInlineStatusBannerContent content;
        content.style = QZInlineStatusBannerStyle::warning;
        content.message = ModAboutL10n::resolve(Key::legalUnavailable);
        row = new QZInlineStatusBanner(content);
        row->setObjectName(QStringLiteral("ModAbout.LegalUnavailable"));
    } else {
        row = new QWidget;
        row->setObjectName(QStringLiteral("ModAbout.LegalActionGrid"));
        auto *grid = new QHBoxLayout(row);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(qRound(QZUIDesign::current().atom().layout.standard));
        // Cards that ignore their own width share the row equally; the row gives them all its height.
        for (const ModAboutLegalDocument &document : std::as_const(m_documents)) {
            QZSelectionCardView *card = makeLegalAction(document);
            // Only the horizontal policy changes; the card keeps its vertical one.
            card->setSizePolicy(QSizePolicy::Ignored, card->sizePolicy().verticalPolicy());
            grid->addWidget(card, 1);
        }
    }
    auto *section = new QZFormSectionView(ModAboutL10n::resolve(Key::legalInformation), {row});
    section->setObjectName(QStringLiteral("ModAbout.LegalInformationSection"));
    return section;
}

QZSelectionCardView *ModAboutContentView::makeLegalAction(const ModAboutLegalDocument &document)
{
    const LegalCardTexts texts = legalCardTexts(document.id);
    const QString title = ModAboutL10n::resolve(texts.title);
    const QString detail = ModAboutL10n::resolve(texts.detail);
    auto *card = new QZSelectionCardView(title, detail, texts.symbol);
    card->setObjectName(QStringLiteral("ModAbout.Open.") + ModAboutLegalDocumentIDs::rawValue(document.id));
    card->setAccessibleName(
        QStringList{ModAboutL10n::resolve(Key::openDocument), title, detail}.join(QStringLiteral(", ")));
    // The callback holds a guarded pointer and the id only, so a card that outlives the view does
    // nothing when selected.
    card->onSelect = [self = QPointer<ModAboutContentView>(this), id = document.id] {
        if (self)
            self->openLegalDocument(id);
    };
    // Only the first card built is kept as the first responder.
    if (!m_firstLegalAction)
        m_firstLegalAction = card;
    return card;
}

void ModAboutContentView::openLegalDocument(ModAboutLegalDocumentID id)
{
    // A missing document, a missing address for the current language and an opener that returns
    // false all end in a beep.
    const auto document = std::find_if(m_documents.cbegin(), m_documents.cend(),
                                       [id](const ModAboutLegalDocument &candidate) { return candidate.id == id; });
    const std::optional<QUrl> url = document == m_documents.cend() ? std::nullopt : document->url(currentLanguage());
    if (!url || !m_urlOpener->open(*url))
        QZSystemBeep::play();
}

QString ModAboutContentView::versionDescription() const
{
    const std::optional<QString> &version = m_information.version();
    const std::optional<QString> &build = m_information.build();
    // For example, version "2.1" with no build uses the version-only format; with neither value
    // the fixed "unavailable" text is used.
    if (version && build)
        return ModAboutL10n::format(Key::versionAndBuild, {*version, *build});
    if (version)
        return ModAboutL10n::format(Key::versionOnly, {*version});
    if (build)
        return ModAboutL10n::format(Key::buildOnly, {*build});
    return ModAboutL10n::resolve(Key::versionUnavailable);
}
