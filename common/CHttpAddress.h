#pragma once
// An address a file is fetched from or sent to (the file-transfer client, the core's uploads),
// and the rules it is held to: HTTPS to any host, plain HTTP only to this machine (a loopback
// address, or "localhost"), since a file must not cross a network unencrypted; and a redirect
// only to the same host, over HTTP(S) and under the same rule. Addresses come from other people's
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
    // HTTPS anywhere; plain HTTP only to this machine.
    bool IsAllowed() const;
    // The address a redirect's Location leads to from here: an absolute address, or a path of
    // this host ("/..."). False when it cannot be read, goes to another host or another scheme
    // than HTTP(S), or is not allowed.
    bool Follow(const std::wstring& location, CHttpAddress& next) const;
    std::wstring Text() const;
    // The scheme, the host and the port (when not the scheme's own): the address without its path.
    std::wstring Origin() const;

    bool secure = false;    // https
    std::wstring host;      // as written, brackets of an IPv6 literal removed
    unsigned short port = 0;
    std::wstring path;      // the path and the query, "/" at least
};
