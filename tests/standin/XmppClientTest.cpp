// The core's console signed in to a scripted server on loopback, as the program uses it: the
// status goes out as presence once per change (invisible as no presence at all), a server that
// announced its shutdown is not signed in to again at once, a send that blocks holds up
// neither a sign-out nor the program, the proxy carries the sign-in and its repair, its absence
// meaning no connection at all, and what the contacts' clients say in standard XMPP comes to the
// program as the core's notices while the client answers with receipts and markers. A message with
// files goes once they are on the server's upload service (a loopback file server here), with their
// addresses only, and one that cannot go says why and sends nothing.
#include "framework/Platform.h"
#include "platform/QorCore/IQorConsole.h"
#include "platform/QorCore/QorCoreTestHooks.h"
#include "platform/QorCore/QorSharedFiles.h"
#include "standin/QorCore/CXmppContactEvents.h"
#include "standin/QorCore/CXmppStreamParser.h"
#include "tests/standin/CoreTestObjects.h"
#include "tests/standin/EventSink.h"
#include "tests/standin/FakeXmppServer.h"
#include "tests/standin/XmppStanzaTools.h"
#include "tests/standin/XmppStreamRecorder.h"
#include "tests/support/FileServer.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

class Bstr {
public:
    explicit Bstr(const std::wstring& s) : b_(::SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
    ~Bstr() { ::SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return b_; }

private:
    BSTR b_;
};

// Each presence the client sent, in order: "unavailable", or its show and status code.
std::vector<std::string> PresencesIn(const std::string& sent)
{
    XmppStreamRecorder rec;
    CXmppStreamParser parser(rec);
    const std::string stream =
        "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>" + sent;
    parser.Feed(stream.data(), stream.size());
    std::vector<std::string> out;
    for (const auto& st : rec.stanzas) {
        if (st->Name() != "presence")
            continue;
        if (st->Attr("type") == "unavailable") {
            out.push_back("unavailable");
            continue;
        }
        const CXmlElement* code = st->Child("status", "urn:korvel:core:0");
        out.push_back("show '" + st->ChildText("show") + "' code " + (code ? code->Attr("code") : std::string()));
    }
    return out;
}

class XmppClient : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(qorcore_test::Register()); }
    void SetUp() override
    {
        EventSink::events.clear();
        console = Create<IQorConsole>(kProgIdQorConsole, IID_IQorConsole);
        ASSERT_NE(nullptr, console);
        ASSERT_EQ(S_OK, console->SetCallbacks(&core, &app));
    }
    void TearDown() override
    {
        if (console) {
            console->Logout();
            console->Release();
        }
        testsupport::PumpMessages();
    }
    bool SawState(const std::wstring& state)
    {
        return std::find(EventSink::events.begin(), EventSink::events.end(), L"core:11:" + state) !=
               EventSink::events.end();
    }
    static int Count(const std::wstring& event)
    {
        return static_cast<int>(std::count(EventSink::events.begin(), EventSink::events.end(), event));
    }
    bool WaitState(const std::wstring& state)
    {
        return testsupport::PumpUntil([&] { return SawState(state); }, 6000);
    }
    bool SignIn(FakeXmppServer& server, long status)
    {
        EventSink::events.clear();
        if (console->Login(Bstr(L"127.0.0.1"), server.Port(), Bstr(L"ann@localhost"), Bstr(L"secret"), 0, status,
                           0, 0) != S_OK)
            return false;
        return WaitState(L"12,0,0");
    }

    EventSink core{L"core"}, app{L"app"};
    IQorConsole* console = nullptr;
};

TEST_F(XmppClient, TheStatusGoesOutOncePerChangeAndInvisibleNeverShowsTheUserOnline)
{
    const struct {
        long signInStatus;
        std::vector<long> changes;
        std::vector<std::string> presences; // what the server got, the sign-out's included
    } kCases[] = {
        // The sign-in's own status set again right after it (as the program does): nothing more.
        {3, {3, 5, 5, 4, 8}, {"show '' code 3", "show 'away' code 5", "show 'dnd' code 4", "show 'xa' code 8", "unavailable"}},
        // Invisible signs in without any presence, and leaves the contacts' sight again.
        {6, {6, 3, 6}, {"show '' code 3", "unavailable", "unavailable"}},
    };
    for (const auto& c : kCases) {
        FakeXmppServer server([](FakeXmppServer::Session& s) { s.ReadToEnd(); });
        ASSERT_TRUE(SignIn(server, c.signInStatus));
        for (long status : c.changes)
            console->SetStatus(status, Bstr(L""));
        console->Logout();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return server.Done() == 1; }, 6000));
        EXPECT_EQ(PresencesIn(server.LastReceived()), c.presences) << c.signInStatus;
    }
}

TEST_F(XmppClient, AServerThatAnnouncedItsShutdownIsNotSignedInToAgainAtOnce)
{
    const struct {
        const char* end;       // how the server ends the session
        int connections;       // after the quiet sign-in that follows
        const wchar_t* repair; // its outcome
    } kCases[] = {
        {"<stream:error><system-shutdown xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error></stream:stream>",
         1, L"7,10054,10054"},
        {"</stream:stream>", 2, L"18,0,0"},
    };
    for (const auto& c : kCases) {
        const std::string end = c.end;
        FakeXmppServer server([&](FakeXmppServer::Session& s) {
            if (server.Connections() == 1)
                s.Send(end);
            else
                s.ReadToEnd();
        });
        ASSERT_TRUE(SignIn(server, 3));
        ASSERT_TRUE(WaitState(L"17,10054,10054"));
        // What the view library does with 17.
        console->Repair();
        EXPECT_TRUE(WaitState(c.repair)) << c.end;
        EXPECT_EQ(server.Connections(), c.connections) << c.end;
        console->Logout();
    }
}

TEST_F(XmppClient, ASendThatBlocksHoldsUpNeitherTheSignOutNorTheProgram)
{
    HANDLE sending = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE finish = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    FakeXmppServer server([&](FakeXmppServer::Session& s) {
        // The first presence is the sign-in's; then the server stops reading, so that a long
        // message fills the connection and the client's send blocks.
        s.ReadUntil("</presence>");
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s.Socket(), &set);
        timeval wait = {30, 0};
        if (::select(0, &set, nullptr, nullptr, &wait) == 1)
            ::SetEvent(sending);
        ::WaitForSingleObject(finish, 60000);
    });
    ASSERT_TRUE(SignIn(server, 3));
    IQorMsg* msg = NewMsg(std::wstring(24 << 20, L'x').c_str());
    ASSERT_NE(msg, nullptr);
    msg->AddReceiver(Bstr(L"bob"), Bstr(L"Bob"));
    std::atomic<HRESULT> sent{E_PENDING};
    std::thread sender([&] { sent = console->SendMsg(msg); });
    ASSERT_EQ(::WaitForSingleObject(sending, 60000), WAIT_OBJECT_0);

    // The send is under way and cannot finish while the server does not read. Signing out does
    // not wait for it (a bound here only tells a hang from a pass), and ends it.
    auto signOut = std::async(std::launch::async, [&] { console->Logout(); });
    const bool returned = signOut.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    ::SetEvent(finish);
    signOut.wait();
    sender.join();
    EXPECT_TRUE(returned) << "the sign-out waited for the blocked send";
    EXPECT_EQ(sent.load(), S_FALSE);
    msg->Release();
    for (HANDLE h : {sending, finish})
        ::CloseHandle(h);
}

TEST_F(XmppClient, TheProxyCarriesTheSignInAndItsRepairAndAProxyThatIsGoneMeansNoConnectionAtAll)
{
    // The server drops the first connection, which the repair replaces.
    FakeXmppServer server([&](FakeXmppServer::Session& s) {
        if (server.Connections() == 1)
            s.Send("</stream:stream>");
        else
            s.ReadToEnd();
    });
    testsupport::TunnelProxy proxy(testsupport::TunnelProxy::SOCKS5, "ann", "s3cret");
    ASSERT_TRUE(proxy.Ok());
    qorcore_test::ClearCalls();
    ASSERT_EQ(console->SetProxy(1, 3, Bstr(L"127.0.0.1"), proxy.Port(), Bstr(L"ann"), Bstr(L"s3cret")), S_OK);
    EventSink::events.clear();
    // The server by its name, which the proxy resolves.
    ASSERT_EQ(console->Login(Bstr(L"localhost"), server.Port(), Bstr(L"ann@localhost"), Bstr(L"secret"), 0, 3, 0, 0), S_OK);
    ASSERT_TRUE(WaitState(L"12,0,0"));
    ASSERT_TRUE(WaitState(L"17,10054,10054"));
    console->Repair();
    ASSERT_TRUE(WaitState(L"18,0,0"));
    const std::string target = "localhost:" + std::to_string(server.Port());
    EXPECT_EQ(proxy.Targets(), std::vector<std::string>({target, target}));
    EXPECT_EQ(proxy.Credentials(), std::vector<std::string>({"ann:s3cret", "ann:s3cret"}));
    EXPECT_EQ(server.Connections(), 2);
    // The proxy's password is kept out of the call log.
    EXPECT_EQ(qorcore_test::LastArgs(L"Console.SetProxy"), L"1|3|127.0.0.1|" + std::to_wstring(proxy.Port()) + L"|ann");
    console->Logout();

    // A proxy that is not there: the sign-in fails with the proxy's reason, and the server,
    // which is there, is not tried around it.
    EventSink::events.clear();
    console->SetProxy(1, 4, Bstr(L"127.0.0.1"), testsupport::RefusedPort(), Bstr(L""), Bstr(L""));
    console->Login(Bstr(L"localhost"), server.Port(), Bstr(L"ann@localhost"), Bstr(L"secret"), 0, 3, 0, 0);
    EXPECT_TRUE(WaitState(L"8,961,961"));
    EXPECT_EQ(server.Connections(), 2);

    // Type 0 is no proxy, whatever else the setting holds.
    console->SetProxy(0, 4, Bstr(L"127.0.0.1"), testsupport::RefusedPort(), Bstr(L""), Bstr(L""));
    ASSERT_TRUE(SignIn(server, 3));
    EXPECT_EQ(server.Connections(), 3);
    EXPECT_EQ(proxy.Targets().size(), 2u);
    console->Logout(); // before the server goes, which waits for its client to leave
}

TEST_F(XmppClient, ContactsOnlineReceiptsAndMarkersTravelOverTheConnection)
{
    const std::string kIncoming = "<message from='bob@localhost/peer' id='b1' type='chat'><body>hi</body>"
                                  "<request xmlns='urn:xmpp:receipts'/><markable xmlns='urn:xmpp:chat-markers:0'/>"
                                  "</message>";
    std::atomic<bool> receiptBack{false}, markerBack{false};
    FakeXmppServer server(
        [&](FakeXmppServer::Session& s) {
            // The client's request after its first presence: bob's presence before the answer
            // is one of those already online, carol's after it comes online.
            if (!s.ReadUntil("urn:xmpp:ping"))
                return;
            const std::string& got = s.Received();
            const size_t at = got.find("id='burst-");
            const std::string id = got.substr(at + 4, got.find('\'', at + 4) - at - 4);
            s.Send("<presence from='bob@localhost/peer'/><iq type='result' id='" + id +
                   "' from='localhost'/><presence from='carol@localhost/x'/>" + kIncoming);
            receiptBack = s.ReadUntil("<received xmlns='urn:xmpp:receipts' id='b1'/>");
            markerBack = s.ReadUntil("<displayed xmlns='urn:xmpp:chat-markers:0' id='b1'/>");
            // The user's message to bob, which bob's client receives.
            if (s.ReadUntil("id='s1'"))
                s.Send("<message from='bob@localhost/peer'><received xmlns='urn:xmpp:receipts' id='s1'/></message>");
            s.ReadToEnd();
        },
        "<item jid='bob@localhost' name='Bob' subscription='both'/>"
        "<item jid='carol@localhost' name='Carol' subscription='both'/>");
    ASSERT_TRUE(SignIn(server, 3));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Count(L"core:10:hi") == 1; }, 6000));
    EXPECT_EQ(Count(L"core:12:C_ROSTER"), 1);
    EXPECT_EQ(Count(L"app:12:C_ONLINEINFORM"), 1); // carol's, not bob's
    EXPECT_TRUE(testsupport::PumpUntil([&] { return receiptBack.load(); }, 6000)) << "the delivery receipt of b1";

    // The user opens bob's message: his client gets the read marker, by the message's key.
    auto incoming = ParseStanza(kIncoming);
    BSTR out = nullptr;
    EXPECT_EQ(S_OK, console->OpenMsg(Bstr(L"b1"), Bstr(CXmppStanzaMap::Wide(CXmppContactEvents::MarkerKey(*incoming))), &out));
    ::SysFreeString(out);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return markerBack.load(); }, 6000)) << "the read marker of b1";

    IQorMsg* msg = NewMsg(L"see you");
    ASSERT_NE(msg, nullptr);
    msg->put_MsgID(Bstr(L"s1"));
    msg->AddReceiver(Bstr(L"bob"), Bstr(L"Bob"));
    EXPECT_EQ(S_OK, console->SendMsg(msg));
    msg->Release();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Count(L"app:12:C_SENDMSGOK") == 1; }, 6000));
}

// The id of the last iq the client sent that holds `marker`.
std::string LastIqId(const std::string& received, const std::string& marker)
{
    const size_t at = received.rfind(marker);
    const size_t iq = at == std::string::npos ? at : received.rfind("<iq", at);
    const size_t id = iq == std::string::npos ? iq : received.find("id='", iq);
    return id == std::string::npos ? std::string() : received.substr(id + 4, received.find('\'', id + 4) - id - 4);
}

// How the scripted server's upload service answers: there (on the server's domain) or not, its
// limit, and the slot it gives to put at a file server, or its refusal.
struct UploadScript {
    bool service = true;
    const char* limit = "1000000";
    const char* refusal = nullptr; // the error the slot request gets
    std::string forgedPut;         // a slot that someone else answers first, under the same id
};

FakeXmppServer::Script ServeUploads(const UploadScript& upload, const std::string& put, const std::string& get)
{
    return [upload, put, get](FakeXmppServer::Session& s) {
        if (!s.ReadUntil("disco#info'/></iq>"))
            return;
        std::string info = "<iq type='result' from='localhost' id='" + LastIqId(s.Received(), "disco#info") +
                           "'><query xmlns='http://jabber.org/protocol/disco#info'>";
        if (upload.service)
            info += "<feature var='urn:xmpp:http:upload:0'/>" + UploadForm("urn:xmpp:http:upload:0", upload.limit);
        s.Send(info + "</query></iq>");
        if (!upload.service) {
            // The domain lists no items either.
            if (s.ReadUntil("disco#items'/></iq>"))
                s.Send("<iq type='result' from='localhost' id='" + LastIqId(s.Received(), "disco#items") +
                       "'><query xmlns='http://jabber.org/protocol/disco#items'/></iq>");
        } else if (s.ReadUntil("content-type='application/octet-stream'/></iq>")) {
            const std::string id = LastIqId(s.Received(), "urn:xmpp:http:upload:0' filename");
            if (!upload.forgedPut.empty())
                s.Send("<iq type='result' from='mallory@localhost/x' id='" + id + "'><slot xmlns='urn:xmpp:http:upload:0'>"
                       "<put url='" + upload.forgedPut + "'/><get url='" + upload.forgedPut + "'/></slot></iq>");
            if (upload.refusal)
                s.Send("<iq type='error' from='localhost' id='" + id + "'>" + upload.refusal + "</iq>");
            else
                s.Send("<iq type='result' from='localhost' id='" + id + "'><slot xmlns='urn:xmpp:http:upload:0'><put url='" +
                       put + "'><header name='Authorization'>Bearer t0k</header></put><get url='" + get + "'/></slot></iq>");
        }
        s.ReadToEnd();
    };
}

class XmppClientFiles : public XmppClient {
protected:
    void SetUp() override
    {
        XmppClient::SetUp();
        dir = testsupport::TempDir(L"xmpp_files");
    }
    void TearDown() override
    {
        XmppClient::TearDown();
        testsupport::RemoveTree(dir);
    }
    // A message to bob with the file, through the console: how SendMsg answered, and the notice of
    // how it went.
    std::wstring SendFile(const std::wstring& path, HRESULT& sent)
    {
        IQorMsg* msg = NewMsg(L"the plan");
        if (!msg)
            return std::wstring();
        msg->put_MsgID(Bstr(L"{11111111-2222-3333-4444-555555555555}"));
        msg->AddReceiver(Bstr(L"bob"), Bstr(L"Bob"));
        msg->AddFile(Bstr(path));
        EventSink::notices.clear();
        sent = console->SendMsg(msg);
        msg->Release();
        testsupport::PumpUntil([] { return !EventSink::notices.empty(); }, 6000);
        return EventSink::notices.empty() ? std::wstring() : EventSink::notices.front();
    }
    std::wstring Write(const wchar_t* name, const std::string& bytes)
    {
        const std::wstring path = dir + L"\\" + name;
        std::ofstream(path.c_str(), std::ios::binary) << bytes;
        return path;
    }

    testsupport::LocalServerNetwork network;
    std::wstring dir;
};

TEST_F(XmppClientFiles, AFileGoesToTheUploadServiceAndTheMessageCarriesOnlyItsAddress)
{
    testsupport::FileServer files;
    const std::string put = "http://" + files.Host() + "/file/slot-1";
    const std::string get = "http://" + files.Host() + "/file/slot-1-get";
    // Someone else's answer to the slot request, which only the upload service may answer, comes first.
    UploadScript upload;
    upload.forgedPut = "http://" + files.Host() + "/file/mallory";
    FakeXmppServer server(ServeUploads(upload, put, get));
    ASSERT_TRUE(SignIn(server, 3));
    std::string bytes(300000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31 + 7);
    const std::wstring path = Write(L"Secret Plans.bin", bytes);

    HRESULT sent = E_FAIL;
    const std::wstring notice = SendFile(path, sent);
    EXPECT_EQ(sent, kQorSendingFiles) << "it goes once its file is on the server";
    EXPECT_EQ(notice, L"C_SENDFILES|0|" + CXmppStanzaMap::Wide(get) + L"|MsgID={11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(files.Body("slot-1"), bytes) << "the file arrived whole";
    EXPECT_TRUE(files.Body("mallory").empty()) << "not where someone else's answer said";
    EXPECT_NE(files.LastHead("slot-1").find("Authorization: Bearer t0k"), std::string::npos) << files.LastHead("slot-1");
    console->Logout();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return server.Done() == 1; }, 6000));
    const std::string wire = server.LastReceived();
    EXPECT_NE(wire.find("<x xmlns='jabber:x:oob'><url>" + get + "</url></x>"), std::string::npos) << wire;
    EXPECT_NE(wire.find("name='Secret Plans.bin' size='300000'"), std::string::npos) << wire;
    EXPECT_EQ(wire.find(CXmppStanzaMap::Utf8(dir)), std::string::npos) << "no local path leaves the computer";
}

TEST_F(XmppClientFiles, AFileThatCannotGoStopsTheMessageAndSaysWhy)
{
    testsupport::FileServer files;
    const std::string good = "http://" + files.Host() + "/file/slot-2";
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(testsupport::RefusedPort()) + "/file/x";
    const std::wstring small = Write(L"small.txt", "0123456789");
    const std::wstring big = Write(L"big.txt", std::string(2000, 'b'));
    const struct {
        const char* what;
        UploadScript upload;
        std::string put;
        std::wstring path;
        // After "C_SENDFILES|": the result, how an upload failed and its status, the file, the detail.
        std::wstring notice;
    } kCases[] = {
        {"no upload service", {false}, good, small, L"1|0|0|small.txt|"},
        {"over the service's limit", {true, "1000"}, good, big, L"2|0|0|big.txt|1000"},
        {"a refused slot",
         {true, "1000000",
          "<error type='wait'><resource-constraint xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/>"
          "<text xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'>Daily quota reached</text></error>"},
         good, small, L"3|0|0|small.txt|Daily quota reached"},
        {"a failed upload", {}, nowhere, small, L"4|3|0|small.txt|"},
        {"a file that cannot be read", {}, good, dir + L"\\gone.txt", L"5|0|0|gone.txt|"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        FakeXmppServer server(ServeUploads(c.upload, c.put, good));
        ASSERT_TRUE(SignIn(server, 3));
        HRESULT sent = E_FAIL;
        EXPECT_EQ(SendFile(c.path, sent), L"C_SENDFILES|" + c.notice + L"|MsgID={11111111-2222-3333-4444-555555555555}");
        EXPECT_EQ(sent, kQorSendingFiles);
        console->Logout();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return server.Done() == 1; }, 6000));
        EXPECT_EQ(server.LastReceived().find("<message"), std::string::npos) << "nothing was sent";
    }
    EXPECT_TRUE(files.Body("slot-2").empty());
}

} // namespace
