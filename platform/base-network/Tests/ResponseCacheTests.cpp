/*
 * Checks how QZCMSBackendClient delivers, keeps and drops cached answers against a temporary
 * backend. The cache is shared by the whole process, so the fixture empties it with removeAll
 * before each test to keep an earlier test's entries out. sources() runs responses() and records,
 * for each answer in delivery order, whether it came from the network.
 */
#include <BaseNetwork/QZCMSBackendClient.h>
#include <BaseNetwork/QZCMSBackendError.h>
#include <BaseNetwork/QZCMSResponseCache.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>

#include <BackendStandIn/TemporaryBackend.h>
#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;

const QString cacheAccountNo = QStringLiteral("2002");
const QString cacheToken = QStringLiteral("token-2002");
const QString cacheNamespace = QStringLiteral("test.cache");

class ResponseCacheTest : public ::testing::Test
{
protected:
    ResponseCacheTest()
    {
        backend.accounts().create({cacheAccountNo, QStringLiteral("berthix"), QStringLiteral("EMAIL"),
                                   QStringLiteral("bo@example.com"), QStringLiteral("Bo"), QString()},
                                  QStringLiteral("secret"));
        backend.accounts().addSession(cacheAccountNo, cacheToken);
        QZCMSResponseCache::removeAll();
    }

    QZCMSBackendClient client()
    {
        auto provider = []() -> QCoro::Task<std::optional<QZBackendSessionSnapshot>> {
            co_return QZBackendSessionSnapshot{cacheAccountNo, cacheToken};
        };
        return QZCMSBackendClient(backend.environment(), std::make_shared<QZURLSessionHTTPClient>(),
                                  QZDiagnosticRecorder(), {}, provider);
    }

    static QZCMSRequest userOrder(QZCMSRequestCachePolicy cachePolicy, QStringList invalidated = {})
    {
        QZCMSRequest request;
        request.method = QZHTTPMethod::post;
        request.path = QStringLiteral("/v1/app-login/user_order");
        request.body = QZCMSRequest::FieldBody{{QStringLiteral("userId"), cacheAccountNo}};
        request.cachePolicy = std::move(cachePolicy);
        request.invalidatedNamespaces = std::move(invalidated);
        return request;
    }

    // Whether each answer came from the network, in delivery order.
    QList<bool> sources(QZCMSRequest request)
    {
        QList<bool> fromNetwork;
        runTask(client().responses(std::move(request), [&fromNetwork](QZCMSResponseSnapshot snapshot) {
            EXPECT_EQ(snapshot.response.status, 200);
            fromNetwork.append(snapshot.source.isNetwork());
        }));
        return fromNetwork;
    }

    BackendStandIn::TemporaryBackend backend;
};

TEST_F(ResponseCacheTest, CacheFirstDeliversTheKeptAnswerBeforeTheNetworksUntilItIsDropped)
{
    const QZCMSRequest cached = userOrder(QZCMSRequestCachePolicy::cacheFirst(cacheNamespace));
    // The first cacheFirst call finds nothing kept and delivers only the network answer, which is
    // then kept. The second delivers the kept answer and then the network's, and the none policy
    // delivers only the network's.
    EXPECT_EQ(sources(cached), (QList<bool>{true}));
    EXPECT_EQ(sources(cached), (QList<bool>{false, true}));
    EXPECT_EQ(sources(userOrder(QZCMSRequestCachePolicy::none())), (QList<bool>{true}));

    // A send that lists the namespace as invalidated drops the kept answer, so the next cacheFirst
    // call has only the network's.
    runTask(client().send(userOrder(QZCMSRequestCachePolicy::none(), {cacheNamespace})));
    EXPECT_EQ(sources(cached), (QList<bool>{true}));

    // A network-policy send with the same method, path and account fills the same key again.
    // Removing another account's answers leaves it, and removing this account's answers drops it.
    runTask(client().send(userOrder(QZCMSRequestCachePolicy::network(cacheNamespace))));
    runTask(client().removeCachedResponses(QStringLiteral("another")));
    EXPECT_EQ(sources(cached), (QList<bool>{false, true}));
    runTask(client().removeCachedResponses(cacheAccountNo));
    EXPECT_EQ(sources(cached), (QList<bool>{true}));
}

TEST_F(ResponseCacheTest, AFailedAnswerIsNeitherKeptNorDropsTheKeptOne)
{
    const QZCMSRequest cached = userOrder(QZCMSRequestCachePolicy::cacheFirst(cacheNamespace));
    sources(cached);
    // With the 500 fault, the kept answer is still delivered first, then the failure is thrown and
    // nothing replaces the kept entry.
    backend.injectFault(QStringLiteral("user_order"), QStringLiteral("status"), "500");
    QList<bool> delivered;
    EXPECT_THROW(runTask(client().responses(
                     cached, [&delivered](QZCMSResponseSnapshot s) { delivered.append(s.source.isNetwork()); })),
                 QZCMSBackendError);
    EXPECT_EQ(delivered, (QList<bool>{false}));
    // The invalidating send fails too, and the kept answer survives: after the faults are cleared
    // it is still delivered before the network's.
    EXPECT_THROW(runTask(client().send(userOrder(QZCMSRequestCachePolicy::none(), {cacheNamespace}))),
                 QZCMSBackendError);
    backend.clearFaults();
    EXPECT_EQ(sources(cached), (QList<bool>{false, true}));
}

} // namespace
