/*
 * Checks that makeSerial hands its label and quality to the factory, and that a call without a
 * quality asks for utility, by recording each request the factory receives in order.
 */
#include <BaseConcurrencyAPI/QZAppSchedulers.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SerialRequest
{
    QString label;
    QZAppWorkQuality quality;
    // The defaulted equality lets EXPECT_EQ compare the recorded requests with the expected ones
    // element by element.
    bool operator==(const SerialRequest &) const = default;
};

} // namespace

TEST(QZAppSchedulers, MakeSerialPassesLabelAndQualityAndDefaultsToUtility)
{
    std::vector<SerialRequest> requests;
    // Runs any job at once on the enqueuing thread; the test enqueues nothing and only needs a
    // lane to return from the factory.
    const QZAppWorkLane direct([](QZAppWorkLane::Job job) { job(); });
    const QZAppSchedulers schedulers(direct, direct,
                                     [&requests, direct](const QString &label, QZAppWorkQuality quality) {
                                         requests.push_back({label, quality});
                                         return direct;
                                     });
    schedulers.makeSerial(QStringLiteral("dock"));
    schedulers.makeSerial(QStringLiteral("icon-mutation"), QZAppWorkQuality::userInitiated);
    EXPECT_EQ(requests,
              (std::vector<SerialRequest>{{QStringLiteral("dock"), QZAppWorkQuality::utility},
                                          {QStringLiteral("icon-mutation"), QZAppWorkQuality::userInitiated}}));
}
