// Nothing in flight is lost when the connection fails under the client, against the test run's
// Prosody with stream management (mod_smacks). Below the windows: a session whose connection the
// test server's relay cuts (after swallowing what one side sent just before) is resumed by the
// next one through the same stream management, and a message of the server's or of the user's
// that was on its way arrives exactly once; a session the server no longer has is bound afresh,
// and the user's message goes out in it. Through the windows: the user signed in through the
// relay sees no countdown when the connection is cut right after the server handed them a
// message, which is stored once; and a TLS renegotiation that the test TLS front asks for, with
// a message right behind the request, loses nothing.
#include "app/CQorTipMgr.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorDB/CYqConnect.h"
#include "platform/QorDB/CYqRecordset.h"
#include "standin/QorCore/CQorCoreLog.h"
#include "standin/QorCore/CXmppSession.h"
#include "standin/QorCore/CXmppStreamManagement.h"
#include "tests/e2e/XmppRoad.h"
#include "tests/standin/XmppSessionRecorder.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The port of an "ok PORT" answer; 0 for another answer.
int PortOf(const std::string& answer)
{
    return answer.rfind("ok ", 0) == 0 ? std::atoi(answer.c_str() + 3) : 0;
}

// One connection of alice's (the resource the client binds), through the port given, with the
// stream management it shares with the connection before it and the one after it.
class Connection {
public:
    Connection(int port, std::shared_ptr<CXmppStreamManagement> pManagement)
    {
        XmppAccount account;
        account.host = "127.0.0.1";
        account.port = port;
        account.user = "alice";
        account.domain = "localhost";
        account.password = "alice-pw";
        account.resource = "Korvel";
        account.presence = "<presence/>";
        session = std::make_shared<CXmppSession>(account, rec, std::move(pManagement));
    }
    ~Connection() { session->Stop(); }
    bool Start() { return session->Start() && rec.WaitFor("online"); }
    int Count(const std::string& event)
    {
        const std::vector<std::string> events = rec.Events();
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    XmppSessionRecorder rec;
    std::shared_ptr<CXmppSession> session;
};

class XmppInFlight : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server().IsReady()) << std::string(Server().Error().begin(), Server().Error().end());
        ASSERT_TRUE(Server().Ok("server-start"));
        ASSERT_TRUE(Server().Ok("peer-start bob"));
        relayPort_ = PortOf(Server().Command("relay-start 65536"));
        ASSERT_GT(relayPort_, 0);
    }
    void TearDown() override
    {
        Server().Ok("relay-stop");
        Server().Ok("peer-stop");
    }
    // Swallows what one side sends from now on until something was swallowed, then cuts the
    // connection and waits until the session has seen it drop.
    void CutWhileHolding(Connection& c, const char* direction, const std::function<void()>& inFlight)
    {
        ASSERT_TRUE(Server().Ok(std::string("relay-hold ") + direction));
        inFlight();
        const std::string held = Server().Command("relay-held 30");
        ASSERT_EQ(held.rfind("ok ", 0), 0u) << held;
        ASSERT_EQ(Server().Command("relay-cut"), "ok 1");
        ASSERT_TRUE(c.rec.WaitFor("ended " + std::to_string(CXmppSession::END_LOST)))
            << ::testing::PrintToString(c.rec.Events());
    }

    int relayPort_ = 0;
};

TEST_F(XmppInFlight, AMessageOfTheServersInFlightWhenTheConnectionIsCutArrivesExactlyOnceAfterTheResumption)
{
    // to-client: the server sent it and it never arrived; to-server: it arrived and was handed
    // on, but the client's acknowledgement never reached the server.
    for (const char* direction : {"to-client", "to-server"}) {
        SCOPED_TRACE(direction);
        const std::string text = std::string("in flight ") + direction;
        auto management = std::make_shared<CXmppStreamManagement>();
        Connection first(relayPort_, management);
        ASSERT_TRUE(first.Start()) << ::testing::PrintToString(first.rec.Events());
        ASSERT_NO_FATAL_FAILURE(CutWhileHolding(first, direction, [&] {
            ASSERT_TRUE(Server().Ok("send-chat alice@localhost " + text));
            if (std::string(direction) == "to-server") {
                ASSERT_TRUE(first.rec.WaitFor("stanza " + text));
            }
        }));

        Connection second(relayPort_, management);
        ASSERT_TRUE(second.Start()) << ::testing::PrintToString(second.rec.Events());
        EXPECT_TRUE(second.rec.Has("resumed"));
        EXPECT_FALSE(second.rec.Has("bound"));
        // The server sends again what it has not had acknowledged before anything new.
        ASSERT_TRUE(Server().Ok("send-chat alice@localhost after " + text));
        ASSERT_TRUE(second.rec.WaitFor("stanza after " + text));
        EXPECT_EQ(first.Count("stanza " + text) + second.Count("stanza " + text), 1)
            << ::testing::PrintToString(first.rec.Events()) << ::testing::PrintToString(second.rec.Events());
    }
}

TEST_F(XmppInFlight, TheUsersMessageInFlightGoesOutAgainWhetherTheSessionIsResumedOrBoundAfresh)
{
    for (const bool resumable : {true, false}) {
        SCOPED_TRACE(resumable ? "resumed" : "bound afresh");
        const std::string text = std::string("from alice, ") + (resumable ? "resumed" : "bound afresh");
        auto management = std::make_shared<CXmppStreamManagement>();
        Connection first(relayPort_, management);
        ASSERT_TRUE(first.Start()) << ::testing::PrintToString(first.rec.Events());
        ASSERT_NO_FATAL_FAILURE(CutWhileHolding(first, "to-server", [&] {
            ASSERT_TRUE(first.session->Send("<message to='bob@localhost' type='chat' id='f1'><body>" + text +
                                            "</body></message>"));
        }));
        // The account signed in elsewhere with the client's resource: the server ends the session
        // it kept for a resumption.
        if (!resumable) {
            ASSERT_TRUE(Server().Ok("kick alice"));
        }

        Connection second(relayPort_, management);
        ASSERT_TRUE(second.Start()) << ::testing::PrintToString(second.rec.Events());
        EXPECT_EQ(second.rec.Has("resumed"), resumable);
        EXPECT_EQ(second.rec.Has("bound"), !resumable);
        EXPECT_EQ(Server().Command("wait-message alice@localhost 30"), "ok " + text);
        ASSERT_TRUE(second.session->Send("<message to='bob@localhost' type='chat' id='f2'><body>after</body></message>"));
        EXPECT_EQ(Server().Command("wait-message alice@localhost 30"), "ok after");
    }
}

TEST_F(XmppInFlight, TheAccountKeepsAsManyUnacknowledgedMessagesAsItMayAndEachArrivesOnceAfterTheResumption)
{
    auto management = std::make_shared<CXmppStreamManagement>();
    Connection first(relayPort_, management);
    ASSERT_TRUE(first.Start()) << ::testing::PrintToString(first.rec.Events());
    // The network swallows everything alice sends: nothing is acknowledged.
    ASSERT_TRUE(Server().Ok("relay-hold to-server"));
    for (int i = 0; i < CXmppStreamManagement::kMaxMessages; ++i) {
        const std::string id = "b" + std::to_string(i);
        ASSERT_TRUE(first.session->SendUsersMessage(
            {"<message to='bob@localhost' type='chat' id='" + id + "'><body>held " + std::to_string(i) + "</body></message>"},
            id))
            << i;
    }
    // One more is not taken at all.
    EXPECT_FALSE(first.session->SendUsersMessage({"<message to='bob@localhost' type='chat' id='over'><body>over</body></message>"},
                                            "over"));
    ASSERT_EQ(Server().Command("relay-held 30").rfind("ok ", 0), 0u);
    ASSERT_EQ(Server().Command("relay-cut"), "ok 1");
    ASSERT_TRUE(first.rec.WaitFor("ended " + std::to_string(CXmppSession::END_LOST)));

    Connection second(relayPort_, management);
    ASSERT_TRUE(second.Start()) << ::testing::PrintToString(second.rec.Events());
    EXPECT_TRUE(second.rec.Has("resumed"));
    EXPECT_EQ(Server().Command("wait-messages alice@localhost " + std::to_string(CXmppStreamManagement::kMaxMessages) +
                               " 60"),
              "ok " + std::to_string(CXmppStreamManagement::kMaxMessages));
    // The server acknowledges them all: there is room again. None came twice, nor the one that
    // was not taken.
    for (int round = 0; round < 600 && !management->HeldMessages().empty(); ++round)
        ::Sleep(50);
    ASSERT_TRUE(management->HeldMessages().empty());
    ASSERT_TRUE(second.session->SendUsersMessage({"<message to='bob@localhost' type='chat' id='after'><body>after</body></message>"},
                                            "after"));
    EXPECT_EQ(Server().Command("wait-message alice@localhost 30"), "ok after");
}

TEST_F(XmppInFlight, MessagesToTheFullAddressWhileTheSessionIsBeingMadeArriveOnceAndStreamManagementStaysOn)
{
    // bob writes to alice's resource as fast as he can while she signs in: some reach it right
    // after it is bound, before stream management is enabled.
    const int kBurst = 200;
    ASSERT_TRUE(Server().Ok("send-chats alice@localhost/Korvel " + std::to_string(kBurst) + " 0 burst"));
    auto management = std::make_shared<CXmppStreamManagement>();
    Connection c(relayPort_, management);
    ASSERT_TRUE(c.Start()) << ::testing::PrintToString(c.rec.Events());
    EXPECT_TRUE(management->IsEnabled());
    ASSERT_TRUE(c.rec.WaitFor("stanza burst " + std::to_string(kBurst))) << ::testing::PrintToString(c.rec.Events());
    for (int i = 1; i <= kBurst; ++i)
        EXPECT_EQ(c.Count("stanza burst " + std::to_string(i)), 1) << i;
}

// How many of the user's stored messages hold the text.
// The number a count query gives on the connection; -1 when it cannot be read.
int CountOf(CYqConnect* pConnect, const CString& sql)
{
    CYqRecordset rs;
    if (!pConnect || !rs.Open(sql, pConnect))
        return -1;
    rs.MoveFirst();
    int n = -1;
    rs.GetValue(0, n);
    rs.Close();
    return n;
}

int StoredCount(const CString& text)
{
    return CountOf(CQorViewMgr::Instance()->m_pConnect,
                   L"SELECT COUNT(*) FROM qor_Msg_Content WHERE Col_Content_Text LIKE '%" + text + L"%'");
}

// The user's road, signed in with bob online through what the test server starts in front of
// itself.
class XmppRoadInFlight : public XmppRoad {
protected:
    void TearDown() override
    {
        XmppRoad::TearDown();
        Server().Ok("relay-stop");
        Server().Ok("front-stop");
    }
    void SignInThrough(const std::string& command)
    {
        ASSERT_TRUE(Server().Ok("peer-start bob"));
        const std::string answer = Server().Command(command);
        ASSERT_GT(PortOf(answer), 0) << answer;
        port_ = PortOf(answer);
        StartSignInTo(ServerAddr(), PortOf(answer), kLogin);
        ASSERT_TRUE(WaitSignedIn()) << CStringA(LoginPanelError()).GetString();
        testsupport::PumpMessages();
        qorview_test::ClearCalls();
    }
    int relayPortOf() const { return port_; }

    int port_ = 0;
};

TEST_F(XmppRoadInFlight, AConnectionCutRightAfterTheServerHandedAMessageIsRepairedWithoutACountdownAndTheMessageKeptOnce)
{
    ASSERT_NO_FATAL_FAILURE(SignInThrough("relay-start 65536"));

    // The server hands alice a message, and the connection fails before it reaches her.
    ASSERT_TRUE(Server().Ok("relay-hold to-client"));
    ASSERT_TRUE(Server().Ok("send-chat alice@localhost kept once after the cut"));
    ASSERT_EQ(Server().Command("relay-held 30").rfind("ok ", 0), 0u);
    ASSERT_EQ(Server().Command("relay-cut"), "ok 1");
    // The core repairs the connection by itself: the user sees no countdown, and the message
    // comes as any other.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredCount(L"kept once after the cut") > 0; }, kRounds));
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::OnSocketClose"), 1);
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::OnConnectRepairOK"), 1);
    EXPECT_TRUE(m_pDlg->IsSignedIn());
    EXPECT_EQ(m_pDlg->GetPanels().GetReconnectPanel(), nullptr);
    EXPECT_GT(m_pDlg->GetTipMgr().GetRecordCount(), 0);
    Shot(L"repaired_after_a_cut");
    // Kept once: a message after it is in, and it was not delivered a second time meanwhile.
    ASSERT_TRUE(Server().Ok("send-chat alice@localhost and one after it"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredCount(L"and one after it") > 0; }, kRounds));
    EXPECT_EQ(StoredCount(L"kept once after the cut"), 1);
}

TEST_F(XmppRoadInFlight, AMessageRightBehindTheServersRequestForANewTlsHandshakeArrivesOnce)
{
    ASSERT_NO_FATAL_FAILURE(SignInThrough("front-start"));
    CQorCoreLog::Clear();
    // The front asks for the new handshake, and the server's next record, the peer's message,
    // goes right behind the request.
    ASSERT_EQ(Server().Command("front-renegotiate 30"), "ok 1");
    ASSERT_TRUE(Server().Ok("send-chat alice@localhost right behind the request"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredCount(L"right behind the request") > 0; }, kRounds));
    // The client carried the handshake through on the same connection, or, where its TLS cannot
    // (Wine's makes no hello of its own in the middle of a stream), ended the connection at once,
    // saying why, and the core resumed the session on a new one: no countdown either way.
    const std::string report = Server().Command("front-report");
    if (report.find("renegotiated=1") != std::string::npos) {
        EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::OnSocketClose"), 0) << report;
    } else {
        EXPECT_TRUE(testsupport::PumpUntil(
            [&] { return qorview_test::CountCalls(L"CQorViewMgr::OnConnectRepairOK") == 1; }, kRounds))
            << report;
        EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::OnSocketClose"), 1) << report;
        const std::vector<std::string> log = CQorCoreLog::Lines();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.find("the server asked for a new TLS handshake") != std::string::npos;
        })) << ::testing::PrintToString(log);
    }
    EXPECT_TRUE(m_pDlg->IsSignedIn());
    EXPECT_EQ(m_pDlg->GetPanels().GetReconnectPanel(), nullptr);
    // The connection carries both ways, and the message came once.
    SendToBob(L"alice answers");
    EXPECT_EQ(Server().Command("wait-message alice@localhost 30"), "ok alice answers");
    ASSERT_TRUE(Server().Ok("send-chat alice@localhost bob once more"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredCount(L"bob once more") > 0; }, kRounds));
    EXPECT_EQ(StoredCount(L"right behind the request"), 1);
}


// The messages of the user's sent folder whose text holds the text, in the database file given
// (the sign-out closes the library's connection).
int SentCount(const CString& dbPath, const CString& text)
{
    CYqConnect connect;
    if (!connect.Open(dbPath))
        return -1;
    return CountOf(&connect, L"SELECT COUNT(*) FROM qor_Msg, qor_Msg_Content WHERE qor_Msg.Col_ID = "
                             L"qor_Msg_Content.Col_MSGID AND qor_Msg.Col_MsgFolder = 2 AND "
                             L"qor_Msg_Content.Col_Content_Text LIKE '%" + text + L"%'");
}

CString OpenDatabasePath()
{
    CQorMsgDBMgr* pDB = CQorViewMgr::Instance()->m_pDBMgr;
    return pDB && pDB->IsConnected() ? pDB->GetConnect()->GetPath() : CString();
}

// The network is gone longer than the quiet repair waits: alice's message was on its way (the
// network swallowed it) and bob writes while she is away; the countdown signs her in again once
// the network is back, and each message arrives once, her sent messages holding hers once.
TEST_F(XmppRoadInFlight, AMessageEachWayAcrossANetworkGoneLongerThanTheRepairArrivesOnceAfterTheCountdownsSignIn)
{
    ASSERT_NO_FATAL_FAILURE(SignInThrough("relay-start 65536"));
    const CString db = OpenDatabasePath();
    ASSERT_FALSE(db.IsEmpty());
    ASSERT_TRUE(Server().Ok("relay-hold to-server"));
    SendToBob(L"on its way when the network went");
    ASSERT_EQ(Server().Command("relay-held 30").rfind("ok ", 0), 0u);
    ASSERT_EQ(Server().Command("relay-close"), "ok 1");
    // The quiet repair finds the port closed: the countdown.
    ASSERT_TRUE(WaitCountdown());
    ASSERT_TRUE(Server().Ok("send-chat alice@localhost written while alice was away"));
    ASSERT_GT(PortOf(Server().Command("relay-open")), 0);
    ClickOnReconnectPanel(IDC_RECONNECT_NOW);
    ASSERT_TRUE(WaitSignedIn()) << CStringA(LoginPanelError()).GetString();
    EXPECT_EQ(Server().Command("wait-message alice@localhost 30"), "ok on its way when the network went");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredCount(L"written while alice was away") > 0; }, kRounds));
    // Once each: what comes next is what was sent next.
    SendToBob(L"after the network came back");
    EXPECT_EQ(Server().Command("wait-message alice@localhost 30"), "ok after the network came back");
    ASSERT_TRUE(Server().Ok("send-chat alice@localhost bob after it came back"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredCount(L"bob after it came back") > 0; }, kRounds));
    EXPECT_EQ(StoredCount(L"written while alice was away"), 1);
    EXPECT_EQ(SentCount(db, L"on its way when the network went"), 1);
    Shot(L"signed_in_again_after_a_long_outage");
}

// Giving up while the network is gone is the user's sign-out: the message the server never had
// is taken out of the sent messages and named in the error log, and never goes later.
TEST_F(XmppRoadInFlight, GivingUpWhileTheNetworkIsGoneTakesTheMessageTheServerNeverHadOutOfTheSentMessages)
{
    ASSERT_NO_FATAL_FAILURE(SignInThrough("relay-start 65536"));
    const CString db = OpenDatabasePath();
    ASSERT_TRUE(Server().Ok("relay-hold to-server"));
    SendToBob(L"never reached the server");
    ASSERT_EQ(Server().Command("relay-held 30").rfind("ok ", 0), 0u);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return SentCount(db, L"never reached the server") == 1; }, kRounds));
    ASSERT_EQ(Server().Command("relay-close"), "ok 1");
    ASSERT_TRUE(WaitCountdown());
    ClickOnReconnectPanel(IDC_PANEL_CANCEL);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return SentCount(db, L"never reached the server") == 0; }, kRounds));
    std::wifstream log(CQorViewBaseFun::GetErrorLogFile().GetString());
    bool named = false;
    for (std::wstring line; std::getline(log, line);)
        named = named || line.find(L"never reached the server: it is no longer among the sent messages") != std::wstring::npos;
    EXPECT_TRUE(named);
    // Signing in again sends nothing of it.
    ASSERT_GT(PortOf(Server().Command("relay-open")), 0);
    StartSignInTo(ServerAddr(), relayPortOf(), kLogin);
    ASSERT_TRUE(WaitSignedIn());
    SendToBob(L"the first bob gets");
    EXPECT_EQ(Server().Command("wait-message alice@localhost 30"), "ok the first bob gets");
}

} // namespace
