// What the core sends reaches the server once, or is known not to have: the writer writes in
// order and stops at the first write that fails; while signing in, only the answer the session
// waits for is taken, and every other stanza waits its turn and counts as the server counts it; a
// sign-out closes the stream and waits a moment for the server's own closing tag, which tells that
// everything written reached the server, and without it what the server never acknowledged is
// what was not delivered.
#include "standin/QorCore/CXmppSession.h"
#include "standin/QorCore/CXmppStreamManagement.h"
#include "standin/QorCore/CXmppWriter.h"
#include "tests/standin/FakeXmppServer.h"
#include "tests/standin/XmppSessionRecorder.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

// A connection that records what is written to it and fails the write it is told to.
class ScriptedConnection : public CXmppWriter::IConnection {
public:
    explicit ScriptedConnection(int failAt) : m_failAt(failAt) {}
    bool Write(const std::string& data) override
    {
        if (static_cast<int>(written.size()) == m_failAt)
            return false;
        written.push_back(data);
        return true;
    }
    void OnWritten(uint64_t tag) override { tags.push_back(tag); }
    void OnWriteFailed() override { ++failures; }

    std::vector<std::string> written;
    std::vector<uint64_t> tags;
    int failures = 0;

private:
    int m_failAt;
};

TEST(XmppWriter, WritesInOrderAndNothingFollowsAWriteThatFailed)
{
    {
        CXmppWriter writer;
        ScriptedConnection c(-1);
        ASSERT_TRUE(writer.Post("one", 1));
        ASSERT_TRUE(writer.Post("two"));
        ASSERT_TRUE(writer.Post("bye", 3, true));
        EXPECT_FALSE(writer.Post("after the last"));
        EXPECT_TRUE(writer.Run(c));
        EXPECT_EQ(c.written, (std::vector<std::string>{"one", "two", "bye"}));
        EXPECT_EQ(c.tags, (std::vector<uint64_t>{1, 3}));
        EXPECT_EQ(c.failures, 0);
    }
    {
        // The second write breaks off: the connection is told once, the third is never written,
        // and nothing more is taken.
        CXmppWriter writer;
        ScriptedConnection c(1);
        writer.Post("one", 1);
        writer.Post("two", 2);
        writer.Post("three", 3, true);
        EXPECT_FALSE(writer.Run(c));
        EXPECT_EQ(c.written, (std::vector<std::string>{"one"}));
        EXPECT_EQ(c.tags, (std::vector<uint64_t>{1}));
        EXPECT_EQ(c.failures, 1);
        EXPECT_FALSE(writer.Post("later"));
        EXPECT_TRUE(writer.HasEnded());
        EXPECT_EQ(writer.Queued(), 0u);
    }
}

XmppAccount LoopbackAccount(int port)
{
    XmppAccount account = FakeXmppServer::Account(port);
    account.presence = "<presence/>";
    return account;
}

// The id of the client's request that holds the text.
std::string RequestId(const std::string& received, const std::string& text)
{
    const size_t at = received.find(text);
    const size_t id = at == std::string::npos ? at : received.rfind(" id='", at);
    if (id == std::string::npos)
        return std::string();
    return received.substr(id + 5, received.find('\'', id + 5) - id - 5);
}

TEST(XmppDeliverySignIn, WhileSigningInOnlyTheAnswerWaitedForIsTakenAndEveryOtherStanzaWaitsItsTurn)
{
    std::atomic<bool> acked{false};
    FakeXmppServer server(
        [&](FakeXmppServer::Session& s) {
            // Someone reaches the bound resource (its name is fixed) before the answer to <enable/>:
            // that message came before stream management, and the server does not count it.
            ASSERT_TRUE(s.ReadUntil("<enable"));
            s.Send("<message from='eve@localhost/x' to='ann@localhost/Korvel'><body>before enabled</body></message>"
                   "<enabled xmlns='urn:xmpp:sm:3' id='sm1' resume='true' max='60'/>");
            ASSERT_TRUE(s.ReadUntil("jabber:iq:roster"));
            const std::string id = RequestId(s.Received(), "jabber:iq:roster");
            // While the roster is asked for: a message, and a stranger's answer under the request's
            // own id, which is no answer of the server's.
            s.Send("<message from='bob@localhost/peer'><body>during the roster</body></message>"
                   "<iq type='result' id='" + id + "' from='eve@localhost/x'/>"
                   "<iq type='result' id='" + id + "'><query xmlns='jabber:iq:roster'/></iq>");
            ASSERT_TRUE(s.ReadUntil("<presence"));
            s.Send("<r xmlns='urn:xmpp:sm:3'/>");
            // Handled after <enabled/>: the message, the stranger's iq and the roster.
            acked = s.ReadUntil("<a xmlns='urn:xmpp:sm:3' h='3'/>");
            s.ReadToEnd();
        },
        std::string(), true);
    XmppSessionRecorder rec;
    auto management = std::make_shared<CXmppStreamManagement>();
    auto session = std::make_shared<CXmppSession>(LoopbackAccount(server.Port()), rec, management);
    ASSERT_TRUE(session->Start());
    ASSERT_TRUE(rec.WaitFor("stanza during the roster")) << ::testing::PrintToString(rec.Events());
    EXPECT_TRUE(management->IsEnabled());
    const std::vector<std::string> events = rec.Events();
    const auto online = std::find(events.begin(), events.end(), "online");
    const auto before = std::find(events.begin(), events.end(), "stanza before enabled");
    const auto during = std::find(events.begin(), events.end(), "stanza during the roster");
    ASSERT_NE(online, events.end());
    // Told once signed in, in the order they came.
    EXPECT_TRUE(online < before && before < during) << ::testing::PrintToString(events);
    for (int round = 0; round < 100 && !acked; ++round)
        ::Sleep(50);
    EXPECT_TRUE(acked);
    session->Stop();
}

TEST(XmppDeliverySignOut, TheStreamIsClosedAndTheServersClosingTagAwaitedWithoutTheCallerWaiting)
{
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the server answers the closing tag" : "the server says nothing more");
        HANDLE stopped = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::atomic<bool> openAfterOurs{false};
        FakeXmppServer server(
            [&](FakeXmppServer::Session& s) {
                ASSERT_TRUE(s.ReadUntil("<enable"));
                s.Send("<enabled xmlns='urn:xmpp:sm:3' id='sm1' resume='true'/>");
                ASSERT_TRUE(s.ReadUntil("jabber:iq:roster"));
                s.Send("<iq type='result' id='" + RequestId(s.Received(), "jabber:iq:roster") +
                       "'><query xmlns='jabber:iq:roster'/></iq>");
                ASSERT_TRUE(s.ReadUntil("</stream:stream>"));
                // The caller of Stop has gone on by now; the client waits for the server's tag.
                ::WaitForSingleObject(stopped, 10000);
                fd_set set;
                FD_ZERO(&set);
                FD_SET(s.Socket(), &set);
                timeval wait = {0, 300000};
                openAfterOurs = ::select(0, &set, nullptr, nullptr, &wait) == 0;
                s.ReadToEnd(answers);
            },
            std::string(), true);
        XmppSessionRecorder rec;
        auto management = std::make_shared<CXmppStreamManagement>();
        auto session = std::make_shared<CXmppSession>(LoopbackAccount(server.Port()), rec, management);
        ASSERT_TRUE(session->Start());
        ASSERT_TRUE(rec.WaitFor("online"));
        ASSERT_TRUE(session->SendUsersMessage({"<message to='bob@localhost' id='m1'><body>last</body></message>"}, "m1"));
        HANDLE closed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::vector<std::string> undelivered;
        session->Stop([&] {
            undelivered = management->TakeUndelivered();
            ::SetEvent(closed);
        });
        ::SetEvent(stopped);
        EXPECT_FALSE(session->IsOnline());
        // Within the close wait and a margin (the deadline is the product's, not the test's).
        ASSERT_EQ(::WaitForSingleObject(closed, CXmppSession::kCloseWaitMs + 10000), WAIT_OBJECT_0);
        EXPECT_TRUE(openAfterOurs);
        EXPECT_TRUE(CXmppSession::WaitForClosings(5000));
        for (int round = 0; round < 200 && server.Done() < 1; ++round)
            ::Sleep(50);
        const std::string received = server.LastReceived();
        EXPECT_NE(received.find("<message to='bob@localhost' id='m1'>"), std::string::npos);
        EXPECT_NE(received.find("<presence type='unavailable'/></stream:stream>"), std::string::npos) << received;
        // Answered, the closing tag tells that the message reached the server; unanswered, the
        // server never acknowledged it.
        EXPECT_EQ(undelivered, answers ? std::vector<std::string>() : std::vector<std::string>{"m1"});
        ::CloseHandle(closed);
        ::CloseHandle(stopped);
        // Nothing is told after Stop.
        for (const std::string& e : rec.Events())
            EXPECT_EQ(e.find("ended"), std::string::npos) << e;
    }
}

} // namespace
