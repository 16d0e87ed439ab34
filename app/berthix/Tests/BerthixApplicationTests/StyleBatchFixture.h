#pragma once

#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>

#include <QDir>
#include <QMutex>
#include <QSet>

#include "IconCoordinatorFixture.h"

namespace BerthixApplicationTesting {

// A style coordinator over the icon coordinator's fakes, with a renderer that names a file per application (or
// none for the bundle identifiers in `failingRenders`), a manual date and every event recorded.
class StyleBatchTest : public IconCoordinatorTest
{
protected:
    StyleBatchTest();
    // Saves what a test left unsaved, so that no debounced save still sleeps on the manual clock at exit.
    void TearDown() override;

    // An application whose bundle exists in the temporary folder.
    BerthixDockApp installedApp(const QString &bundleID, const QString &name) const;
    QString transactionPath() const;
    static QString renderedPath(const QString &bundleID);
    // The applicator's calls that start with `operation`.
    QStringList callsOf(const QString &operation) const;
    // The event that tells of a new state of the batch.
    static BerthixIconBatchEvent state(BerthixIconBatchState value)
    {
        return BerthixIconBatchEvent::stateChanged(std::move(value));
    }

    std::shared_ptr<QSet<QString>> failingRenders = std::make_shared<QSet<QString>>();
    std::shared_ptr<QZDate> date = std::make_shared<QZDate>(BaseTime::fromSecondsSince1970(1'700'000'000));
    QList<BerthixIconBatchEvent> events;
    BerthixStyleCoordinator::OnEvent record = [this](const BerthixIconBatchEvent &event) { events.append(event); };
    std::shared_ptr<BerthixStyleCoordinator> styles;
};

} // namespace BerthixApplicationTesting
