#include "common/CProxyTunnel.h"
#include "common/SocketSend.h"
#include <wincrypt.h>
#include <cstring>
#include <utility>

namespace {

// A text that held a password is overwritten before its memory goes back.
void Wipe(std::string& text)
{
    if (!text.empty())
        ::SecureZeroMemory(&text[0], text.size());
    text.clear();
}

std::string Base64(const std::string& bytes)
{
    if (bytes.empty())
        return std::string();
    DWORD n = 0;
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    const BYTE* data = reinterpret_cast<const BYTE*>(bytes.data());
    if (!::CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, nullptr, &n) || n == 0)
        return std::string();
    std::string out(n, '\0');
    if (!::CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, &out[0], &n))
        return std::string();
    out.resize(n);
    return out;
}

bool SendAll(SOCKET s, const std::string& data)
{
    return SendAllOnSocket(s, data.data(), data.size());
}

// Reads exactly n bytes before the deadline (a tick count): no byte past what the proxy says
// belongs to it is taken from the socket. False when the connection ended or the deadline
// passed, however the proxy spread its bytes over the time: a proxy that sends one byte now and
// then holds the caller no longer than one that sends nothing.
bool ReadExactly(SOCKET s, unsigned char* p, size_t n, ULONGLONG deadline)
{
    while (n > 0) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return false;
        const ULONGLONG left = deadline - now;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        timeval wait = {static_cast<long>(left / 1000), static_cast<long>((left % 1000) * 1000)};
        if (::select(0, &readable, nullptr, nullptr, &wait) != 1)
            return false;
        const int got = ::recv(s, reinterpret_cast<char*>(p), static_cast<int>(n), 0);
        if (got <= 0)
            return false;
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

// The moment by which the whole of an answer must have come, nWaitMs from now.
ULONGLONG AnswerDeadline(DWORD nWaitMs)
{
    return ::GetTickCount64() + nWaitMs;
}

// A server address that can go to a proxy as it is: not empty, at most 255 bytes (the longest
// name SOCKS5 carries and DNS allows), and nothing that could end a line or a field of the
// request (blanks, control characters).
bool IsSendableHost(const std::string& host)
{
    if (host.empty() || host.size() > 255)
        return false;
    for (unsigned char c : host) {
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

// The address bytes of a numeric host (4 for IPv4, 16 for IPv6); empty for a name.
std::string NumericAddress(const std::string& host, int& family)
{
    addrinfo hints = {};
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = AF_UNSPEC;
    addrinfo* list = nullptr;
    family = AF_UNSPEC;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list)
        return std::string();
    std::string bytes;
    if (list->ai_family == AF_INET) {
        const in_addr& a = reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr;
        bytes.assign(reinterpret_cast<const char*>(&a), 4);
    } else if (list->ai_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(list->ai_addr)->sin6_addr;
        bytes.assign(reinterpret_cast<const char*>(a.s6_addr), 16);
    }
    family = bytes.empty() ? AF_UNSPEC : list->ai_family;
    ::freeaddrinfo(list);
    return bytes;
}

// What an HTTP proxy's status code says about the tunnel; bUser when credentials went with it.
CProxyTunnel::Result HttpStatusResult(int code, bool bUser)
{
    if (code >= 200 && code <= 299)
        return CProxyTunnel::TUNNEL_OK;
    // 407 is the proxy's own demand for credentials; some proxies answer wrong ones with 401.
    if (code == 407 || code == 401)
        return bUser ? CProxyTunnel::TUNNEL_AUTH_REFUSED : CProxyTunnel::TUNNEL_AUTH_NEEDED;
    // Bad gateway, unavailable, gateway time-out, and the proxies that say "not found" or fail
    // outright for a name or a port that does not answer.
    if (code >= 500 || code == 404)
        return CProxyTunnel::TUNNEL_TARGET_FAILED;
    if (code >= 300)
        return CProxyTunnel::TUNNEL_DENIED;
    return CProxyTunnel::TUNNEL_BROKEN; // 1xx: nothing a tunnel request is answered with
}

} // namespace

CProxyTunnel::CProxyTunnel(int nKind, std::string strUser, std::string strPassword)
    : m_nKind(nKind), m_strUser(std::move(strUser)), m_strPassword(std::move(strPassword))
{
}

CProxyTunnel::~CProxyTunnel()
{
    Wipe(m_strPassword);
}

CProxyTunnel::Result CProxyTunnel::Open(SOCKET s, const std::string& strHost, int nPort, DWORD nWaitMs) const
{
    if (!IsKnownKind(m_nKind))
        return TUNNEL_BAD_SETTING;
    if (!IsSendableHost(strHost) || nPort < 1 || nPort > 65535)
        return TUNNEL_TARGET_FAILED;
    return m_nKind == KIND_SOCKS5 ? Socks5(s, strHost, nPort, nWaitMs) : HttpConnect(s, strHost, nPort, nWaitMs);
}

CProxyTunnel::Result CProxyTunnel::Socks5(SOCKET s, const std::string& strHost, int nPort, DWORD nWaitMs) const
{
    const bool withUser = !m_strUser.empty();
    if (m_strUser.size() > 255 || m_strPassword.size() > 255)
        return TUNNEL_BAD_SETTING;
    // The methods offered: no authentication, and user/password when there is a user.
    const std::string greeting = withUser ? std::string("\x05\x02\x00\x02", 4) : std::string("\x05\x01\x00", 3);
    unsigned char choice[2];
    if (!SendAll(s, greeting) || !ReadExactly(s, choice, 2, AnswerDeadline(nWaitMs)) || choice[0] != 5)
        return TUNNEL_BROKEN;
    if (choice[1] == 0xFF) // none of the methods offered will do: it wants credentials
        return withUser ? TUNNEL_AUTH_REFUSED : TUNNEL_AUTH_NEEDED;
    if (choice[1] == 2 && withUser) {
        std::string auth(1, '\x01');
        auth += static_cast<char>(m_strUser.size());
        auth += m_strUser;
        auth += static_cast<char>(m_strPassword.size());
        auth += m_strPassword;
        const bool sent = SendAll(s, auth);
        Wipe(auth);
        unsigned char status[2];
        if (!sent)
            return TUNNEL_BROKEN;
        // A proxy may close the connection at once on credentials it refuses, without a word.
        if (!ReadExactly(s, status, 2, AnswerDeadline(nWaitMs)) || status[1] != 0)
            return TUNNEL_AUTH_REFUSED;
    } else if (choice[1] != 0) {
        return TUNNEL_BROKEN; // a method that was not offered
    }

    // The tunnel to the server: by its address when it is one, else by name.
    std::string request("\x05\x01\x00", 3);
    int family = AF_UNSPEC;
    const std::string address = NumericAddress(strHost, family);
    if (family == AF_INET || family == AF_INET6) {
        request += family == AF_INET ? '\x01' : '\x04';
        request += address;
    } else {
        request += '\x03';
        request += static_cast<char>(strHost.size());
        request += strHost;
    }
    request += static_cast<char>((nPort >> 8) & 0xFF);
    request += static_cast<char>(nPort & 0xFF);
    // The answer as a whole, its bound address included, within the wait.
    unsigned char head[4];
    const bool requestSent = SendAll(s, request);
    const ULONGLONG deadline = AnswerDeadline(nWaitMs);
    if (!requestSent || !ReadExactly(s, head, 4, deadline) || head[0] != 5)
        return TUNNEL_BROKEN;
    switch (head[1]) {
    case 0: break;
    case 2: return TUNNEL_DENIED;           // not allowed by the proxy's rules
    case 7: case 8: return TUNNEL_DENIED;   // a command or address type it does not take
    case 1: case 3: case 4: case 5: case 6: // general failure (an unknown name), unreachable, refused
        return TUNNEL_TARGET_FAILED;
    default: return TUNNEL_BROKEN;
    }
    // The rest of the answer, the address the proxy bound and its port, is read to the end: what
    // follows it is the server's.
    size_t rest = 0;
    if (head[3] == 1) {
        rest = 4;
    } else if (head[3] == 4) {
        rest = 16;
    } else if (head[3] == 3) {
        unsigned char length = 0;
        if (!ReadExactly(s, &length, 1, deadline))
            return TUNNEL_BROKEN;
        rest = length;
    } else {
        return TUNNEL_BROKEN;
    }
    unsigned char bound[257];
    return ReadExactly(s, bound, rest + 2, deadline) ? TUNNEL_OK : TUNNEL_BROKEN;
}

CProxyTunnel::Result CProxyTunnel::HttpConnect(SOCKET s, const std::string& strHost, int nPort, DWORD nWaitMs) const
{
    // An IPv6 address goes in brackets, so that its colons are not taken for the port's.
    const bool ipv6 = strHost.find(':') != std::string::npos;
    const std::string target = (ipv6 ? "[" + strHost + "]" : strHost) + ":" + std::to_string(nPort);
    std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
    if (!m_strUser.empty()) {
        std::string credentials = m_strUser + ":" + m_strPassword;
        std::string encoded = Base64(credentials);
        request += "Proxy-Authorization: Basic " + encoded + "\r\n";
        Wipe(credentials);
        Wipe(encoded);
    }
    request += "\r\n";
    const bool sent = SendAll(s, request);
    Wipe(request);
    if (!sent)
        return TUNNEL_BROKEN;
    // The answer's head, byte by byte up to its blank line (what follows belongs to the tunnel),
    // all of it within the wait.
    const ULONGLONG deadline = AnswerDeadline(nWaitMs);
    std::string head;
    while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
        unsigned char ch = 0;
        if (head.size() >= kMaxHttpHead || !ReadExactly(s, &ch, 1, deadline))
            return TUNNEL_BROKEN;
        head += static_cast<char>(ch);
    }
    // "HTTP/1.x NNN reason"
    const size_t space = head.find(' ');
    if (head.compare(0, 5, "HTTP/") != 0 || space == std::string::npos || space + 4 > head.size())
        return TUNNEL_BROKEN;
    int code = 0;
    for (size_t i = space + 1; i < space + 4; ++i) {
        if (head[i] < '0' || head[i] > '9')
            return TUNNEL_BROKEN;
        code = code * 10 + (head[i] - '0');
    }
    return HttpStatusResult(code, !m_strUser.empty());
}
