#pragma once
// One HTTP exchange of the file-transfer client over WinINet: a GET of a file, or a PUT of one,
// held to the rules of CHttpAddress, with the server's certificate checked as the core checks the
// XMPP server's (CTlsCertCheck: a chain to an authority of the Windows store, the dates, the
// name) before any byte of the body moves either way. WinINet checks the certificate too, but it
// is not trusted alone: under Wine it lets through what the Windows check would not (a chain it
// could not complete). Revocation is not checked, for the same reason the stream's check gives
// (a company's own authority rarely publishes where to ask).
//
// Redirects are followed by the exchange itself, never by WinINet, so that each one is held to
// the rules (a redirect to another host or to another scheme than HTTP(S) is refused), and at
// most kMaxRedirects of them. Every wait is bounded (kTimeoutMs for each connect, send and read).
//
// https://learn.microsoft.com/windows/win32/wininet/http-sessions
#include "framework/Platform.h"
#include "common/CHttpAddress.h"
#include <wininet.h>
#include <string>

class CHttpExchange {
public:
    enum Result {
        HTTP_OK,
        HTTP_BAD_ADDRESS,      // not an http(s) address, or plain HTTP to another machine
        HTTP_REDIRECT_REFUSED, // a redirect to another host or scheme, or too many of them
        HTTP_UNREACHABLE,      // no connection, or it broke, or the server stopped answering
        HTTP_CERT_UNTRUSTED,   // no authority this computer trusts stands behind the server
        HTTP_CERT_WRONG_NAME,  // its certificate is made out to another name
        HTTP_CERT_EXPIRED,     // its certificate, or one of its chain, is out of date
        HTTP_CERT_INVALID,     // anything else wrong with it
        HTTP_STATUS,           // the server answered with a status that is not success (Status())
    };
    enum { kMaxRedirects = 5, kTimeoutMs = 30000 };

    CHttpExchange();
    ~CHttpExchange();
    CHttpExchange(const CHttpExchange&) = delete;
    CHttpExchange& operator=(const CHttpExchange&) = delete;

    // Asks for the file and takes the head of the answer: HTTP_OK once a success status came
    // from a server that passed the check; the body then comes through Read.
    Result Get(const std::wstring& url);
    // Sends the head of a PUT with the extra headers ("Name: value\r\n" each) and the body's
    // length (below 4 GiB), then checks the server; the body then goes through Write, and EndPut
    // takes the answer (HTTP_OK for a success status). Only the head may have reached a server
    // that failed the check, never a byte of the file.
    Result BeginPut(const std::wstring& url, const std::wstring& headers, LONGLONG llLength);
    bool Write(const char* data, DWORD size);
    Result EndPut();

    // The next bytes of the answer's body: the count read (> 0), 0 at its end, -1 on failure. It
    // waits for what comes next, not for a full buffer.
    int Read(char* buffer, DWORD size);
    DWORD Status() const { return m_dwStatus; }
    // The body's length the server announced; -1 when it did not.
    LONGLONG ContentLength() const;

    // The certificate's verdict for an error of WinINet's own check; HTTP_UNREACHABLE for the
    // other errors.
    static Result FromWinInetError(DWORD dwError);

private:
    // Opens the request to the address (a new connection when the host changes).
    bool Open(const CHttpAddress& address, const wchar_t* verb);
    Result CheckServer();
    Result AfterSend(BOOL bSent);
    // Closes the request and its connection, and answers result.
    Result Fail(Result result);
    void Close();

    HINTERNET m_hNet = nullptr;
    HINTERNET m_hConnect = nullptr;
    HINTERNET m_hRequest = nullptr;
    CHttpAddress m_address;
    DWORD m_dwStatus = 0;
};
