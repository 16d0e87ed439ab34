/*
 * Widget tests of the feedback page built by the surface controller against a temporary backend
 * and the fake account client. The fixture signs the account in on both sides, clears the response
 * cache, builds the root page with the window's metrics and shows it in a window. Tests type,
 * click and press keys, wait with settle until the model's runner is idle, and read the results
 * from views found by name. The destructor waits until every request the backend saw has been
 * answered, so a test that ends with a request in flight still waits for it.
 */
#include "FeedbackTestSupport.h"

#include <BackendStandIn/BackendFeedback.h>
#include <BackendStandIn/TemporaryBackend.h>
#include <BaseNetwork/QZCMSResponseCache.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/EditableTextArea.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/DisclosureRow.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/Pages/FormPageHeaderView.h>
#include <CoreUI/Presentation/BlockingProgressOverlay.h>
#include <ModAccountAPI/ModAccountLoginCoordinator.h>
#include <ModFeedback/ModFeedbackDefaultClient.h>
#include <ModFeedback/ModFeedbackL10n.h>
#include <ModFeedback/ModFeedbackSurfaceController.h>
#include <PlatformAsync/ManualClock.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/FocusTour.h>
#include <TestSupport/Keyboard.h>
#include <TestSupport/RunTask.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using BerthixTesting::runTask;

using FeedbackTesting::accountNo;

// The kit's views carry no meta-object of their own: found by object name, then cast.
template<typename View>
View *viewNamed(QWidget *root, const char *name)
{
    // A missing view, or one of another type, records a non-fatal failure and returns null.
    auto *view = dynamic_cast<View *>(root->findChild<QWidget *>(QString::fromLatin1(name)));
    EXPECT_NE(view, nullptr) << name;
    return view;
}

class SurfaceControllerTest : public ::testing::Test
{
protected:
    SurfaceControllerTest()
    {
        // The backend's session and the fake client get the same token, so the page's requests
        // carry a session the backend knows.
        FeedbackTesting::addSignedInAccount(backend, accountNo, QStringLiteral("fresh"));
        account->token = QStringLiteral("fresh");
        // The response cache is cleared so cached pages from an earlier test cannot reach this
        // one's history.
        QZCMSResponseCache::removeAll();
        // The page's content view goes into the window's layout, so the page is laid out at the
        // window's 720 by 900 size.
        page = controller.makeRootPage(pageMetrics);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(page->contentView());
        window.resize(720, 900);
        window.show();
    }
    // Fails the test when some request the backend saw gets no completed or failed event before
    // the wait gives up.
    ~SurfaceControllerTest() override { EXPECT_TRUE(FeedbackTesting::waitForAnsweredRequests(*diagnostics, backend)); }

    bool settle() const
    {
        // An idle runner means the page's last operation, and the progress it put up, has ended.
        return BerthixTesting::runUntil([this] { return !controller.model()->runner().isRunning(); });
    }
    QWidget *pageView() const { return controller.pageView(); }
    QZEditableTextArea *compose() const { return viewNamed<QZEditableTextArea>(pageView(), "ModFeedback.ComposeText"); }
    QZButton *button(const char *name) const { return viewNamed<QZButton>(pageView(), name); }
    QString counter(const char *name) const { return viewNamed<QZTextLabel>(pageView(), name)->text(); }
    // The blocking overlay while it covers the window, else none.
    QZBlockingProgressOverlay *overlay() const
    {
        return dynamic_cast<QZBlockingProgressOverlay *>(
            window.findChild<QWidget *>(QStringLiteral("QZBlockingProgressOverlay")));
    }
    // Views shown on screen; a view added to a shown one appears on the next turn.
    int shown(const char *name) const
    {
        QCoreApplication::processEvents();
        int count = 0;
        // Counts only visible matches, so panels kept hidden in the tree do not count.
        for (QWidget *view : pageView()->findChildren<QWidget *>(QString::fromLatin1(name)))
            count += view->isVisible() ? 1 : 0;
        return count;
    }

    // Threads of the signed-in account at the stand-in with these questions, the page showing them.
    void showThreads(const QStringList &questions)
    {
        // Threads are created at the backend directly. onAppear then makes the page load its
        // history as it does on opening.
        for (const QString &question : questions) {
            BackendStandIn::BackendFeedbackThread thread;
            thread.accountNo = accountNo;
            thread.content = question;
            backend.server().feedback().create(thread);
        }
        // onAppear returns the page's handler, which is then called.
        page->onAppear()();
        ASSERT_TRUE(settle());
        ASSERT_EQ(shown("ModFeedback.ThreadPanel"), questions.size());
    }
    // The thread panels in the order shown.
    QList<QWidget *> threadPanels() const
    {
        QList<QWidget *> panels = pageView()->findChildren<QWidget *>(QStringLiteral("ModFeedback.ThreadPanel"));
        // findChildren gives no on-screen order, so the panels are sorted by their global top
        // edge.
        std::sort(panels.begin(), panels.end(), [](const QWidget *first, const QWidget *second) {
            return first->mapToGlobal(QPoint(0, 0)).y() < second->mapToGlobal(QPoint(0, 0)).y();
        });
        return panels;
    }
    // The disclosure control of a thread panel: "▾ You" with the arrow.
    static QAbstractButton *disclosureOf(QWidget *panel)
    {
        return viewNamed<QZDisclosureRow>(panel, "ModFeedback.ThreadDisclosure")->disclosure();
    }

    // Members are built in declaration order. The backend, account and diagnostics therefore exist
    // before the controller uses them, and the window exists before the constructor fills it.
    BackendStandIn::TemporaryBackend backend;
    std::shared_ptr<FeedbackTesting::FakeAccountClient> account =
        std::make_shared<FeedbackTesting::FakeAccountClient>();
    std::shared_ptr<QZRecordingDiagnosticSink> diagnostics = std::make_shared<QZRecordingDiagnosticSink>();
    int discardQuestions = 0;
    bool discardAnswer = false;
    // The controller gets a default client on the backend's environment with a manual clock, a
    // login coordinator on the same fake account, and the standard window configuration. Its
    // discard question counts each call and answers with discardAnswer.
    ModFeedbackSurfaceController controller{
        std::make_shared<ModFeedbackDefaultClient>(
            backend.environment(), account,
            std::make_shared<QZURLSessionHTTPClient>(std::make_shared<PlatformAsync::ManualClock>()), nullptr,
            QZDiagnosticRecorder(diagnostics)),
        std::make_shared<ModAccountLoginCoordinator>(account, [](bool) {}),
        ModFeedbackWindowConfiguration::standard(QStringLiteral("Feedback"), true),
        [this](QWidget *) -> QCoro::Task<bool> {
            ++discardQuestions;
            const bool answer = discardAnswer;
            co_return answer;
        }};
    QWidget window;
    // As the support window asks for its sections: a column at the leading side.
    const QZFormPageMetrics pageMetrics{480, 24, 12, 16, QZFormPageAlignment::leading};
    std::shared_ptr<QZPage> page;
};

} // namespace

TEST_F(SurfaceControllerTest, ThePageIsLaidOutWithTheMetricsItsWindowAsksFor)
{
    const auto *surface = dynamic_cast<const QZPageSurfaceView *>(page->contentView());
    ASSERT_NE(surface, nullptr);
    // The surface's layout must equal the one the metrics compute.
    EXPECT_EQ(surface->pageContentLayout(), pageMetrics.pageContentLayout());
    EXPECT_EQ(controller.pageView(), surface);
    QCoreApplication::processEvents();
    const QWidget *header = viewNamed<QWidget>(pageView(), "ModFeedback.Header");
    // With leading alignment the header starts at the 24 inset rather than centred in the 720-wide
    // window.
    EXPECT_EQ(header->mapTo(page->contentView(), QPoint(0, 0)).x(), 24) << "at the leading inset, not centred";
    // A second makeRootPage returns the same page even when given other metrics.
    EXPECT_EQ(controller.makeRootPage(QZFormPageMetrics()), page);
}

TEST_F(SurfaceControllerTest, TheCounterAndTheSendButtonsFollowTheText)
{
    struct Row
    {
        const char *name;
        QString text;
        QString counter;
        bool canSubmit;
    };
    // The counter counts every character, blanks included. Three blanks show 3 / 2000 yet cannot
    // be sent, 2000 characters can be sent, and 2001 disables sending.
    const Row rows[] = {
        {"at the limit", QString(2000, QLatin1Char('a')), QStringLiteral("2000 / 2000"), true},
        {"one over", QString(2001, QLatin1Char('a')), QStringLiteral("2001 / 2000"), false},
        {"blanks only", QStringLiteral(" \n "), QStringLiteral("3 / 2000"), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Setting the text directly, rather than typing, is enough to update the counter and the
        // button.
        compose()->textView()->setPlainText(row.text);
        EXPECT_EQ(counter("ModFeedback.CharacterCount"), row.counter);
        EXPECT_EQ(button("ModFeedback.Submit")->isEnabled(), row.canSubmit);
    }
}

TEST_F(SurfaceControllerTest, ASubmittedThreadIsExpandedAndTakesAReply)
{
    page->onAppear()();
    ASSERT_TRUE(settle());
    EXPECT_EQ(shown("ModFeedback.ThreadPanel"), 0);

    BerthixKeyboard::typeInto(compose()->textView(), QStringLiteral("Spacers stay"));
    // The question has twelve characters, blanks included, giving 12 / 2000.
    EXPECT_EQ(counter("ModFeedback.CharacterCount"), QStringLiteral("12 / 2000"));
    QTest::mouseClick(button("ModFeedback.Submit"), Qt::LeftButton);
    ASSERT_TRUE(settle());
    EXPECT_EQ(shown("ModFeedback.ThreadPanel"), 1);
    // A successful submit empties the compose field and selects the new thread, which is the
    // account's first thread at the backend.
    EXPECT_EQ(compose()->stringValue(), QString());
    const std::int64_t id = backend.server().feedback().threads(accountNo).first().id;
    EXPECT_EQ(controller.model()->selectedID(), id);

    // The admin message is added at the backend directly, not through the page.
    ASSERT_TRUE(backend.server().feedback().addMessage(accountNo, id, QStringLiteral("ADMIN"),
                                                       QStringLiteral("Which spacers?")));
    auto *reply = viewNamed<QZTextInputView>(pageView(), "ModFeedback.ReplyField");
    // Reply stays disabled while the reply field is empty.
    EXPECT_FALSE(button("ModFeedback.Reply")->isEnabled());
    BerthixKeyboard::typeInto(reply->textField(), QStringLiteral("The small ones"));
    // Replies are limited to 1000 characters, where a new thread allows 2000.
    EXPECT_EQ(counter("ModFeedback.ReplyCharacterCount"), QStringLiteral("14 / 1000"));
    QTest::mouseClick(button("ModFeedback.Reply"), Qt::LeftButton);
    ASSERT_TRUE(settle());
    EXPECT_EQ(reply->stringValue(), QString());
    // After the reply, the expanded conversation lists both the admin's question and the reply.
    EXPECT_EQ(shown("ModFeedback.MessageRow"), 2) << "the support's question and the reply under the thread's own text";
}

TEST_F(SurfaceControllerTest, LeavingWithUnsentTextAsksAndDiscardsOnlyOnYes)
{
    // With nothing typed, leaving is allowed without asking.
    EXPECT_TRUE(runTask(page->requestLeave()(QZPageLeaveReason::closeButton)));
    compose()->textView()->setPlainText(QStringLiteral("   \n"));
    // Text of only blanks also counts as empty, so no question is asked.
    EXPECT_TRUE(runTask(page->requestLeave()(QZPageLeaveReason::closeButton)));
    EXPECT_EQ(discardQuestions, 0) << "blanks are nothing to lose";

    compose()->textView()->setPlainText(QStringLiteral("Draft"));
    discardAnswer = false;
    // A no keeps the draft and refuses the leave. A yes, whatever the leave reason, clears the
    // draft and resets the counter.
    EXPECT_FALSE(runTask(page->requestLeave()(QZPageLeaveReason::closeButton)));
    EXPECT_EQ(compose()->stringValue(), QStringLiteral("Draft"));
    discardAnswer = true;
    EXPECT_TRUE(runTask(page->requestLeave()(QZPageLeaveReason::backButton)));
    EXPECT_EQ(compose()->stringValue(), QString());
    EXPECT_EQ(counter("ModFeedback.CharacterCount"), QStringLiteral("0 / 2000"));
    EXPECT_EQ(discardQuestions, 2);
}

// The host hands a new configuration on every language change; one arriving while a submit runs re-texts the page and
// leaves the overlay up with its progress text and still no cancel button, and the submit ends as usual.
TEST_F(SurfaceControllerTest, ALanguageChangeDuringASubmitKeepsTheOverlayAndItsText)
{
    page->onAppear()();
    ASSERT_TRUE(settle());
    BerthixKeyboard::typeInto(compose()->textView(), QStringLiteral("Spacers stay"));
    QTest::mouseClick(button("ModFeedback.Submit"), Qt::LeftButton);
    // The overlay is up straight after the click, before any settle, because the submit is still
    // running.
    ASSERT_NE(overlay(), nullptr);

    // A new configuration with a new title is applied while the submit's overlay is up.
    controller.update(ModFeedbackWindowConfiguration::standard(QStringLiteral("Rückmeldung"), false));
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(overlay()->isVisible());
    EXPECT_EQ(overlay()->content(),
              (QZBlockingProgressOverlay::Content{ModFeedbackL10n::resolve(ModFeedbackL10n::Key::progressSubmitting),
                                                  std::nullopt, QZBlockingProgressOverlay::Progress::indeterminate(),
                                                  std::nullopt, true}));
    EXPECT_EQ(viewNamed<QZFormPageHeaderView>(pageView(), "ModFeedback.Header")->titleLabel()->text(),
              QStringLiteral("Rückmeldung"));
    EXPECT_EQ(page->title(), QStringLiteral("Rückmeldung"));
    EXPECT_EQ(shown("ModFeedback.Diagnostics"), 0);

    // Settling lets the submit finish. The overlay then goes, and the new thread is shown and
    // selected with no status banner.
    ASSERT_TRUE(settle());
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(shown("ModFeedback.ThreadPanel"), 1);
    EXPECT_EQ(controller.model()->selectedID(), backend.server().feedback().threads(accountNo).first().id);
    EXPECT_EQ(shown("ModFeedback.Status"), 0);
}

// A history whose backend read fails after the cached page arrived keeps the cached threads and shows the failure.
TEST_F(SurfaceControllerTest, AFailedHistoryStreamKeepsTheCachedThreadsAndShowsTheFailure)
{
    BackendStandIn::BackendFeedbackThread thread;
    thread.accountNo = accountNo;
    thread.content = QStringLiteral("Spacers stay");
    backend.server().feedback().create(thread);
    page->onAppear()();
    ASSERT_TRUE(settle());
    ASSERT_EQ(shown("ModFeedback.ThreadPanel"), 1);
    EXPECT_EQ(shown("ModFeedback.Status"), 0);

    backend.injectFault(QStringLiteral("feedback"), QStringLiteral("status"), "500");
    // The second onAppear reloads the history while the fault makes the backend read fail.
    page->onAppear()();
    ASSERT_TRUE(settle());
    EXPECT_EQ(shown("ModFeedback.ThreadPanel"), 1);
    EXPECT_EQ(shown("ModFeedback.HistoryProgress"), 0);
    EXPECT_EQ(shown("ModFeedback.Status"), 1);
    // The banner shows the failure text the backend returned, unchanged.
    EXPECT_EQ(viewNamed<QZInlineStatusBanner>(pageView(), "ModFeedback.Status")->messageLabel()->text(),
              QStringLiteral("Injected failure."));

    // Faults are cleared before the banner's action is pressed, so the retry it starts can
    // succeed. The banner hides at once, without a settle.
    backend.clearFaults();
    QTest::mouseClick(viewNamed<QZInlineStatusBanner>(pageView(), "ModFeedback.Status")->actionButton(),
                      Qt::LeftButton);
    EXPECT_EQ(shown("ModFeedback.Status"), 0);
}

// Space on a thread's disclosure, or a click on its question, opens or closes that thread where it stands: the
// disclosure keeps the keys, so the next Space acts on it again rather than on whatever the focus fell to.
TEST_F(SurfaceControllerTest, TogglingAThreadKeepsTheKeysOnItsDisclosure)
{
    showThreads({QStringLiteral("Spacers stay"), QStringLiteral("Icons blur")});
    ASSERT_TRUE(BerthixKeyboard::activateWindow(&window));
    const QList<QWidget *> panels = threadPanels();
    // The test takes the model's second item to be the thread in the second panel from the top.
    const std::int64_t second = controller.model()->history().items().at(1).id;
    // Guarded pointers turn a rebuilt disclosure or question into null, which the loop reports,
    // instead of leaving a dangling pointer.
    const QPointer<QAbstractButton> disclosure = disclosureOf(panels.at(1));
    const QPointer<QWidget> question = viewNamed<QWidget>(panels.at(1), "ModFeedback.ThreadQuestionSurface");
    const auto space = [] { BerthixKeyboard::pressKey(Qt::Key_Space); };
    // Clicks the last label of the question surface, the same label nameOf below reads as the
    // thread's question.
    const auto clickQuestion = [&] { BerthixKeyboard::clickAt(question->findChildren<QLabel *>().last()); };
    // Where a Tab from the first thread puts the keys.
    disclosure->setFocus(Qt::TabFocusReason);
    const struct
    {
        const char *name;
        std::function<void()> act;
        std::optional<std::int64_t> selected;
    } steps[] = {
        {"Space opens", space, second},
        {"Space closes", space, std::nullopt},
        {"a click on the question opens", clickQuestion, second},
        {"Space after the click closes", space, std::nullopt},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_TRUE(settle());
        // Events posted during the settle are handled before focus and visibility are read.
        QCoreApplication::processEvents();
        ASSERT_FALSE(disclosure.isNull()) << "the disclosure was taken down";
        ASSERT_FALSE(question.isNull()) << "the question was taken down";
        EXPECT_EQ(QApplication::focusWidget(), disclosure.data())
            << "the keys went to " << BerthixKeyboard::describe(QApplication::focusWidget()).toStdString();
        EXPECT_EQ(controller.model()->selectedID(), step.selected);
        // The disclosure is checked exactly when a thread is selected, and one conversation is
        // expanded exactly then.
        EXPECT_EQ(disclosure->isChecked(), step.selected.has_value());
        EXPECT_EQ(shown("ModFeedback.ExpandedConversation"), step.selected ? 1 : 0);
        // Comparing with the panels taken before the steps shows that no panel was rebuilt or
        // moved.
        EXPECT_EQ(threadPanels(), panels) << "the threads stand where they stood";
    }
}

// Each thread is one Tab stop, its disclosure, whose ring shows in both appearances and keeps off the thread's text.
TEST_F(SurfaceControllerTest, EachThreadIsOneTabStopRingedClearOfItsText)
{
    showThreads({QStringLiteral("Spacers stay"), QStringLiteral("Icons blur")});
    ASSERT_TRUE(BerthixKeyboard::activateWindow(&window));
    const QList<QWidget *> panels = threadPanels();
    for (const CorvaneCoreUI::Appearance appearance :
         {CorvaneCoreUI::Appearance::light, CorvaneCoreUI::Appearance::dark}) {
        SCOPED_TRACE(appearance == CorvaneCoreUI::Appearance::dark ? "dark" : "light");
        // The appearance is set application-wide; the last line restores light so later tests
        // start in it.
        CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
        // The tour starts at the message, the page's first stop.
        compose()->textView()->setFocus(Qt::TabFocusReason);
        // Each stop carries its widget and two window grabs, one focused and one unfocused, which
        // the checks below compare.
        const std::vector<BerthixTesting::FocusStop> stops = BerthixTesting::tabTour(&window);
        for (QWidget *panel : panels) {
            int stopsInPanel = 0;
            for (const BerthixTesting::FocusStop &stop : stops) {
                if (!stop.widget || !panel->isAncestorOf(stop.widget))
                    continue;
                ++stopsInPanel;
                EXPECT_EQ(stop.widget, disclosureOf(panel)) << BerthixTesting::describeStop(stop.widget);
                const QRect area(panel->mapTo(&window, QPoint(0, 0)), panel->size());
                const qreal ratio = stop.windowGrab.devicePixelRatio();
                // Grabs are in device pixels, so the panel's widget rectangle is scaled by the
                // ratio. At a ratio of 2, a 300 by 80 panel becomes 600 by 160 pixels.
                const QRect pixels(area.topLeft() * ratio, area.size() * ratio);
                const QImage focused = stop.windowGrab.copy(pixels);
                const QImage unfocused = stop.unfocusedGrab.copy(pixels);
                BerthixTesting::expectFocusSeen(focused, unfocused, BerthixTesting::describeStop(stop.widget));
                // The ring goes round the disclosure: its outline meets none of the thread's texts beside or under it.
                const QRect ring = BerthixTesting::measureFocus(focused, unfocused, ratio).ring;
                // The ring is measured within the panel's cropped grab, so dividing by the ratio
                // gives panel coordinates to compare with the labels.
                const QRect ringInPanel(ring.topLeft() / ratio, ring.size() / ratio);
                for (const QLabel *text : panel->findChildren<QLabel *>()) {
                    // Hidden or empty labels draw no text, so a ring over them does not count.
                    if (!text->isVisible() || text->text().isEmpty())
                        continue;
                    const QRect textArea(text->mapTo(panel, QPoint(0, 0)), text->size());
                    EXPECT_FALSE(ringInPanel.intersects(textArea)) << BerthixTesting::describeStop(stop.widget)
                                                                   << "'s ring crosses " << text->text().toStdString();
                }
            }
            // Any other focusable widget inside a panel would show up here as a second stop.
            EXPECT_EQ(stopsInPanel, 1) << "Tab stops in a thread";
        }
    }
    CorvaneCoreUI::setApplicationAppearance(*qApp, CorvaneCoreUI::Appearance::light);
}

// A thread that arrives while the page is open stands at the top of the list, and the open thread's reply field
// under its question: Tab walks them as they stand, and assistive tools list the threads in the same order.
class ThreadArrivalTest
    : public SurfaceControllerTest
    , public ::testing::WithParamInterface<int>
{
protected:
    // Each makes a thread "New" arrive over "Old", with one of the two open.
    void send()
    {
        // Sending opens the new thread, so its reply field falls between it and the older thread.
        BerthixKeyboard::typeInto(compose()->textView(), QStringLiteral("New"));
        QTest::mouseClick(button("ModFeedback.Submit"), Qt::LeftButton);
    }
    void refreshOverTheOpenThread()
    {
        // Opens the only thread, Old, so that the new thread arrives while Old is expanded.
        disclosureOf(threadPanels().first())->setFocus(Qt::TabFocusReason);
        BerthixKeyboard::pressKey(Qt::Key_Space);
        ASSERT_TRUE(settle());
        BackendStandIn::BackendFeedbackThread thread;
        thread.accountNo = accountNo;
        thread.content = QStringLiteral("New");
        backend.server().feedback().create(thread);
        // The page reloads without a settle here; the test settles after calling this.
        page->onAppear()();
    }

public:
    struct Case
    {
        const char *name;
        // Pointer to one of the two members above, called on the fixture by the test.
        void (ThreadArrivalTest::*arrive)();
        // The stops after the message field: a thread's disclosure by its question, or its reply field.
        QStringList stops;
    };
    static const Case cases[];
};

// In each row the reply field follows the open thread's disclosure: after New when sending opened
// it, after Old when Old stayed open beneath the arrival.
const ThreadArrivalTest::Case ThreadArrivalTest::cases[] = {
    {"SendOpensTheSentThread",
     &ThreadArrivalTest::send,
     {QStringLiteral("New"), QStringLiteral("New: reply"), QStringLiteral("Old")}},
    {"RefreshBringsAThreadAboveTheOpenOne",
     &ThreadArrivalTest::refreshOverTheOpenThread,
     {QStringLiteral("New"), QStringLiteral("Old"), QStringLiteral("Old: reply")}},
};

TEST_P(ThreadArrivalTest, TabAndAssistiveToolsFollowTheThreadsAsTheyStand)
{
    const Case &test = cases[GetParam()];
    showThreads({QStringLiteral("Old")});
    ASSERT_TRUE(BerthixKeyboard::activateWindow(&window));
    (this->*test.arrive)();
    ASSERT_TRUE(settle());
    QCoreApplication::processEvents();
    const QList<QWidget *> panels = threadPanels();
    ASSERT_EQ(panels.size(), 2);
    const auto *reply = viewNamed<QZTextInputView>(pageView(), "ModFeedback.ReplyField");
    // Names a focus stop by the question of the panel holding it, adding ": reply" for the reply
    // field. Any other widget gets the keyboard helper's description.
    const auto nameOf = [&](const QWidget *stop) -> QString {
        for (QWidget *panel : panels) {
            const QString question =
                viewNamed<QWidget>(panel, "ModFeedback.ThreadQuestionSurface")->findChildren<QLabel *>().last()->text();
            if (stop == disclosureOf(panel))
                return question;
            if (stop == reply->textField() && panel->isAncestorOf(stop))
                return question + QStringLiteral(": reply");
        }
        return BerthixKeyboard::describe(stop);
    };
    compose()->textView()->setFocus(Qt::TabFocusReason);
    QStringList walked;
    // One Tab per expected stop, starting from the compose field, so stops past these are not
    // checked.
    for (qsizetype press = 0; press < test.stops.size(); ++press)
        walked.append(nameOf(BerthixKeyboard::pressKey(Qt::Key_Tab)));
    EXPECT_EQ(walked.join(QStringLiteral(", ")).toStdString(), test.stops.join(QStringLiteral(", ")).toStdString());

    // The history list's accessible children must be exactly the two panels, in their on-screen
    // order.
    QAccessibleInterface *list =
        QAccessible::queryAccessibleInterface(viewNamed<QWidget>(pageView(), "ModFeedback.HistoryThreads"));
    ASSERT_NE(list, nullptr);
    QList<QObject *> listed;
    for (int index = 0; index < list->childCount(); ++index)
        listed.append(list->child(index)->object());
    EXPECT_EQ(listed, (QList<QObject *>{panels.at(0), panels.at(1)}));
}

// Range(0, 2) covers the two rows of cases; a new row needs the upper bound raised with it.
INSTANTIATE_TEST_SUITE_P(Arrivals, ThreadArrivalTest, ::testing::Range(0, 2),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(ThreadArrivalTest::cases[info.param].name);
                         });
