#pragma once

#include <ModAbout/ModAboutLegalContent.h>
#include <ModAbout/ModAboutModels.h>

#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

#include <memory>

class ModAboutURLOpening;
class QZSelectionCardView;

namespace CorvaneCoreUI {
class StackLayout;
}

// The about page's body: the product summary, the host's custom section when it has one, and the legal section with
// one card per document (or a banner when there are none). Rebuilt in the language of the moment on every refresh.
// Main thread only.
class ModAboutContentView final : public QWidget
{
public:
    // A custom section that holds a page surface, a page header or a scroll view is dropped.
    ModAboutContentView(ModAboutInformation information, QIcon applicationIcon, QList<ModAboutLegalDocument> documents,
                        std::shared_ptr<ModAboutURLOpening> urlOpener, QWidget *customSection);

    // The first legal card; none without documents.
    QWidget *initialFirstResponder() const;
    QWidget *customSection() const { return m_customSection; }

    void refreshLocalization() { rebuildContent(); }
    // Opens the document's address for the current language; beeps when there is none or the opener refuses.
    void openLegalDocument(ModAboutLegalDocumentID id);

private:
    void rebuildContent();
    QWidget *makeProductSummary() const;
    QWidget *makeCustomSectionHost() const;
    QWidget *makeLegalInformationSection();
    QZSelectionCardView *makeLegalAction(const ModAboutLegalDocument &document);
    QString versionDescription() const;

    ModAboutInformation m_information;
    QIcon m_applicationIcon;
    QList<ModAboutLegalDocument> m_documents;
    std::shared_ptr<ModAboutURLOpening> m_urlOpener;
    QPointer<QWidget> m_customSection;
    QPointer<QZSelectionCardView> m_firstLegalAction;
    CorvaneCoreUI::StackLayout *m_stack;
};
