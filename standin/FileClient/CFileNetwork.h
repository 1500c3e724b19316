#pragma once
// The network of the file-transfer client: the proxy of the network settings and the host of
// the signed-in account's own server, as FileClient_SetNetwork hands them over at each sign-in.
// One for the process (one account signs in at a time); each transfer works with a copy of the
// one in force when it starts, so a sign-in meanwhile does not change a transfer half-way.
#include "common/CHttpAddress.h"
#include <string>

class CFileNetwork {
public:
    // The network in force now, and its replacement.
    static CFileNetwork Current();
    static void Set(const CFileNetwork& network);

    // A proxy is set: transfers go through it, or not at all.
    bool HasProxy() const { return bProxy; }
    // The proxy that is set names a kind the tunnel knows, a host and a port of 1 to 65535.
    bool IsProxyUsable() const;
    // The account's own server is on this computer (a test set-up).
    bool IsOwnServerHere() const { return CHttpAddress::IsLoopbackHost(strOwnServer); }
    // The address may be used by the account (CHttpAddress::IsAllowedFor).
    bool Allows(const CHttpAddress& address) const { return address.IsAllowedFor(strOwnServer); }

    bool bProxy = false;
    int nProxyKind = 0;          // CProxyTunnel::KIND_SOCKS5 or KIND_HTTP
    std::wstring strProxyHost;
    int nProxyPort = 0;
    std::string strProxyUser;     // UTF-8, as the proxy takes them
    std::string strProxyPassword;
    std::wstring strOwnServer;    // the own server's host as the user gave it
};
