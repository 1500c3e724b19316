// A session of the core whose account names a proxy: a setting that cannot be used and a proxy
// that cannot be found fail the sign-in without any connection (none to the server around the
// proxy), and the server counts as on this machine by its own address, not the proxy's.
#include "standin/QorCore/CXmppSession.h"
#include "tests/standin/FakeXmppServer.h"
#include "tests/standin/XmppSessionRecorder.h"
#include "tests/support/LoopbackServer.h"
#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace {

XmppAccount AccountThrough(const XmppProxy& proxy, const std::string& server, int port)
{
    XmppAccount account;
    account.host = server;
    account.port = port;
    account.user = "ann";
    account.domain = "localhost";
    account.password = "secret";
    account.resource = "Korvel";
    account.proxy = proxy;
    return account;
}

XmppProxy Proxy(int kind, const std::string& host, int port)
{
    return XmppProxy{true, kind, host, port, std::string(), std::string()};
}

TEST(XmppSessionProxy, ASettingOrProxyThatCannotBeUsedFailsWithoutAnyConnection)
{
    FakeXmppServer server(nullptr);
    testsupport::LoopbackServer proxy; // a port that takes connections, and counts them
    ASSERT_TRUE(server.Ok() && proxy.Ok());
    const int kSocks = CProxyTunnel::KIND_SOCKS5, kHttp = CProxyTunnel::KIND_HTTP;
    const struct {
        XmppProxy proxy;
        const char* failed;
    } kCases[] = {
        {Proxy(0, "127.0.0.1", proxy.Port()), "failed 960"}, // the type is set, the kind is none
        {Proxy(7, "127.0.0.1", proxy.Port()), "failed 960"},
        {Proxy(kSocks, "", proxy.Port()), "failed 960"},
        {Proxy(kHttp, "127.0.0.1", 0), "failed 960"},
        {Proxy(kHttp, "127.0.0.1", 65536), "failed 960"},
        {Proxy(kSocks, "no-such-proxy.invalid", proxy.Port()), "failed 961 retry"},
        {Proxy(kHttp, "127.0.0.1", testsupport::RefusedPort()), "failed 961 retry"},
    };
    for (const auto& c : kCases) {
        XmppSessionRecorder rec;
        auto session = std::make_shared<CXmppSession>(AccountThrough(c.proxy, "127.0.0.1", server.Port()), rec);
        ASSERT_TRUE(session->Start());
        EXPECT_TRUE(rec.WaitFor(c.failed)) << c.proxy.kind << " " << c.proxy.host << ":" << c.proxy.port << " "
                                           << ::testing::PrintToString(rec.Events());
        session->Stop();
    }
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_EQ(proxy.Connections(), 0);
}

// A SOCKS5 proxy that opens any tunnel it is asked for without going anywhere: it plays a server
// without TLS itself, which offers PLAIN, and keeps what the client sends it.
class PlainServerBehindProxy {
public:
    PlainServerBehindProxy() : server_([this](SOCKET s) { Handle(s); }) {}
    int Port() const { return server_.Port(); }
    // What the client sent after the server's features, once the connection is done with
    // (bounded): then it is all there was.
    std::string Received()
    {
        std::unique_lock<std::mutex> hold(lock_);
        done_.wait_for(hold, std::chrono::seconds(30), [this] { return finished_; });
        return received_;
    }

private:
    void Handle(SOCKET s)
    {
        std::string after = Serve(s);
        std::lock_guard<std::mutex> hold(lock_);
        received_ = after;
        finished_ = true;
        done_.notify_all();
    }
    static std::string Serve(SOCKET s)
    {
        using namespace testsupport;
        // Greeting (no authentication), then the request up to the first byte of its address.
        char greeting[3], request[5];
        if (!RecvExactly(s, greeting, 3) || !SendAll(s, std::string("\x05\x00", 2)) || !RecvExactly(s, request, 5))
            return std::string();
        // The rest: a name of the length just read, or the other 3 bytes of an IPv4 address; the port.
        std::string rest((request[3] == 3 ? static_cast<unsigned char>(request[4]) : 3) + 2, '\0');
        std::string in;
        if (!RecvExactly(s, &rest[0], static_cast<int>(rest.size())) ||
            !SendAll(s, std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x50", 10)) || !RecvUntil(s, in, "'>") ||
            !SendAll(s, std::string(FakeXmppServer::kHeader) +
                            "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>"
                            "<mechanism>PLAIN</mechanism></mechanisms></stream:features>"))
            return std::string();
        // Until the client has sent its credentials or ends the connection.
        std::string after;
        RecvUntil(s, after, "</auth>");
        return after;
    }

    std::mutex lock_;
    std::condition_variable done_;
    bool finished_ = false;
    std::string received_;
    testsupport::LoopbackServer server_;
};

TEST(XmppSessionProxy, TheServerCountsAsOnThisMachineByItsOwnAddressNotTheProxys)
{
    const struct {
        const char* server;
        bool plainAllowed;
    } kCases[] = {
        // The proxy is on this machine, the server is not: no TLS means no sign-in, and nothing
        // of the account goes.
        {"192.0.2.1", false},
        // Both are on this machine: the server may go without TLS, as without a proxy.
        {"127.0.0.1", true},
    };
    for (const auto& c : kCases) {
        PlainServerBehindProxy proxy;
        XmppSessionRecorder rec;
        auto session = std::make_shared<CXmppSession>(
            AccountThrough(Proxy(CProxyTunnel::KIND_SOCKS5, "127.0.0.1", proxy.Port()), c.server, 5222), rec);
        ASSERT_TRUE(session->Start());
        if (c.plainAllowed) {
            EXPECT_TRUE(rec.WaitFor("stage 5")) << c.server; // signing in
        } else {
            EXPECT_TRUE(rec.WaitFor("failed " + std::to_string(QorErrNeedsTls))) << c.server;
        }
        EXPECT_EQ(proxy.Received().find("<auth") != std::string::npos, c.plainAllowed) << c.server;
        session->Stop();
    }
}

} // namespace
