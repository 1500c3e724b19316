#include "standin/FileClient/CHttpExchange.h"
#include "standin/QorCore/CTlsCertCheck.h"
#include <wincrypt.h>

namespace {

void SetTimeouts(HINTERNET h)
{
    DWORD ms = CHttpExchange::kTimeoutMs;
    ::InternetSetOptionW(h, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof(ms));
    ::InternetSetOptionW(h, INTERNET_OPTION_SEND_TIMEOUT, &ms, sizeof(ms));
    ::InternetSetOptionW(h, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms));
}

bool IsRedirect(DWORD status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

CHttpExchange::CHttpExchange() = default;

CHttpExchange::~CHttpExchange()
{
    Close();
    if (m_hNet)
        ::InternetCloseHandle(m_hNet);
}

void CHttpExchange::Close()
{
    if (m_hRequest)
        ::InternetCloseHandle(m_hRequest);
    if (m_hConnect)
        ::InternetCloseHandle(m_hConnect);
    m_hRequest = m_hConnect = nullptr;
}

CHttpExchange::Result CHttpExchange::Fail(Result result)
{
    Close();
    return result;
}

CHttpExchange::Result CHttpExchange::FromWinInetError(DWORD dwError)
{
    switch (dwError) {
    case ERROR_INTERNET_INVALID_CA: return HTTP_CERT_UNTRUSTED;
    case ERROR_INTERNET_SEC_CERT_CN_INVALID: return HTTP_CERT_WRONG_NAME;
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID: return HTTP_CERT_EXPIRED;
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_INVALID_CERT:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case ERROR_INTERNET_SEC_CERT_NO_REV:
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
        return HTTP_CERT_INVALID;
    default: return HTTP_UNREACHABLE;
    }
}

bool CHttpExchange::Open(const CHttpAddress& address, const wchar_t* verb)
{
    Close();
    m_address = address;
    m_dwStatus = 0;
    if (!m_hNet) {
        // Straight to the server: no proxy of the system's, no cache, no cookies, no dialog.
        m_hNet = ::InternetOpenW(L"Korvel", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        if (!m_hNet)
            return false;
        SetTimeouts(m_hNet);
    }
    m_hConnect = ::InternetConnectW(m_hNet, address.host.c_str(), address.port, nullptr, nullptr,
                                    INTERNET_SERVICE_HTTP, 0, 0);
    if (!m_hConnect)
        return false;
    DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RELOAD | INTERNET_FLAG_PRAGMA_NOCACHE |
                  INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI |
                  INTERNET_FLAG_NO_AUTH | INTERNET_FLAG_KEEP_CONNECTION;
    if (address.secure)
        flags |= INTERNET_FLAG_SECURE;
    static const wchar_t* kAnyType[] = {L"*/*", nullptr};
    m_hRequest = ::HttpOpenRequestW(m_hConnect, verb, address.path.c_str(), nullptr, nullptr, kAnyType, flags, 0);
    if (!m_hRequest)
        return false;
    SetTimeouts(m_hRequest);
    if (address.secure) {
        // WinINet's check of the chain, the name and the dates stays; its revocation check is
        // left out (see above), and CheckServer has the last word.
        DWORD security = 0, size = sizeof(security);
        ::InternetQueryOptionW(m_hRequest, INTERNET_OPTION_SECURITY_FLAGS, &security, &size);
        security |= SECURITY_FLAG_IGNORE_REVOCATION;
        ::InternetSetOptionW(m_hRequest, INTERNET_OPTION_SECURITY_FLAGS, &security, sizeof(security));
    }
    return true;
}

CHttpExchange::Result CHttpExchange::CheckServer()
{
    if (!m_address.secure)
        return HTTP_OK;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    DWORD size = sizeof(chain);
    if (!::InternetQueryOptionW(m_hRequest, INTERNET_OPTION_SERVER_CERT_CHAIN_CONTEXT, &chain, &size) || !chain)
        return HTTP_CERT_INVALID;
    PCCERT_CONTEXT leaf = chain->cChain && chain->rgpChain[0]->cElement ? chain->rgpChain[0]->rgpElement[0]->pCertContext
                                                                          : nullptr;
    const CTlsCertCheck::Verdict verdict = leaf ? CTlsCertCheck::Verify(leaf, m_address.host) : CTlsCertCheck::CERT_INVALID;
    ::CertFreeCertificateChain(chain);
    switch (verdict) {
    case CTlsCertCheck::CERT_OK: return HTTP_OK;
    case CTlsCertCheck::CERT_UNTRUSTED: return HTTP_CERT_UNTRUSTED;
    case CTlsCertCheck::CERT_WRONG_NAME: return HTTP_CERT_WRONG_NAME;
    case CTlsCertCheck::CERT_EXPIRED: return HTTP_CERT_EXPIRED;
    default: return HTTP_CERT_INVALID;
    }
}

CHttpExchange::Result CHttpExchange::AfterSend(BOOL bSent)
{
    if (!bSent)
        return Fail(FromWinInetError(::GetLastError()));
    const Result checked = CheckServer();
    return checked == HTTP_OK ? HTTP_OK : Fail(checked);
}

CHttpExchange::Result CHttpExchange::Get(const std::wstring& url)
{
    CHttpAddress address;
    if (!address.Parse(url) || !address.IsAllowed())
        return HTTP_BAD_ADDRESS;
    for (int hop = 0;; ++hop) {
        if (!Open(address, L"GET"))
            return Fail(HTTP_UNREACHABLE);
        const Result sent = AfterSend(::HttpSendRequestW(m_hRequest, nullptr, 0, nullptr, 0));
        if (sent != HTTP_OK)
            return sent;
        DWORD size = sizeof(m_dwStatus);
        if (!::HttpQueryInfoW(m_hRequest, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &m_dwStatus, &size, nullptr))
            return Fail(HTTP_UNREACHABLE);
        if (!IsRedirect(m_dwStatus))
            break;
        wchar_t location[2048];
        DWORD bytes = sizeof(location);
        CHttpAddress next;
        if (hop >= kMaxRedirects ||
            !::HttpQueryInfoW(m_hRequest, HTTP_QUERY_LOCATION, location, &bytes, nullptr) ||
            !address.Follow(location, next))
            return Fail(HTTP_REDIRECT_REFUSED);
        address = next;
    }
    return m_dwStatus >= 200 && m_dwStatus < 300 ? HTTP_OK : HTTP_STATUS;
}

CHttpExchange::Result CHttpExchange::BeginPut(const std::wstring& url, const std::wstring& headers, LONGLONG llLength)
{
    CHttpAddress address;
    if (!address.Parse(url) || !address.IsAllowed())
        return HTTP_BAD_ADDRESS;
    if (llLength < 0 || llLength > MAXDWORD)
        return HTTP_STATUS;
    if (!Open(address, L"PUT"))
        return Fail(HTTP_UNREACHABLE);
    if (!headers.empty() &&
        !::HttpAddRequestHeadersW(m_hRequest, headers.c_str(), static_cast<DWORD>(headers.size()),
                                  HTTP_ADDREQ_FLAG_ADD))
        return Fail(HTTP_UNREACHABLE);
    INTERNET_BUFFERSW buffers = {};
    buffers.dwStructSize = sizeof(buffers);
    buffers.dwBufferTotal = static_cast<DWORD>(llLength);
    return AfterSend(::HttpSendRequestExW(m_hRequest, &buffers, nullptr, 0, 0));
}

bool CHttpExchange::Write(const char* data, DWORD size)
{
    while (size > 0) {
        DWORD written = 0;
        if (!m_hRequest || !::InternetWriteFile(m_hRequest, data, size, &written) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

CHttpExchange::Result CHttpExchange::EndPut()
{
    if (!m_hRequest || !::HttpEndRequestW(m_hRequest, nullptr, 0, 0))
        return Fail(HTTP_UNREACHABLE);
    DWORD size = sizeof(m_dwStatus);
    if (!::HttpQueryInfoW(m_hRequest, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &m_dwStatus, &size, nullptr))
        return Fail(HTTP_UNREACHABLE);
    return m_dwStatus >= 200 && m_dwStatus < 300 ? HTTP_OK : HTTP_STATUS;
}

int CHttpExchange::Read(char* buffer, DWORD size)
{
    if (!m_hRequest)
        return -1;
    // What is there (waiting for the first byte of it), never more: WinINet would otherwise
    // wait for the whole buffer, and the progress would stand still meanwhile.
    DWORD available = 0;
    if (!::InternetQueryDataAvailable(m_hRequest, &available, 0, 0))
        return -1;
    if (available == 0)
        return 0;
    DWORD got = 0;
    if (!::InternetReadFile(m_hRequest, buffer, available < size ? available : size, &got))
        return -1;
    return static_cast<int>(got);
}

LONGLONG CHttpExchange::ContentLength() const
{
    wchar_t text[32];
    DWORD size = sizeof(text);
    if (!m_hRequest || !::HttpQueryInfoW(m_hRequest, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr))
        return -1;
    wchar_t* end = nullptr;
    const LONGLONG value = _wcstoi64(text, &end, 10);
    return end != text && *end == 0 && value >= 0 ? value : -1;
}
