#pragma once
// The core's events that the server and the contacts' clients send as standard XMPP, made here
// into the program's notices, and what the user's client owes its contacts in return:
//   - the roster (RFC 6121 2): the view library's contacts ("C_ROSTER", core sink);
//   - a roster contact coming online (RFC 6121 4): the online tip ("C_ONLINEINFORM");
//   - an attention request (XEP-0224) of a roster contact: the nudge tip ("C_SHAKE");
//   - a delivery receipt (XEP-0184) of a receiver of the user's message: the sent confirmation
//     ("C_SENDMSGOK"), and a read marker (XEP-0333 <displayed/>): the read receipt
//     ("C_OPENMSGTIP", on the core sink too, where the view library writes the open date);
//   - the receipt an arriving message asks for, and the read marker of a message the user opened.
// None of these is a command a contact gives: the notice is the core's own, made from what the
// standard element says and checked against what the core knows (the roster, the messages it
// sent); what fails the check is ignored and logged.
//
// Receipts and markers reveal that the user is there, so they go only to contacts the server
// shares the user's presence with, and never while the user is invisible.
//
// The object lives as long as the core's connection; each session starts it afresh but for the
// messages sent, whose receipts may come in a later session. Its calls may come from the
// session's thread and the program's thread alike.
#include "platform/QorCore/IQorMsg.h"
#include "standin/QorCore/CXmlElement.h"
#include "standin/QorCore/CXmppPresenceWatch.h"
#include "standin/QorCore/CXmppReceiptTracker.h"
#include "standin/QorCore/CXmppRoster.h"
#include "standin/QorCore/CXmppStanzaMap.h"
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class CXmppContactEvents : public CXmppStanzaMap::IContactNames {
public:
    static constexpr const char* kReceiptsNs = "urn:xmpp:receipts";
    static constexpr const char* kMarkersNs = "urn:xmpp:chat-markers:0";
    static constexpr const char* kAttentionNs = "urn:xmpp:attention:0";
    // The longest message id the core answers with a receipt or marker, and the most read
    // markers of contacts kept while no message they settle is known.
    enum { kMaxId = 256, kMaxUnsettled = 256 };

    // A new session of the account user@domain: no roster and nobody online yet.
    void OnSessionStart(const std::string& user, const std::string& domain);
    // The request the session sends once signed in; its answer ends the presences the server
    // tells at the sign-in.
    std::string BurstEndRequest();
    void SetInvisible(bool bInvisible);

    // One inbound stanza: raises what it carries through target (commands as notices), and adds
    // the stanzas to send back to replies. True when the stanza was the contacts' business alone
    // (an iq or presence they took); a message is left to the stanza map in any case.
    bool OnStanza(const CXmlElement& stanza, CXmppStanzaMap::ITarget& target);
    // The delivery receipt an inbound message that reached the program asks for; empty when none
    // is owed.
    std::string ReceiptFor(const CXmlElement& message);
    // The user's message went out under id: the receipts and markers of its receivers count.
    void OnSent(IQorMsg* pMsg, const std::string& id);
    // A message the user sent before (in an earlier run of the program: its id, subject, send
    // time and the receivers who have not read it yet): their read markers count, and one that
    // came before this (the server keeps a marker for a user who is offline, and hands it over
    // right after the sign-in, before the program has told what it waits for) settles it now.
    void OnSentBefore(IQorMsg* pMsg, CXmppStanzaMap::ITarget& target);

    // The key (IQorMsg::MsgKey) of an inbound message that asks to be marked when read: the
    // sender's bare address and the message's id, which the program hands back when the user
    // opens the message. Empty when the message asks for no marker.
    static std::string MarkerKey(const CXmlElement& message);
    // The read marker of the message of that key; empty when none is owed (see above).
    std::string MarkerFor(const std::string& strKey);
    // The name the user's roster gives a bare address; empty when it holds none for it.
    std::wstring RosterName(const std::string& strBareJid) const override;

private:
    void OnRoster(const CXmlElement& query, bool bWhole, CXmppStanzaMap::ITarget& target);
    void OnPresence(const CXmlElement& presence, CXmppStanzaMap::ITarget& target);
    void OnMessage(const CXmlElement& message, CXmppStanzaMap::ITarget& target);
    // Raises what a receipt or marker settles (when: the local time it was given); false when it
    // settles nothing.
    bool OnReceiptOrMarker(const std::string& from, const std::string& id, CXmppReceiptTracker::Kind kind,
                           const std::wstring& when, CXmppStanzaMap::ITarget& target);
    std::vector<CXmppReceiptTracker::Receiver> ReceiversOf(IQorMsg* pMsg) const;
    bool MayTell(const std::string& jid) const;
    std::wstring Account(const std::string& jid) const;
    std::wstring NameOf(const std::string& jid) const;
    std::string NextId(const char* prefix);

    mutable std::mutex m_lock;
    CXmppRoster m_roster;
    CXmppPresenceWatch m_presence;
    CXmppReceiptTracker m_receipts;
    // Read markers of contacts that settled nothing yet, oldest first.
    struct Unsettled {
        std::string from, id;
        std::wstring when;
    };
    std::deque<Unsettled> m_unsettled;
    std::string m_strUser, m_strDomain;
    std::string m_strBurstId;
    bool m_bInvisible = false;
    unsigned m_nId = 0;
};
