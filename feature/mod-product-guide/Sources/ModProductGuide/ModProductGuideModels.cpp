/*
 * Builds the product guide configuration by moving in the page id, the content provider and the
 * optional view factory. A blank page id stops the program through a precondition.
 */
#include "ModProductGuideModels.h"

#include <CoreUI/Precondition.h>

ModProductGuideConfiguration::ModProductGuideConfiguration(QString pageID,
                                                           std::function<ModProductGuideContent()> contentProvider,
                                                           std::function<QWidget *()> customContentViewFactory)
    : pageID(std::move(pageID))
    , contentProvider(std::move(contentProvider))
    , customContentViewFactory(std::move(customContentViewFactory))
{
    // Checks the trimmed copy, so an id made only of spaces also fails.
    CorvaneCoreUI::precondition(!this->pageID.trimmed().isEmpty(), "the product guide needs a page id");
}
