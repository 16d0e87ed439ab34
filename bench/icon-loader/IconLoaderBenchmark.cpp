// 200 thumbnail requests at once, as the app grid makes them when it opens: with the pictures already in the loader's
// memory, with only the disk cache warm (as after a restart), and with nothing cached (every picture rendered).
// Every request pays its file-attribute read on the io lane in all three. Beside them, one reading of each icon file
// that costs far more to decode than it seems to: the most it may cost now is the file's decoding budget.
#include <BerthixSystem/Icons/BerthixAsyncIconLoader.h>

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BerthixSystem/Icons/IconImages.h>
#include <PlatformAsync/TaskHandle.h>
#include <TestSupport/HostilePictures.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int applicationCount = 200;

QByteArray pngOfColour(int index)
{
    QImage image(512, 512, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(index * 360 / applicationCount, 200, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// Applications whose icons are override files of their own, in a host root of its own.
class Fixture
{
public:
    Fixture()
    {
        qputenv("BERTHIX_HOST_ROOT", QFile::encodeName(m_root.filePath(QStringLiteral("root"))));
        QDir().mkpath(m_root.filePath(QStringLiteral("icons")));
        for (int index = 0; index < applicationCount; ++index) {
            const QString icon = m_root.filePath(QStringLiteral("icons/%1.png").arg(index));
            QFile file(icon);
            file.open(QIODevice::WriteOnly);
            file.write(pngOfColour(index));
            m_apps.emplace_back(QStringLiteral("com.example.app%1").arg(index),
                                m_root.filePath(QStringLiteral("Applications/App %1.app").arg(index)),
                                QStringLiteral("App %1").arg(index), icon, std::nullopt, 0, std::nullopt);
        }
    }

    QString cacheDirectory() const { return m_root.filePath(QStringLiteral("config/icon-thumbnails")); }
    const std::vector<BerthixDockApp> &apps() const { return m_apps; }

private:
    QTemporaryDir m_root;
    std::vector<BerthixDockApp> m_apps;
};

QCoro::Task<int> requestAll(BerthixAsyncIconLoader &loader, std::vector<BerthixDockApp> apps)
{
    std::vector<PlatformAsync::TaskHandle<std::optional<QByteArray>>> requests;
    for (const BerthixDockApp &app : apps)
        requests.push_back(PlatformAsync::spawn([&loader, app](std::stop_token) { return loader.data(app); }));
    int pictures = 0;
    for (const auto &request : requests) {
        QCoro::Task<std::optional<QByteArray>> waiting = request.value();
        pictures += (co_await std::move(waiting)).has_value() ? 1 : 0;
    }
    co_return pictures;
}

bool loadAll(benchmark::State &state, BerthixAsyncIconLoader &loader, const Fixture &fixture)
{
    if (QCoro::waitFor(requestAll(loader, fixture.apps())) == applicationCount)
        return true;
    state.SkipWithError("a picture was missing");
    return false;
}

void MemoryWarm(benchmark::State &state)
{
    const Fixture fixture;
    BerthixAsyncIconLoader loader(QZDefaultAppSchedulers::live(), fixture.cacheDirectory());
    if (!loadAll(state, loader, fixture))
        return;
    for (auto _ : state) {
        if (!loadAll(state, loader, fixture))
            return;
    }
}

void DiskWarmMemoryCold(benchmark::State &state)
{
    const Fixture fixture;
    if (BerthixAsyncIconLoader warming(QZDefaultAppSchedulers::live(), fixture.cacheDirectory());
        !loadAll(state, warming, fixture))
        return;
    for (auto _ : state) {
        BerthixAsyncIconLoader loader(QZDefaultAppSchedulers::live(), fixture.cacheDirectory());
        if (!loadAll(state, loader, fixture))
            return;
    }
}

void NothingCached(benchmark::State &state)
{
    const Fixture fixture;
    for (auto _ : state) {
        BerthixAsyncIconLoader loader(QZDefaultAppSchedulers::live(), std::nullopt);
        if (!loadAll(state, loader, fixture))
            return;
    }
}

// 0: an icon file of 64 entries declaring 16 pixels over a PNG of 2048 that fails; 1: an Apple icon image alike;
// 2: a JPEG of 2048 pixels in 1000 scans.
void HostileIconFile(benchmark::State &state)
{
    const QByteArray failingPng = BerthixTesting::truncatedPng(2048);
    const QByteArray files[] = {BerthixTesting::iconFileOver(failingPng, 64, 16),
                                BerthixTesting::appleIconImageOver(failingPng, 64),
                                BerthixTesting::progressiveJpeg(2048, 1000)};
    const QByteArray &file = files[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(BerthixSystem::IconImages::load(file));
}

BENCHMARK(MemoryWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(DiskWarmMemoryCold)->Unit(benchmark::kMillisecond);
BENCHMARK(NothingCached)->Unit(benchmark::kMillisecond);
BENCHMARK(HostileIconFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
