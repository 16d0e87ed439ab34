/*
 * Tests the feature configuration runtime against a real user defaults domain in a temporary
 * folder. Each check makes fresh runtimes over the same domain, as separate runs would, so what
 * one runtime keeps is what the next one resolves. The clock is fixed, so receivedAt can be
 * compared exactly.
 */
#include <BaseConfig/QZFeatureConfigRuntime.h>

#include <BaseTime/QZDate.h>
#include <HostPaths/HostPaths.h>
#include <HostPlatform/PreferenceDomain.h>

#include <TestSupport/RunTask.h>
#include <TestSupport/TemporaryDirectory.h>

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using BerthixTesting::runTask;

namespace {

const QString userDefaultsDomain = QStringLiteral("com.tzv.corvane.berthix");
// Every runtime here reports this instant as the arrival time, so a kept record's receivedAt
// equals it.
const QZDate arrival = BaseTime::fromSecondsSince1970(1'800'000'000);

class QZFeatureConfigRuntimeTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    HostPaths paths{temp.path(), QStringLiteral("tester")};
    HostPlatform::PreferenceDomain userDefaults{paths, userDefaultsDomain};

    // A new runtime each time, as each run of the application makes one over the same user defaults.
    QZFeatureConfigRuntime makeRuntime(std::optional<QString> scope = std::nullopt) const
    {
        return QZFeatureConfigRuntime(
            QStringLiteral("berthix"),
            {{QStringLiteral("batchSize"), QJsonValue(20)}, {QStringLiteral("banner"), QJsonValue(false)}},
            std::move(scope), std::make_shared<QZUserDefaultsFeatureConfigStore>(userDefaults), [] { return arrival; });
    }
};

} // namespace

TEST_F(QZFeatureConfigRuntimeTest, AKeptConfigurationResolvesTheRegisteredKeysInTheNextRun)
{
    const QZFeatureConfiguration before = runTask(makeRuntime().resolve());
    EXPECT_EQ(before.value(QStringLiteral("batchSize")), QJsonValue(20));
    EXPECT_FALSE(before.receivedAt);

    // The payload names one registered key and one that is not registered; only the registered one
    // can appear when resolving.
    runTask(makeRuntime().receivePayload(QByteArray(R"({"batchSize":5,"unregistered":true})")));

    const QZFeatureConfiguration after = runTask(makeRuntime().resolve());
    EXPECT_EQ(after.value(QStringLiteral("batchSize")), QJsonValue(5));
    EXPECT_EQ(after.value(QStringLiteral("banner")), QJsonValue(false)) << "an absent key keeps its default";
    EXPECT_TRUE(after.value(QStringLiteral("unregistered")).isUndefined());
    EXPECT_EQ(after.receivedAt, arrival);
}

TEST_F(QZFeatureConfigRuntimeTest, WhatCannotBeUsedLeavesTheKeptConfigurationInForce)
{
    runTask(makeRuntime().receivePayload(QByteArray(R"({"batchSize":5})")));
    using Step = std::function<QCoro::Task<void>(QZFeatureConfigRuntime &)>;
    // Wraps a payload as a step so that the payload cases and the network failure case share one
    // type.
    const auto payload = [](std::optional<QByteArray> bytes) -> Step {
        return [bytes](QZFeatureConfigRuntime &runtime) { return runtime.receivePayload(bytes); };
    };
    // Each case runs after {"batchSize":5} was kept, and none of them may replace it, so every
    // resolve must still give 5.
    const std::pair<const char *, Step> cases[] = {
        {"no payload", payload(std::nullopt)},
        {"not JSON", payload(QByteArray("batchSize=7"))},
        {"a JSON array", payload(QByteArray("[7]"))},
        {"an object past the size a configuration may have",
         payload(QByteArray(R"({"batchSize":7,"padding":")")
                 + QByteArray(QZFeatureConfigRuntime::maximumPayloadBytes, 'x') + QByteArray(R"("})"))},
        {"a network failure", [](QZFeatureConfigRuntime &runtime) { return runtime.receiveNetworkFailure(); }},
    };
    for (const auto &[label, step] : cases) {
        // A fresh runtime per case: a refused step could only have changed the kept entry, which
        // the resolve below reads back.
        QZFeatureConfigRuntime runtime = makeRuntime();
        runTask(step(runtime));
        EXPECT_EQ(runTask(runtime.resolve()).value(QStringLiteral("batchSize")), QJsonValue(5)) << label;
    }
}

TEST_F(QZFeatureConfigRuntimeTest, ScopesKeepTheirOwnConfigurationAndDamagedDefaultsReadAsNone)
{
    runTask(makeRuntime(QStringLiteral("staging")).receivePayload(QByteArray(R"({"banner":true})")));
    // The unscoped runtime uses another storage key, so the staging payload leaves its banner at
    // the default false.
    EXPECT_EQ(runTask(makeRuntime().resolve()).value(QStringLiteral("banner")), QJsonValue(false));
    EXPECT_EQ(runTask(makeRuntime(QStringLiteral("staging")).resolve()).value(QStringLiteral("banner")),
              QJsonValue(true));

    // Overwrites the domain's file with bytes that are no property list. The store then finds no
    // record, so resolve falls back to the defaults with no arrival time.
    QFile file(userDefaults.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a property list");
    file.close();
    const QZFeatureConfiguration damaged = runTask(makeRuntime(QStringLiteral("staging")).resolve());
    EXPECT_EQ(damaged.value(QStringLiteral("banner")), QJsonValue(false));
    EXPECT_FALSE(damaged.receivedAt);
}
