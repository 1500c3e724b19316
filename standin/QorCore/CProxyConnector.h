#pragma once
// The proxy of the network settings on the core's side: the record the view library hands over
// before a sign-in, and what a session's connection does with it. While a proxy is set, the
// session's socket connects to the proxy alone and the server is reached only through the tunnel
// the proxy opens (CProxyTunnel): a proxy that cannot be reached or refuses ends the sign-in with
// its reason, never with a connection straight to the server.
#include "common/CProxyTunnel.h"
#include "framework/Platform.h"
#include <string>

struct XmppProxy {
    bool use = false;  // the setting's type: a proxy is to be used
    int kind = 0;      // CProxyTunnel::KIND_SOCKS5 or KIND_HTTP (any other value cannot be used)
    std::string host;  // UTF-8, as the proxy's address was typed
    int port = 0;
    std::string user;  // UTF-8; empty: no authentication offered
    std::string password;
};

class CProxyConnector {
public:
    // The record of the view library's SetProxy: type 0 is no proxy, whatever else it holds.
    static XmppProxy FromSetting(long nType, long nKind, const std::wstring& strHost, long nPort,
                                 const std::wstring& strUser, const std::wstring& strPassword);
    // 0 when a proxy that is set can be used (a kind it knows, a host, a port of 1 to 65535),
    // else QorErrProxySetting.
    static int CheckSetting(const XmppProxy& proxy);
    // Has the proxy at the other end of s open the tunnel to host:port, waiting up to nWaitMs
    // for each of its answers: 0 when it stands, else the error number of the reason.
    static int OpenTunnel(SOCKET s, const XmppProxy& proxy, const std::string& strHost, int nPort, DWORD nWaitMs);
    // Whether a sign-in that failed with this proxy error may work when tried again later (the
    // proxy or the server may come back), as opposed to a setting the user must change.
    static bool IsWorthRetrying(int nError);

private:
    CProxyConnector() = delete;
};
