/*
 * Opens a TCP connection to a server, either straight or through a SOCKS5 or HTTP proxy, and
 * bounds every wait. Resolve must run first: it starts Windows Sockets once per object and stores
 * in m_addr the IPv4 address the socket dials, which is the target's or the proxy's. Connect then
 * dials that address with a timed non-blocking connect. Through a proxy, it hands the socket to
 * CProxyTunnel along with the target's name and port in UTF-8. Every failed Connect closes the
 * socket, so a 0 result leaves no open handle.
 */
#include "signin/CClientSyscSock.h"
#include "common/CProxyTunnel.h"
#include "common/CWqStringMgr.h"
#include <cstring>
#include <string>

namespace {

std::string Utf8(const CString& text)
{
    // Works in two passes: the first asks for the UTF-8 byte count, and the second fills a string
    // of exactly that size. Empty text gives an n of 0 and an empty string.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}

bool WaitFor(SOCKET s, bool bWrite, DWORD ms)
{
    fd_set set, failed;
    FD_ZERO(&set);
    FD_SET(s, &set);
    FD_ZERO(&failed);
    FD_SET(s, &failed);
    // Splits milliseconds into seconds and microseconds: 10000 gives {10, 0}, and 1500 gives {1,
    // 500000}.
    timeval wait = {static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
    int ready = ::select(0, bWrite ? nullptr : &set, bWrite ? &set : nullptr, &failed, &wait);
    // True only when the socket became ready in time and select reported no error on it. A refused
    // connect lands in the error set and yields false.
    return ready > 0 && FD_ISSET(s, &set) && !FD_ISSET(s, &failed);
}

} // namespace

CClientSyscSock::CClientSyscSock() = default;

CClientSyscSock::~CClientSyscSock()
{
    Close();
    // Pairs with the WSAStartup in Resolve, and is owed only when that call succeeded.
    if (m_bStarted)
        ::WSACleanup();
}

void CClientSyscSock::SetProxy(int nType, const CString& strHost, int nPort, const CString& strUser,
                               const CString& strPassword)
{
    m_nProxyType = nType;
    m_strProxyHost = strHost;
    m_nProxyPort = nPort;
    m_strProxyUser = strUser;
    m_strProxyPassword = strPassword;
}

int CClientSyscSock::Resolve(const CString& strHost, int nPort)
{
    if (!m_bStarted) {
        WSADATA wsa;
        // Started at most once per object, however often Resolve runs.
        m_bStarted = ::WSAStartup(MAKEWORD(2, 0), &wsa) == 0;
        if (!m_bStarted)
            return 0;
    }
    // The target is kept before any check, because Connect passes it to the proxy even when the
    // dialled address is the proxy's.
    m_strHost = strHost;
    m_nPort = nPort;
    if (nPort < 1 || nPort > 65535 || strHost.IsEmpty())
        return 0;
    bool direct = m_nProxyType == PROXY_NONE;
    if (!direct && m_nProxyType != PROXY_SOCKS5 && m_nProxyType != PROXY_HTTP)
        return 0;
    CString connectHost = direct ? strHost : m_strProxyHost;
    int connectPort = direct ? nPort : m_nProxyPort;
    if (connectHost.IsEmpty() || connectPort < 1 || connectPort > 65535)
        return 0;
    // The converted name must stay alive until the resolver is done with it.
    auto name = CWqStringMgr::WideToAnsiTemp(connectHost);
    if (!name)
        return 0;
    hostent* host = ::gethostbyname(name.get());
    if (!host || host->h_addrtype != AF_INET || host->h_length != 4 || !host->h_addr_list[0])
        return 0;
    m_addr = sockaddr_in();
    m_addr.sin_family = AF_INET;
    m_addr.sin_port = htons(static_cast<u_short>(connectPort));
    std::memcpy(&m_addr.sin_addr, host->h_addr_list[0], 4);
    return 1;
}

int CClientSyscSock::Connect()
{
    // Drops any earlier socket so that a repeated call does not leak one.
    Close();
    if (!m_bStarted || m_addr.sin_family != AF_INET)
        return 0;
    if (!ConnectSocket()) {
        Close();
        return 0;
    }
    if (m_nProxyType != PROXY_NONE &&
        CProxyTunnel(m_nProxyType, Utf8(m_strProxyUser), Utf8(m_strProxyPassword))
                .Open(m_hSocket, Utf8(m_strHost), m_nPort, kReplyTimeoutMs) != CProxyTunnel::TUNNEL_OK) {
        Close();
        return 0;
    }
    return 1;
}

void CClientSyscSock::Close()
{
    if (m_hSocket != INVALID_SOCKET) {
        ::closesocket(m_hSocket);
        m_hSocket = INVALID_SOCKET;
    }
}

bool CClientSyscSock::ConnectSocket()
{
    m_hSocket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_hSocket == INVALID_SOCKET)
        return false;
    // Connect without blocking, so that a host that never answers costs a bounded wait
    // instead of the system's own time-out.
    u_long nonBlocking = 1;
    ::ioctlsocket(m_hSocket, FIONBIO, &nonBlocking);
    int rc = ::connect(m_hSocket, reinterpret_cast<const sockaddr*>(&m_addr), sizeof(m_addr));
    if (rc == SOCKET_ERROR) {
        // WSAEWOULDBLOCK means the connect is still in progress. Any other error, or no writable
        // state within kConnectTimeoutMs, counts as failure, and Connect then closes the socket.
        if (::WSAGetLastError() != WSAEWOULDBLOCK || !WaitFor(m_hSocket, true, kConnectTimeoutMs))
            return false;
        int error = 0;
        int len = sizeof(error);
        // Being writable does not prove success, so the pending error is read back; a nonzero
        // SO_ERROR means the connect failed.
        if (::getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len) != 0 || error != 0)
            return false;
    }
    u_long blocking = 0;
    ::ioctlsocket(m_hSocket, FIONBIO, &blocking);
    // The socket is back in blocking mode, and these send and receive timeouts keep each proxy
    // exchange in Connect within kReplyTimeoutMs.
    DWORD timeout = kReplyTimeoutMs;
    ::setsockopt(m_hSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    ::setsockopt(m_hSocket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    return true;
}
