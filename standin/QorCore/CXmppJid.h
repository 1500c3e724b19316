#pragma once
// Addresses of XMPP (RFC 7622) as the core compares them: "local@domain/resource", where the bare
// address is the part before the first "/". The local part and the domain of the accounts the
// core meets are case-insensitive, so an address is compared by its ASCII-lower-cased form.
#include <string>

class CXmppJid {
public:
    static std::string Bare(const std::string& jid);
    // The part after the first "/"; empty for a bare address.
    static std::string Resource(const std::string& jid);
    // The form two addresses are compared in: the bare address, ASCII letters lower-cased.
    static std::string Key(const std::string& jid);
    static bool SameBare(const std::string& a, const std::string& b) { return Key(a) == Key(b); }

private:
    CXmppJid() = delete;
};
