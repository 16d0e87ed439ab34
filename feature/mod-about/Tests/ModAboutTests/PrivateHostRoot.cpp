#include <BaseLocalization/QZLocalizationCenter.h>

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The process-wide localization centre stores the user's choice in the host root: here a root of this test
// program's own, speaking English, never the user's.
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

const ::testing::Environment *const privateHostRoot = ::testing::AddGlobalTestEnvironment(new PrivateHostRoot);

} // namespace
