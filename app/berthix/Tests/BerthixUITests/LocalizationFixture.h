#pragma once

#include <BaseLocalization/QZLocalizationCenter.h>

#include <gtest/gtest.h>

namespace BerthixUITesting {

// Lookups follow the process-wide localization centre. Its user defaults live in a host root of this test program
// (never the user's own), and each test starts and ends in English.
class LocalizationTest : public ::testing::Test
{
protected:
    void SetUp() override { QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::english); }
    void TearDown() override { QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::english); }

    static void speak(QZAppLanguage language) { QZLocalizationCenter::shared()->setLanguage(language); }
};

} // namespace BerthixUITesting
