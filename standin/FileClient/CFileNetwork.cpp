/*
 * Holds one network setting for the whole process behind a mutex. Current hands out a copy and Set
 * replaces the setting whole, so a reader never sees one half-written. FileClient_SetNetwork
 * builds a fresh setting from its arguments and installs it through Set.
 */
#include "standin/FileClient/CFileNetwork.h"
#include "common/CProxyTunnel.h"
#include "platform/FileClient/FileClientTransfer.h"
#include "standin/QorCore/Utf8Text.h"
#include <mutex>

namespace {

std::mutex g_lock;
CFileNetwork g_network;

} // namespace

CFileNetwork CFileNetwork::Current()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_network;
}

void CFileNetwork::Set(const CFileNetwork& network)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_network = network;
}

bool CFileNetwork::IsProxyUsable() const
{
    return CProxyTunnel::IsKnownKind(nProxyKind) && !strProxyHost.empty() && nProxyPort >= 1 && nProxyPort <= 65535;
}

void FileClient_SetNetwork(int nProxyType, int nProxyKind, LPCWSTR pszProxyHost, int nProxyPort, LPCWSTR pszProxyUser,
                           LPCWSTR pszProxyPassword, LPCWSTR pszOwnServer)
{
    CFileNetwork network;
    // Any nonzero type means a proxy. With zero, the proxy fields keep their defaults, so nothing
    // of an earlier proxy survives into the new setting.
    network.bProxy = nProxyType != 0;
    if (network.bProxy) {
        network.nProxyKind = nProxyKind;
        network.strProxyHost = pszProxyHost ? pszProxyHost : L"";
        network.nProxyPort = nProxyPort;
        network.strProxyUser = Utf8Text(pszProxyUser ? pszProxyUser : L"");
        network.strProxyPassword = Utf8Text(pszProxyPassword ? pszProxyPassword : L"");
    }
    network.strOwnServer = pszOwnServer ? pszOwnServer : L"";
    CFileNetwork::Set(network);
}
