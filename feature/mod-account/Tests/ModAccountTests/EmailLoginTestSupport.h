#pragma once

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BaseSecureStorage/QZInMemorySecureValueStore.h>
#include <ModAccount/ModAccountEmailLoginProvider.h>

#include <BackendStandIn/TemporaryBackend.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

void PrintTo(const ModAccountEmailPromptState &state, std::ostream *stream);

namespace EmailLoginTesting {

using State = ModAccountEmailPromptState;
using Result = ModAccountEmailPromptResult;

inline const QString ada = QStringLiteral("ada@example.com");
inline const QString password = QStringLiteral("Secret_1");

// The pages of a login, played by the test: each answer sees the page it answers; the states shown are kept. Pages
// asked for after the last scripted answer are cancelled (and fail the test).
class ScriptedPrompts
{
public:
    using Answer = std::function<Result(const State &)>;

    void then(Answer answer) { m_answers.push_back(std::move(answer)); }
    void then(Result result)
    {
        m_answers.push_back([result](const State &) { return result; });
    }
    ModAccountEmailLoginProvider::Prompt prompt();
    const QList<State> &states() const { return m_states; }

private:
    std::deque<Answer> m_answers;
    QList<State> m_states;
};

// An e-mail login provider on a stand-in backend with an in-memory credential store and scripted pages.
class EmailLoginTest : public ::testing::Test
{
protected:
    EmailLoginTest();

    std::shared_ptr<ModAccountEmailLoginProvider> makeProvider(bool backendEnabled = true);
    // An account at the stand-in with the password above.
    void seedAccount(const QString &email);
    void remember(const QString &email, const QString &rememberedPassword);
    std::optional<QByteArray> rememberedItem() const;
    // The latest code mailed to the address.
    QString mailedCode(const QString &email);
    qsizetype requestCount() { return backend.server().seenRequests().size(); }
    QList<QZDiagnosticEvent> vaultFailures() const;

    BackendStandIn::TemporaryBackend backend;
    std::shared_ptr<QZInMemorySecureValueStore> store = std::make_shared<QZInMemorySecureValueStore>();
    std::shared_ptr<QZRecordingDiagnosticSink> sink = std::make_shared<QZRecordingDiagnosticSink>();
    std::shared_ptr<ScriptedPrompts> pages = std::make_shared<ScriptedPrompts>();
};

// A cancelled or unavailable login's kind, or nothing when it returned a session.
std::optional<ModAccountLoginProviderError::Kind> failureOf(QCoro::Task<ModAccountSession> login);

} // namespace EmailLoginTesting
