#pragma once

#include <QtCore/QBuffer>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include <BerthixUI/DockStrip/DockImageProvider.h>

namespace BerthixUITesting {

// Holds the provider's answers back until the test opens it.
class ProviderGate : public QObject
{
    Q_OBJECT

public:
    void open()
    {
        isOpen = true;
        Q_EMIT opened();
    }
    bool isOpen = true;

Q_SIGNALS:
    void opened();
};

inline QByteArray pngOf(const QColor &color, int side = 32)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// An image provider that records every request in order and answers with a generated picture, nothing, or bytes
// that are no image, per bundle identifier.
class FakeImageProvider
{
public:
    struct State
    {
        QStringList requests;
        QHash<QString, std::optional<QByteArray>> answers;
        std::optional<QByteArray> defaultAnswer = pngOf(Qt::red);
        ProviderGate gate;
    };

    FakeImageProvider()
        : m_state(std::make_shared<State>())
    {
    }

    BerthixDockImageProvider provider() const
    {
        std::shared_ptr<State> state = m_state;
        return [state](BerthixDockApp app) { return answer(state, std::move(app)); };
    }

    State &state() const { return *m_state; }

private:
    static QCoro::Task<std::optional<QByteArray>> answer(std::shared_ptr<State> state, BerthixDockApp app)
    {
        state->requests.append(app.bundleID());
        if (!state->gate.isOpen)
            co_await qCoro(&state->gate, &ProviderGate::opened);
        co_return state->answers.value(app.bundleID(), state->defaultAnswer);
    }

    std::shared_ptr<State> m_state;
};

} // namespace BerthixUITesting
