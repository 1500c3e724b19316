#pragma once
// One HTTP/1.1 exchange of the file-transfer client with a file server: a GET of a file, or a
// PUT of one, over the connection CServerLink makes (straight or through the user's proxy, with
// the server's certificate checked before the request line goes), for an address the account may
// use (CFileNetwork). The request asks the server to close the connection after its answer; the
// answer's body comes by its Content-Length, in chunks, or up to the end of the connection.
//
// Redirects are followed by the exchange itself, each one held to the rules (a redirect to
// another host, to another scheme than HTTP(S), or to an address the account may not use is
// refused), and at most kMaxRedirects of them. Every wait is bounded: kTimeoutMs for each step
// of the connection, for the whole head of an answer, and for each read of its body.
//
// https://www.rfc-editor.org/rfc/rfc9112
#include "framework/Platform.h"
#include "common/CHttpAddress.h"
#include "platform/FileClient/FileClientTransfer.h"
#include "standin/FileClient/CFileNetwork.h"
#include "standin/FileClient/CServerLink.h"
#include <string>

class CHttpExchange {
public:
    enum { kMaxRedirects = 5, kTimeoutMs = 30000 };
    // Longest head of an answer, and longest line of a chunked body's framing.
    static const size_t kMaxHead = 64 * 1024;

    CHttpExchange() = default;
    CHttpExchange(const CHttpExchange&) = delete;
    CHttpExchange& operator=(const CHttpExchange&) = delete;

    // Asks for the file and takes the head of the answer: FCR_OK once a success status came from
    // a server that passed the check (FCR_HTTP_STATUS for another status); the body then comes
    // through Read.
    FileClientResult Get(const std::wstring& url, const CFileNetwork& network);
    // Sends the head of a PUT with the extra headers ("Name: value\r\n" each, printable ASCII)
    // and the body's length; the body then goes through Write, and EndPut takes the answer
    // (FCR_OK for a success status). Nothing goes to a server that failed the check.
    FileClientResult BeginPut(const std::wstring& url, const std::wstring& headers, LONGLONG llLength,
                              const CFileNetwork& network);
    bool Write(const char* data, DWORD size);
    FileClientResult EndPut();

    // The next bytes of the answer's body: the count read (> 0), 0 at its end, -1 on failure. It
    // waits for what comes next, not for a full buffer.
    int Read(char* buffer, DWORD size);
    DWORD Status() const { return m_dwStatus; }
    // The body's length the server announced; -1 when it did not.
    LONGLONG ContentLength() const { return m_llLength; }

    // Whether the extra headers of a PUT are lines "Name: value\r\n" of printable ASCII alone.
    static bool AreSendableHeaders(const std::wstring& headers);

private:
    FileClientResult Open(const CHttpAddress& address, const CFileNetwork& network);
    bool SendHead(const char* verb, const std::string& extra);
    // Reads the head of the answer (past any interim 1xx head) and reads from it the status,
    // the body's framing and the redirect's Location.
    FileClientResult ReadHead();
    // Makes m_in hold at least one byte more than nHave; false when the server stopped sending.
    bool More(size_t nHave, DWORD nWaitMs);
    // Takes one line of the chunked framing (without its CRLF) from m_in.
    bool TakeLine(std::string& line);

    CServerLink m_link;
    CHttpAddress m_address;
    std::string m_in; // received and not yet used
    DWORD m_dwStatus = 0;
    LONGLONG m_llLength = -1;  // Content-Length, -1 when none
    LONGLONG m_llLeft = -1;    // bytes of the body (or of the chunk) still to come; -1: up to the end
    bool m_bChunked = false;
    bool m_bEnded = false;     // the whole body was read
    bool m_bClosedAtEnd = false; // the end of the connection ends the body
    std::string m_strLocation;
};
