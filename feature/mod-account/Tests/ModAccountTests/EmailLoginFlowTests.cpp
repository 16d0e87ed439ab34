/*
 * Drives the e-mail login provider end to end against a test backend, with ScriptedPrompts
 * answering each page in turn and recording every page state it was shown. Tests queue answers
 * with pages->then, either fixed Results or lambdas that act on the backend when the page appears
 * (seeding accounts, injecting or clearing faults, reading mailed codes). They then run login()
 * and compare the recorded states with the builders below. Remembered credentials live in the
 * shared store and are written only when loginDidFinish reports success. The last test runs the
 * same flow through ModAccountRuntime and its login coordinator.
 */
#include "EmailLoginTestSupport.h"

#include <BackendStandIn/BackendEmailCodes.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <ModAccount/ModAccountL10n.h>
#include <ModAccount/ModAccountRuntime.h>

#include <TestSupport/RunTask.h>

namespace {

using namespace EmailLoginTesting;
using BerthixTesting::runTask;
using Key = ModAccountL10n::Key;
using ErrorKind = ModAccountLoginProviderError::Kind;

// Differs from the shared test password, so a test can tell a page prefilled from the vault from
// one filled by typing.
const QString remembered = QStringLiteral("Remembered_1");

std::optional<QString> text(Key key)
{
    return ModAccountL10n::resolve(key);
}

// The message defaults to none, so a page built without one compares unequal to a page that shows
// any message.
State emailPage(const QString &value, std::optional<QString> message = std::nullopt)
{
    return {State::Email{value, std::move(message)}};
}

State passwordPage(const QString &email, const QString &typed, bool remember, std::optional<QString> message = {})
{
    return {State::Password{email, typed, remember, std::move(message)}};
}

// Every registration page in these tests carries the values 60 and 1800; `sequence` counts the
// codes sent for the address, starting at 1 for the code sent on entering the page.
State registrationPage(const QString &email, int sequence, std::optional<QString> message = {}, bool remember = false)
{
    return {State::Registration{{email, 60, 1800, sequence, remember, std::move(message)}}};
}

Result continueWith(const QString &email)
{
    return {Result::ContinueEmail{email}};
}

class EmailLoginFlowTest : public EmailLoginTest
{
protected:
    // Answers the registration page with the latest mailed code, spaces around it.
    void registerWithMailedCode(const QString &email, bool remember)
    {
        // The lambda reads the mailed code only when the registration page appears, after the
        // backend has sent it; the spaces around it check that the code is trimmed before use.
        pages->then([this, email, remember](const State &) {
            return Result{Result::SubmitRegistration{QLatin1Char(' ') + mailedCode(email) + QLatin1Char(' '), password,
                                                     password, remember}};
        });
    }
};

TEST_F(EmailLoginFlowTest, TheRememberedAddressLeadsToAPrefilledPasswordPage)
{
    seedAccount(ada);
    remember(ada, remembered);
    // The padded, capitalised input still matches the remembered lowercase address, so the
    // password page opens prefilled with the remembered password and the box checked.
    pages->then(continueWith(QStringLiteral("  ADA@Example.com \n")));
    pages->then(Result{Result::SubmitPassword{password, true}});
    const auto provider = makeProvider();

    const ModAccountSession session = runTask(provider->login());

    // The first e-mail page is already filled with the remembered address.
    EXPECT_EQ(pages->states(), (QList<State>{emailPage(ada), passwordPage(ada, remembered, true)}));
    EXPECT_EQ(session.channel, QStringLiteral("EMAIL"));
    EXPECT_EQ(session.accountNo, QStringLiteral("2001"));
    EXPECT_EQ(session.nickname, ada);
    EXPECT_EQ(session.appID, backend.environment().identity().backendAppID);
    EXPECT_FALSE(session.appAccountSession.isEmpty());
    // Nothing is written before the account client accepts the session.
    EXPECT_EQ(store->calls(QZInMemorySecureValueStore::Operation::write), 0);
    runTask(provider->loginDidFinish(session, true));
    // The committed password is the submitted one, not the remembered one the page was prefilled
    // with.
    EXPECT_EQ(rememberedItem(), QByteArray(R"({"email":"ada@example.com","password":"Secret_1"})"));
}

TEST_F(EmailLoginFlowTest, AnotherAddressOpensAnEmptyPasswordPageAndKeepsTheRememberedOne)
{
    seedAccount(QStringLiteral("bob@example.com"));
    remember(ada, remembered);
    pages->then(continueWith(QStringLiteral("bob@example.com")));
    pages->then(Result{Result::Cancel{}});

    EXPECT_EQ(failureOf(makeProvider()->login()), ErrorKind::cancelled);
    // For another address the password page is empty and unchecked, and cancelling leaves the
    // other address's credential stored.
    EXPECT_EQ(pages->states().value(1), passwordPage(QStringLiteral("bob@example.com"), QString(), false));
    EXPECT_TRUE(rememberedItem().has_value());
}

TEST_F(EmailLoginFlowTest, AnImplausibleAddressIsShownAgainNormalisedWithItsMessage)
{
    pages->then(continueWith(QStringLiteral("  ADA@Example ")));
    // A resend on the e-mail page does not move on: the invalid address is shown again with the
    // same message.
    pages->then(Result{Result::ResendCode{}});
    pages->then(Result{Result::Cancel{}});

    EXPECT_EQ(failureOf(makeProvider()->login()), ErrorKind::cancelled);
    EXPECT_EQ(pages->states(), (QList<State>{emailPage(QString()),
                                             emailPage(QStringLiteral("ada@example"), text(Key::errorInvalidEmail)),
                                             emailPage(QStringLiteral("ada@example"), text(Key::errorInvalidEmail))}));
    // The address is rejected locally, so no request reaches the backend.
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(EmailLoginFlowTest, ANewAddressRegistersWithTheMailedCode)
{
    remember(ada, remembered);
    pages->then(continueWith(ada));
    registerWithMailedCode(ada, true);
    const auto provider = makeProvider();

    const ModAccountSession session = runTask(provider->login());

    // The stand-in did not know the remembered address, so the remembered credential was forgotten.
    EXPECT_EQ(pages->states(), (QList<State>{emailPage(ada), registrationPage(ada, 1)}));
    EXPECT_EQ(rememberedItem(), std::nullopt);
    // Registration set the submitted password on the new backend account.
    EXPECT_TRUE(backend.accounts().checkPassword(session.accountNo, password));
    runTask(provider->loginDidFinish(session, true));
    EXPECT_EQ(rememberedItem(), QByteArray(R"({"email":"ada@example.com","password":"Secret_1"})"));
}

TEST_F(EmailLoginFlowTest, ResendsCountTheirDeliveriesAndAFailedOneKeepsTheCount)
{
    pages->then(continueWith(ada));
    pages->then(Result{Result::ResendCode{}});
    pages->then(Result{Result::ResendCode{}});
    // The third resend meets a closed connection, so its page keeps sequence 3 and shows the
    // unreachable message.
    pages->then([this](const State &) {
        backend.injectFault(QStringLiteral("registration_code"), QStringLiteral("close"));
        return Result{Result::ResendCode{}};
    });
    pages->then([this](const State &) {
        backend.clearFaults();
        // Faults are cleared before "12345" is submitted, so the invalid-code message comes from
        // the backend refusing that code.
        return Result{Result::SubmitRegistration{QStringLiteral("12345"), password, password, false}};
    });
    pages->then(Result{Result::Cancel{}});

    EXPECT_EQ(failureOf(makeProvider()->login()), ErrorKind::cancelled);
    // mid(1) skips the e-mail page; sequences go 1, 2, 3 and stay at 3 after the failed resend.
    EXPECT_EQ(pages->states().mid(1),
              (QList<State>{registrationPage(ada, 1), registrationPage(ada, 2), registrationPage(ada, 3),
                            registrationPage(ada, 3, text(Key::errorLoginServiceUnreachable)),
                            registrationPage(ada, 3, text(Key::errorInvalidCode))}));
    // Three codes were mailed: the first and two resends; the failed resend delivered none.
    EXPECT_EQ(backend.server().emailCodes().mailedCodes(ada).size(), 3);
}

TEST_F(EmailLoginFlowTest, RegistrationInputIsCheckedBeforeAnythingIsSent)
{
    pages->then(continueWith(ada));
    for (const Result::SubmitRegistration &submission : {
             // Full-width digits, a too-short password and a mismatched confirmation are each
             // refused with the page's message.
             Result::SubmitRegistration{QStringLiteral("\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16"), password, password},
             Result::SubmitRegistration{QStringLiteral("123456"), QStringLiteral("short"), QStringLiteral("short")},
             Result::SubmitRegistration{QStringLiteral("123456"), password, QStringLiteral("Other_1")},
         })
        pages->then(Result{submission});
    pages->then(Result{Result::Cancel{}});

    EXPECT_EQ(failureOf(makeProvider()->login()), ErrorKind::cancelled);
    // The account status and the first code only.
    EXPECT_EQ(requestCount(), 2);
    // mid(2) skips the e-mail page and the first, message-free registration page.
    EXPECT_EQ(pages->states().mid(2), (QList<State>{registrationPage(ada, 1, text(Key::errorInvalidCode)),
                                                    registrationPage(ada, 1, text(Key::errorInvalidPassword)),
                                                    registrationPage(ada, 1, text(Key::errorPasswordMismatch))}));
}

TEST_F(EmailLoginFlowTest, AWrongPasswordForgetsTheRememberedCredentialAndEmptiesTheField)
{
    seedAccount(ada);
    remember(ada, remembered);
    pages->then(continueWith(ada));
    pages->then(Result{Result::SubmitPassword{QStringLiteral("Wrong_1"), true}});
    pages->then(Result{Result::Cancel{}});

    EXPECT_EQ(failureOf(makeProvider()->login()), ErrorKind::cancelled);
    // Index 2 is the page after the refused submission: the field is emptied while the remember
    // box stays checked.
    EXPECT_EQ(pages->states().value(2),
              passwordPage(ada, QString(), true, QStringLiteral("The password is not correct.")));
    EXPECT_EQ(rememberedItem(), std::nullopt);
}

TEST_F(EmailLoginFlowTest, AWrongPasswordForAnotherAddressOnlyEmptiesTheField)
{
    seedAccount(ada);
    remember(QStringLiteral("bob@example.com"), remembered);
    // The forced refusal has a status and a code but no message, so the page falls back to the
    // login failure text.
    backend.injectFault(QStringLiteral("login"), QStringLiteral("status"), "403");
    backend.injectFault(QStringLiteral("login"), QStringLiteral("body"), R"({"code":20110})");
    pages->then(continueWith(ada));
    pages->then(Result{Result::SubmitPassword{QStringLiteral("Wrong_1"), false}});
    pages->then(Result{Result::Cancel{}});

    EXPECT_EQ(failureOf(makeProvider()->login()), ErrorKind::cancelled);
    // A refusal without a message of its own is shown with the login's own failure text.
    EXPECT_EQ(pages->states().value(2), passwordPage(ada, QString(), false, text(Key::errorEmailLoginFailed)));
    // The remembered credential belongs to another address, so the wrong password leaves it
    // stored.
    EXPECT_TRUE(rememberedItem().has_value());
}

TEST_F(EmailLoginFlowTest, AnAddressThatCannotGoOnReturnsToTheEmailPageWithoutAMessage)
{
    struct Row
    {
        const char *name;
        std::function<void(const QString &)> stage;
        Result answer;
    };
    // Once refused as an HTTP 200 answer of the stand-in, once as a failure status with the code in its body.
    const QList<Row> rows{
        {"registration of an address taken meanwhile", [this](const QString &email) { seedAccount(email); },
         Result{Result::SubmitRegistration{QStringLiteral("123456"), password, password, false}}},
        {"resend refused with a failure status",
         [this](const QString &) {
             backend.injectFault(QStringLiteral("registration_code"), QStringLiteral("status"), "409");
             backend.injectFault(QStringLiteral("registration_code"), QStringLiteral("body"),
                                 R"({"code":20112,"message":"Taken."})");
         },
         Result{Result::ResendCode{}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh ScriptedPrompts per row, so each row's recorded states start again at index 0.
        pages = std::make_shared<ScriptedPrompts>();
        pages->then(continueWith(ada));
        // `row` is captured by reference; this holds because login runs to completion inside the
        // same loop iteration.
        pages->then([this, &row](const State &) {
            row.stage(ada);
            return row.answer;
        });
        pages->then(Result{Result::Cancel{}});
        EXPECT_EQ(failureOf(makeProvider()->login()), ErrorKind::cancelled);
        // The third page is the e-mail page again, with the address kept and no message.
        EXPECT_EQ(pages->states().value(2), emailPage(ada));
        // Clears faults and removes account "2001", undoing whatever the row set up so the next
        // row starts from an unknown address.
        backend.clearFaults();
        backend.accounts().remove(QStringLiteral("2001"));
    }
}

TEST_F(EmailLoginFlowTest, ForgottenPasswordsAreResetByCodeAndTheNewOneSignsIn)
{
    seedAccount(ada);
    pages->then(continueWith(ada));
    // ForgotPassword carries the remember box; the reset page shows it as true with sequence 1.
    pages->then(Result{Result::ForgotPassword{true}});
    pages->then([this](const State &) {
        // The code is read when the reset page appears, after the backend has mailed it.
        return Result{Result::SubmitPasswordReset{mailedCode(ada), QStringLiteral("Renewed_1"),
                                                  QStringLiteral("Renewed_1"), true}};
    });
    const auto provider = makeProvider();

    const ModAccountSession session = runTask(provider->login());

    EXPECT_EQ(pages->states().value(2), (State{State::PasswordReset{{ada, 60, 1800, 1, true, std::nullopt}}}));
    // Only the new password works for the account now, and it is the one remembered on commit.
    EXPECT_TRUE(backend.accounts().checkPassword(session.accountNo, QStringLiteral("Renewed_1")));
    runTask(provider->loginDidFinish(session, true));
    EXPECT_EQ(rememberedItem(), QByteArray(R"({"email":"ada@example.com","password":"Renewed_1"})"));
}

TEST_F(EmailLoginFlowTest, BackendFailuresOfTheEmailStepAreShownThere)
{
    // The first account check meets a closed connection; the second attempt gets past it, but
    // sending the code returns a code with no message.
    backend.injectFault(QStringLiteral("account_status"), QStringLiteral("close"));
    pages->then(continueWith(ada));
    pages->then([this](const State &) {
        backend.clearFaults();
        backend.injectFault(QStringLiteral("registration_code"), QStringLiteral("body"), R"({"code":20112})");
        return continueWith(ada);
    });
    pages->then(Result{Result::Cancel{}});

    EXPECT_EQ(failureOf(makeProvider()->login()), ErrorKind::cancelled);
    // The e-mail step shows "20112" like any other refusal; without a message of its own, the send failure's text.
    EXPECT_EQ(pages->states().mid(1), (QList<State>{emailPage(ada, text(Key::errorLoginServiceUnreachable)),
                                                    emailPage(ada, text(Key::errorEmailSendFailed))}));
}

TEST_F(EmailLoginFlowTest, ARefusedAccountStatusShowsTheServersMessageAndAChangeOfAddressClearsIt)
{
    // A failure status with a message body shows that message verbatim on the e-mail page.
    backend.injectFault(QStringLiteral("account_status"), QStringLiteral("status"), "499");
    backend.injectFault(QStringLiteral("account_status"), QStringLiteral("body"), R"({"code":20111,"message":"No."})");
    pages->then(continueWith(ada));
    pages->then(Result{Result::ChangeEmail{}});
    pages->then(Result{Result::Cancel{}});

    EXPECT_EQ(failureOf(makeProvider()->login()), ErrorKind::cancelled);
    // ChangeEmail returns to the e-mail page with the address kept and the message cleared.
    EXPECT_EQ(pages->states().mid(1), (QList<State>{emailPage(ada, QStringLiteral("No.")), emailPage(ada)}));
}

TEST_F(EmailLoginFlowTest, ADisabledBackendShowsNoPage)
{
    // makeProvider(false) gives a provider whose backend is disabled: it reports itself
    // unavailable and fails login without showing any page.
    const auto provider = makeProvider(false);
    EXPECT_EQ(runTask(provider->availability()), ModAccountLoginProviderAvailability::unavailable());
    EXPECT_EQ(failureOf(provider->login()), ErrorKind::unavailable);
    EXPECT_TRUE(pages->states().isEmpty());
    // A provider made with the default reports itself available under the localised e-mail
    // provider name.
    EXPECT_EQ(runTask(makeProvider()->availability()),
              ModAccountLoginProviderAvailability::available(ModAccountL10n::resolve(Key::providerEmail)));
}

TEST_F(EmailLoginFlowTest, TheRuntimeSignsInByEmailAndCommitsTheCredentialOnceTheClientAcceptedIt)
{
    seedAccount(ada);
    pages->then(continueWith(ada));
    pages->then(Result{Result::SubmitPassword{password, true}});
    ModAccountRuntime::Dependencies dependencies;
    dependencies.httpClient = std::make_shared<QZURLSessionHTTPClient>();
    dependencies.diagnostics = QZDiagnosticRecorder(sink);
    // The account store is separate from `store`, so rememberedItem sees only the vault's item.
    dependencies.accountStore = std::make_shared<QZInMemorySecureValueStore>();
    dependencies.credentialStore = store;
    // Collects the flag passed to the flow's end callback; a single true entry means the flow
    // ended once and succeeded.
    auto flowEnds = std::make_shared<QList<bool>>();
    const auto parts =
        ModAccountRuntime::emailLogin(pages->prompt(), [flowEnds](bool succeeded) { flowEnds->append(succeeded); });
    const auto runtime = runTask(ModAccountRuntime::create(backend.environment(), parts, true,
                                                           ModAccountDefaultClient::Handlers::none(), dependencies));
    EXPECT_EQ(runtime->initialSnapshot().loginProviderAvailability,
              ModAccountLoginProviderAvailability::available(ModAccountL10n::resolve(Key::providerEmail)));

    // The test never calls loginDidFinish here; the committed item shows that the runtime reports
    // the accepted session to the provider itself.
    const ModAccountState state = runTask(runtime->services().loginCoordinator->login());

    EXPECT_EQ(state.status, ModAccountStatus::ready);
    EXPECT_EQ(state.session.value_or(ModAccountSession()).channel, QStringLiteral("EMAIL"));
    EXPECT_EQ(*flowEnds, QList<bool>{true});
    EXPECT_EQ(rememberedItem(), QByteArray(R"({"email":"ada@example.com","password":"Secret_1"})"));
}

} // namespace
