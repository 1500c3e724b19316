#pragma once
// CProxyTunnel: the two ways through a proxy that the network settings offer, asked for on a
// socket that is already connected to the proxy: SOCKS5 (RFC 1928, with the user name and
// password of RFC 1929 when a user is set) and HTTP CONNECT (RFC 9110, section 9.3.6, with Basic
// proxy authorisation when a user is set). The server's name goes to the proxy as it is, for the
// proxy to resolve, so that a server whose name only the proxy knows is reached as well.
//
// Once Open has answered TUNNEL_OK, the socket carries the server's bytes, and nothing the proxy
// said is left unread on it. Every wait for the proxy is bounded. The network check's probe and
// the core's connection both open their tunnels here.
//
// https://www.rfc-editor.org/rfc/rfc1928, https://www.rfc-editor.org/rfc/rfc1929,
// https://www.rfc-editor.org/rfc/rfc9110#section-9.3.6
#include "framework/Platform.h"
#include <string>

class CProxyTunnel {
public:
    // The proxy kinds of the network settings (the item data of its proxy type box).
    enum Kind { KIND_NONE = 0, KIND_SOCKS5 = 3, KIND_HTTP = 4 };
    enum Result {
        TUNNEL_OK,
        // The kind is none of the two, or the user name or password is longer than SOCKS5 can
        // carry (255 bytes each): nothing was sent.
        TUNNEL_BAD_SETTING,
        // The proxy closed the connection, answered in another protocol than the kind chosen
        // (a wrong type or port in the settings), or did not answer in time.
        TUNNEL_BROKEN,
        // It asks for a user name and password (HTTP 407; a SOCKS5 proxy that takes no client
        // without one), and none is set.
        TUNNEL_AUTH_NEEDED,
        // It refused the user name or the password.
        TUNNEL_AUTH_REFUSED,
        // It does not let a connection go to that server (its own rules).
        TUNNEL_DENIED,
        // It could not reach the server: a name it cannot resolve, a port that refuses, a host
        // that is unreachable; also a server address no proxy could be asked for (empty, too
        // long, or holding blanks or control characters).
        TUNNEL_TARGET_FAILED,
    };

    // The user name and password in UTF-8; an empty user offers no authentication.
    CProxyTunnel(int nKind, std::string strUser, std::string strPassword);
    ~CProxyTunnel();
    CProxyTunnel(const CProxyTunnel&) = delete;
    CProxyTunnel& operator=(const CProxyTunnel&) = delete;

    // Asks the proxy at the other end of the connected socket s for a tunnel to host:port (host
    // in UTF-8: a name, a dotted IPv4 or an IPv6 address), waiting up to nWaitMs for each answer
    // of the proxy as a whole (however it spreads its bytes over the time).
    Result Open(SOCKET s, const std::string& strHost, int nPort, DWORD nWaitMs) const;

    static bool IsKnownKind(int nKind) { return nKind == KIND_SOCKS5 || nKind == KIND_HTTP; }

    // Longest answer head an HTTP proxy may send before its blank line.
    static const size_t kMaxHttpHead = 8192;

private:
    Result Socks5(SOCKET s, const std::string& strHost, int nPort, DWORD nWaitMs) const;
    Result HttpConnect(SOCKET s, const std::string& strHost, int nPort, DWORD nWaitMs) const;

    int m_nKind;
    std::string m_strUser;
    std::string m_strPassword; // wiped when the object ends
};
