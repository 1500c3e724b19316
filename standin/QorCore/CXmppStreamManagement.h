#pragma once
// Stream management (XEP-0198) of the account's stream: how many stanzas each side has handled
// of the other's, so that nothing in flight is lost when the connection drops.
//
// Once the server has enabled it, the client counts every stanza it hands on (and answers the
// server's <r/> with that count in <a h=.../>), and keeps each stanza it sends until the server's
// <a/> acknowledges it. After a lost connection the next connection asks to resume the session
// (<resume previd= h=/>): the server then sends again what the client had not handled, and the
// client what the server had not; a session the server no longer has is bound afresh, and the
// user's messages it never acknowledged go out again there (their receivers' store skips a true
// repeat). Counts are modulo 2^32, as the protocol has them.
//
// One object serves the connections of one sign-in, one after the other (the repair of a lost
// connection resumes through it); a new sign-in starts with a new one. Its calls come from the
// session's thread and, for what is sent, from the program's threads: each is under its lock.
//
// https://xmpp.org/extensions/xep-0198.html
#include "framework/Platform.h"
#include "standin/QorCore/CXmlElement.h"
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class CXmppStreamManagement {
public:
    static constexpr const char* kNs = "urn:xmpp:sm:3";
    // What is kept at most of the client's stanzas the server has not acknowledged; past it the
    // oldest are given up (a server that never acknowledges would have them grow without end).
    enum { kMaxUnacked = 1000, kMaxUnackedBytes = 4 << 20 };

    // Whether the stream's features offer it.
    static bool IsOffered(const CXmlElement& features);
    // What the client sends: the request to enable it (with resumption), the request for an
    // acknowledgement, the answer to the server's (the number handled), the request to resume.
    static std::string EnableRequest();
    static std::string AckRequest();
    std::string AckAnswer() const;
    std::string ResumeRequest() const;

    // The server's answer to the request to enable: <enabled/> starts the count of both sides
    // from zero; anything else (<failed/>) leaves stream management off for this session.
    void OnEnabled(const CXmlElement& answer);
    bool IsEnabled() const;

    // A stanza of the client's is about to go out (xml as it is written): while enabled it is
    // counted and kept until acknowledged; true then (an acknowledgement may be asked for).
    bool OnSending(const std::string& xml);
    // A stanza of the server's was handed on (or, past a limit, thrown away: handled all the same).
    void OnHandled();
    // The server's <a/>: what it acknowledges is kept no more. False when h is no number or
    // acknowledges more than was sent; everything sent counts as acknowledged then.
    bool OnAck(const CXmlElement& a);

    // The connection dropped at this tick count (ms): the next one may resume.
    void OnConnectionLost(ULONGLONG now);
    // Whether the next connection asks to resume: the server enabled resumption, the connection
    // was lost, and not longer ago than the server said it keeps a session (its "max"). A
    // resumed connection lost before it handled anything is not resumed again (what the server
    // sends again may be what ends it, each time): the next one is bound afresh.
    bool CanResume(ULONGLONG now) const;
    // The server's <resumed/>: its h acknowledges what it had; the rest of what was kept goes out
    // again, in order (returned, and kept until acknowledged). Empty when h is no number.
    std::vector<std::string> OnResumed(const CXmlElement& resumed);
    // The session is not resumed (the server's <failed/>, or none was asked for): counting stops,
    // and the messages the server never acknowledged (less those a <failed h=.../> does) are
    // handed back in order, to go out in the session bound afresh. Nothing of it is kept.
    std::vector<std::string> TakeUnackedMessages(const CXmlElement* failed);

    // The handled count of a stanza's "h" attribute; false when it is not a number below 2^32.
    static bool ParseCount(const std::string& text, uint32_t& n);

private:
    // Forgets the kept stanzas the server's h acknowledges; false when h is past what was sent.
    bool AckLocked(uint32_t h);
    void ResetLocked();

    mutable std::mutex m_lock;
    bool m_bEnabled = false;
    std::string m_strResumeId;   // the session's id for resumption; empty when it cannot be resumed
    unsigned m_nMaxSeconds = 0;  // how long the server keeps the session (0: it did not say)
    uint32_t m_nHandled = 0;     // the server's stanzas handed on
    uint32_t m_nAcked = 0;       // the client's stanzas the server acknowledged (or given up)
    std::deque<std::string> m_unacked; // the client's stanzas after m_nAcked, in order
    size_t m_nUnackedBytes = 0;
    ULONGLONG m_lostAt = 0;      // when the connection dropped
    bool m_bLost = false;
    bool m_bResumed = false;     // the connection standing now resumed the session
    uint32_t m_nHandledAtResume = 0;
    bool m_bResumeFutile = false; // a resumed connection was lost before it handled anything
};
