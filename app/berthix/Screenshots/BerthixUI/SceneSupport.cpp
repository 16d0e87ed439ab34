/*
 * Supplies the screenshot scenes with made-up data: PNG icons drawn on the fly from a bundle
 * identifier and a name, an image provider that hands those icons back through a coroutine,
 * fourteen sample applications, and a timed wait on the event loop. Scenes call these while
 * building their widgets, then wait before the picture is taken.
 */
#include "SceneSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace BerthixScenes {

namespace {

// Takes the app by value, so the coroutine frame holds its own copy; it finishes at once without
// suspending.
QCoro::Task<std::optional<QByteArray>> answerIcon(BerthixDockApp app)
{
    co_return generatedIcon(app.bundleID(), app.name());
}

} // namespace

QByteArray generatedIcon(const QString &bundleID, const QString &name)
{
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hue is the identifier's hash folded into 0–359, so equal identifiers get equal colours
    // and different apps usually differ.
    const QColor colour = QColor::fromHsv(static_cast<int>(qHash(bundleID) % 360), 150, 220);
    QLinearGradient gradient(0, 0, 0, 128);
    gradient.setColorAt(0, colour.lighter(125));
    gradient.setColorAt(1, colour.darker(115));
    QPainterPath body;
    // An 8-pixel inset on the 128-pixel canvas leaves a 112-pixel body with 26-pixel corners; the
    // letter is centred in the same rectangle.
    body.addRoundedRect(QRectF(8, 8, 112, 112), 26, 26);
    painter.fillPath(body, gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(58);
    font.setBold(true);
    painter.setFont(font);
    const QString letter = name.left(1).toUpper();
    // A name with no first character is drawn as "?".
    painter.drawText(QRectF(8, 8, 112, 112), Qt::AlignCenter, letter.isEmpty() ? QStringLiteral("?") : letter);
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded as PNG into the byte array through the buffer.
    image.save(&buffer, "PNG");
    return data;
}

BerthixDockImageProvider generatedIcons()
{
    // Each request is answered by a fresh coroutine over a copy of the app.
    return [](BerthixDockApp app) { return answerIcon(std::move(app)); };
}

QList<BerthixDockApp> sampleApps()
{
    QList<BerthixDockApp> apps;
    // Each name gives all three strings, e.g. "Safari" becomes "com.example.safari",
    // "/Applications/Safari.app" and "Safari"; the list index follows this order, so index 0 is
    // Calendar and 9 is Safari.
    for (const char *name : {"Calendar", "Mail", "Maps", "Music", "Notes", "Paint", "Photos", "Preview", "Reminders",
                             "Safari", "Terminal", "Weather", "Xcode", "Zoom"})
        apps.append(BerthixDockApp(QStringLiteral("com.example.") + QString::fromUtf8(name).toLower(),
                                   QStringLiteral("/Applications/%1.app").arg(QString::fromUtf8(name)),
                                   QString::fromUtf8(name), std::nullopt, std::nullopt, 0, std::nullopt));
    return apps;
}

void settle(int milliseconds)
{
    // The scene's timers, animations and posted work run meanwhile; between them the loop sleeps, leaving the
    // processor to whatever runs beside the program.
    QEventLoop loop;
    // The timer uses the loop as its context object, so its quit call goes to this loop alone;
    // exec returns once it fires.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace BerthixScenes
