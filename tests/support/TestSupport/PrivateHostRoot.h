#pragma once

#include <BaseLocalization/QZLocalizationCenter.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace BerthixTesting {

// The process-wide localization centre stores the user's choice in the host root: a test program that includes this
// header gets a root of its own, speaking English, never the user's. The program must link BaseLocalization.
class PrivateHostRoot final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        qputenv("BERTHIX_HOST_ROOT", m_root.path().toUtf8());
        QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::english);
    }

private:
    QTemporaryDir m_root;
};

// Registered once per program, however many of its sources include the header.
inline const ::testing::Environment *const privateHostRoot = ::testing::AddGlobalTestEnvironment(new PrivateHostRoot);

} // namespace BerthixTesting
