#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The shared setting centres read and write the standard user defaults of the process's host root; a root of the
// program's own keeps them away from the user's home and from other test programs.
class IsolatedHostRoot final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        qputenv("BERTHIX_HOST_ROOT", QFile::encodeName(m_root.path()));
    }

private:
    QTemporaryDir m_root;
};

[[maybe_unused]] ::testing::Environment *const isolatedHostRoot =
    ::testing::AddGlobalTestEnvironment(new IsolatedHostRoot);

} // namespace
