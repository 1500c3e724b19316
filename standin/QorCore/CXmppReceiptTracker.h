#pragma once
// The user's sent messages that wait for their receivers' delivery receipts (XEP-0184) and read
// markers (XEP-0333), by the id the core put on the stanza. A receipt or a marker settles
// something only when it comes from a receiver the message went to and names an id the core sent
// that receiver: anyone else's, or one for another id, settles nothing. Each receiver's receipt
// and marker count once. A marker says the receiver has read the conversation up to the message
// it names, so it settles the earlier messages to that receiver that wait for one too.
//
// The tracker lives as long as the core's connection object (across its sessions) and keeps the
// newest kMaxTracked messages; a message every receiver has read is let go.
#include <deque>
#include <string>
#include <vector>

class CXmppReceiptTracker {
public:
    enum { kMaxTracked = 2000 };
    enum Kind { kReceived, kDisplayed };

    struct Receiver {
        std::string jid;      // bare address the message went to
        std::wstring account; // as the program named the receiver
        std::wstring name;    // display name (the account when the program gave none)
        bool received = false;
        bool displayed = false;
    };
    // One message a receipt or marker settled for one receiver.
    struct Settled {
        std::string id;
        std::wstring account, name;     // the receiver
        std::wstring subject, sendDate; // the message
        bool bNamed = false;            // the message the receipt or marker names (else an earlier one)
    };

    // A message that went out under this id to these receivers; a message tracked under the same
    // id before is replaced.
    void Track(const std::string& id, const std::wstring& subject, const std::wstring& sendDate,
               const std::vector<Receiver>& receivers);
    // What a receipt (kReceived) or marker (kDisplayed) from fromJid for id settles: the named
    // message first, then for a marker the earlier messages to that receiver, newest first.
    // Empty when it settles nothing.
    std::vector<Settled> Settle(const std::string& fromJid, const std::string& id, Kind kind);
    size_t Size() const { return m_sent.size(); }

private:
    struct Sent {
        std::string id;
        std::wstring subject, sendDate;
        std::vector<Receiver> receivers;
    };
    static Receiver* FindReceiver(Sent& sent, const std::string& jid);
    static Settled Make(const Sent& sent, const Receiver& r, bool bNamed);
    void DropRead();

    std::deque<Sent> m_sent; // oldest first
};
