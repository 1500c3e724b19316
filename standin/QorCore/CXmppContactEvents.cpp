/*
 * Turns a session's incoming XMPP stanzas into commands for the program (roster lists, contacts
 * coming online, attention requests, delivery receipts and read markers for messages it sent), and
 * builds the receipt and marker stanzas that go back. The methods that read or change the shared
 * state (the user and domain, roster, presence state, receipt tracker, id counter and kept
 * markers) take m_lock, and the private helpers run with it held. OnSessionStart comes first in
 * each session: it sets the user and domain that addresses are built from. OnSent, or OnSentBefore
 * for a message of an earlier run, registers messages in m_receipts, and incoming receipts and
 * markers settle them. A marker that settles nothing waits in m_unsettled until OnSentBefore
 * registers its id.
 */
#include "standin/QorCore/CXmppContactEvents.h"
#include "platform/QorCore/QorContactNotices.h"
#include "platform/QorCore/QorCoreIds.h"
#include "platform/QorCore/QorSharedFiles.h"
#include "standin/QorCore/CQorCmdObject.h"
#include "standin/QorCore/CQorCoreLog.h"
#include "standin/QorCore/CXmppJid.h"

namespace {

// The namespace every stanza handled here must carry, and the default namespace the replies are
// written with.
const char kClientNs[] = "jabber:client";
const char kDelayNs[] = "urn:xmpp:delay";
const char kHintsNs[] = "urn:xmpp:hints";
// The key of a message to be marked: the prefix, the sender's bare address, "/" and the id (a
// bare address holds no "/").
const char kMarkerKeyPrefix[] = "mark:";
// The most of a message's subject a tip is given.
const size_t kMaxSubject = 200;

// The two sinks of target.OnCommand: 0 takes the core's notices (roster, open dates), 1 the
// program's own commands (tips, nudge, sent-ok).
enum { kCoreSink = 0, kAppSink = 1 };

// The caller hands the command to the target and then releases it once.
IQorCmd* NewCommand(const wchar_t* name)
{
    CQorCmdObject* pCmd = new CQorCmdObject;
    BSTR b = ::SysAllocString(name);
    pCmd->put_Name(b);
    ::SysFreeString(b);
    return pCmd;
}

void AddStr(IQorCmd* pCmd, const std::wstring& text)
{
    // The length is given, so the whole text goes, embedded nulls included; an empty string gives
    // an empty BSTR.
    BSTR b = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    pCmd->AddStrArg(b);
    ::SysFreeString(b);
}

void SetField(IQorCmd* pCmd, const wchar_t* name, const std::wstring& value)
{
    BSTR n = ::SysAllocString(name);
    BSTR v = ::SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    pCmd->SetField(n, v);
    ::SysFreeString(n);
    ::SysFreeString(v);
}

// Now, in the text form of CXmppStanzaMap::TimeText; the send date of a tracked message and the
// date of a receipt with no server stamp.
std::wstring LocalNow()
{
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return CXmppStanzaMap::TimeText(st);
}

// When a stanza was sent, as local time: the server's stamp of a stanza it kept for a while
// (CXmppStanzaMap::ServerStamp), else now; a contact does not date his own receipt or marker.
std::wstring LocalTimeOf(const CXmlElement& stanza, const std::string& strOwnDomain)
{
    const std::wstring utc = CXmppStanzaMap::ServerStamp(stanza, strOwnDomain);
    SYSTEMTIME st = {}, local = {};
    // The stamp is read as year-month-day hour:minute:second in UTC. Without a stamp, with fewer
    // than six fields read, or when the conversion to the local zone fails, the time is now.
    if (utc.empty() || swscanf(utc.c_str(), L"%hu-%hu-%hu %hu:%hu:%hu", &st.wYear, &st.wMonth, &st.wDay, &st.wHour,
                               &st.wMinute, &st.wSecond) != 6 ||
        !::SystemTimeToTzSpecificLocalTime(nullptr, &st, &local))
        return LocalNow();
    return CXmppStanzaMap::TimeText(local);
}

// Nonempty and at most kMaxId bytes: this bounds what is tracked, kept in m_unsettled and put into
// marker keys.
bool IsUsableId(const std::string& id)
{
    return !id.empty() && id.size() <= CXmppContactEvents::kMaxId;
}

// Messages of a conversation with one person; receipts and markers mean nothing elsewhere.
bool IsPersonMessage(const CXmlElement& message)
{
    const std::string& type = message.Attr("type");
    // A message with no type counts as a chat; groupchat, headline and error messages do not.
    return message.Is("message", kClientNs) && (type.empty() || type == "chat" || type == "normal");
}

} // namespace

// The burst id is cleared, so a late answer to the previous session's ping ends no burst here.
// m_receipts and m_unsettled are left as they are, so tracked messages outlast a reconnect.
void CXmppContactEvents::OnSessionStart(const std::string& user, const std::string& domain)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_strUser = user;
    m_strDomain = domain;
    m_strBurstId.clear();
    m_roster.Clear();
    m_presence.Reset();
}

// The result of this ping, matched in OnStanza by its id, tells m_presence that the first burst of
// presences is over.
std::string CXmppContactEvents::BurstEndRequest()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_strBurstId = NextId("burst");
    return CXmppStanzaMap::PingRequest(m_strBurstId, m_strDomain);
}

void CXmppContactEvents::SetInvisible(bool bInvisible)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bInvisible = bInvisible;
}

std::string CXmppContactEvents::NextId(const char* prefix)
{
    // One counter for every prefix, grown under m_lock: "burst-1", then "receipt-2", then
    // "marker-3".
    return std::string(prefix) + "-" + std::to_string(++m_nId);
}

std::wstring CXmppContactEvents::Account(const std::string& jid) const
{
    return CXmppStanzaMap::JidToAccount(CXmppJid::Bare(jid), m_strDomain);
}

std::wstring CXmppContactEvents::NameOf(const std::string& jid) const
{
    const CXmppRoster::Item* item = m_roster.Find(jid);
    // The contact's roster name when set, else the account built from the bare address.
    return item && !item->name.empty() ? CXmppStanzaMap::Wide(item->name) : Account(jid);
}

std::wstring CXmppContactEvents::RosterName(const std::string& strBareJid) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const CXmppRoster::Item* item = m_roster.Find(strBareJid);
    // Unlike NameOf, this takes the lock itself and gives an empty string for a contact without a
    // name.
    return item ? CXmppStanzaMap::Wide(item->name) : std::wstring();
}

bool CXmppContactEvents::MayTell(const std::string& jid) const
{
    // Receipts and markers go out only while the user is not invisible, and only to contacts the
    // roster says share presence.
    return !m_bInvisible && m_roster.SharesPresenceWith(jid);
}

// True when the stanza was used up here (a roster query, the burst's result, any presence).
// Messages are handled but still return false, so they go on to the other handlers.
bool CXmppContactEvents::OnStanza(const CXmlElement& stanza, CXmppStanzaMap::ITarget& target)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (stanza.Is("iq", kClientNs)) {
        if (const CXmlElement* query = CXmppRoster::RosterQuery(stanza, m_strUser + "@" + m_strDomain)) {
            OnRoster(*query, stanza.Attr("type") == "result", target);
            return true;
        }
        // Only the answer to the ping of BurstEndRequest; clearing the id makes a second answer
        // with that id fall through to false.
        if (!m_strBurstId.empty() && stanza.Attr("id") == m_strBurstId) {
            m_strBurstId.clear();
            m_presence.EndBurst();
            return true;
        }
        return false;
    }
    if (stanza.Is("presence", kClientNs)) {
        OnPresence(stanza, target);
        return true;
    }
    if (stanza.Is("message", kClientNs) && stanza.HasAttr("from"))
        OnMessage(stanza, target);
    return false;
}

void CXmppContactEvents::OnRoster(const CXmlElement& query, bool bWhole, CXmppStanzaMap::ITarget& target)
{
    std::vector<CXmppRoster::Item> changed;
    m_roster.Apply(query, bWhole, &changed);
    // A full roster (a result) sends every item with flag 1. A push sends only the items it
    // changed, with flag 0, and sends nothing when none changed.
    const std::vector<CXmppRoster::Item> items = bWhole ? m_roster.Items() : changed;
    if (!bWhole && items.empty())
        return;
    IQorCmd* pCmd = NewCommand(kQorNoticeRoster);
    pCmd->AddIntArg(bWhole ? 1 : 0);
    for (const CXmppRoster::Item& item : items) {
        // One string per item: account, name, subscription, then each group, all joined by
        // kQorRosterSeparator.
        std::wstring text = Account(item.jid) + kQorRosterSeparator + CXmppStanzaMap::Wide(item.name) +
                            kQorRosterSeparator + CXmppStanzaMap::Wide(item.subscription);
        for (const std::string& group : item.groups)
            text += kQorRosterSeparator + CXmppStanzaMap::Wide(group);
        AddStr(pCmd, text);
    }
    target.OnCommand(kCoreSink, true, pCmd);
    pCmd->Release();
}

void CXmppContactEvents::OnPresence(const CXmlElement& presence, CXmppStanzaMap::ITarget& target)
{
    const std::string& from = presence.Attr("from");
    const std::string& type = presence.Attr("type");
    // The user's own resources, and presences that are about subscriptions rather than being there.
    if (from.empty() || CXmppJid::SameBare(from, m_strUser + "@" + m_strDomain) || !m_roster.Find(from) ||
        (!type.empty() && type != "unavailable"))
        return;
    // A delay child marks a presence the server passes on late. m_presence weighs that and whether
    // the contact is available, and a tip goes out only when it says yes.
    const bool delayed = presence.Child("delay", kDelayNs) != nullptr;
    if (!m_presence.OnPresence(from, type.empty(), delayed))
        return;
    IQorCmd* pCmd = NewCommand(L"C_ONLINEINFORM");
    AddStr(pCmd, NameOf(from));
    AddStr(pCmd, Account(from));
    AddStr(pCmd, std::wstring()); // no picture: the tip shows its own icon
    target.OnCommand(kAppSink, true, pCmd);
    pCmd->Release();
}

void CXmppContactEvents::OnMessage(const CXmlElement& message, CXmppStanzaMap::ITarget& target)
{
    const std::string& from = message.Attr("from");
    if (IsPersonMessage(message)) {
        // One time for every receipt and marker this message carries.
        const std::wstring when = LocalTimeOf(message, m_strDomain);
        const auto log = [&](const char* what, const std::string& id) {
            CQorCoreLog::Write(std::string("ignored a ") + what + " from " + CQorCoreLog::Quote(from) + " for " +
                               CQorCoreLog::Quote(id) + ": no message of that id went to it, or it was settled");
        };
        // A receipt in either namespace settles the delivery the same way.
        for (const CXmlElement* receipt : {message.Child("received", kReceiptsNs), message.Child("received", kMarkersNs)}) {
            // False means no tracked message of that id went to this sender, or it was settled
            // already; that is only logged.
            if (receipt && !OnReceiptOrMarker(from, receipt->Attr("id"), CXmppReceiptTracker::kReceived, when, target))
                log("receipt", receipt->Attr("id"));
        }
        const CXmlElement* marker = message.Child("displayed", kMarkersNs);
        if (marker && !OnReceiptOrMarker(from, marker->Attr("id"), CXmppReceiptTracker::kDisplayed, when, target)) {
            log("read marker", marker->Attr("id"));
            // A contact's marker may be for a message of an earlier run that the program has not
            // told of yet: kept a while, it settles that message once told.
            if (m_roster.Find(from) && IsUsableId(marker->Attr("id"))) {
                m_unsettled.push_back(Unsettled{from, marker->Attr("id"), when});
                while (m_unsettled.size() > kMaxUnsettled)
                    m_unsettled.pop_front();
            }
        }
    }
    // An attention request comes as a headline as often as in a chat (XEP-0224).
    const std::string& type = message.Attr("type");
    // Error and groupchat messages never count as a nudge. One from a sender outside the roster is
    // logged and dropped.
    if (message.Child("attention", kAttentionNs) && type != "error" && type != "groupchat") {
        if (!m_roster.Find(from)) {
            CQorCoreLog::Write("ignored an attention request from " + CQorCoreLog::Quote(from) +
                               ": not a contact of the account");
            return;
        }
        IQorCmd* pCmd = NewCommand(L"C_SHAKE");
        AddStr(pCmd, NameOf(from));
        AddStr(pCmd, Account(from));
        AddStr(pCmd, std::wstring()); // the sound: the program's own nudge sound
        AddStr(pCmd, std::wstring()); // no picture
        target.OnCommand(kAppSink, true, pCmd);
        pCmd->Release();
    }
}

bool CXmppContactEvents::OnReceiptOrMarker(const std::string& from, const std::string& id,
                                           CXmppReceiptTracker::Kind kind, const std::wstring& when,
                                           CXmppStanzaMap::ITarget& target)
{
    // The tracked messages this receipt or marker settles; empty when there are none.
    const std::vector<CXmppReceiptTracker::Settled> settled = m_receipts.Settle(from, id, kind);
    if (settled.empty())
        return false;
    if (kind == CXmppReceiptTracker::kReceived) {
        // Every message that is settled gets its own sent-ok tip, with its send date, receiver and
        // subject.
        for (const CXmppReceiptTracker::Settled& s : settled) {
            IQorCmd* pCmd = NewCommand(L"C_SENDMSGOK");
            SetField(pCmd, L"SendDate", s.sendDate);
            SetField(pCmd, L"ReceiverName", s.name);
            SetField(pCmd, L"Subject", s.subject);
            target.OnCommand(kAppSink, true, pCmd);
            pCmd->Release();
        }
        return true;
    }
    // The view library writes every open date first, so that the program's tip and views find
    // them all; the tip is the named message's alone.
    IQorCmd* pNamed = nullptr;
    for (const CXmppReceiptTracker::Settled& s : settled) {
        IQorCmd* pCmd = NewCommand(kQorNoticeOpened);
        SetField(pCmd, L"ContactName", s.name);
        SetField(pCmd, L"OpenDate", when);
        SetField(pCmd, L"Subject", s.subject);
        SetField(pCmd, L"IconID", L"0");
        SetField(pCmd, L"Second", L"0"); // shown until the user closes it
        SetField(pCmd, L"Picture", std::wstring());
        SetField(pCmd, kQorFieldMsgId, CXmppStanzaMap::Wide(s.id));
        SetField(pCmd, kQorFieldReceiver, s.account);
        target.OnCommand(kCoreSink, true, pCmd);
        if (s.bNamed && !pNamed)
            pNamed = pCmd;
        else
            pCmd->Release();
    }
    if (pNamed) {
        target.OnCommand(kAppSink, true, pNamed);
        pNamed->Release();
    }
    return true;
}

std::string CXmppContactEvents::ReceiptFor(const CXmlElement& message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const std::string& from = message.Attr("from");
    const std::string& id = message.Attr("id");
    if (!IsPersonMessage(message) || !message.Child("request", kReceiptsNs) || !IsUsableId(id) || from.empty() ||
        !MayTell(from))
        return std::string();
    // A reply of type-less message with a received child naming the id of the contact's message;
    // its own id comes from the counter.
    CXmlElement reply("message", kClientNs);
    reply.SetAttr("to", from).SetAttr("id", NextId("receipt"));
    reply.AddChild("received", kReceiptsNs).SetAttr("id", id);
    return reply.ToXml(kClientNs);
}

void CXmppContactEvents::OnSent(IQorMsg* pMsg, const std::string& id)
{
    if (!pMsg)
        return;
    long type = 0;
    pMsg->get_MsgType(&type);
    // Group, group-option and bulletin messages are not tracked for receipts or markers.
    if (type == kQorMsgTypeGroup || type == kQorMsgTypeGroupOpt || type == kQorMsgTypeBulletin)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    BSTR subject = nullptr;
    pMsg->get_Subject(&subject);
    // A null subject gives empty text.
    std::wstring text = subject ? std::wstring(subject, ::SysStringLen(subject)) : std::wstring();
    ::SysFreeString(subject);
    // Files alone: their tips name the files.
    if (text.empty())
        text = QorFileNamesText(pMsg);
    // The text is cut to kMaxSubject wide characters: a subject of 300 keeps its first 200.
    m_receipts.Track(id, text.substr(0, kMaxSubject), LocalNow(), ReceiversOf(pMsg));
}

void CXmppContactEvents::OnSentBefore(IQorMsg* pMsg, CXmppStanzaMap::ITarget& target)
{
    if (!pMsg)
        return;
    BSTR b = nullptr;
    pMsg->get_MsgID(&b);
    // In UTF-8, the form the ids of incoming receipts and markers are compared in.
    const std::string id = CXmppStanzaMap::Utf8(b ? std::wstring(b, ::SysStringLen(b)) : std::wstring());
    ::SysFreeString(b);
    b = nullptr;
    pMsg->get_Subject(&b);
    const std::wstring subject = b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
    ::SysFreeString(b);
    b = nullptr;
    pMsg->get_SendTime(&b);
    const std::wstring sent = b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
    ::SysFreeString(b);
    std::lock_guard<std::mutex> lock(m_lock);
    // Nothing is tracked before a session set the domain, since the receivers' addresses are built
    // from it.
    if (m_strDomain.empty() || !IsUsableId(id))
        return;
    std::vector<CXmppReceiptTracker::Receiver> receivers = ReceiversOf(pMsg);
    // Its delivery is long confirmed or forgotten: only the markers are waited for.
    for (CXmppReceiptTracker::Receiver& r : receivers)
        r.received = true;
    m_receipts.Track(id, subject.substr(0, kMaxSubject), sent, receivers);
    // Each kept marker with this id is tried again now that the message is tracked. Those that
    // settle it are removed; the others stay.
    for (auto it = m_unsettled.begin(); it != m_unsettled.end();) {
        if (it->id == id && OnReceiptOrMarker(it->from, it->id, CXmppReceiptTracker::kDisplayed, it->when, target))
            it = m_unsettled.erase(it);
        else
            ++it;
    }
}

std::vector<CXmppReceiptTracker::Receiver> CXmppContactEvents::ReceiversOf(IQorMsg* pMsg) const
{
    std::vector<CXmppReceiptTracker::Receiver> receivers;
    long n = 0;
    pMsg->get_ReceiverCount(&n);
    for (long i = 0; i < n; ++i) {
        BSTR account = nullptr, name = nullptr;
        // A receiver whose fetch failed or whose account is empty is skipped. A receiver without a
        // name is named by its account.
        if (SUCCEEDED(pMsg->GetReceiver(i, &account, &name)) && ::SysStringLen(account)) {
            CXmppReceiptTracker::Receiver r;
            r.account.assign(account, ::SysStringLen(account));
            r.name = ::SysStringLen(name) ? std::wstring(name, ::SysStringLen(name)) : r.account;
            r.jid = CXmppStanzaMap::AccountToJid(r.account, m_strDomain);
            receivers.push_back(r);
        }
        ::SysFreeString(account);
        ::SysFreeString(name);
    }
    return receivers;
}

std::string CXmppContactEvents::MarkerKey(const CXmlElement& message)
{
    // The bare address, so the key does not depend on the contact's resource.
    const std::string from = CXmppJid::Bare(message.Attr("from"));
    const std::string& id = message.Attr("id");
    if (!IsPersonMessage(message) || !message.Child("markable", kMarkersNs) || from.empty() || !IsUsableId(id))
        return std::string();
    // From "a@x/home" with id "7", the key is "mark:a@x/7". MarkerFor splits it at the first "/"
    // after the prefix, since the bare address holds none and the id may.
    return kMarkerKeyPrefix + from + "/" + id;
}

std::string CXmppContactEvents::MarkerFor(const std::string& strKey)
{
    // sizeof counts the closing null, so this is the length of "mark:", 5.
    const size_t prefix = sizeof(kMarkerKeyPrefix) - 1;
    const size_t slash = strKey.find('/', prefix);
    if (strKey.compare(0, prefix, kMarkerKeyPrefix) != 0 || slash == std::string::npos)
        return std::string();
    // "mark:a@x/7" gives to "a@x" and id "7".
    const std::string to = strKey.substr(prefix, slash - prefix);
    const std::string id = strKey.substr(slash + 1);
    std::lock_guard<std::mutex> lock(m_lock);
    // Parsing the key needs no lock; MayTell and NextId do.
    if (to.empty() || !IsUsableId(id) || !MayTell(to))
        return std::string();
    CXmlElement marker("message", kClientNs);
    marker.SetAttr("to", to).SetAttr("type", "chat").SetAttr("id", NextId("marker"));
    marker.AddChild("displayed", kMarkersNs).SetAttr("id", id);
    // Kept by the server for a sender who is offline now (XEP-0334).
    marker.AddChild("store", kHintsNs);
    return marker.ToXml(kClientNs);
}
