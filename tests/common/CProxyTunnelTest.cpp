// The tunnel through a proxy against scripted proxies on loopback: what each answer of a SOCKS5
// or HTTP proxy means (open, credentials wanted or refused, destination refused or unreachable,
// not a proxy at all, silence), what goes to the proxy (the server by name or address, the
// credentials), that nothing of the server's first bytes is swallowed, and that a setting or a
// server address that cannot go to a proxy sends nothing.
#include "common/CProxyTunnel.h"
#include "tests/support/LoopbackServer.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using testsupport::RecvExactly;
using testsupport::RecvUntil;
using testsupport::SendAll;

// An answer that ends the connection instead, and one that says nothing until the client goes.
const char kClose[] = "<close>";
const char kSilent[] = "<silent>";
// An answer sent one byte at a time, kDribbleGap apart: each byte well within any wait for it,
// the whole far beyond the waits of these tests.
const char kDribble[] = "<dribble>";
const std::chrono::milliseconds kDribbleGap(50);

// A proxy that reads each message of the client whole (by the protocol's own lengths) and
// answers it with the next answer of its script; it keeps what it read.
class ScriptedProxy {
public:
    ScriptedProxy(int kind, std::vector<std::string> answers)
        : kind_(kind), answers_(std::move(answers)), server_([this](SOCKET s) { Handle(s); })
    {
    }
    int Port() const { return server_.Port(); }
    std::vector<std::string> Received() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return received_;
    }
    // Whether a dribbled answer went out to its last byte.
    bool Dribbled() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return dribbled_;
    }
    // Waits (bounded) until the proxy is done with its connection: what it read is all there was.
    bool WaitDone()
    {
        std::unique_lock<std::mutex> hold(lock_);
        return done_.wait_for(hold, std::chrono::seconds(30), [this] { return finished_; });
    }

private:
    void Handle(SOCKET s)
    {
        Serve(s);
        std::lock_guard<std::mutex> hold(lock_);
        finished_ = true;
        done_.notify_all();
    }
    void Serve(SOCKET s)
    {
        bool authNext = false; // the proxy chose user/password: the client's credentials come next
        for (size_t step = 0; step < answers_.size(); ++step) {
            std::string message;
            const bool whole = Read(s, step, authNext, message);
            if (!message.empty()) {
                std::lock_guard<std::mutex> hold(lock_);
                received_.push_back(message);
            }
            if (!whole)
                return;
            const std::string& answer = answers_[step];
            if (answer == kClose)
                return;
            if (answer == kSilent) {
                char ch;
                RecvExactly(s, &ch, 1); // until the client closes
                return;
            }
            if (answer.compare(0, strlen(kDribble), kDribble) == 0) {
                Dribble(s, answer.substr(strlen(kDribble)));
                return;
            }
            authNext = step == 0 && answer.size() == 2 && answer[1] == 2;
            if (!SendAll(s, answer))
                return;
        }
    }
    void Dribble(SOCKET s, const std::string& bytes)
    {
        std::unique_lock<std::mutex> hold(lock_);
        for (char ch : bytes) {
            hold.unlock();
            const bool sent = SendAll(s, std::string(1, ch));
            hold.lock();
            if (!sent)
                return;
            gap_.wait_for(hold, kDribbleGap); // a pace, not a wait for anything
        }
        dribbled_ = true;
    }
    bool Read(SOCKET s, size_t step, bool authNext, std::string& message)
    {
        if (kind_ == CProxyTunnel::KIND_HTTP)
            return RecvUntil(s, message, "\r\n\r\n");
        auto take = [&](int n) {
            std::string part(n, '\0');
            if (n > 0 && !RecvExactly(s, &part[0], n))
                return false;
            message += part;
            return true;
        };
        if (step == 0) // version, method count, methods
            return take(2) && take(static_cast<unsigned char>(message[1]));
        if (authNext) // 1, user length, user, password length, password
            return take(2) && take(static_cast<unsigned char>(message[1])) && take(1) &&
                   take(static_cast<unsigned char>(message.back()));
        // 5, command, 0, address type, address, port
        if (!take(4))
            return false;
        const int type = message[3];
        if (type == 3)
            return take(1) && take(static_cast<unsigned char>(message[4])) && take(2);
        return take(type == 4 ? 16 : 4) && take(2);
    }

    int kind_;
    std::vector<std::string> answers_;
    mutable std::mutex lock_;
    std::condition_variable done_;
    std::condition_variable gap_;
    bool finished_ = false;
    bool dribbled_ = false;
    std::vector<std::string> received_;
    testsupport::LoopbackServer server_; // last: it serves once the rest is built
};

SOCKET ConnectLoopback(int port)
{
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<u_short>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s != INVALID_SOCKET && ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::closesocket(s);
        s = INVALID_SOCKET;
    }
    return s;
}

std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// The answer of a SOCKS5 proxy to the request, with an IPv4 address bound.
std::string SocksReply(int code) { return Bytes({5, code, 0, 1, 10, 0, 0, 1, 0x14, 0x66}); }

struct Outcome {
    CProxyTunnel::Result result;
    std::string after; // what the socket carried next (the server's first bytes)
    std::vector<std::string> received;
};

// Opens a tunnel through a scripted proxy (whose server keeps WinSock up meanwhile).
Outcome Tunnel(int kind, const std::string& user, std::vector<std::string> answers, const std::string& host = "xmpp.example",
            DWORD waitMs = 10000)
{
    ScriptedProxy proxy(kind, std::move(answers));
    Outcome out{CProxyTunnel::TUNNEL_BROKEN, std::string(), {}};
    SOCKET s = ConnectLoopback(proxy.Port());
    if (s == INVALID_SOCKET) {
        ADD_FAILURE() << "no connection to the scripted proxy";
        return out;
    }
    out.result = CProxyTunnel(kind, user, "pw").Open(s, host, 5222, waitMs);
    if (out.result == CProxyTunnel::TUNNEL_OK) {
        char server[5] = {};
        if (RecvExactly(s, server, 5))
            out.after.assign(server, 5);
    }
    ::closesocket(s);
    EXPECT_TRUE(proxy.WaitDone());
    out.received = proxy.Received();
    return out;
}

TEST(ProxyTunnel, EachAnswerOfASocks5ProxyMeansItsResult)
{
    const int kSocks = CProxyTunnel::KIND_SOCKS5;
    const std::string open = Bytes({5, 0}), withAuth = Bytes({5, 2}), noMethod = Bytes({5, 0xFF});
    const struct {
        const char* what;
        std::string user;
        std::vector<std::string> answers;
        CProxyTunnel::Result result;
    } kCases[] = {
        {"open without authentication", "", {open, SocksReply(0) + "hello"}, CProxyTunnel::TUNNEL_OK},
        {"open with user and password", "ann", {withAuth, Bytes({1, 0}), SocksReply(0) + "hello"}, CProxyTunnel::TUNNEL_OK},
        {"a domain name bound", "", {open, Bytes({5, 0, 0, 3, 4}) + "host" + Bytes({0, 80}) + "hello"}, CProxyTunnel::TUNNEL_OK},
        {"an IPv6 address bound", "", {open, Bytes({5, 0, 0, 4}) + std::string(16, '\1') + Bytes({0, 80}) + "hello"},
         CProxyTunnel::TUNNEL_OK},
        {"credentials wanted, none set", "", {noMethod}, CProxyTunnel::TUNNEL_AUTH_NEEDED},
        {"none of the methods will do", "ann", {noMethod}, CProxyTunnel::TUNNEL_AUTH_REFUSED},
        {"credentials refused", "ann", {withAuth, Bytes({1, 1})}, CProxyTunnel::TUNNEL_AUTH_REFUSED},
        {"credentials refused by closing", "ann", {withAuth, kClose}, CProxyTunnel::TUNNEL_AUTH_REFUSED},
        {"not allowed by its rules", "", {open, SocksReply(2)}, CProxyTunnel::TUNNEL_DENIED},
        {"a command it does not take", "", {open, SocksReply(7)}, CProxyTunnel::TUNNEL_DENIED},
        {"general failure (a name it cannot resolve)", "", {open, SocksReply(1)}, CProxyTunnel::TUNNEL_TARGET_FAILED},
        {"host unreachable", "", {open, SocksReply(4)}, CProxyTunnel::TUNNEL_TARGET_FAILED},
        {"connection refused", "", {open, SocksReply(5)}, CProxyTunnel::TUNNEL_TARGET_FAILED},
        {"a method that was not offered", "", {withAuth}, CProxyTunnel::TUNNEL_BROKEN},
        {"SOCKS4", "", {Bytes({4, 0})}, CProxyTunnel::TUNNEL_BROKEN},
        {"an HTTP proxy's answer", "", {"HTTP/1.0 400 Bad Request\r\n\r\n"}, CProxyTunnel::TUNNEL_BROKEN},
        {"closed at once", "", {kClose}, CProxyTunnel::TUNNEL_BROKEN},
        {"closed after the request", "", {open, kClose}, CProxyTunnel::TUNNEL_BROKEN},
        {"an unknown reply code", "", {open, SocksReply(9)}, CProxyTunnel::TUNNEL_BROKEN},
        {"an unknown address type bound", "", {open, Bytes({5, 0, 0, 9, 1, 2, 3, 4, 0, 80})}, CProxyTunnel::TUNNEL_BROKEN},
    };
    for (const auto& c : kCases) {
        const Outcome out = Tunnel(kSocks, c.user, c.answers);
        EXPECT_EQ(out.result, c.result) << c.what;
        if (c.result == CProxyTunnel::TUNNEL_OK)
            EXPECT_EQ(out.after, "hello") << c.what << ": the server's first bytes were read by the tunnel";
    }
}

TEST(ProxyTunnel, EachAnswerOfAnHttpProxyMeansItsResult)
{
    const int kHttp = CProxyTunnel::KIND_HTTP;
    const struct {
        const char* answer;
        const char* user;
        CProxyTunnel::Result result;
    } kCases[] = {
        {"HTTP/1.0 200 Connection established\r\n\r\nhello", "", CProxyTunnel::TUNNEL_OK},
        {"HTTP/1.1 200 OK\r\nProxy-Agent: x\r\n\r\nhello", "ann", CProxyTunnel::TUNNEL_OK},
        {"HTTP/1.0 407 Proxy Authentication Required\r\n\r\n", "", CProxyTunnel::TUNNEL_AUTH_NEEDED},
        {"HTTP/1.0 407 Proxy Authentication Required\r\n\r\n", "ann", CProxyTunnel::TUNNEL_AUTH_REFUSED},
        {"HTTP/1.0 401 Unauthorized\r\n\r\n", "ann", CProxyTunnel::TUNNEL_AUTH_REFUSED},
        {"HTTP/1.1 403 Access violation\r\n\r\n", "", CProxyTunnel::TUNNEL_DENIED},
        {"HTTP/1.1 405 Method Not Allowed\r\n\r\n", "", CProxyTunnel::TUNNEL_DENIED},
        {"HTTP/1.1 500 Unable to connect\r\n\r\n", "", CProxyTunnel::TUNNEL_TARGET_FAILED},
        {"HTTP/1.1 502 Bad Gateway\r\n\r\n", "", CProxyTunnel::TUNNEL_TARGET_FAILED},
        {"HTTP/1.1 504 Gateway Timeout\r\n\r\n", "", CProxyTunnel::TUNNEL_TARGET_FAILED},
        {"HTTP/1.1 100 Continue\r\n\r\n", "", CProxyTunnel::TUNNEL_BROKEN},
        {"HTTP/1.1 2x0 Odd\r\n\r\n", "", CProxyTunnel::TUNNEL_BROKEN},
        {"SSH-2.0-OpenSSH\r\n\r\n", "", CProxyTunnel::TUNNEL_BROKEN},
        {kClose, "", CProxyTunnel::TUNNEL_BROKEN},
    };
    for (const auto& c : kCases) {
        const Outcome out = Tunnel(kHttp, c.user, {c.answer});
        EXPECT_EQ(out.result, c.result) << c.answer;
        if (c.result == CProxyTunnel::TUNNEL_OK)
            EXPECT_EQ(out.after, "hello") << c.answer;
    }
    // A head that never ends is not read forever.
    const std::string endless = "HTTP/1.1 200 OK\r\n" + std::string(CProxyTunnel::kMaxHttpHead, 'x');
    EXPECT_EQ(Tunnel(kHttp, "", {endless}).result, CProxyTunnel::TUNNEL_BROKEN);
    // Nor is a proxy that stays silent waited for beyond the bound.
    EXPECT_EQ(Tunnel(kHttp, "", {kSilent}, "xmpp.example", 200).result, CProxyTunnel::TUNNEL_BROKEN);
    EXPECT_EQ(Tunnel(CProxyTunnel::KIND_SOCKS5, "", {kSilent}, "xmpp.example", 200).result, CProxyTunnel::TUNNEL_BROKEN);
}

// The wait for an answer holds for the answer as a whole: a proxy that sends its answer a byte at
// a time, each byte in time, is given up on once the wait is over, long before it would be done.
TEST(ProxyTunnel, AnAnswerDribbledByteByByteIsGivenUpOnAfterTheWait)
{
    const std::string httpHead = "HTTP/1.1 200 OK\r\nProxy-Agent: " + std::string(80, 'x') + "\r\n\r\n";
    const std::string socksBound = Bytes({5, 0, 0, 3, 200}) + std::string(200, 'h') + Bytes({0, 80});
    const struct {
        const char* what;
        int kind;
        std::vector<std::string> answers;
    } kCases[] = {
        {"HTTP CONNECT", CProxyTunnel::KIND_HTTP, {kDribble + httpHead}},
        {"SOCKS5", CProxyTunnel::KIND_SOCKS5, {Bytes({5, 0}), kDribble + socksBound}},
    };
    for (const auto& c : kCases) {
        ScriptedProxy proxy(c.kind, c.answers);
        SOCKET s = ConnectLoopback(proxy.Port());
        ASSERT_NE(s, INVALID_SOCKET);
        EXPECT_EQ(CProxyTunnel(c.kind, "", "").Open(s, "xmpp.example", 5222, 300), CProxyTunnel::TUNNEL_BROKEN) << c.what;
        EXPECT_FALSE(proxy.Dribbled()) << c.what << ": the tunnel waited for the whole answer";
        ::closesocket(s);
        EXPECT_TRUE(proxy.WaitDone()) << c.what;
    }
}

TEST(ProxyTunnel, TheServerGoesToTheProxyByNameOrAddressWithTheCredentials)
{
    const int kSocks = CProxyTunnel::KIND_SOCKS5, kHttp = CProxyTunnel::KIND_HTTP;
    const std::string open = Bytes({5, 0}), port = Bytes({0x14, 0x66}); // 5222
    const struct {
        int kind;
        const char* user;
        const char* host;
        std::vector<std::string> sent; // what the proxy read, message by message
    } kCases[] = {
        // A name goes as a name, for the proxy to resolve.
        {kSocks, "", "xmpp.example", {Bytes({5, 1, 0}), Bytes({5, 1, 0, 3, 12}) + "xmpp.example" + port}},
        {kSocks, "", "192.0.2.7", {Bytes({5, 1, 0}), Bytes({5, 1, 0, 1, 192, 0, 2, 7}) + port}},
        {kSocks, "", "::1", {Bytes({5, 1, 0}), Bytes({5, 1, 0, 4}) + std::string(15, '\0') + "\x01" + port}},
        // With a user, user/password is offered beside no authentication (RFC 1929).
        {kSocks, "ann", "xmpp.example",
         {Bytes({5, 2, 0, 2}), Bytes({1, 3}) + "ann" + Bytes({2}) + "pw", Bytes({5, 1, 0, 3, 12}) + "xmpp.example" + port}},
        {kHttp, "", "xmpp.example", {"CONNECT xmpp.example:5222 HTTP/1.1\r\nHost: xmpp.example:5222\r\n\r\n"}},
        {kHttp, "", "::1", {"CONNECT [::1]:5222 HTTP/1.1\r\nHost: [::1]:5222\r\n\r\n"}},
        // "ann:pw" in Base64.
        {kHttp, "ann", "xmpp.example",
         {"CONNECT xmpp.example:5222 HTTP/1.1\r\nHost: xmpp.example:5222\r\nProxy-Authorization: Basic YW5uOnB3\r\n\r\n"}},
    };
    for (const auto& c : kCases) {
        std::vector<std::string> answers;
        if (c.kind == kHttp)
            answers = {"HTTP/1.1 200 OK\r\n\r\nhello"};
        else if (*c.user)
            answers = {Bytes({5, 2}), Bytes({1, 0}), SocksReply(0) + "hello"};
        else
            answers = {open, SocksReply(0) + "hello"};
        const Outcome out = Tunnel(c.kind, c.user, answers, c.host);
        EXPECT_EQ(out.result, CProxyTunnel::TUNNEL_OK) << c.host;
        EXPECT_EQ(out.received, c.sent) << c.kind << " " << c.user << " " << c.host;
    }
}

TEST(ProxyTunnel, ASettingOrServerAddressThatCannotGoToAProxySendsNothing)
{
    const int kSocks = CProxyTunnel::KIND_SOCKS5, kHttp = CProxyTunnel::KIND_HTTP;
    const std::string tooLong(256, 'a');
    const struct {
        int kind;
        std::string user;
        std::string host;
        CProxyTunnel::Result result;
    } kCases[] = {
        {0, "", "xmpp.example", CProxyTunnel::TUNNEL_BAD_SETTING},
        {9, "", "xmpp.example", CProxyTunnel::TUNNEL_BAD_SETTING},
        {kSocks, tooLong, "xmpp.example", CProxyTunnel::TUNNEL_BAD_SETTING},
        {kSocks, "", "", CProxyTunnel::TUNNEL_TARGET_FAILED},
        {kSocks, "", tooLong, CProxyTunnel::TUNNEL_TARGET_FAILED},
        // A server address that would end the request line and add a header of its own.
        {kHttp, "", "evil.example:1 HTTP/1.1\r\nX-Injected: 1\r\n\r\n", CProxyTunnel::TUNNEL_TARGET_FAILED},
        {kHttp, "", "two words", CProxyTunnel::TUNNEL_TARGET_FAILED},
    };
    for (const auto& c : kCases) {
        ScriptedProxy proxy(c.kind == kHttp ? kHttp : kSocks, {kSilent});
        SOCKET s = ConnectLoopback(proxy.Port());
        ASSERT_NE(s, INVALID_SOCKET);
        EXPECT_EQ(CProxyTunnel(c.kind, c.user, "pw").Open(s, c.host, 5222, 200), c.result) << c.kind << " " << c.host;
        ::closesocket(s);
        ASSERT_TRUE(proxy.WaitDone());
        EXPECT_TRUE(proxy.Received().empty()) << c.kind << " " << c.host;
    }
}

} // namespace
