/*
 * Sets up the style batch tests. The constructor binds the journal to a fresh identifier and
 * builds a style coordinator whose renderer and clock read shared state that the tests change
 * later. The helpers give the paths the tests check and pick out the applicator's recorded calls.
 */
#include "StyleBatchFixture.h"

#include <BerthixSystem/Icons/BerthixIconBatchTransactionStore.h>

namespace BerthixApplicationTesting {

StyleBatchTest::StyleBatchTest()
{
    journal->bind(QUuid::createUuid());
    // The renderer holds its own copy of the `failingRenders` pointer. Bundle identifiers that a
    // test inserts after construction therefore make it return no path, while every other
    // application gets `renderedPath`.
    auto render = [failing = failingRenders](BerthixIconStyleID, const BerthixDockApp &app,
                                             const std::optional<QByteArray> &,
                                             const QString &) -> std::optional<QString> {
        if (failing->contains(app.bundleID()))
            return std::nullopt;
        return renderedPath(app.bundleID());
    };
    // The date lambda dereferences the shared pointer on every call, so writing to `*date` moves
    // the coordinator's clock.
    styles = BerthixStyleCoordinator::make(runtime, coordinator, nullptr, lanes.schedulers(), render, nullptr,
                                           [date = date] { return *date; });
}

void StyleBatchTest::TearDown()
{
    run(runtime->persistNow());
    IconCoordinatorTest::TearDown();
}

BerthixDockApp StyleBatchTest::installedApp(const QString &bundleID, const QString &name) const
{
    return app(bundleID, name, temp.createDirectory(QStringLiteral("Applications/%1.app").arg(name)));
}

QString StyleBatchTest::transactionPath() const
{
    // The transaction file lives in the runtime's configuration folder under the store's own file
    // name, so tests can check whether a batch left it behind.
    return QDir(runtime->configDirectory()).filePath(BerthixIconBatchTransactionStore::fileName());
}

QString StyleBatchTest::renderedPath(const QString &bundleID)
{
    // For example, "com.example.c" gives "/styled/com.example.c.png".
    return QStringLiteral("/styled/%1.png").arg(bundleID);
}

QStringList StyleBatchTest::callsOf(const QString &operation) const
{
    QStringList matching;
    for (const QString &call : applicator->calls()) {
        // Requiring a space after the operation keeps "apply" from matching a call whose name
        // merely begins with "apply".
        if (call.startsWith(operation + QLatin1Char(' ')))
            matching.append(call);
    }
    return matching;
}

} // namespace BerthixApplicationTesting
