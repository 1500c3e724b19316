/*
 * Runs one HTTP/1.1 request and reads its answer over a CServerLink. Get and BeginPut check the
 * URL, call Open (which resets all answer state and connects), and send a head through SendHead.
 * ReadHead turns the answer's head into the status, the Location and the body's framing. Read then
 * serves the body from m_in, which holds bytes received but not yet used, so bytes that arrived
 * with the head are kept. A PUT runs BeginPut, then Write for the body, then EndPut.
 */
#include "standin/FileClient/CHttpExchange.h"
#include "standin/QorCore/Utf8Text.h"
#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool IsRedirect(DWORD status)
{
    // Only these statuses are followed. Any other 3xx, such as 300 or 304, ends Get as a status
    // outside 2xx.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    // For "  chunked " the first non-blank is at 2 and the last at 8, so 8-2+1 = 7 characters from
    // 2 are kept. A text of blanks alone gives an empty string.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A length of decimal digits (at most 18 of them, so that it fits); -1 for anything else.
LONGLONG DecimalLength(const std::string& text)
{
    // Eighteen digits stay below 10^18, well inside LONGLONG, so std::stoll cannot overflow. A
    // sign, a blank or a nineteenth digit gives -1.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoll(text);
}

} // namespace

bool CHttpExchange::AreSendableHeaders(const std::wstring& headers)
{
    size_t start = 0;
    while (start < headers.size()) {
        const size_t end = headers.find(L"\r\n", start);
        // Every line must end in CRLF, so a last line without one is refused, as is an empty line
        // that would end the head early. An empty text passes.
        if (end == std::wstring::npos || end == start)
            return false;
        const std::wstring line = headers.substr(start, end - start);
        const size_t colon = line.find(L':');
        if (colon == 0 || colon == std::wstring::npos)
            return false;
        for (size_t i = 0; i < line.size(); ++i) {
            const wchar_t c = line[i];
            const bool printable = (c >= 0x20 && c <= 0x7E) || c == L'\t';
            // The name is one token: no blank before its colon.
            if (!printable || (i < colon && (c == L' ' || c == L'\t')))
                return false;
        }
        start = end + 2;
    }
    return true;
}

FileClientResult CHttpExchange::Open(const CHttpAddress& address, const CFileNetwork& network)
{
    // All answer fields are reset first, so a redirect hop starts with no status, length or
    // Location from the previous answer. Even a refused address leaves the old link closed.
    m_link.Close();
    m_address = address;
    m_in.clear();
    m_dwStatus = 0;
    m_llLength = m_llLeft = -1;
    m_bChunked = m_bEnded = m_bClosedAtEnd = false;
    m_strLocation.clear();
    if (!network.Allows(address))
        return FCR_BAD_ADDRESS;
    return m_link.Connect(address, network, kTimeoutMs);
}

bool CHttpExchange::SendHead(const char* verb, const std::string& extra)
{
    std::string host = Utf8Text(m_address.host);
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    // The port is written only when it differs from the scheme's default: https on 443 gives the
    // bare host, while https on 8443 adds ":8443".
    if (m_address.port != (m_address.secure ? 443 : 80))
        host += ":" + std::to_string(m_address.port);
    const std::string head = std::string(verb) + " " + Utf8Text(m_address.path) + " HTTP/1.1\r\nHost: " + host +
                             "\r\nUser-Agent: Korvel\r\nAccept: */*\r\n" + extra + "Connection: close\r\n\r\n";
    return m_link.Send(head.data(), head.size());
}

bool CHttpExchange::More(size_t nHave, DWORD nWaitMs)
{
    // The loop ends only once m_in grows past nHave. A timeout (0) counts as a stop, like the end
    // of the connection. A receive that reports bytes but adds none (part of a TLS record) simply
    // waits again.
    while (m_in.size() <= nHave) {
        if (m_link.Receive(nWaitMs, m_in) <= 0)
            return false;
    }
    return true;
}

FileClientResult CHttpExchange::ReadHead()
{
    // The whole head within the wait, however the server spreads it over the time.
    const ULONGLONG deadline = ::GetTickCount64() + kTimeoutMs;
    std::string head;
    for (;;) {
        size_t end;
        while ((end = m_in.find("\r\n\r\n")) == std::string::npos) {
            const ULONGLONG now = ::GetTickCount64();
            if (m_in.size() > kMaxHead || now >= deadline ||
                m_link.Receive(static_cast<DWORD>(deadline - now), m_in) <= 0)
                return FCR_UNREACHABLE;
        }
        // The head keeps the CRLF of its last header line, so the header loop below finds an end
        // for every line. Any body bytes that came after the blank line stay in m_in.
        head = m_in.substr(0, end + 2);
        m_in.erase(0, end + 4);
        // "HTTP/1.x NNN reason"
        if (head.size() < 12 || head.compare(0, 5, "HTTP/") != 0 || head[8] != ' ' ||
            !std::isdigit(static_cast<unsigned char>(head[9])) || !std::isdigit(static_cast<unsigned char>(head[10])) ||
            !std::isdigit(static_cast<unsigned char>(head[11])))
            return FCR_UNREACHABLE;
        m_dwStatus = static_cast<DWORD>((head[9] - '0') * 100 + (head[10] - '0') * 10 + (head[11] - '0'));
        // An interim answer (100 Continue) is followed by the real one.
        if (m_dwStatus == 101)
            return FCR_UNREACHABLE;
        // Any other status below 200 is interim: its head is dropped and the loop reads the next
        // head from m_in.
        if (m_dwStatus >= 200)
            break;
    }
    bool chunked = false;
    for (size_t start = head.find("\r\n") + 2; start < head.size();) {
        const size_t end = head.find("\r\n", start);
        const std::string line = head.substr(start, end - start);
        start = end + 2;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string name = Lower(Trim(line.substr(0, colon)));
        const std::string value = Trim(line.substr(colon + 1));
        if (name == "content-length") {
            const LONGLONG length = DecimalLength(value);
            // Two lengths that differ leave the body's end unknown: no answer to believe.
            if (length < 0 || (m_llLength >= 0 && m_llLength != length))
                return FCR_UNREACHABLE;
            m_llLength = length;
        } else if (name == "transfer-encoding") {
            chunked = Lower(value).find("chunked") != std::string::npos;
        } else if (name == "location") {
            m_strLocation = value;
        }
    }
    // 204 and 304 never carry a body, whatever length they announce, so Read answers 0 at once.
    if (m_dwStatus == 204 || m_dwStatus == 304) {
        m_bEnded = true;
    } else if (chunked) {
        // The chunks' own framing ends the body; a length beside it is not the body's.
        m_bChunked = true;
        m_llLength = -1;
        m_llLeft = 0;
    } else if (m_llLength >= 0) {
        m_llLeft = m_llLength;
        m_bEnded = m_llLength == 0;
    } else {
        // With neither a length nor chunks, m_llLeft stays -1 and the body runs until the server
        // closes.
        m_bClosedAtEnd = true;
    }
    return FCR_OK;
}

FileClientResult CHttpExchange::Get(const std::wstring& url, const CFileNetwork& network)
{
    CHttpAddress address;
    if (!address.Parse(url) || !address.IsAllowed())
        return FCR_BAD_ADDRESS;
    for (int hop = 0;; ++hop) {
        FileClientResult result = Open(address, network);
        if (result == FCR_OK && !SendHead("GET", std::string()))
            result = FCR_UNREACHABLE;
        if (result == FCR_OK)
            result = ReadHead();
        if (result != FCR_OK) {
            m_link.Close();
            return result;
        }
        if (!IsRedirect(m_dwStatus))
            break;
        CHttpAddress next;
        const std::wstring location(m_strLocation.begin(), m_strLocation.end());
        // hop 0 is the first request, so the answer at hop 5 (the sixth redirect in a row) is
        // refused and at most five are followed.
        if (hop >= kMaxRedirects || !address.Follow(location, next) || !network.Allows(next)) {
            m_link.Close();
            return FCR_REDIRECT_REFUSED;
        }
        address = next;
    }
    // Only a non-redirect answer gets here. Its link stays open so Read can take the body,
    // whatever the status.
    return m_dwStatus >= 200 && m_dwStatus < 300 ? FCR_OK : FCR_HTTP_STATUS;
}

FileClientResult CHttpExchange::BeginPut(const std::wstring& url, const std::wstring& headers, LONGLONG llLength,
                                         const CFileNetwork& network)
{
    CHttpAddress address;
    if (!address.Parse(url) || !address.IsAllowed() || !AreSendableHeaders(headers))
        return FCR_BAD_ADDRESS;
    if (llLength < 0)
        return FCR_LOCAL_FILE;
    FileClientResult result = Open(address, network);
    if (result != FCR_OK) {
        m_link.Close();
        return result;
    }
    // The wide headers are narrowed one character at a time. That keeps them intact, because
    // AreSendableHeaders let through only printable ASCII and tabs.
    const std::string extra = "Content-Length: " + std::to_string(llLength) + "\r\n" +
                              std::string(headers.begin(), headers.end());
    if (!SendHead("PUT", extra)) {
        m_link.Close();
        return FCR_UNREACHABLE;
    }
    return FCR_OK;
}

bool CHttpExchange::Write(const char* data, DWORD size)
{
    return m_link.Send(data, size);
}

FileClientResult CHttpExchange::EndPut()
{
    const FileClientResult result = ReadHead();
    m_link.Close();
    if (result != FCR_OK)
        return result;
    return m_dwStatus >= 200 && m_dwStatus < 300 ? FCR_OK : FCR_HTTP_STATUS;
}

bool CHttpExchange::TakeLine(std::string& line)
{
    for (;;) {
        const size_t end = m_in.find("\r\n");
        if (end != std::string::npos) {
            line = m_in.substr(0, end);
            m_in.erase(0, end + 2);
            return true;
        }
        if (m_in.size() > kMaxHead || !More(m_in.size(), kTimeoutMs))
            return false;
    }
}

int CHttpExchange::Read(char* buffer, DWORD size)
{
    if (m_bEnded)
        return 0;
    if (size == 0 || m_dwStatus == 0)
        return -1;
    if (m_bChunked && m_llLeft == 0) {
        // The next chunk's size (hexadecimal, perhaps with extensions after ";"); 0 ends the body,
        // after its trailer.
        std::string line;
        if (!TakeLine(line))
            return -1;
        // For "1a;name=v" the size part is "1a", so 26 bytes follow. Capping at 15 hex digits
        // keeps the value within 60 bits.
        line = Trim(line.substr(0, line.find(';')));
        if (line.empty() || line.size() > 15 || line.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return -1;
        m_llLeft = std::stoll(line, nullptr, 16);
        if (m_llLeft == 0) {
            do {
                if (!TakeLine(line))
                    return -1;
            } while (!line.empty());
            m_bEnded = true;
            return 0;
        }
    }
    if (!m_bChunked && m_llLeft == 0) {
        m_bEnded = true;
        return 0;
    }
    // A receive may report bytes yet add none, so the loop runs until m_in holds something. A
    // timeout (0) fails even a body that ends with the connection.
    while (m_in.empty()) {
        const int got = m_link.Receive(kTimeoutMs, m_in);
        // Only a body without a length of its own ends with the connection.
        if (got < 0 && m_bClosedAtEnd) {
            m_bEnded = true;
            return 0;
        }
        if (got <= 0)
            return -1;
    }
    // The copy is capped by the buffer, the bytes at hand and what is left of the chunk or
    // announced body. With 10 left and 100 in m_in, 10 are copied and the rest stays for what
    // follows.
    size_t n = std::min(static_cast<size_t>(size), m_in.size());
    if (m_llLeft >= 0)
        n = static_cast<size_t>(std::min(static_cast<LONGLONG>(n), m_llLeft));
    memcpy(buffer, m_in.data(), n);
    m_in.erase(0, n);
    if (m_llLeft >= 0)
        m_llLeft -= static_cast<LONGLONG>(n);
    // A chunk's data ends with a line break of its own.
    if (m_bChunked && m_llLeft == 0) {
        std::string line;
        // The CRLF after a chunk's data is taken now, so the next call starts at a size line.
        // Anything but an empty line there is a failure.
        if (!TakeLine(line) || !line.empty())
            return -1;
    }
    return static_cast<int>(n);
}
