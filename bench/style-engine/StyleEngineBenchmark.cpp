// Rendering one 1024-pixel icon in each style, and the parts of a render on their own: decoding the source, the
// colour filters on the canvas and the PNG encoding, so that a slow render shows which part is slow.
#include <BerthixSystem/Icons/BerthixIconStyleEngine.h>
#include <BerthixSystem/Icons/IconStyleFilters.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <BerthixDomain/DockApp.h>

#include <benchmark/benchmark.h>

namespace {

using namespace BerthixSystem;

// An icon-like picture: a rounded square with a gradient, a glossy disc and a transparent margin.
QImage iconPicture()
{
    QImage image(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, 1024);
    background.setColorAt(0, QColor(40, 120, 220));
    background.setColorAt(1, QColor(10, 30, 90));
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(100, 100, 824, 824), 185, 185);
    QRadialGradient disc(QPointF(512, 460), 300);
    disc.setColorAt(0, QColor(255, 240, 200));
    disc.setColorAt(1, QColor(230, 120, 40));
    painter.setBrush(disc);
    painter.drawEllipse(QPointF(512, 512), 280, 280);
    painter.end();
    return image;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

const QByteArray &sourceData()
{
    static const QByteArray data = pngBytes(iconPicture());
    return data;
}

BerthixDockApp benchmarkApp(const QString &directory)
{
    return BerthixDockApp(QStringLiteral("com.example.Bench"), directory + QStringLiteral("/Bench.app"),
                          QStringLiteral("Bench"), std::nullopt, std::nullopt, 0, std::nullopt);
}

BerthixIconStyleID styleAt(const benchmark::State &state)
{
    return allIconStyles().at(state.range(0));
}

// A render that finds nothing to reuse: the file of the previous round is removed before each round.
void coldRender(benchmark::State &state)
{
    QTemporaryDir directory;
    const BerthixIconStyleEngine engine;
    const BerthixDockApp app = benchmarkApp(directory.path());
    const BerthixIconStyleID style = styleAt(state);
    const QString cache = directory.filePath(QStringLiteral("style_cache"));
    const QString output = engine.renderedIconURL(style, app, cache);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(output);
        state.ResumeTiming();
        if (!engine.render(style, app, sourceData(), cache))
            state.SkipWithError("render failed");
    }
    state.SetLabel(toRaw(style).toStdString());
}

// A render whose file is current: found by the index, nothing rendered or written. With source data the data is
// still decoded and hashed; without it only file metadata and one query are read.
void cachedRenderHit(benchmark::State &state)
{
    QTemporaryDir directory;
    const BerthixIconStyleEngine engine;
    const BerthixDockApp app = benchmarkApp(directory.path());
    const QString cache = directory.filePath(QStringLiteral("style_cache"));
    const std::optional<QByteArray> data = state.range(0) ? std::optional<QByteArray>(sourceData()) : std::nullopt;
    if (!engine.render(BerthixIconStyleID::sakura, app, sourceData(), cache)) {
        state.SkipWithError("render failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.render(BerthixIconStyleID::sakura, app, data, cache));
    state.SetLabel(state.range(0) ? "with source data" : "without source data");
}

// The same render without writing: decoding and the filters, no encoding.
void inMemoryPreview(benchmark::State &state)
{
    QTemporaryDir directory;
    const BerthixIconStyleEngine engine;
    const BerthixDockApp app = benchmarkApp(directory.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.previewImage(BerthixIconStyleID::sakura, app, sourceData()));
}

void decodeSource(benchmark::State &state)
{
    for (auto _ : state) {
        QByteArray copy = sourceData();
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(QImageReader(&buffer).read());
    }
}

// Fitting the decoded picture on the canvas and grading it: the filtering of one palette render.
void paletteFilters(benchmark::State &state)
{
    const QImage source = iconPicture().convertToFormat(QImage::Format_ARGB32);
    for (auto _ : state) {
        const QImage canvas = IconStyleFilters::fittedCanvas(source, 512).value();
        const QImage graded = IconStyleFilters::colorControls(canvas, {.saturation = 0, .contrast = 0.94});
        benchmark::DoNotOptimize(IconStyleFilters::falseColor(graded, {0.56, 0.25, 0.38}, {1.00, 0.86, 0.91}));
    }
}

void encodePng(benchmark::State &state)
{
    const QImage canvas = IconStyleFilters::fittedCanvas(iconPicture(), 512).value();
    const QImage styled = IconStyleFilters::falseColor(canvas, {0.56, 0.25, 0.38}, {1.00, 0.86, 0.91});
    for (auto _ : state)
        benchmark::DoNotOptimize(pngBytes(styled));
}

BENCHMARK(coldRender)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);
BENCHMARK(cachedRenderHit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(inMemoryPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeSource)->Unit(benchmark::kMillisecond);
BENCHMARK(paletteFilters)->Unit(benchmark::kMillisecond);
BENCHMARK(encodePng)->Unit(benchmark::kMillisecond);

} // namespace
