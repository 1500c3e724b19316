/*
 * Makes and holds the socket of one exchange, with a TLS channel on it for secure addresses.
 * Connect closes any old link first. It then either reaches the proxy and has CProxyTunnel open a
 * way to the target, or resolves the target and connects to the first address that answers in
 * time. For https it then runs the handshake and the certificate check. Send and Receive go
 * through the TLS channel when there is one, and straight to the socket otherwise.
 */
#include "standin/FileClient/CServerLink.h"
#include "common/CProxyTunnel.h"
#include "standin/QorCore/CSocketIo.h"
#include "standin/QorCore/CTlsChannel.h"
#include "standin/QorCore/Utf8Text.h"
#include <ws2tcpip.h>
#include <cstring>

namespace {

// An address of this computer: loopback, or the unspecified address, which a connection takes
// for this computer as well.
bool IsThisMachine(const sockaddr* sa)
{
    if (sa->sa_family == AF_INET) {
        const unsigned long a = ntohl(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr);
        // a >> 24 == 127 covers every 127.x.y.z address, and a == 0 is 0.0.0.0.
        return (a >> 24) == 127 || a == 0;
    }
    if (sa->sa_family == AF_INET6) {
        const unsigned char* a = reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr.s6_addr;
        static const unsigned char kZero[16] = {};
        static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        // With fifteen zero bytes, only :: (last byte 0) and ::1 (last byte 1) remain as this
        // computer.
        if (memcmp(a, kZero, 15) == 0)
            return a[15] == 0 || a[15] == 1; // :: and ::1
        if (memcmp(a, kMapped, 12) == 0)     // ::ffff:a.b.c.d
            return a[12] == 127 || (a[12] == 0 && a[13] == 0 && a[14] == 0 && a[15] == 0);
    }
    return false;
}

// Connects s to the address within nTimeoutMs; s is left blocking again.
bool ConnectWithin(SOCKET s, const sockaddr* sa, int length, DWORD nTimeoutMs)
{
    // Non-blocking mode lets connect return at once, so select can bound the wait by nTimeoutMs.
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    bool ok = ::connect(s, sa, length) == 0;
    if (!ok && ::WSAGetLastError() == WSAEWOULDBLOCK) {
        fd_set wr, ex;
        FD_ZERO(&wr);
        FD_ZERO(&ex);
        FD_SET(s, &wr);
        FD_SET(s, &ex);
        // For 30000 ms this gives 30 seconds and 0 microseconds.
        timeval tv = {static_cast<long>(nTimeoutMs / 1000), static_cast<long>((nTimeoutMs % 1000) * 1000)};
        // Only a socket in the write set whose SO_ERROR is 0 counts as connected. A timeout or a
        // failed attempt leaves ok false.
        if (::select(0, nullptr, &wr, &ex, &tv) == 1 && FD_ISSET(s, &wr)) {
            int err = 0;
            int len = sizeof(err);
            ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len);
            ok = err == 0;
        }
    }
    // The socket goes back to blocking mode for the sends and receives that follow, whose waits
    // are bounded elsewhere.
    nonBlocking = 0;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    return ok;
}

FileClientResult FromTunnel(CProxyTunnel::Result result)
{
    switch (result) {
    case CProxyTunnel::TUNNEL_OK: return FCR_OK;
    case CProxyTunnel::TUNNEL_BAD_SETTING: return FCR_PROXY_SETTING;
    case CProxyTunnel::TUNNEL_AUTH_NEEDED: return FCR_PROXY_AUTH_NEEDED;
    case CProxyTunnel::TUNNEL_AUTH_REFUSED: return FCR_PROXY_AUTH_REFUSED;
    case CProxyTunnel::TUNNEL_DENIED: return FCR_PROXY_DENIED;
    case CProxyTunnel::TUNNEL_TARGET_FAILED: return FCR_PROXY_TARGET_FAILED;
    // Every other tunnel result is reported as FCR_PROXY_BROKEN.
    default: return FCR_PROXY_BROKEN;
    }
}

FileClientResult FromVerdict(CTlsCertCheck::Verdict verdict)
{
    switch (verdict) {
    case CTlsCertCheck::CERT_OK: return FCR_OK;
    case CTlsCertCheck::CERT_UNTRUSTED:
    case CTlsCertCheck::CERT_PARTIAL_CHAIN: return FCR_CERT_UNTRUSTED;
    case CTlsCertCheck::CERT_WRONG_NAME: return FCR_CERT_WRONG_NAME;
    case CTlsCertCheck::CERT_EXPIRED: return FCR_CERT_EXPIRED;
    default: return FCR_CERT_INVALID;
    }
}

} // namespace

CServerLink::CServerLink()
{
    WSADATA data;
    // A failed start is remembered: Connect then answers FCR_UNREACHABLE, and WSACleanup runs only
    // after a successful start.
    m_bWinsock = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

CServerLink::~CServerLink()
{
    Close();
    if (m_bWinsock)
        ::WSACleanup();
}

void CServerLink::Close()
{
    // The TLS channel is dropped before the socket it was built on is closed.
    m_pTls.reset();
    if (m_socket != INVALID_SOCKET)
        ::closesocket(m_socket);
    m_socket = INVALID_SOCKET;
}

SOCKET CServerLink::ConnectTo(const std::wstring& host, int port, bool bThisMachineAllowed, DWORD nTimeoutMs,
                              bool& bRefused)
{
    bRefused = false;
    addrinfoW hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfoW* list = nullptr;
    const std::wstring service = std::to_wstring(port);
    // A name that does not resolve gives INVALID_SOCKET with bRefused false, so a direct Connect
    // reports it as unreachable.
    if (::GetAddrInfoW(host.c_str(), service.c_str(), &hints, &list) != 0 || !list)
        return INVALID_SOCKET;
    SOCKET connected = INVALID_SOCKET;
    bool tried = false;
    for (addrinfoW* a = list; a && connected == INVALID_SOCKET; a = a->ai_next) {
        // Addresses of this computer are skipped without a connection attempt, unless they are
        // allowed.
        if (!bThisMachineAllowed && IsThisMachine(a->ai_addr)) {
            bRefused = true;
            continue;
        }
        tried = true;
        SOCKET s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == INVALID_SOCKET)
            continue;
        if (ConnectWithin(s, a->ai_addr, static_cast<int>(a->ai_addrlen), nTimeoutMs))
            connected = s;
        else
            ::closesocket(s);
    }
    ::FreeAddrInfoW(list);
    // bRefused stays true only when every resolved address was skipped. A name with one address of
    // this computer and one outside address that fails gives plain failure.
    if (tried)
        bRefused = false;
    if (connected != INVALID_SOCKET) {
        // A send that the other side does not take is not waited on for ever.
        DWORD sendTimeout = nTimeoutMs;
        ::setsockopt(connected, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendTimeout), sizeof(sendTimeout));
    }
    return connected;
}

FileClientResult CServerLink::Connect(const CHttpAddress& address, const CFileNetwork& network, DWORD nTimeoutMs)
{
    Close();
    if (!m_bWinsock)
        return FCR_UNREACHABLE;
    // Connect checks the address itself, so it refuses one the account may not use whoever calls
    // it.
    if (!network.Allows(address))
        return FCR_BAD_ADDRESS;
    bool refused = false;
    if (network.HasProxy()) {
        // Never around the proxy: a setting that cannot be used stops the transfer here.
        if (!network.IsProxyUsable())
            return FCR_PROXY_SETTING;
        // The proxy is the user's own choice, wherever it runs (often on this computer).
        m_socket = ConnectTo(network.strProxyHost, network.nProxyPort, true, nTimeoutMs, refused);
        if (m_socket == INVALID_SOCKET)
            return FCR_PROXY_UNREACHABLE;
        const FileClientResult tunnel =
            FromTunnel(CProxyTunnel(network.nProxyKind, network.strProxyUser, network.strProxyPassword)
                           .Open(m_socket, Utf8Text(address.host), address.port, nTimeoutMs));
        if (tunnel != FCR_OK) {
            Close();
            return tunnel;
        }
    } else {
        // A direct connection may reach this computer only when the account's own server is there.
        m_socket = ConnectTo(address.host, address.port, network.IsOwnServerHere(), nTimeoutMs, refused);
        if (m_socket == INVALID_SOCKET)
            return refused ? FCR_BAD_ADDRESS : FCR_UNREACHABLE;
    }
    if (!address.secure)
        return FCR_OK;
    m_pTls.reset(new CTlsChannel(m_socket));
    const CTlsChannel::Result shaken = m_pTls->Handshake(address.host, nTimeoutMs);
    // A handshake that lost the connection counts as unreachable, and any other handshake failure
    // as an invalid certificate. After a good handshake, the certificate check's verdict decides.
    FileClientResult result = shaken == CTlsChannel::TLS_OK ? FromVerdict(m_pTls->CheckServer())
                              : shaken == CTlsChannel::TLS_LOST ? FCR_UNREACHABLE
                                                                : FCR_CERT_INVALID;
    if (result != FCR_OK)
        Close();
    return result;
}

bool CServerLink::Send(const char* data, size_t n)
{
    if (m_socket == INVALID_SOCKET)
        return false;
    return m_pTls ? m_pTls->Send(data, n) : CSocketIo::SendAll(m_socket, data, n);
}

int CServerLink::Receive(DWORD nTimeoutMs, std::string& strIn)
{
    if (m_socket == INVALID_SOCKET)
        return -1;
    return m_pTls ? m_pTls->Receive(nTimeoutMs, strIn) : CSocketIo::Receive(m_socket, nTimeoutMs, strIn);
}
