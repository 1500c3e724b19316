/*
 * Parses an absolute HTTP or HTTPS address into its scheme, host, port and path, then judges that
 * address against the rules for where a file may go. Parse resets the object first, but a failed
 * Parse may leave some fields set, so only a true result makes them usable. Origin and Text
 * rebuild the address from the fields. Follow reads a redirect target through Parse again, so a
 * redirect passes the same checks as a first address.
 */
#include "common/CHttpAddress.h"
#include <cwctype>

namespace {

bool NoCaseEqual(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

bool StartsNoCase(const std::wstring& s, const wchar_t* prefix, size_t n)
{
    return s.size() >= n && NoCaseEqual(s.substr(0, n), prefix);
}

// "127.x.y.z" with four decimal parts of 0..255.
bool IsLoopbackIPv4(const std::wstring& host)
{
    // A value of -1 means the current part has no digit yet, so an empty part ("127..0.1", a
    // trailing dot) fails the check below. The loop runs to i == size to close the last part.
    int parts = 0, value = -1;
    int first = -1;
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == L'.') {
            if (value < 0 || value > 255)
                return false;
            if (parts == 0)
                first = value;
            ++parts;
            value = -1;
        } else if (host[i] >= L'0' && host[i] <= L'9') {
            // The early stop at 256 also keeps a long run of digits from overflowing: "255" builds
            // 2, 25, 255.
            value = (value < 0 ? 0 : value * 10) + (host[i] - L'0');
            if (value > 255)
                return false;
        } else {
            return false;
        }
    }
    return parts == 4 && first == 127;
}

} // namespace

bool CHttpAddress::Parse(const std::wstring& url)
{
    *this = CHttpAddress();
    // Any blank, control or non-ASCII character refuses the whole address before the scheme is
    // read.
    for (wchar_t c : url)
        if (c < 0x21 || c > 0x7E)
            return false;
    size_t rest;
    if (StartsNoCase(url, L"https://", 8)) {
        secure = true;
        rest = 8;
    } else if (StartsNoCase(url, L"http://", 7)) {
        rest = 7;
    } else {
        return false;
    }
    const size_t end = url.find_first_of(L"/?#", rest);
    const std::wstring authority = url.substr(rest, end == std::wstring::npos ? std::wstring::npos : end - rest);
    // An "@" would bring user information.
    if (authority.empty() || authority.find(L'@') != std::wstring::npos)
        return false;
    std::wstring portText;
    if (authority[0] == L'[') {
        const size_t close = authority.find(L']');
        // A close at 1 is "[]", an empty host.
        if (close == std::wstring::npos || close == 1)
            return false;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != L':')
                return false;
            portText = authority.substr(close + 2);
            if (portText.empty())
                return false;
        }
    } else {
        // "example.com:8080" gives host "example.com" and port text "8080". "a:b:c" leaves "b:c",
        // which the digit check refuses.
        const size_t colon = authority.find(L':');
        host = authority.substr(0, colon);
        if (colon != std::wstring::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty())
                return false;
        }
    }
    if (host.empty())
        return false;
    unsigned long number = secure ? 443 : 80;
    if (!portText.empty()) {
        // Five digits at most keeps number from overflowing; "65536" passes here and fails the
        // range check.
        if (portText.size() > 5)
            return false;
        number = 0;
        for (wchar_t c : portText) {
            if (c < L'0' || c > L'9')
                return false;
            number = number * 10 + static_cast<unsigned long>(c - L'0');
        }
        if (number == 0 || number > 65535)
            return false;
    }
    port = static_cast<unsigned short>(number);
    // The fragment is the reader's, never sent.
    std::wstring tail = end == std::wstring::npos ? std::wstring() : url.substr(end);
    const size_t hash = tail.find(L'#');
    if (hash != std::wstring::npos)
        tail.erase(hash);
    // "?q" becomes "/?q", and an empty tail becomes "/".
    path = tail.empty() || tail[0] != L'/' ? L"/" + tail : tail;
    return true;
}

bool CHttpAddress::IsLoopback() const
{
    return IsLoopbackHost(host);
}

bool CHttpAddress::IsLoopbackHost(const std::wstring& host)
{
    std::wstring bare = host;
    // Because the size must exceed 2, "[]" stays as it is.
    if (bare.size() > 2 && bare.front() == L'[' && bare.back() == L']')
        bare = bare.substr(1, bare.size() - 2);
    return NoCaseEqual(bare, L"localhost") || bare == L"::1" || IsLoopbackIPv4(bare);
}

bool CHttpAddress::IsAllowed() const
{
    return !host.empty() && (secure || IsLoopback());
}

bool CHttpAddress::IsAllowedFor(const std::wstring& strOwnServer) const
{
    if (host.empty())
        return false;
    const bool ownServerHere = IsLoopbackHost(strOwnServer);
    // Over HTTPS any other machine is allowed; this machine only while the own server is on it
    // too.
    if (secure)
        return !IsLoopback() || ownServerHere;
    std::wstring own = strOwnServer;
    if (own.size() > 2 && own.front() == L'[' && own.back() == L']')
        own = own.substr(1, own.size() - 2);
    return ownServerHere && NoCaseEqual(host, own);
}

bool CHttpAddress::Follow(const std::wstring& location, CHttpAddress& next) const
{
    CHttpAddress target;
    // "//host/x" is not read as a path: Parse refuses it for lacking a scheme.
    if (!location.empty() && location[0] == L'/' && (location.size() < 2 || location[1] != L'/')) {
        if (!target.Parse(Origin() + location))
            return false;
    } else if (!target.Parse(location)) {
        return false;
    }
    // Only the host must match; port and scheme may change, within IsAllowed.
    if (!NoCaseEqual(target.host, host) || !target.IsAllowed())
        return false;
    next = target;
    return true;
}

std::wstring CHttpAddress::Origin() const
{
    std::wstring text = secure ? L"https://" : L"http://";
    text += host.find(L':') != std::wstring::npos ? L"[" + host + L"]" : host;
    if (port != (secure ? 443 : 80))
        text += L":" + std::to_wstring(port);
    return text;
}

std::wstring CHttpAddress::Text() const
{
    return Origin() + path;
}
