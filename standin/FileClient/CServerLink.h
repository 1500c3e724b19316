#pragma once
// The connection of one HTTP exchange to a file server: straight to it, or, while a proxy is set,
// through the proxy alone (CProxyTunnel: HTTP CONNECT or SOCKS5, as the core's stream goes); over
// TLS for an "https" address (CTlsChannel, the core's own channel), with the server's certificate
// checked for the address's host (CTlsCertCheck) before Connect answers FCR_OK, so that nothing
// of the caller's, not even the request line, goes to a server that failed the check.
//
// A connection straight to the server goes only to addresses the account may use: a name that
// resolves to this computer is refused as the address itself would be (CHttpAddress::IsAllowedFor),
// so that no name in someone's message leads the client to a service of the user's own machine.
// Every wait is bounded.
//
// https://learn.microsoft.com/windows/win32/winsock/complete-client-code
#include "framework/Platform.h"
#include "common/CHttpAddress.h"
#include "platform/FileClient/FileClientTransfer.h"
#include "standin/FileClient/CFileNetwork.h"
#include <memory>
#include <string>

class CTlsChannel;

class CServerLink {
public:
    CServerLink();
    ~CServerLink();
    CServerLink(const CServerLink&) = delete;
    CServerLink& operator=(const CServerLink&) = delete;

    // Connects to the address's server over the network, nTimeoutMs for each step (the
    // connection, the proxy's answer, the TLS handshake). FCR_OK once the way stands and the
    // server's certificate holds; otherwise why not (the proxy's results name the proxy's part).
    FileClientResult Connect(const CHttpAddress& address, const CFileNetwork& network, DWORD nTimeoutMs);
    // Sends the bytes whole (encrypted where the address is https); false when that failed.
    bool Send(const char* data, size_t n);
    // Waits up to nTimeoutMs for the server's bytes and appends them to strIn: 1 when bytes came
    // (strIn may still be unchanged: part of a TLS record), 0 when none came in time, -1 when the
    // connection ended.
    int Receive(DWORD nTimeoutMs, std::string& strIn);
    void Close();

private:
    // A connected socket to one of the host's addresses (bThisMachineAllowed: also to this
    // computer's); bRefused tells that only addresses of this computer stood in the way.
    SOCKET ConnectTo(const std::wstring& host, int port, bool bThisMachineAllowed, DWORD nTimeoutMs, bool& bRefused);

    SOCKET m_socket = INVALID_SOCKET;
    std::unique_ptr<CTlsChannel> m_pTls;
    bool m_bWinsock = false;
};
