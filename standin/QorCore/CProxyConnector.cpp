/*
 * Turns the view library's proxy values into an XmppProxy, checks that record, and maps the
 * outcome of a tunnel attempt to the core's error numbers. The record built by FromSetting is what
 * CheckSetting and OpenTunnel take, and IsWorthRetrying sorts the errors they give.
 */
#include "standin/QorCore/CProxyConnector.h"
#include "platform/QorCore/QorCoreErrors.h"
#include "standin/QorCore/CXmppStanzaMap.h"

XmppProxy CProxyConnector::FromSetting(long nType, long nKind, const std::wstring& strHost, long nPort,
                                       const std::wstring& strUser, const std::wstring& strPassword)
{
    XmppProxy proxy;
    // Type 0 leaves use false and every field at its default, so CheckSetting then answers 0.
    if (nType == 0)
        return proxy;
    proxy.use = true;
    proxy.kind = static_cast<int>(nKind);
    proxy.host = CXmppStanzaMap::Utf8(strHost);
    proxy.port = static_cast<int>(nPort);
    proxy.user = CXmppStanzaMap::Utf8(strUser);
    proxy.password = CXmppStanzaMap::Utf8(strPassword);
    return proxy;
}

int CProxyConnector::CheckSetting(const XmppProxy& proxy)
{
    if (!proxy.use)
        return 0;
    const bool ok = CProxyTunnel::IsKnownKind(proxy.kind) && !proxy.host.empty() && proxy.port >= 1 && proxy.port <= 65535;
    return ok ? 0 : QorErrProxySetting;
}

int CProxyConnector::OpenTunnel(SOCKET s, const XmppProxy& proxy, const std::string& strHost, int nPort, DWORD nWaitMs)
{
    // A tunnel object is built for each call from the kind and credentials only; strHost:nPort is
    // the target behind the proxy, not proxy.host.
    switch (CProxyTunnel(proxy.kind, proxy.user, proxy.password).Open(s, strHost, nPort, nWaitMs)) {
    case CProxyTunnel::TUNNEL_OK: return 0;
    case CProxyTunnel::TUNNEL_BAD_SETTING: return QorErrProxySetting;
    case CProxyTunnel::TUNNEL_AUTH_NEEDED: return QorErrProxyAuthNeeded;
    case CProxyTunnel::TUNNEL_AUTH_REFUSED: return QorErrProxyAuthRefused;
    case CProxyTunnel::TUNNEL_DENIED: return QorErrProxyDenied;
    case CProxyTunnel::TUNNEL_TARGET_FAILED: return QorErrProxyTargetFailed;
    // TUNNEL_BROKEN and any value not listed reach the QorErrProxyBroken return below.
    case CProxyTunnel::TUNNEL_BROKEN: break;
    }
    return QorErrProxyBroken;
}

bool CProxyConnector::IsWorthRetrying(int nError)
{
    // Setting, authentication and denial errors give false, as does any number not named here.
    return nError == QorErrProxyUnreachable || nError == QorErrProxyBroken || nError == QorErrProxyTargetFailed;
}
