#pragma once
// How the core's messages, commands and status travel as XMPP stanzas, both ways.
//
// A message is a <message/> whose <body/> is the message's subject (the text a person typed);
// every field of the core's message that XMPP has no place for (type, flags, the talk, keys,
// the rich content, receivers, items, properties) rides in one element of our own,
// <msg xmlns='urn:korvel:core:0'/>; a person's message also asks for its delivery receipt and
// read marker (CXmppContactEvents). Its files travel as their addresses on the server's upload
// service (XEP-0066 <x xmlns='jabber:x:oob'/>, one per file, which any client reads; a message
// of files alone has their addresses as its body), with each file's name and size in our element;
// a local path never goes out. An arriving message's addresses become its files
// (QorSharedFiles.h), whichever client sent them. A command (an application command, a notification) is a
// <message/> holding <command xmlns='urn:korvel:core:0' name='...'/> with its integer and text
// arguments and named fields; only the server gives commands. The status is presence, its exact
// number in <status/> of the same namespace (invisible is the unavailable presence). Accounts
// are the local part of a JID on the account's own domain, and the bare JID elsewhere.
#include "platform/QorCore/IQorCmd.h"
#include "platform/QorCore/IQorMsg.h"
#include "standin/QorCore/CXmlElement.h"
#include <string>
#include <vector>

class CXmppStanzaMap {
public:
    static constexpr const char* kNs = "urn:korvel:core:0";

    // Where an inbound event goes: which sink (0 core, 1 application) and which slot.
    class ITarget {
    public:
        virtual void OnMessage(int nSink, IQorMsg* pMsg) = 0;
        virtual void OnCommand(int nSink, bool bNotice, IQorCmd* pCmd) = 0;

    protected:
        ~ITarget() = default;
    };

    // The names the user gave the people who write (the user's roster, CXmppContactEvents).
    class IContactNames {
    public:
        // The name the roster gives a bare address; empty when it holds none for it.
        virtual std::wstring RosterName(const std::string& strBareJid) const = 0;

    protected:
        ~IContactNames() = default;
    };

    // Turns one inbound stanza into the core's events; false when it carries none (presence,
    // errors, chat states and the like). A command is taken only from the server itself; from
    // anyone else it is dropped and logged.
    //
    // Nobody names himself or dates his own message: a message's sender name is the name the
    // user's roster gives its address (names), else the address itself (the account), and its
    // send time is the server's stamp (ServerStamp), else the moment it came. What a message
    // tells of its own sender (our element's "sender-name" and "time", a delay of its own) counts
    // only when the server itself sent it (its bulletins, what it relays as itself). A delay
    // stamp counts only on what the server kept for the account and hands over as a connection
    // begins (bServerDelivery): a contact may write a delay naming the server into a live
    // message, which the server passes on as it is.
    static bool MapInbound(const CXmlElement& stanza, const std::string& strOwnDomain, const IContactNames& names,
                           ITarget& target, bool bServerDelivery = true);
    // A ping of the server (XEP-0199) under this id: its answer comes after everything the server
    // sent before it.
    static std::string PingRequest(const std::string& strId, const std::string& strDomain);
    // Whether the server itself sent the stanza: it has no sender, or the bare domain of the
    // account (compared without case, as domains are).
    static bool IsFromServer(const CXmlElement& stanza, const std::string& strOwnDomain);
    // When the account's own server says the stanza was sent, in the core's form (UTC): the
    // stamp of its delay (XEP-0203) on a stanza it kept for a while, which names the server (its
    // offline storage) or the account the stanza is for (a stanza it sends again after a repaired
    // connection). Servers add theirs after whatever the sender wrote, so only the last delay is
    // read. Empty when there is none, or the last is another's (the sender's client's own).
    static std::wstring ServerStamp(const CXmlElement& stanza, const std::string& strOwnDomain);

    static constexpr const char* kOobNs = "jabber:x:oob";
    // The most files an arriving message brings, and the longest address taken.
    enum { kMaxFiles = 32, kMaxUrl = 2048, kMaxFileName = 255 };

    // A file of an outgoing message as it travels: its name, its size and its address.
    struct SharedFile {
        std::wstring name;
        long long size = 0;
        std::string url;
    };

    // One <message/> per receiver of the core's message; empty when it has no receiver.
    // strFallbackId is the stanza id when the message has no id of its own. The message's files
    // go as the shared files given (the message's own file entries, local paths, never go).
    static std::vector<std::string> MessageStanzas(IQorMsg* pMsg, const std::string& strOwnDomain,
                                                   const std::string& strFallbackId,
                                                   const std::vector<SharedFile>& files = {});
    // The name a file's address ends in (its last path segment, percent-decoded); "file" when it
    // names none.
    static std::wstring NameOfUrl(const std::string& url);
    // The id those stanzas go out under: the message's own, else strFallbackId.
    static std::string StanzaId(IQorMsg* pMsg, const std::string& strFallbackId);
    // The statuses of the core: 3 online, 4 busy, 5 away, 6 invisible, 7 away by idle time,
    // 8 do not disturb (no popups).
    enum { kStatusInvisible = 6 };
    // The presence of a status number and its text; for invisible, the unavailable presence
    // that takes the user out of every contact's sight.
    static std::string PresenceStanza(int nStatus, const std::wstring& strText);
    static bool IsInvisible(int nStatus);

    // An account of the program ("bob", "carol@other.org") as a bare JID, and back.
    static std::string AccountToJid(const std::wstring& strAccount, const std::string& strOwnDomain);
    static std::wstring JidToAccount(const std::string& strJid, const std::string& strOwnDomain);

    static std::string Utf8(const std::wstring& text);
    static std::wstring Wide(const std::string& text);
    // A timestamp of XMPP ("2026-12-10T08:30:00Z", fractions and offsets allowed) in the core's
    // form "2026-12-10 08:30:00" (UTC); empty when it cannot be read.
    static std::wstring StampToSendTime(const std::string& stamp);
    // The current UTC time in the core's form.
    static std::wstring NowSendTime();
    // A time in the core's form.
    static std::wstring TimeText(const SYSTEMTIME& st);
};
