/*
 * Converts between XMPP stanzas and the core's message and command objects. Inbound, MapInbound
 * takes a client-namespace message and turns a server-sent command element into an IQorCmd, or
 * anything with text, files or the extension element into an IQorMsg. It hands either to an
 * ITarget and then releases it. Outbound, MessageStanzas reads an IQorMsg into one extension
 * element and emits one chat stanza per receiver, with file addresses added as out-of-band
 * elements. The remaining helpers convert text between UTF-8 and UTF-16, turn delay stamps into
 * send-time text, and build presence and ping stanzas.
 */
#include "standin/QorCore/CXmppStanzaMap.h"
#include "common/CHttpAddress.h"
#include "common/CWqStrCode.h"
#include "framework/CString.h"
#include "platform/QorCore/QorSharedFiles.h"
#include "platform/QorCore/QorCoreIds.h"
#include "standin/QorCore/CQorCmdObject.h"
#include "standin/QorCore/CQorCoreLog.h"
#include "standin/QorCore/CQorMsgObject.h"
#include "standin/QorCore/CXmppContactEvents.h"
#include "standin/QorCore/CXmppJid.h"
#include "standin/QorCore/Utf8Text.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const char kClientNs[] = "jabber:client";
const char kDelayNs[] = "urn:xmpp:delay";

// A BSTR for the length of one call.
class Bstr {
public:
    explicit Bstr(const std::wstring& s) : m_b(::SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
    explicit Bstr(const std::string& utf8) : Bstr(CXmppStanzaMap::Wide(utf8)) {}
    ~Bstr() { ::SysFreeString(m_b); }
    // Copying is deleted so that each BSTR is freed exactly once, by the object that allocated it.
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return m_b; }

private:
    BSTR m_b;
};

// The getter's HRESULT is not checked: b starts null, so a getter that sets nothing yields
// whatever BstrText gives for null, and SysFreeString of null does nothing.
std::wstring Text(IQorMsg* pMsg, HRESULT (STDMETHODCALLTYPE IQorMsg::*getter)(BSTR*))
{
    BSTR b = nullptr;
    (pMsg->*getter)(&b);
    std::wstring s = BstrText(b);
    ::SysFreeString(b);
    return s;
}

// A getter that fails or leaves the value untouched reads as 0.
long Number(IQorMsg* pMsg, HRESULT (STDMETHODCALLTYPE IQorMsg::*getter)(long*))
{
    long n = 0;
    (pMsg->*getter)(&n);
    return n;
}

// Base-10 strtol: an empty or non-numeric attribute gives 0, and "12abc" gives 12. Absent
// attributes of the extension therefore map to 0.
long ToLong(const std::string& s)
{
    return std::strtol(s.c_str(), nullptr, 10);
}

// Domains compare without case.
bool SameDomain(const std::string& a, const std::string& b)
{
    // Both sides are widened first so that CString's case-insensitive compare works on UTF-16
    // text.
    return CString(CXmppStanzaMap::Wide(a).c_str()).CompareNoCase(CXmppStanzaMap::Wide(b).c_str()) == 0;
}

// Fills a command object from <command/>: <int>n</int>, <str>text</str>, <field name=''>v</field>.
IQorCmd* MakeCommand(const CXmlElement& command)
{
    // The caller owns the returned object and must release it, as MapInbound does after OnCommand.
    // Int and str arguments are added in document order. Child elements of any other name are
    // ignored.
    CQorCmdObject* pCmd = new CQorCmdObject;
    pCmd->put_Name(Bstr(command.Attr("name")));
    for (const auto& c : command.Children()) {
        if (c->Name() == "int")
            pCmd->AddIntArg(ToLong(c->Text()));
        else if (c->Name() == "str")
            pCmd->AddStrArg(Bstr(c->Text()));
        else if (c->Name() == "field")
            pCmd->SetField(Bstr(c->Attr("name")), Bstr(c->Text()));
    }
    return pCmd;
}

// A text of someone else's as a name: control characters out, at most kMaxFileName characters.
std::wstring FileNameText(const std::wstring& text)
{
    std::wstring name;
    for (wchar_t c : text) {
        // The limit counts kept characters, not input characters, so dropped control characters do
        // not use up the allowance.
        if (name.size() >= CXmppStanzaMap::kMaxFileName)
            break;
        // C0 controls, DEL and the C1 range 0x80 to 0x9F are dropped. Everything else, including
        // path separators, is kept here; NameOfUrl strips separators afterwards.
        if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))
            name += c;
    }
    return name;
}

// The addresses of files an arriving message carries (XEP-0066), usable ones only: HTTPS, or
// plain HTTP on this machine; each with the name and size our own element tells for it, else the
// name the address ends in. A body of nothing but those addresses (how clients send a file) is
// no text of the message's: bodyText is emptied.
std::vector<std::wstring> RemoteFiles(const CXmlElement& st, const CXmlElement& ext, std::string& bodyText)
{
    std::vector<std::string> urls;
    for (const auto& c : st.Children()) {
        // The cap counts accepted addresses, so refused x elements do not reduce how many usable
        // ones are taken.
        if (urls.size() >= CXmppStanzaMap::kMaxFiles)
            break;
        if (!c->Is("x", CXmppStanzaMap::kOobNs))
            continue;
        std::string url = c->ChildText("url", CXmppStanzaMap::kOobNs);
        const size_t first = url.find_first_not_of(" \t\r\n");
        url = first == std::string::npos ? std::string() : url.substr(first, url.find_last_not_of(" \t\r\n") - first + 1);
        CHttpAddress address;
        // Refused when empty, longer than kMaxUrl, not parseable by CHttpAddress, or rejected by
        // its IsAllowed check. A refused address is logged and stays in the body text.
        if (url.empty() || url.size() > CXmppStanzaMap::kMaxUrl || !address.Parse(CXmppStanzaMap::Wide(url)) ||
            !address.IsAllowed()) {
            CQorCoreLog::Write("a file address was refused: " + CQorCoreLog::Quote(url));
            continue;
        }
        urls.push_back(url);
    }
    std::vector<std::wstring> files;
    for (const std::string& url : urls) {
        std::wstring name = CXmppStanzaMap::NameOfUrl(url);
        long long size = 0;
        // Only the first file entry of the extension whose url matches exactly is used. Its name
        // replaces the one taken from the address only when it is still non-empty after
        // FileNameText.
        for (const auto& f : ext.Children()) {
            if (f->Name() != "file" || f->Attr("url") != url)
                continue;
            const std::wstring told = FileNameText(CXmppStanzaMap::Wide(f->Attr("name")));
            if (!told.empty())
                name = told;
            const std::string& bytes = f->Attr("size");
            // At most 18 digits, so std::stoll cannot overflow (18 digits stay below 9.2e18). Any
            // sign, space or other character leaves the size at 0.
            if (!bytes.empty() && bytes.size() <= 18 && bytes.find_first_not_of("0123456789") == std::string::npos)
                size = std::stoll(bytes);
            break;
        }
        files.push_back(QorRemoteFileEntry(CXmppStanzaMap::Wide(url), name, size));
    }
    if (!urls.empty()) {
        bool onlyUrls = true;
        size_t pos = 0;
        while (onlyUrls) {
            pos = bodyText.find_first_not_of(" \t\r\n", pos);
            if (pos == std::string::npos)
                break;
            const size_t end = bodyText.find_first_of(" \t\r\n", pos);
            const std::string word = bodyText.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            onlyUrls = std::find(urls.begin(), urls.end(), word) != urls.end();
            pos = end;
        }
        if (onlyUrls)
            bodyText.clear();
    }
    return files;
}

IQorMsg* MakeMessage(const CXmlElement& st, const CXmlElement* ext, const std::string& strOwnDomain,
                     const CXmppStanzaMap::IContactNames& names, bool bServerDelivery)
{
    // A static empty element lets a missing extension read as empty attributes and no children, so
    // every lookup below stays the same.
    static const CXmlElement kNone;
    const CXmlElement& x = ext ? *ext : kNone;
    CQorMsgObject* pMsg = new CQorMsgObject;
    const std::string from = CXmppJid::Bare(st.Attr("from"));
    // The bare sender address loses its domain when that domain is the account's own. For example
    // "alice@" plus the own domain gives "alice".
    const std::wstring sender = CXmppStanzaMap::JidToAccount(from, strOwnDomain);
    pMsg->put_Sender(Bstr(sender));
    // The server names itself and what it relays as itself; a person is who the user's roster
    // says, whatever name the message gives.
    const bool server = CXmppStanzaMap::IsFromServer(st, strOwnDomain);
    const std::wstring name = server ? CXmppStanzaMap::Wide(x.Attr("sender-name")) : names.RosterName(from);
    pMsg->put_SenderName(Bstr(name.empty() ? sender : name));
    std::string body = st.ChildText("body", kClientNs);
    for (const std::wstring& file : RemoteFiles(st, x, body))
        pMsg->AddFile(Bstr(file));
    pMsg->put_Subject(Bstr(body));

    // Only a server's message may state its own send time. Otherwise a delay stamp is used when
    // the server delivered or sent the message, and the current UTC time is the last resort.
    std::wstring time = server ? CXmppStanzaMap::Wide(x.Attr("time")) : std::wstring();
    if (time.empty() && (bServerDelivery || server))
        time = CXmppStanzaMap::ServerStamp(st, strOwnDomain);
    pMsg->put_SendTime(Bstr(time.empty() ? CXmppStanzaMap::NowSendTime() : time));
    // An id attribute on the extension wins even when it is empty; only its absence falls back to
    // the stanza's id.
    pMsg->put_MsgID(Bstr(x.HasAttr("id") ? x.Attr("id") : st.Attr("id")));
    pMsg->put_MsgType(ToLong(x.Attr("type")));
    pMsg->put_MsgFlags(ToLong(x.Attr("flags")));
    pMsg->put_ExtraNumber(ToLong(x.Attr("extra-number")));
    pMsg->put_TalkID(Bstr(x.Attr("talk-id")));
    pMsg->put_TalkName(Bstr(x.Attr("talk-name")));
    // The key is the core's own way back to the message when the user opens it: a sender's
    // key means nothing here.
    pMsg->put_MsgKey(Bstr(CXmppContactEvents::MarkerKey(st)));
    pMsg->put_ContentType(Bstr(x.Attr("content-type")));
    pMsg->put_ExtraPair(Bstr(x.Attr("extra-pair")));
    pMsg->put_Text3(Bstr(x.Attr("text3")));
    pMsg->put_Text4(Bstr(x.Attr("text4")));
    for (const auto& c : x.Children()) {
        if (c->Name() == "content")
            pMsg->put_Content(Bstr(c->Text()));
        else if (c->Name() == "receiver")
            pMsg->AddReceiver(Bstr(c->Attr("account")), Bstr(c->Attr("name")));
        else if (c->Name() == "item")
            pMsg->AddItem(Bstr(c->Text()));
        else if (c->Name() == "prop")
            pMsg->SetProperty(Bstr(c->Attr("key")), Bstr(c->Attr("value")));
    }
    return pMsg;
}

void SetIfAny(CXmlElement& el, const char* name, const std::wstring& value)
{
    if (!value.empty())
        el.SetAttr(name, CXmppStanzaMap::Utf8(value));
}

void SetIfAny(CXmlElement& el, const char* name, long value)
{
    if (value)
        el.SetAttr(name, std::to_string(value));
}

} // namespace

std::string CXmppStanzaMap::Utf8(const std::wstring& text) { return Utf8Text(text); }

// Two calls to MultiByteToWideChar: the first measures the UTF-16 length, the second fills a
// buffer of exactly that size. If measuring fails, n is 0 and the result is empty.
std::wstring CXmppStanzaMap::Wide(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

std::string CXmppStanzaMap::AccountToJid(const std::wstring& strAccount, const std::string& strOwnDomain)
{
    const std::string account = Utf8(strAccount);
    // A bare account name gains the own domain, so "alice" becomes "alice@" plus strOwnDomain.
    // Text that already holds '@' is used as it stands.
    return account.find('@') == std::string::npos ? account + "@" + strOwnDomain : account;
}

std::wstring CXmppStanzaMap::JidToAccount(const std::string& strJid, const std::string& strOwnDomain)
{
    const size_t at = strJid.find('@');
    // The domain is compared case-sensitively here, unlike SameDomain. An own domain written in
    // other letter case is therefore kept in the account text.
    if (at != std::string::npos && strJid.compare(at + 1, std::string::npos, strOwnDomain) == 0)
        return Wide(strJid.substr(0, at));
    return Wide(strJid);
}

std::wstring CXmppStanzaMap::StampToSendTime(const std::string& stamp)
{
    int y, mo, d, h, mi, s;
    char t = 0;
    // The scan needs all seven fields plus the literal 'T' separator; anything else gives an empty
    // result.
    if (std::sscanf(stamp.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &t, &h, &mi, &s) != 7 || t != 'T')
        return std::wstring();
    // The zone after the seconds (and their fraction): "Z" or "+hh:mm"/"-hh:mm".
    size_t pos = 19;
    while (pos < stamp.size() && (stamp[pos] == '.' || (stamp[pos] >= '0' && stamp[pos] <= '9')))
        ++pos;
    int offset = 0;
    if (pos < stamp.size() && (stamp[pos] == '+' || stamp[pos] == '-')) {
        int oh = 0, om = 0;
        if (std::sscanf(stamp.c_str() + pos + 1, "%2d:%2d", &oh, &om) != 2)
            return std::wstring();
        // The offset is in minutes and signed: "+02:00" gives 120 and "-05:30" gives -330. A stamp
        // that ends without 'Z' or an offset is rejected.
        offset = (stamp[pos] == '+' ? 1 : -1) * (oh * 60 + om);
    } else if (pos >= stamp.size() || stamp[pos] != 'Z') {
        return std::wstring();
    }
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    FILETIME ft;
    if (!::SystemTimeToFileTime(&st, &ft))
        return std::wstring();
    ULARGE_INTEGER v;
    v.LowPart = ft.dwLowDateTime;
    v.HighPart = ft.dwHighDateTime;
    // FILETIME counts 100-nanosecond units, so 120 minutes is 120 × 60 × 10,000,000. Subtracting
    // the offset turns the local time of the stamp into UTC.
    v.QuadPart -= static_cast<LONGLONG>(offset) * 60 * 10000000LL;
    ft.dwLowDateTime = v.LowPart;
    ft.dwHighDateTime = v.HighPart;
    if (!::FileTimeToSystemTime(&ft, &st))
        return std::wstring();
    // The result is UTC, in the same "YYYY-MM-DD hh:mm:ss" form as NowSendTime.
    return TimeText(st);
}

std::wstring CXmppStanzaMap::TimeText(const SYSTEMTIME& st)
{
    wchar_t buf[32];
    // The formatted text is 19 characters, which fits the 32-character buffer for any four-digit
    // year.
    swprintf(buf, 32, L"%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return buf;
}

std::wstring CXmppStanzaMap::NowSendTime()
{
    SYSTEMTIME st;
    ::GetSystemTime(&st);
    return TimeText(st);
}

// Each ping is an iq get addressed to the server's domain; the caller's id is what lets it match
// the answer.
std::string CXmppStanzaMap::PingRequest(const std::string& strId, const std::string& strDomain)
{
    CXmlElement ping("iq", kClientNs);
    ping.SetAttr("type", "get").SetAttr("id", strId).SetAttr("to", strDomain);
    ping.AddChild("ping", "urn:xmpp:ping");
    return ping.ToXml(kClientNs);
}

bool CXmppStanzaMap::MapInbound(const CXmlElement& stanza, const std::string& strOwnDomain,
                                const IContactNames& names, ITarget& target, bool bServerDelivery)
{
    // The return value tells whether the stanza was consumed. Other namespaces, non-message
    // stanzas and error messages give false and are left to the caller.
    if (stanza.Ns() != kClientNs || stanza.Name() != "message" || stanza.Attr("type") == "error")
        return false;
    if (const CXmlElement* command = stanza.Child("command", kNs)) {
        // A command without a name is neither logged nor delivered.
        if (command->Attr("name").empty())
            return false;
        if (!IsFromServer(stanza, strOwnDomain)) {
            // The server stamps every contact's stanza with the contact's address, so a command
            // with any other sender is someone trying to sign the user out or change the status.
            CQorCoreLog::Write("dropped the command " + CQorCoreLog::Quote(command->Attr("name")) + " from " +
                               CQorCoreLog::Quote(stanza.Attr("from")) + ": only the server gives commands");
            return false;
        }
        // Only sink="core" selects 0; any other value, or no sink attribute, selects 1.
        const int sink = command->Attr("sink") == "core" ? 0 : 1;
        // A notice reaches the application's commands; "command" the notifications of the core.
        const bool notice = command->Attr("slot") != "command";
        IQorCmd* pCmd = MakeCommand(*command);
        target.OnCommand(sink, notice, pCmd);
        pCmd->Release();
        return true;
    }
    const CXmlElement* ext = stanza.Child("msg", kNs);
    // A message needs the extension, a body or an out-of-band element to count as content.
    if (!ext && !stanza.Child("body", kClientNs) && !stanza.Child("x", kOobNs))
        return false; // chat states, receipts and other messages without text or files
    IQorMsg* pMsg = MakeMessage(stanza, ext, strOwnDomain, names, bServerDelivery);
    // The type is read back from the built object, so the bulletin check sees the same value that
    // came from the extension's type attribute.
    long type = 0;
    pMsg->get_MsgType(&type);
    if (type == kQorMsgTypeBulletin && !IsFromServer(stanza, strOwnDomain)) {
        // A bulletin speaks for the organisation, and only the server sends one; a contact's is
        // kept as what it is, a message of that contact, so that nothing of it is lost.
        CQorCoreLog::Write("took a bulletin from " + CQorCoreLog::Quote(stanza.Attr("from")) +
                           " as a message of that contact: only the server sends bulletins");
        pMsg->put_MsgType(0);
    }
    // The view library keeps the conversation; the main window raises the tip.
    target.OnMessage(0, pMsg);
    target.OnMessage(1, pMsg);
    pMsg->Release();
    return true;
}

bool CXmppStanzaMap::IsFromServer(const CXmlElement& stanza, const std::string& strOwnDomain)
{
    // A stanza without a from attribute counts as the server's. Otherwise the whole from must
    // equal the own domain without regard to case, so "a@domain" or "domain/res" do not match.
    return !stanza.HasAttr("from") || SameDomain(stanza.Attr("from"), strOwnDomain);
}

std::wstring CXmppStanzaMap::ServerStamp(const CXmlElement& stanza, const std::string& strOwnDomain)
{
    // Only the last delay element counts; earlier ones are ignored.
    const CXmlElement* last = nullptr;
    for (const auto& c : stanza.Children()) {
        if (c->Is("delay", kDelayNs))
            last = c.get();
    }
    if (!last)
        return std::wstring();
    const std::string& by = last->Attr("from");
    const std::string account = CXmppJid::Bare(stanza.Attr("to"));
    const size_t at = account.find('@');
    // The stamp is used when the delay's from is the own domain, or when it is the account's own
    // bare address with no resource on an own-domain account. Any other stamp gives an empty
    // result.
    const bool ours = SameDomain(by, strOwnDomain) ||
                      (at != std::string::npos && SameDomain(account.substr(at + 1), strOwnDomain) &&
                       CXmppJid::Resource(by).empty() && CXmppJid::SameBare(by, account));
    return ours ? StampToSendTime(last->Attr("stamp")) : std::wstring();
}

std::wstring CXmppStanzaMap::NameOfUrl(const std::string& url)
{
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.rfind('/');
    const size_t scheme = path.find("://");
    // An address of a host alone names no file.
    std::string segment = slash == std::string::npos || (scheme != std::string::npos && slash < scheme + 3)
                              ? std::string()
                              : path.substr(slash + 1);
    CWqBuffer in, out;
    in.Append(segment.data(), static_cast<DWORD>(segment.size()));
    CWqStrCode::UrlDecodeBytes(in, out);
    const std::string decoded =
        out.GetSize() ? std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize()) : std::string();
    std::wstring name = FileNameText(Wide(decoded));
    // Separators that only appear after decoding, such as %2F, are cut here, so the name keeps
    // only its last part.
    const size_t separator = name.find_last_of(L"/\\");
    if (separator != std::wstring::npos)
        name = name.substr(separator + 1);
    return name.empty() ? L"file" : name;
}

std::vector<std::string> CXmppStanzaMap::MessageStanzas(IQorMsg* pMsg, const std::string& strOwnDomain,
                                                        const std::string& strFallbackId,
                                                        const std::vector<SharedFile>& files)
{
    std::vector<std::string> out;
    // A null message, or one without any receiver that has an account, yields an empty vector and
    // nothing is sent.
    if (!pMsg)
        return out;
    CXmlElement ext("msg", kNs);
    // SetIfAny leaves out empty texts and zero numbers, so the receiving MakeMessage reads them
    // back as empty or 0 through ToLong.
    SetIfAny(ext, "id", Text(pMsg, &IQorMsg::get_MsgID));
    SetIfAny(ext, "type", Number(pMsg, &IQorMsg::get_MsgType));
    SetIfAny(ext, "flags", Number(pMsg, &IQorMsg::get_MsgFlags));
    SetIfAny(ext, "extra-number", Number(pMsg, &IQorMsg::get_ExtraNumber));
    SetIfAny(ext, "sender-name", Text(pMsg, &IQorMsg::get_SenderName));
    SetIfAny(ext, "time", Text(pMsg, &IQorMsg::get_SendTime));
    SetIfAny(ext, "talk-id", Text(pMsg, &IQorMsg::get_TalkID));
    SetIfAny(ext, "talk-name", Text(pMsg, &IQorMsg::get_TalkName));
    SetIfAny(ext, "key", Text(pMsg, &IQorMsg::get_MsgKey));
    SetIfAny(ext, "content-type", Text(pMsg, &IQorMsg::get_ContentType));
    SetIfAny(ext, "extra-pair", Text(pMsg, &IQorMsg::get_ExtraPair));
    SetIfAny(ext, "text3", Text(pMsg, &IQorMsg::get_Text3));
    SetIfAny(ext, "text4", Text(pMsg, &IQorMsg::get_Text4));
    const std::wstring content = Text(pMsg, &IQorMsg::get_Content);
    if (!content.empty())
        ext.AddChild("content").SetText(Utf8(content));

    long receivers = 0, items = 0, props = 0;
    pMsg->get_ReceiverCount(&receivers);
    pMsg->ItemCount(0, &items);
    pMsg->get_PropertyCount(&props);
    std::vector<std::string> to;
    for (long i = 0; i < receivers; ++i) {
        BSTR account = nullptr, name = nullptr;
        if (SUCCEEDED(pMsg->GetReceiver(i, &account, &name))) {
            ext.AddChild("receiver").SetAttr("account", Utf8(BstrText(account))).SetAttr("name", Utf8(BstrText(name)));
            // A receiver with an empty account is still listed in the extension but gets no stanza
            // of its own.
            if (::SysStringLen(account))
                to.push_back(AccountToJid(BstrText(account), strOwnDomain));
        }
        ::SysFreeString(account);
        ::SysFreeString(name);
    }
    // These name, size and url attributes are what RemoteFiles matches by url on the receiving
    // side.
    for (const SharedFile& file : files)
        ext.AddChild("file").SetAttr("name", Utf8(file.name)).SetAttr("size", std::to_string(file.size)).SetAttr("url", file.url);
    for (long i = 0; i < items; ++i) {
        BSTR text = nullptr;
        if (SUCCEEDED(pMsg->GetItem(i, &text)))
            ext.AddChild("item").SetText(Utf8(BstrText(text)));
        ::SysFreeString(text);
    }
    for (long i = 0; i < props; ++i) {
        BSTR key = nullptr, value = nullptr;
        if (SUCCEEDED(pMsg->GetPropertyAt(i, &key, &value)))
            ext.AddChild("prop").SetAttr("key", Utf8(BstrText(key))).SetAttr("value", Utf8(BstrText(value)));
        ::SysFreeString(key);
        ::SysFreeString(value);
    }

    // Every copy carries the same id: the message's own MsgID, or strFallbackId when that is
    // empty.
    const std::string id = StanzaId(pMsg, strFallbackId);
    // A person's message asks for its delivery receipt and read marker (XEP-0184, XEP-0333).
    const long type = Number(pMsg, &IQorMsg::get_MsgType);
    const bool person = type != kQorMsgTypeGroup && type != kQorMsgTypeGroupOpt;
    std::string body = Utf8(Text(pMsg, &IQorMsg::get_Subject));
    // Files alone: their addresses are the text, for the clients that show no attachments.
    if (body.empty())
        for (size_t i = 0; i < files.size(); ++i)
            body += (i ? "\n" : "") + files[i].url;
    // The extension is serialised once and spliced as text into each copy.
    const std::string extXml = ext.ToXml(kClientNs);
    for (const std::string& jid : to) {
        CXmlElement message("message", kClientNs);
        message.SetAttr("type", "chat").SetAttr("to", jid).SetAttr("id", id);
        if (!body.empty())
            message.AddChild("body").SetText(body);
        for (const SharedFile& file : files)
            message.AddChild("x", kOobNs).AddChild("url").SetText(file.url);
        if (person) {
            message.AddChild("request", CXmppContactEvents::kReceiptsNs);
            message.AddChild("markable", CXmppContactEvents::kMarkersNs);
        }
        std::string xml = message.ToXml(kClientNs);
        // The extension goes in just before the closing tag.
        if (xml.size() > 2 && xml.compare(xml.size() - 2, 2, "/>") == 0)
            xml = xml.substr(0, xml.size() - 2) + ">" + extXml + "</message>";
        else
            xml.insert(xml.size() - std::string("</message>").size(), extXml);
        out.push_back(xml);
    }
    return out;
}

std::string CXmppStanzaMap::StanzaId(IQorMsg* pMsg, const std::string& strFallbackId)
{
    const std::string id = pMsg ? Utf8(Text(pMsg, &IQorMsg::get_MsgID)) : std::string();
    return id.empty() ? strFallbackId : id;
}

bool CXmppStanzaMap::IsInvisible(int nStatus)
{
    return nStatus == kStatusInvisible;
}

std::string CXmppStanzaMap::PresenceStanza(int nStatus, const std::wstring& strText)
{
    CXmlElement presence("presence", kClientNs);
    // Invisible: no available presence at all, so the server tells every contact the user is
    // offline, while the session stays up and messages to it still arrive. Nothing of the
    // status (its text included) goes with it.
    if (IsInvisible(nStatus)) {
        presence.SetAttr("type", "unavailable");
        return presence.ToXml(kClientNs);
    }
    // The show values XMPP knows: "dnd" means busy; the user who wants no popups at all (8)
    // will not see a message for a while, which contacts read as extended away; away, chosen or
    // by idle time, is "away". Online shows nothing.
    const char* show = nullptr;
    switch (nStatus) {
    case 4: show = "dnd"; break;
    case 5:
    case 7: show = "away"; break;
    case 8: show = "xa"; break;
    default: break;
    }
    if (show)
        presence.AddChild("show").SetText(show);
    if (!strText.empty())
        presence.AddChild("status").SetText(Utf8(strText));
    // The exact status number also goes in the own-namespace status element, whatever show value
    // was chosen or left out above.
    presence.AddChild("status", kNs).SetAttr("code", std::to_string(nStatus));
    return presence.ToXml(kClientNs);
}
