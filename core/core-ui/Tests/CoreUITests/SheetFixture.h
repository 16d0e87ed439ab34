#pragma once

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <CoreUI/SystemBeep.h>

#include <TestSupport/EventLoop.h>

#include "KitWidgetFixture.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace CoreUITesting {

// The answer of a question that is still being asked: the task is kept running while the test plays the user.
template<typename T>
class PendingAnswer
{
public:
    explicit PendingAnswer(QCoro::Task<T> task)
        : m_state(std::make_shared<State>())
        , m_runner(keep(std::move(task), m_state))
    {
    }

    bool isAnswered() const { return m_state->answered; }
    // Runs the event loop until the answer has come.
    T wait() const
    {
        if (!BerthixTesting::runUntil([this] { return m_state->answered; })) {
            ADD_FAILURE() << "the question was never answered";
            return T{};
        }
        return *m_state->value;
    }

private:
    struct State
    {
        std::optional<T> value;
        bool answered = false;
    };
    static QCoro::Task<void> keep(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        state->value = co_await std::move(task);
        state->answered = true;
    }

    std::shared_ptr<State> m_state;
    QCoro::Task<void> m_runner;
};

// A shown window with a text field that holds the focus, the refusal sound counted.
class SheetHostTest : public KitWidgetTest
{
protected:
    SheetHostTest()
    {
        host->resize(800, 600);
        auto *layout = new QVBoxLayout(host.get());
        field = new QLineEdit(host.get());
        field->setObjectName(QStringLiteral("host.field"));
        layout->addWidget(field);
        host->show();
        field->setFocus();
    }

    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    QLineEdit *field;
    int beeps = 0;
    CorvaneCoreUI::ScopedBeepHook beepHook{[this] { ++beeps; }};
};

} // namespace CoreUITesting
