#pragma once
// Stream management (XEP-0198) of the signed-in account: how many stanzas each side has handled
// of the other's, and what the client has sent that the server has not yet acknowledged, so that
// nothing in flight is lost or sent twice when a connection drops, however long the network is
// gone.
//
// Once the server has enabled it, the client counts every stanza it hands on (and answers the
// server's <r/> with that count in <a h=.../>), and keeps each stanza it sends until the server's
// <a/> acknowledges it. The user's messages are kept whether or not the server manages the
// stream: without stream management one counts as delivered once it has been written to the
// connection (all there is to know), and one that was not is owed to the next connection.
//
// After a lost connection the next one asks to resume the session (<resume previd= h=/>) while
// the server said it keeps it: the server then sends again what the client had not handled, and
// the client what the server had not. A session the server no longer has is bound afresh, and the
// user's messages it never acknowledged stay owed, through every step of the new sign-in, until
// they go out again there, once and in order (their receivers' store skips a true repeat).
//
// One object belongs to the account for as long as the user is signed in with it: every
// connection of that sign-in (the quiet repair, the reconnect countdown's sign-ins) goes on from
// it. Only the user's sign-out, another account or the server ending the session discards it
// (TakeUndelivered): the user's messages it still holds then never reached the server, as far as
// the client can tell. Counts are modulo 2^32, as the protocol has them.
//
// Its calls come from the session's threads and, for what is sent, from the program's threads:
// each is under its lock, and none waits for the network.
//
// https://xmpp.org/extensions/xep-0198.html
#include "framework/Platform.h"
#include "standin/QorCore/CXmlElement.h"
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CXmppStreamManagement {
public:
    static constexpr const char* kNs = "urn:xmpp:sm:3";
    // What is kept at most of the user's messages not yet acknowledged: each message counts once,
    // however many copies (one per receiver) it went as, and the bytes of all copies together; a
    // message past either is not taken at all. Of the other stanzas (presence, answers, receipts)
    // the oldest are given up past kMaxOther: they would only go again after a resumption.
    enum { kMaxMessages = 1000, kMaxBytes = 16 << 20, kMaxOther = 1000 };

    // A stanza on its way to the writer of the connection: its text as it goes on the wire, and
    // the tag the writer reports once it is written (0 for none).
    struct Outgoing {
        std::string xml;
        uint64_t tag = 0;
    };

    // Whether the stream's features offer it.
    static bool IsOffered(const CXmlElement& features);
    // Whether an element is the server's answer to <enable/> (<enabled/> or <failed/>) or to
    // <resume/> (<resumed/> or <failed/>): any other that comes first is a stanza that waits.
    static bool IsEnableAnswer(const CXmlElement& element);
    static bool IsResumeAnswer(const CXmlElement& element);
    // What the client sends: the request to enable it (with resumption), the request for an
    // acknowledgement, the answer to the server's (the number handled), the request to resume.
    static std::string EnableRequest();
    static std::string AckRequest();
    std::string AckAnswer() const;
    std::string ResumeRequest() const;

    // The server's answer to the request to enable: <enabled/> starts the count of both sides
    // from zero; anything else (<failed/>) leaves stream management off for this connection.
    void OnEnabled(const CXmlElement& answer);
    bool IsEnabled() const;

    // The user's message, one stanza per receiver (all under its id), is taken to go out: kept
    // until the server acknowledges it (or, without stream management, until it is written), and
    // counted while enabled. False (nothing taken) when it would pass the bound. The copies come
    // back in out, in order, each followed by a request for an acknowledgement while enabled.
    bool TakeMessage(const std::vector<std::string>& copies, const std::string& strId, std::vector<Outgoing>& out);
    // Any other stanza of the client's (xml as it is written): counted and kept while enabled;
    // a message stanza (a receipt, a read marker) is kept as the user's messages are.
    Outgoing TakeStanza(const std::string& xml);
    // The writer wrote what carried this tag: without stream management a message counts as
    // delivered then.
    void OnWritten(uint64_t tag);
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
    // The server's <resumed/>: its h acknowledges what it had. False when h is no number (the
    // server's count cannot be trusted, nor the session).
    bool OnResumed(const CXmlElement& resumed);
    // The session is not resumed (the server's <failed/>, or none was asked for): the count of
    // this connection starts anew, and of what was kept only the user's messages the server never
    // acknowledged (less those a <failed h=.../> does) stay, owed to the session bound afresh.
    void StartAfresh(const CXmlElement* failed);
    // What the connection standing now owes the server, in order, to go out once it is signed in:
    // after a resumption everything kept (as it was counted), then the messages owed (counted
    // now, while enabled). Each stays kept until acknowledged or written.
    std::vector<Outgoing> TakeOwed();

    // The server closed the stream in answer to the client's closing tag, which followed
    // everything written: all of it reached the server.
    void OnClosedByServer();
    // Discards the account's stream management: the ids of the user's messages it still held (in
    // the order sent, each once), which never reached the server as far as the client knows.
    // Nothing is kept afterwards; a later sign-in starts from nothing.
    std::vector<std::string> TakeUndelivered();
    // The ids of the user's messages held now (for the log and the tests).
    std::vector<std::string> HeldMessages() const;

    // The handled count of a stanza's "h" attribute; false when it is not a number below 2^32.
    static bool ParseCount(const std::string& text, uint32_t& n);

private:
    struct Entry {
        std::string xml;
        std::string id;       // the user's message it is a copy of; empty for any other stanza
        bool message = false; // a message stanza (the user's, a receipt, a read marker): owed to
                              // the next session when the server never had it
        uint64_t tag = 0;
        bool counted = false; // counted in the session the server has now (seq valid)
        bool written = false; // written on the connection standing now
        uint32_t seq = 0;     // its number in the count of the client's stanzas
    };

    // Forgets the counted stanzas the server's h acknowledges; false when h is past what was sent.
    bool AckLocked(uint32_t h);
    Outgoing PutLocked(const std::string& xml, const std::string& id);
    std::deque<Entry>::iterator EraseLocked(std::deque<Entry>::iterator it);
    void ResetCountsLocked();
    // Forgets the session the server had (its id, counts and loss), not what is kept.
    void ResetSessionLocked();

    mutable std::mutex m_lock;
    bool m_bEnabled = false;
    std::string m_strResumeId;   // the session's id for resumption; empty when it cannot be resumed
    unsigned m_nMaxSeconds = 0;  // how long the server keeps the session (0: it did not say)
    uint32_t m_nHandled = 0;     // the server's stanzas handed on
    uint32_t m_nSent = 0;        // the client's stanzas counted
    uint32_t m_nAcked = 0;       // the client's stanzas the server acknowledged
    std::deque<Entry> m_kept;    // in the order sent: counted ones in the order of their count
    size_t m_nMessageBytes = 0;  // of the message copies kept
    std::map<std::string, size_t> m_copies; // the copies kept of each message, by its id
    uint64_t m_nNextTag = 1;
    ULONGLONG m_lostAt = 0;      // when the connection dropped
    bool m_bLost = false;
    bool m_bResumed = false;     // the connection standing now resumed the session
    uint32_t m_nHandledAtResume = 0;
    bool m_bResumeFutile = false; // a resumed connection was lost before it handled anything
};
