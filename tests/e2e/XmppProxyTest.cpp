// Signing in through the proxy of the network settings, end to end: real proxies of the test
// run's on loopback (tinyproxy for HTTP CONNECT, microsocks for SOCKS5, each with a configuration
// the server's controller writes) in front of the test run's Prosody. A sign-in through each, with
// and without credentials, carries the chat both ways, and the proxy's own log shows the tunnel
// to the XMPP port; wrong or missing credentials, a destination the proxy refuses or cannot reach,
// and a proxy that is not running each end the sign-in with a text that names the proxy, and the
// server then sees no connection at all; a reconnect goes through the same proxy; a server off
// this machine without TLS stays refused through a proxy that is on it; and files go up and down
// through the proxy alone.
#include "app/CQorTipMgr.h"
#include "common/CHttpAddress.h"
#include "common/CProxyTunnel.h"
#include "platform/FileClient/FileClientTransfer.h"
#include "platform/QorCore/QorCoreErrors.h"
#include "platform/QorView/_PROXYINFO.h"
#include "tests/e2e/XmppRoad.h"
#include "tests/support/LoopbackServer.h"
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The words of a controller's answer after its "ok".
std::vector<std::string> Words(const std::string& answer)
{
    std::istringstream in(answer);
    std::vector<std::string> words;
    std::string word;
    in >> word; // "ok"
    while (in >> word)
        words.push_back(word);
    return words;
}

class XmppProxyRoad : public XmppRoad {
protected:
    void TearDown() override
    {
        Server().Ok("proxy-stop");
        XmppRoad::TearDown();
    }

    // Starts the proxy ("http" or "socks", demanding user and password when given) and makes it
    // the main window's proxy with the user and password given there; 0 when it did not start.
    int StartProxy(const std::string& kind, const std::string& demands = std::string())
    {
        const std::string answer = Server().Command("proxy-start " + kind + (demands.empty() ? "" : " " + demands));
        const std::vector<std::string> words = Words(answer);
        EXPECT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        proxyPort_ = answer.rfind("ok ", 0) == 0 && words.size() == 1 ? std::stoi(words[0]) : 0;
        proxyKind_ = kind == "http" ? CProxyTunnel::KIND_HTTP : CProxyTunnel::KIND_SOCKS5;
        return proxyPort_;
    }
    void UseProxy(const wchar_t* user = L"", const wchar_t* password = L"")
    {
        _PROXYINFO proxy;
        proxy.nType = 1;
        proxy.nFlag = proxyKind_;
        proxy.strHost = L"127.0.0.1";
        proxy.nPort = proxyPort_;
        proxy.strUser = user;
        proxy.strPassword = password;
        m_pDlg->SetProxyInfo(proxy);
    }
    // The name the error texts give the proxy.
    CString ProxyName() const
    {
        CString name;
        name.Format(L"%s proxy 127.0.0.1:%d", proxyKind_ == CProxyTunnel::KIND_HTTP ? L"HTTP" : L"SOCKS5", proxyPort_);
        return name;
    }
    std::vector<std::string> Tunnels() { return Words(Server().Command("proxy-log")); }
    int ServerConnections()
    {
        const std::vector<std::string> words = Words(Server().Command("server-connections"));
        return words.size() == 1 ? std::stoi(words[0]) : -1;
    }
    std::string XmppTarget() const { return "localhost:" + std::to_string(Server().XmppPort()); }
    void SignOut()
    {
        ::PostMessageW(Wnd(), WM_LOGIN_CANCEL, 0, 0);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_pDlg->IsSignedIn() && m_pDlg->GetPanels().GetLoginPanel(); }));
    }
    // A sign-in that fails: its text is the proxy error's, names the proxy, and the server got no
    // connection from it.
    void ExpectRefused(int error, const CString& server, int port)
    {
        const int before = ServerConnections();
        StartSignInTo(server, port, kLogin);
        ASSERT_TRUE(WaitLoginError());
        EXPECT_EQ(std::wstring(LoginPanelError()), std::wstring(CoreErrorText(error)));
        EXPECT_NE(LoginPanelError().Find(ProxyName()), -1) << CStringA(LoginPanelError()).GetString();
        EXPECT_FALSE(m_pDlg->IsSignedIn());
        EXPECT_EQ(AccountMutex(), nullptr);
        EXPECT_EQ(ServerConnections(), before);
    }

    int proxyPort_ = 0;
    int proxyKind_ = 0;
};

TEST_F(XmppProxyRoad, SignsInThroughEachProxyWithAndWithoutCredentialsAndTheChatGoesThroughIt)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    const struct {
        const char* kind;
        const char* demands;
        const wchar_t* user;
        const wchar_t* password;
        bool chat;
    } kCases[] = {
        {"http", "", L"", L"", false},
        {"http", "ann s3cret", L"ann", L"s3cret", true},
        {"socks", "", L"", L"", false},
        {"socks", "ann s3cret", L"ann", L"s3cret", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.demands);
        ASSERT_NE(StartProxy(c.kind, c.demands), 0);
        UseProxy(c.user, c.password);
        const int before = ServerConnections();
        ASSERT_TRUE(SignIn()) << CStringA(LoginPanelError()).GetString();
        // The proxy's own log shows the one tunnel, to the XMPP port by the server's name; the
        // server saw that one connection and no other.
        EXPECT_EQ(Tunnels(), std::vector<std::string>{XmppTarget()});
        EXPECT_EQ(ServerConnections(), before + 1);
        if (c.chat) {
            CQorTipMgr& tips = m_pDlg->GetTipMgr();
            tips.ClearTips();
            ASSERT_TRUE(Server().Ok(std::string("send-chat alice@localhost Through the ") + c.kind + " proxy"));
            ASSERT_TRUE(testsupport::PumpUntil([&] { return tips.GetRecordCount() > 0; }, kRounds));
            SendToBob(L"Answer through the proxy");
            EXPECT_EQ(Server().Command("wait-message alice@localhost 30"), "ok Answer through the proxy");
        }
        SignOut();
    }
}

// Files go the way the sign-in went: up and down through each proxy, with its credentials (its
// own log shows the tunnels to the file servers' ports), and once the proxy is gone they are
// refused with a text that names it, while the file server sees no connection around it.
TEST_F(XmppProxyRoad, FilesGoThroughTheProxyAndAreRefusedWithoutIt)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    const std::vector<std::string> https = Words(Server().Command("https-start good"));
    ASSERT_EQ(https.size(), 1u);
    const std::wstring fileServer = L"https://localhost:" + std::wstring(https[0].begin(), https[0].end()) + L"/f/x.bin";
    const std::wstring dir = testsupport::TempDir(L"korvel_proxy_files");
    const std::wstring upload = dir + L"\\up.bin";
    std::ofstream(upload.c_str(), std::ios::binary) << "korvel upload";
    auto handshakes = [] {
        const std::vector<std::string> words = Words(Server().Command("https-report"));
        return words.empty() ? std::string() : words[0];
    };
    // A download to its end: its result, and the file's size.
    auto download = [&](const std::wstring& url, const std::wstring& target, LONGLONG& size) {
        const DWORD id = FileClient_StartDownload(url.c_str(), target.c_str(), L"x.bin", GUID_NULL, 1, nullptr);
        FiileItem_Info info;
        if (!id || !testsupport::PumpUntil([&] {
                return FileClient_QueryTransfer(id, &info) &&
                       (info.nState == FILEITEM_STATE_DONE || info.nState == FILEITEM_STATE_FAILED);
            }, kRounds))
            return static_cast<DWORD>(-1);
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        size = ::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : -1;
        return info.dwErrorCode;
    };
    int n = 0;
    for (const char* kind : {"http", "socks"}) {
        SCOPED_TRACE(kind);
        ASSERT_NE(StartProxy(kind, "ann s3cret"), 0);
        UseProxy(L"ann", L"s3cret");
        ASSERT_TRUE(SignIn()) << CStringA(LoginPanelError()).GetString();
        const std::vector<std::string> sent = Words(Server().Command("send-file alice@localhost proxy.txt 5000"));
        ASSERT_EQ(sent.size(), 1u);
        CHttpAddress bobsFile;
        ASSERT_TRUE(bobsFile.Parse(std::wstring(sent[0].begin(), sent[0].end())));
        LONGLONG size = 0;
        EXPECT_EQ(static_cast<DWORD>(FCR_OK), download(bobsFile.Text(), dir + L"\\bob" + std::to_wstring(n++) + L".txt", size));
        EXPECT_EQ(5000, size);
        DWORD status = 0;
        EXPECT_EQ(FCR_OK, FileClient_PutFile(fileServer.c_str(), upload.c_str(), L"", nullptr, &status));
        EXPECT_EQ(201u, status);
        const std::vector<std::string> tunnels = Tunnels();
        for (const std::string& to : {"localhost:" + std::to_string(bobsFile.port), "localhost:" + https[0]})
            EXPECT_NE(std::find(tunnels.begin(), tunnels.end(), to), tunnels.end()) << to << " in " << Server().Command("proxy-log");
        SignOut();

        // The proxy is gone: the files of the account that signed in through it go nowhere.
        ASSERT_TRUE(Server().Ok("proxy-stop"));
        const std::string before = handshakes();
        EXPECT_EQ(static_cast<DWORD>(FCR_PROXY_UNREACHABLE), download(fileServer, dir + L"\\refused.bin", size));
        EXPECT_EQ(FCR_PROXY_UNREACHABLE, FileClient_PutFile(fileServer.c_str(), upload.c_str(), L"", nullptr, &status));
        EXPECT_EQ(before, handshakes()) << "a file went around the proxy";
        const CString text = CQorViewMgr::Instance()->GetFileErrorText(FCR_PROXY_UNREACHABLE);
        EXPECT_NE(text.Find(ProxyName()), -1) << CStringA(text).GetString();
    }
    Server().Ok("https-stop");
    testsupport::RemoveTree(dir);
}

TEST_F(XmppProxyRoad, WrongOrMissingCredentialsAreRefusedWithTheProxysText)
{
    const struct {
        const char* kind;
        const wchar_t* user;
        const wchar_t* password;
        int error;
    } kCases[] = {
        {"http", L"ann", L"wrong", QorErrProxyAuthRefused},
        {"http", L"", L"", QorErrProxyAuthNeeded}, // the proxy's 407
        {"socks", L"ann", L"wrong", QorErrProxyAuthRefused},
        {"socks", L"", L"", QorErrProxyAuthNeeded},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.error));
        ASSERT_NE(StartProxy(c.kind, "ann s3cret"), 0);
        UseProxy(c.user, c.password);
        ExpectRefused(c.error, ServerAddr(), Server().XmppPort());
        if (c.error == QorErrProxyAuthNeeded && c.kind == std::string("http"))
            Shot(L"proxy_authentication_required");
        EXPECT_TRUE(Tunnels().empty());
    }
}

TEST_F(XmppProxyRoad, ADestinationTheProxyRefusesIsToldApartFromOneItCannotReach)
{
    const int closed = testsupport::RefusedPort();
    // tinyproxy tunnels only to the servers' ports: it refuses any other (403).
    ASSERT_NE(StartProxy("http"), 0);
    UseProxy();
    ExpectRefused(QorErrProxyDenied, ServerAddr(), closed);
    // microsocks goes anywhere, and finds nothing listening there.
    ASSERT_NE(StartProxy("socks"), 0);
    UseProxy();
    ExpectRefused(QorErrProxyTargetFailed, ServerAddr(), closed);
    const CString server = ServerAddr() + L":" + std::to_wstring(closed).c_str();
    EXPECT_NE(LoginPanelError().Find(server), -1) << CStringA(LoginPanelError()).GetString();
}

TEST_F(XmppProxyRoad, AProxyThatIsNotRunningRefusesTheSignInAndTheServerSeesNoConnection)
{
    for (const char* kind : {"http", "socks"}) {
        SCOPED_TRACE(kind);
        ASSERT_NE(StartProxy(kind), 0);
        ASSERT_TRUE(Server().Ok("proxy-stop"));
        UseProxy();
        // The server is running, and the client does not go around the proxy to it.
        ExpectRefused(QorErrProxyUnreachable, ServerAddr(), Server().XmppPort());
        if (kind == std::string("socks"))
            Shot(L"proxy_not_running");
    }
}

TEST_F(XmppProxyRoad, AReconnectGoesThroughTheSameProxy)
{
    ASSERT_NE(StartProxy("socks", "ann s3cret"), 0);
    UseProxy(L"ann", L"s3cret");
    ASSERT_TRUE(SignIn());
    ASSERT_TRUE(Server().Ok("server-stop"));
    ASSERT_TRUE(WaitCountdown());
    ASSERT_TRUE(Server().Ok("server-start"));
    ClickOnReconnectPanel(IDC_RECONNECT_NOW);
    ASSERT_TRUE(WaitSignedIn()) << CStringA(LoginPanelError()).GetString();
    // Both sign-ins went through the proxy (the quiet repair in between found no server behind
    // it, so the proxy opened no tunnel for it).
    EXPECT_EQ(Tunnels(), std::vector<std::string>({XmppTarget(), XmppTarget()}));
}

TEST_F(XmppProxyRoad, AServerOffThisMachineWithoutTlsStaysRefusedThroughAProxyOnIt)
{
    const std::string trap = Server().Command("trap-start plain remote");
    if (trap.rfind("unavailable", 0) == 0)
        GTEST_SKIP() << "this machine allows no test host off loopback: " << trap;
    const std::vector<std::string> words = Words(trap);
    ASSERT_EQ(words.size(), 2u) << trap;
    ASSERT_NE(StartProxy("socks"), 0);
    UseProxy();
    const CString address(std::wstring(words[0].begin(), words[0].end()).c_str());
    StartSignInTo(address, std::stoi(words[1]), CString(kLogin) + L"@korvel.test");
    ASSERT_TRUE(WaitLoginError());
    EXPECT_EQ(std::wstring(LoginPanelError()), std::wstring(CoreErrorText(QorErrNeedsTls)));
    // The trap got the stream's opening through the proxy, and nothing of the account after it.
    EXPECT_EQ(Tunnels(), std::vector<std::string>{words[0] + ":" + words[1]});
    EXPECT_EQ(Server().Command("trap-report"), "ok connections=1 handshakes=0 after=0");
    Server().Ok("trap-stop");
}

} // namespace
