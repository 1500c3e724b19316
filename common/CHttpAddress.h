#pragma once
// An address a file is fetched from or sent to (the file-transfer client, the core's uploads),
// and the rules it is held to. A file never crosses a network unencrypted, and an address that
// other people send never makes the client ask a service of the user's own computer: HTTPS to
// another computer, always; an address on this computer only while the account's own server is
// on it too (a test set-up), and then plain HTTP only to that server's own host. A redirect goes
// only to the same host, over HTTP(S) and under the same rules. Addresses come from other people's
// messages and from the server: what cannot be read exactly (another scheme, user information, a
// bad port, characters beyond printable ASCII, which a sender must percent-encode) is refused,
// never guessed at.
//
// https://www.rfc-editor.org/rfc/rfc3986
#include <string>

class CHttpAddress {
public:
    // Reads an absolute "http://" or "https://" address; false for anything else.
    bool Parse(const std::wstring& url);
    // The host is this machine: 127.0.0.0/8, ::1, or the name "localhost".
    bool IsLoopback() const;
    static bool IsLoopbackHost(const std::wstring& host);
    // The form a file's address must have for any account at all: HTTPS anywhere, plain HTTP
    // only to this machine. What a message may keep of a file; whether the signed-in account may
    // use the address is IsAllowedFor's to say.
    bool IsAllowed() const;
    // Whether an account whose own server is strOwnServer (its host as the user gave it) may
    // fetch a file from here or send one here: HTTPS to a host that is not this machine; while
    // the own server is on this machine, HTTPS to this machine as well, and plain HTTP to the own
    // server's host.
    bool IsAllowedFor(const std::wstring& strOwnServer) const;
    // The address a redirect's Location leads to from here: an absolute address, or a path of
    // this host ("/..."). False when it cannot be read, goes to another host or another scheme
    // than HTTP(S), or has not the form IsAllowed asks (the account's own rules still apply).
    bool Follow(const std::wstring& location, CHttpAddress& next) const;
    std::wstring Text() const;
    // The scheme, the host and the port (when not the scheme's own): the address without its path.
    std::wstring Origin() const;

    bool secure = false;    // https
    std::wstring host;      // as written, brackets of an IPv6 literal removed
    unsigned short port = 0;
    std::wstring path;      // the path and the query, "/" at least
};
