#pragma once
// What a server says when it ends the stream with an error (<stream:error/>): the condition, one
// element of the streams' error namespace ("conflict", "policy-violation", ...), and the text it
// may add for a person to read. The text is the server's own words; the core hands it on as one
// line of bounded length.
//
// https://www.rfc-editor.org/rfc/rfc6120#section-4.9
#include "standin/QorCore/CXmlElement.h"
#include <string>

class CXmppStreamError {
public:
    // The namespace of the conditions and of the text.
    static constexpr const char* kNs = "urn:ietf:params:xml:ns:xmpp-streams";
    // The longest text handed on, in bytes of UTF-8 (cut at a whole character).
    enum { kMaxTextBytes = 300 };

    // The condition of the error; empty when it names none.
    static std::string Condition(const CXmlElement& error);
    // The server's text: the one in English or without a language when there are several, else
    // the first; control characters as blanks, blanks at either end dropped, at most
    // kMaxTextBytes. Empty when the server gave none.
    static std::string Text(const CXmlElement& error);
    // Whether the condition means that the server ended the session on purpose, by its rules or
    // its administrator (policy-violation, not-authorized: an account disabled or removed), so
    // that signing in again at once, unasked, would go against it.
    static bool IsSignOut(const std::string& strCondition);
};
