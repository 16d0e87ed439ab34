/*
 * Checks each section's case order, id round trip, English title and symbol, all against one
 * table. Ids that are near misses must map to no section, and the identity bar's list must hold
 * every section except about.
 */
#include <ModSupport/ModSupportSection.h>

#include <gtest/gtest.h>

namespace {

TEST(SupportSectionTest, NamesEverySection)
{
    // English is the only table, so every language reads it.
    struct Case
    {
        ModSupportSection section;
        const char *id;
        const char *title;
        const char *symbol;
    };
    const Case table[] = {
        {ModSupportSection::account, "account", "Account", "person.crop.circle"},
        {ModSupportSection::settings, "settings", "Settings", "gearshape"},
        {ModSupportSection::feedback, "feedback", "Feedback", "exclamationmark.bubble"},
        {ModSupportSection::about, "about", "About", "info.circle"},
    };
    // Stops here if the counts differ, so indexing allCases by table position below stays in
    // range.
    ASSERT_EQ(ModSupportSections::allCases().size(), std::size(table));
    for (std::size_t index = 0; index < std::size(table); ++index) {
        const Case &row = table[index];
        // Labels any failure in this round with the section's id.
        SCOPED_TRACE(row.id);
        EXPECT_EQ(ModSupportSections::allCases()[qsizetype(index)], row.section);
        EXPECT_EQ(ModSupportSections::id(row.section), QString::fromUtf8(row.id));
        EXPECT_EQ(ModSupportSections::fromID(QString::fromUtf8(row.id)), row.section);
        EXPECT_EQ(ModSupportSections::title(row.section), QString::fromUtf8(row.title));
        EXPECT_EQ(ModSupportSections::systemSymbolName(row.section), QString::fromUtf8(row.symbol));
    }
    // Covers an empty id, wrong case, a trailing space and an unknown word.
    for (const char *unknown : {"", "Account", "account ", "help"})
        EXPECT_EQ(ModSupportSections::fromID(QString::fromUtf8(unknown)), std::nullopt) << unknown;
    EXPECT_EQ(ModSupportSections::identitySections(),
              (QList<ModSupportSection>{ModSupportSection::account, ModSupportSection::settings,
                                        ModSupportSection::feedback}));
}

} // namespace
