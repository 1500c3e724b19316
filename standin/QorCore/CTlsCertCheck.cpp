#include "standin/QorCore/CTlsCertCheck.h"
#include "standin/QorCore/CQorCoreLog.h"
#include "standin/QorCore/Utf8Text.h"
#include <cwctype>

namespace {

bool IsAscii(const std::wstring& s)
{
    for (wchar_t c : s) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

// A name of the certificate ("CN=localhost, O=..."), for the log.
std::string NameText(const CERT_NAME_BLOB& name)
{
    CERT_NAME_BLOB blob = name;
    const DWORD type = CERT_X500_NAME_STR;
    const DWORD n = ::CertNameToStrW(X509_ASN_ENCODING, &blob, type, nullptr, 0);
    if (n <= 1)
        return std::string();
    std::wstring text(n, L'\0');
    ::CertNameToStrW(X509_ASN_ENCODING, &blob, type, &text[0], n);
    text.resize(n - 1);
    return Utf8Text(text);
}

void LogRefusal(CTlsCertCheck::Verdict verdict, PCCERT_CONTEXT pCert, const std::wstring& strServerName)
{
    // Subject and issuer are the server's to choose: quoted, so that they stay one line.
    CQorCoreLog::Write(std::string("the server's certificate was refused: ") + CTlsCertCheck::Reason(verdict) +
                       "; subject " + CQorCoreLog::Quote(NameText(pCert->pCertInfo->Subject)) + ", issuer " +
                       CQorCoreLog::Quote(NameText(pCert->pCertInfo->Issuer)) + ", asked for " +
                       CQorCoreLog::Quote(Utf8Text(strServerName)));
}

} // namespace

const char* CTlsCertCheck::Reason(Verdict verdict)
{
    switch (verdict) {
    case CERT_OK: return "good";
    case CERT_UNTRUSTED: return "its authority is not trusted on this computer";
    case CERT_PARTIAL_CHAIN: return "the server did not send its whole certificate chain (the issuer is unknown)";
    case CERT_WRONG_NAME: return "it is made out to another name";
    case CERT_EXPIRED: return "it or its chain is out of its validity period";
    default: return "it cannot be used (a bad signature, not for a server, or unreadable)";
    }
}

CTlsCertCheck::Verdict CTlsCertCheck::Classify(DWORD dwPolicyError, DWORD dwChainErrorStatus)
{
    const HRESULT policy = static_cast<HRESULT>(dwPolicyError);
    // An unknown authority comes first: what such a certificate says of its name or its dates
    // means nothing. A chain that stops short of any root (the issuer of its last certificate is
    // nowhere to be found) is told apart from one that reaches a root nobody trusts: the first is
    // mended on the server (it sends its intermediates), the second on this computer.
    if (policy == CERT_E_CHAINING || (dwChainErrorStatus & CERT_TRUST_IS_PARTIAL_CHAIN))
        return CERT_PARTIAL_CHAIN;
    if (policy == CERT_E_UNTRUSTEDROOT || policy == CERT_E_UNTRUSTEDTESTROOT ||
        (dwChainErrorStatus & CERT_TRUST_IS_UNTRUSTED_ROOT))
        return CERT_UNTRUSTED;
    if (policy == CERT_E_CN_NO_MATCH)
        return CERT_WRONG_NAME;
    if (policy == CERT_E_EXPIRED || policy == CERT_E_VALIDITYPERIODNESTING ||
        (dwChainErrorStatus & (CERT_TRUST_IS_NOT_TIME_VALID | CERT_TRUST_IS_NOT_TIME_NESTED)))
        return CERT_EXPIRED;
    if (dwPolicyError != ERROR_SUCCESS || dwChainErrorStatus != CERT_TRUST_NO_ERROR)
        return CERT_INVALID;
    return CERT_OK;
}

std::wstring CTlsCertCheck::AsciiName(const std::wstring& strDomain)
{
    if (strDomain.empty() || IsAscii(strDomain))
        return strDomain;
    // IdnToAscii maps the name (case folded, normalised) and encodes each label that needs it.
    const int n = ::IdnToAscii(0, strDomain.c_str(), static_cast<int>(strDomain.size()), nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring ascii(static_cast<size_t>(n), L'\0');
    if (::IdnToAscii(0, strDomain.c_str(), static_cast<int>(strDomain.size()), &ascii[0], n) != n)
        return std::wstring();
    // Whatever came out must be a name of ASCII letters, digits, hyphens and dots.
    for (wchar_t c : ascii) {
        if (!(iswalnum(c) && c < 0x80) && c != L'-' && c != L'.')
            return std::wstring();
    }
    return ascii;
}

CTlsCertCheck::Verdict CTlsCertCheck::Verify(PCCERT_CONTEXT pCert, const std::wstring& strServerName)
{
    if (!pCert || strServerName.empty())
        return CERT_INVALID;
    // Certificates name a domain of letters beyond ASCII only in its A-label form: the name is
    // matched in that form, and one that has none matches no certificate.
    const std::wstring name = AsciiName(strServerName);
    if (name.empty()) {
        LogRefusal(CERT_WRONG_NAME, pCert, strServerName);
        return CERT_WRONG_NAME;
    }
    // Only a certificate meant for a TLS server will do.
    LPSTR usages[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
    CERT_CHAIN_PARA chainPara = {};
    chainPara.cbSize = sizeof(chainPara);
    chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    chainPara.RequestedUsage.Usage.cUsageIdentifier = 1;
    chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    PCCERT_CHAIN_CONTEXT pChain = nullptr;
    // No revocation check (see the header); the chain, the dates and the name are checked.
    if (!::CertGetCertificateChain(nullptr, pCert, nullptr, pCert->hCertStore, &chainPara, 0, nullptr, &pChain)) {
        LogRefusal(CERT_INVALID, pCert, strServerName);
        return CERT_INVALID;
    }

    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl = {};
    ssl.cbSize = sizeof(ssl);
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.pwszServerName = const_cast<wchar_t*>(name.c_str());
    CERT_CHAIN_POLICY_PARA policy = {};
    policy.cbSize = sizeof(policy);
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status = {};
    status.cbSize = sizeof(status);
    const BOOL checked = ::CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, pChain, &policy, &status);
    const DWORD chainStatus = pChain->TrustStatus.dwErrorStatus;
    ::CertFreeCertificateChain(pChain);
    const Verdict verdict = checked ? Classify(status.dwError, chainStatus) : CERT_INVALID;
    if (verdict != CERT_OK)
        LogRefusal(verdict, pCert, strServerName);
    return verdict;
}
