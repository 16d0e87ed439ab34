// The dock strip with 60 tiles whose icons are already decoded: an update that changes the presentation, with layout
// and painting into an image at one and two device pixels per point; one frame of the edit-mode wiggle; and an update
// with a changed profile (one tile inserted, one removed, one moved, one running state changed). The baseline draws
// the same 60 images at the same frames with a bare painter.
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>

#include <BerthixUI/DockStrip/DockStripView.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>

#include <benchmark/benchmark.h>

namespace {

// Hues divide the circle into tileCount + 1 steps, so the extra tile 60 used by the changed
// profile gets its own colour: 60 * 360 / 61 = 354.
constexpr int tileCount = 60;

// A solid 128 by 128 PNG in memory, so the strip decodes a real image and no file is read.
QByteArray iconData(int index)
{
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv((index * 360 / (tileCount + 1)) % 360, 180, 220));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QCoro::Task<std::optional<QByteArray>> answer(BerthixDockApp app)
{
    // Takes the text after the last dot of the bundle ID as the icon number: "com.example.37"
    // yields 37, which matches the IDs that appTile builds.
    co_return iconData(app.bundleID().section(u'.', -1).toInt());
}

BerthixDockStripItem appTile(int number, qsizetype draftIndex)
{
    // The app has no icon path, so every picture comes from the image provider.
    const BerthixDockIconItem item = BerthixDockIconItem::fromApp(BerthixDockApp(
        QStringLiteral("com.example.%1").arg(number), QStringLiteral("/Applications/App %1.app").arg(number),
        QStringLiteral("App %1").arg(number), std::nullopt, std::nullopt, 0, std::nullopt));
    return BerthixDockStripItem::icon({item, item.identity(), draftIndex, BerthixDockItemEditBehavior::editable});
}

QList<BerthixDockStripItem> profile(const QList<int> &numbers)
{
    QList<BerthixDockStripItem> items;
    // The draft index is the tile's position, because items.size() is read before the append.
    for (const int number : numbers)
        items.append(appTile(number, items.size()));
    return items;
}

QList<int> numbers(int from, int count)
{
    QList<int> result;
    for (int number = from; number < from + count; ++number)
        result.append(number);
    return result;
}

QSet<QString> everyOtherRunning()
{
    QSet<QString> running;
    // Even numbers from 0 through 60, so 31 IDs, including tile 60, which only the changed profile
    // shows.
    for (int number = 0; number < tileCount + 1; number += 2)
        running.insert(QStringLiteral("com.example.%1").arg(number));
    return running;
}

// A strip of 60 tiles whose icons have all arrived.
class Strip
{
public:
    explicit Strip(bool isEditing, double width = 3600)
        : m_configuration(BerthixDockStripConfiguration::layoutPreview(isEditing, 58))
    {
        // 3600 by 100 pixels, wide enough for all 60 tiles.
        m_strip.resize(static_cast<int>(width), 100);
        m_strip.setImageProvider([](BerthixDockApp app) { return answer(std::move(app)); });
        m_strip.update(profile(numbers(0, tileCount)), everyOtherRunning(), {}, 0, m_configuration);
        // Pumps events in slices of 5 ms for up to 10 seconds until no tile shows the generic
        // icon; on timeout construction goes on regardless.
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && !iconsLoaded())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    BerthixDockStripView &view() { return m_strip; }
    const BerthixDockStripConfiguration &configuration() const { return m_configuration; }

private:
    bool iconsLoaded() const
    {
        // A tile still waiting for its picture renders the generic application icon, recognised
        // here by its cache key.
        for (const BerthixIconItemTileView *tile : m_strip.tileViews()) {
            if (tile->renderedIconImageIdentifier() == BerthixDockIconImages::genericApplicationIcon().cacheKey())
                return false;
        }
        return true;
    }

    BerthixDockStripConfiguration m_configuration;
    BerthixDockStripView m_strip;
};

QImage canvas(const QWidget &view, double devicePixelRatio)
{
    // The pixel size scales with the ratio: 3600 by 100 at ratio 2 is 7200 by 200, which keeps
    // painting in points.
    QImage image((QSizeF(view.size()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

void BM_UpdateLayoutAndPaint(benchmark::State &state)
{
    const double devicePixelRatio = static_cast<double>(state.range(0));
    Strip strip(false);
    QImage image = canvas(strip.view(), devicePixelRatio);
    const QList<BerthixDockStripItem> items = profile(numbers(0, tileCount));
    // The running set alternates between half and none, so each update changes the presentation of
    // 31 tiles.
    const QSet<QString> running[] = {everyOtherRunning(), {}};
    int turn = 0;
    for (auto _ : state) {
        strip.view().update(items, running[turn++ % 2], {}, 0, strip.configuration());
        image.fill(Qt::transparent);
        strip.view().render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_UpdateLayoutAndPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_WiggleFrame(benchmark::State &state)
{
    Strip strip(true);
    // No update runs in the loop, so only painting of the edit-mode strip is measured.
    QImage image = canvas(strip.view(), static_cast<double>(state.range(0)));
    for (auto _ : state) {
        image.fill(Qt::transparent);
        strip.view().render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_WiggleFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ChangedProfileUpdate(benchmark::State &state)
{
    Strip strip(true);
    // Tile 30 removed, tile 60 inserted at the front, tile 10 moved to the end; one more application runs.
    QList<int> changed = numbers(0, tileCount);
    // The result is still 60 tiles: [60, 0 to 9, 11 to 29, 31 to 59, 10].
    changed.removeOne(30);
    changed.removeOne(10);
    changed.prepend(tileCount);
    changed.append(10);
    const QList<BerthixDockStripItem> snapshots[] = {profile(numbers(0, tileCount)), profile(changed)};
    QSet<QString> changedRunning = everyOtherRunning();
    // App 1 is odd and so was not running before.
    changedRunning.insert(QStringLiteral("com.example.1"));
    const QSet<QString> running[] = {everyOtherRunning(), changedRunning};
    // Starting at 1 makes the first update apply the changed profile, since the strip was built
    // with the original one.
    int turn = 1;
    const int createdBefore = strip.view().createdTileCount();
    for (auto _ : state) {
        strip.view().update(snapshots[turn % 2], running[turn % 2], {}, 0, strip.configuration());
        ++turn;
    }
    state.counters["createdPerUpdate"] = benchmark::Counter(
        static_cast<double>(strip.view().createdTileCount() - createdBefore) / static_cast<double>(turn - 1));
}
BENCHMARK(BM_ChangedProfileUpdate)->Unit(benchmark::kMillisecond);

void BM_BarePainterBaseline(benchmark::State &state)
{
    const double devicePixelRatio = static_cast<double>(state.range(0));
    Strip strip(false);
    QList<QImage> images;
    for (int index = 0; index < tileCount; ++index) {
        QImage decoded;
        decoded.loadFromData(iconData(index));
        images.append(decoded);
    }
    QList<QRectF> frames;
    for (const BerthixIconItemTileView *tile : strip.view().tileViews())
        frames.append(tile->iconFrame().translated(tile->frame().topLeft()));
    QImage image = canvas(strip.view(), devicePixelRatio);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        // The painter is ended before DoNotOptimize so that its drawing has finished on the image.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int index = 0; index < tileCount; ++index)
            painter.drawImage(frames[index], images[index]);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BarePainterBaseline)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
