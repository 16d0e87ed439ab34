#pragma once

#include <QtCore/QLocale>

#include <gtest/gtest.h>

namespace BerthixDomainTesting {

// Name order and search follow the user's locale; these tests pin one (never the C locale, where Qt collates
// without ICU) and put the process default back afterwards.
class PinnedLocaleTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

} // namespace BerthixDomainTesting
