#include "standin/QorView/CQorMsgStore.h"
#include "common/CHttpAddress.h"
#include "common/CTimeText.h"
#include "common/CWqStringMgr.h"
#include "platform/QorCore/QorCoreIds.h"
#include "platform/QorCore/QorSharedFiles.h"
#include "platform/QorDB/CQorDBBaseFun.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorDB/CYqConnect.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorDB/QorDBValues.h"
#include "platform/QorView/CQorMsgItem.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "standin/QorView/QorViewState.h"
#include <cstring>
#include <set>
#include <utility>
#include <vector>

using namespace qorview_detail;

namespace {

// The longest subject line kept: the list shows one line of it; the body keeps the whole text.
const int kMaxSubject = 200;

bool IsGroup(long nType) { return nType == kQorMsgTypeGroup || nType == kQorMsgTypeGroupOpt; }

bool IsSafeKeyChar(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
           wcschr(L"-_.{}@", c) != nullptr;
}

long Number(IQorMsg* pMsg, HRESULT (STDMETHODCALLTYPE IQorMsg::*getter)(long*))
{
    long n = 0;
    if (pMsg)
        (pMsg->*getter)(&n);
    return n;
}

// The first line of a text, at most kMaxSubject characters (a pair of surrogates kept whole).
CString SubjectLine(const CString& strText)
{
    int end = strText.FindOneOf(L"\r\n");
    CString line = end >= 0 ? strText.Left(end) : strText;
    if (line.GetLength() > kMaxSubject) {
        int cut = kMaxSubject;
        if (line[cut - 1] >= 0xD800 && line[cut - 1] <= 0xDBFF)
            --cut;
        line = line.Left(cut);
    }
    return line;
}

// What the lists show of a message: the first line of its text, or, for a message of files
// alone, its files' names.
CString SubjectOf(IQorMsg* pMsg, const CString& strText)
{
    return SubjectLine(strText.IsEmpty() ? CString(QorFileNamesText(pMsg).c_str()) : strText);
}

// A file of a message: its name, and where it is: a sent message's on this machine (path), a
// received message's on the server it is fetched from (url, with the size the sender told).
struct FileOf {
    CString name, path, url;
    long long size = 0;
};

// The files of a message. A received message's files are addresses (QorSharedFiles.h); an entry
// that is none is a name alone (a path's last part), never a place on this machine.
std::vector<FileOf> FilesOf(IQorMsg* pMsg)
{
    std::vector<FileOf> files;
    for (const std::wstring& entry : QorFileEntries(pMsg)) {
        FileOf file;
        std::wstring url, name;
        if (QorParseRemoteFile(entry, url, name, file.size)) {
            CHttpAddress address;
            if (!address.Parse(url) || !address.IsAllowed())
                continue;
            file.url = url.c_str();
        } else {
            file.path = CString(entry.c_str(), static_cast<int>(entry.size()));
        }
        file.name = QorFileEntryName(entry).c_str();
        if (!file.name.IsEmpty())
            files.push_back(file);
    }
    return files;
}

bool HasRemoteFile(const std::vector<FileOf>& files)
{
    for (const FileOf& file : files)
        if (!file.url.IsEmpty())
            return true;
    return false;
}

// The KTF file items of a message's files from the server: each names its file, its size, and
// its address, by which the message centre has the view library fetch it (a file transfer, with
// its progress): the address is the item's text, its origin the file host.
CString KtfFileItems(const std::vector<FileOf>& files)
{
    CString items;
    for (const FileOf& file : files) {
        CHttpAddress address;
        if (file.url.IsEmpty() || !address.Parse(file.url.GetString()))
            continue;
        CString item;
        item.Format(L"<File name=\"%s\" size=\"%lld\" fshost=\"%s\" filetype=\"0\" type=\"1\">%s</File>",
                    CWqStringMgr::XmlEscape(file.name).GetString(), file.size,
                    CWqStringMgr::XmlEscape(address.Origin().c_str()).GetString(),
                    CWqStringMgr::XmlEscape(file.url).GetString());
        items += item;
    }
    return items;
}

// A text as UTF-8, every character of it kept (an embedded zero too).
std::string Utf8Of(const CString& strText)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, strText, strText.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, strText, strText.GetLength(), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

// What a message's body is stored as: its rich content when it carries a type the message
// centre shows, else the text the person typed, as plain text. A message with files from the
// server is KTF, whose file items say where each file is fetched from.
QorMsgBody BodyOf(IQorMsg* pMsg, const CString& strText)
{
    QorMsgBody body;
    CString type = CQorMsgStore::Text(pMsg, &IQorMsg::get_ContentType);
    CString content = CQorMsgStore::Text(pMsg, &IQorMsg::get_Content);
    const std::vector<FileOf> files = FilesOf(pMsg);
    if (HasRemoteFile(files)) {
        const int end = type == QorDbValues::kContentKtf ? content.Find(L"</KTF>") : -1;
        if (end >= 0 && content.Find(L"</KTF>", end + 1) < 0)
            content.Insert(end, KtfFileItems(files));
        else
            content = L"<KTF><Text>" + CWqStringMgr::XmlEscape(strText) + L"</Text>" + KtfFileItems(files) + L"</KTF>";
        type = QorDbValues::kContentKtf;
    }
    const bool rich = type == QorDbValues::kContentRtf || type == QorDbValues::kContentKtf ||
                      type == QorDbValues::kContentUtf8;
    body.contentType = rich && !content.IsEmpty() ? type : CString(QorDbValues::kContentUtf8);
    const CString stored = rich && !content.IsEmpty() ? content : strText;
    body.bytes = Utf8Of(stored);
    // The search reads the words the person typed.
    body.text = strText.IsEmpty() && body.contentType == QorDbValues::kContentUtf8 ? stored : strText;
    return body;
}

// How the message centre gets a file that is not on this machine: one from the server by the
// file transfer its body's file item names (with its progress); any other by the library's own
// download.
int SourceOf(const FileOf& file)
{
    return file.url.IsEmpty() ? 0 : 1;
}

// A group entry's body: KTF, as the talk's messages are.
std::string KtfOf(IQorMsg* pMsg, const CString& strText)
{
    QorMsgBody body = BodyOf(pMsg, strText);
    if (body.contentType == QorDbValues::kContentKtf)
        return body.bytes;
    return Utf8Of(L"<KTF><Text>" + CWqStringMgr::XmlEscape(strText) + L"</Text></KTF>");
}

// Whether a table holds a row of that id, and the sender text of the first one. The key is a
// safe one (SafeKey), so it may stand between quotes.
bool StoredSender(CYqConnect* pConnect, const wchar_t* pszSelect, const CString& strKey, CString& strSender)
{
    CYqRecordset rs;
    if (!rs.Open(CString(pszSelect) + L" = '" + strKey + L"'", pConnect))
        return false;
    rs.MoveFirst();
    const bool found = !rs.IsEOF();
    if (found)
        rs.GetValue(0, strSender);
    rs.Close();
    return found;
}

// The date a message is stored with: its delivery stamp, in local time.
CString DateOf(IQorMsg* pMsg)
{
    return CQorMsgStore::StoredDate(CQorMsgStore::Text(pMsg, &IQorMsg::get_SendTime));
}

// How far apart the delivery stamps of one message told again may lie: the server's stamp of its
// first delivery (XEP-0203, which its delivery again carries) against the moment this client
// first took it, two clocks and the way between them. Two messages that only share an id and a
// text (a client that numbers its ids from 1 in every session, "ok" on two days) lie further apart.
const long long kRepeatWindowSeconds = 10 * 60;

long long SecondsOf(const SYSTEMTIME& st)
{
    FILETIME ft = {};
    if (!::SystemTimeToFileTime(&st, &ft))
        return 0;
    return static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) /
                                  10000000ULL);
}

// Whether two stored dates are the delivery stamps of one message. A row of an earlier version
// without a date is told apart by its sender and body alone.
bool SameStamp(const CString& strStored, const CString& strDate)
{
    SYSTEMTIME a = {}, b = {};
    if (!CTimeText::Parse(strStored, a) || !CTimeText::Parse(strDate, b))
        return true;
    const long long apart = SecondsOf(a) - SecondsOf(b);
    return apart <= kRepeatWindowSeconds && apart >= -kRepeatWindowSeconds;
}

// The first part of the ids made for messages under a used id (OwnIdOf): "<id>.".
CString OwnIdPrefix(const CString& strKey)
{
    return strKey.Left(CQorMsgStore::kMaxKey - 17) + L".";
}

// The id of the stored message (bTalk: a group entry) that is this one told again: stored under
// its id or an id made from it (OwnIdOf), from the same sender, with the same body (as
// StoreMsgRows and StoreTalkEntry write it) and a delivery stamp that matches (SameStamp);
// empty when none is. *pbUsed whether the id itself is taken, in either table: a person's message
// and a talk's entry share the unread marks, which name them by id alone. The keys are safe
// (SafeKey), so they may stand between quotes; the ids made from one lie in one range of the
// index ("<id>." up to "<id>/").
CString SameStored(CYqConnect* pConnect, bool bTalk, const CString& strKey, const CString& strSender,
                   const std::string& body, const CString& strDate, bool* pbUsed)
{
    *pbUsed = false;
    const CString prefix = OwnIdPrefix(strKey);
    const CString after = prefix.Left(prefix.GetLength() - 1) + L"/";
    const CString select =
        bTalk ? L"SELECT Col_ID, Col_SenderName, Col_Data, Col_SendDate FROM qor_Talk_Msg WHERE Col_ID = '" + strKey +
                    L"' OR (Col_ID >= '" + prefix + L"' AND Col_ID < '" + after + L"')"
              : L"SELECT qor_Msg.Col_ID, qor_Msg.Col_Sender, qor_Msg_Content.Col_Content, qor_Msg.Col_SendDate FROM "
                L"qor_Msg LEFT JOIN qor_Msg_Content ON qor_Msg_Content.Col_MSGID = qor_Msg.Col_ID WHERE qor_Msg.Col_ID = '" +
                    strKey + L"' OR (qor_Msg.Col_ID >= '" + prefix + L"' AND qor_Msg.Col_ID < '" + after + L"')";
    CYqRecordset rs;
    if (!rs.Open(select, pConnect))
        return CString();
    CString same;
    for (rs.MoveFirst(); !rs.IsEOF() && same.IsEmpty(); rs.MoveNext()) {
        CString id, sender, date;
        rs.GetValue(0, id);
        rs.GetValue(1, sender);
        rs.GetValue(3, date);
        *pbUsed = *pbUsed || id == strKey;
        int size = 0;
        const char* bytes = rs.GetChunkAsciiChar(2, size);
        if (sender == strSender && static_cast<size_t>(size) == body.size() &&
            (body.empty() || (bytes && std::memcmp(bytes, body.data(), body.size()) == 0)) && SameStamp(date, strDate))
            same = id;
    }
    rs.Close();
    CString other;
    if (!*pbUsed)
        *pbUsed = StoredSender(pConnect, bTalk ? L"SELECT Col_ID FROM qor_Msg WHERE Col_ID"
                                               : L"SELECT Col_ID FROM qor_Talk_Msg WHERE Col_ID",
                               strKey, other);
    return same;
}

// Whether either table holds a row of that id.
bool IsTaken(CYqConnect* pConnect, const CString& strId)
{
    CString other;
    return StoredSender(pConnect, L"SELECT Col_ID FROM qor_Msg WHERE Col_ID", strId, other) ||
           StoredSender(pConnect, L"SELECT Col_ID FROM qor_Talk_Msg WHERE Col_ID", strId, other);
}

// The id of a message whose own id another message has already: its id with a mark of its
// sender, its body and its delivery stamp. Letters, digits and "." only, within kMaxKey: its own
// safe form. (Ids made by earlier versions marked the sender and the body alone; SameStored finds
// them all the same.)
CString OwnIdOf(const CString& strKey, const CString& strSender, const std::string& body, const CString& strDate)
{
    // FNV-1a over the sender's UTF-16 units, a separator, the body's bytes, a separator and the
    // date's units.
    unsigned long long h = 1469598103934665603ULL;
    auto mix = [&h](unsigned value) {
        h ^= value;
        h *= 1099511628211ULL;
    };
    for (int i = 0; i < strSender.GetLength(); ++i)
        mix(strSender[i]);
    mix(0x10000);
    for (unsigned char c : body)
        mix(c);
    mix(0x10000);
    for (int i = 0; i < strDate.GetLength(); ++i)
        mix(strDate[i]);
    CString id;
    id.Format(L"%s%016llX", OwnIdPrefix(strKey).GetString(), h);
    return id;
}

// The id a message is stored under: its own when no other message has it. Ids are unique only
// within one sender's session (many clients count them from 1 again at each sign-in), so a
// used id is the same message only when sender, body and delivery stamp match too (the server
// delivering it again): *pbKnown then, and the id it is stored under. Any other message under a
// used id gets one of its own (OwnIdOf, a new GUID when even that is taken).
CString StoredId(CYqConnect* pConnect, bool bTalk, const CString& strKey, const CString& strSender,
                 const std::string& body, const CString& strDate, bool* pbKnown)
{
    bool used = false;
    const CString same = SameStored(pConnect, bTalk, strKey, strSender, body, strDate, &used);
    *pbKnown = !same.IsEmpty();
    if (*pbKnown)
        return same;
    if (!used)
        return strKey;
    const CString own = OwnIdOf(strKey, strSender, body, strDate);
    return IsTaken(pConnect, own) ? CQorMsgStore::SafeKey(CString()) : own;
}

void LogFailure(const CString& strId, CYqConnect* pConnect)
{
    CString line;
    line.Format(L"The message %s could not be stored: %s\r\n", strId.GetString(), pConnect->GetLastError().GetString());
    CQorViewBaseFun::WriteErrorLogFile(line);
}

// Runs one message's writes in one transaction: all of them or none.
template <class Write>
CQorMsgStore::Result InOneTransaction(CQorMsgDBMgr& db, const CString& strId, Write write)
{
    CYqConnect* pConnect = db.GetConnect();
    if (!pConnect->BeginTrans()) {
        LogFailure(strId, pConnect);
        return CQorMsgStore::kFailed;
    }
    if (!write() || !pConnect->CommitTrans()) {
        if (pConnect->GetTransDepth() > 0)
            pConnect->RollbackTrans();
        LogFailure(strId, pConnect);
        return CQorMsgStore::kFailed;
    }
    return CQorMsgStore::kStored;
}

// The number a talk id ends in: the digits after its last "_" (at most nine, so that they read
// as one int); -1 when the id does not end so.
int TalkNumber(const CString& strId)
{
    const int underscore = strId.ReverseFind(L'_');
    const CString digits = underscore >= 0 ? strId.Mid(underscore + 1) : CString();
    if (digits.IsEmpty() || digits.GetLength() > 9 || digits.SpanIncluding(L"0123456789") != digits)
        return -1;
    return _wtoi(digits);
}

// The id a talk is stored under, empty when the talks cannot be read. Talk ids in the message
// database end in "_<number>" (the message centre finds a talk by its whole id), so an id that
// ends so is kept as it is; another gets "~_" and a number of its own: the one its first message
// gave it (databases written before keep joining their talks there), else the lowest that no
// stored talk ends in. SafeKey never writes "~_", so a made id is never another talk's own.
CString StoredTalkId(CYqConnect* pConnect, const CString& strSafeTalk)
{
    if (TalkNumber(strSafeTalk) >= 0)
        return strSafeTalk;
    const CString prefix = strSafeTalk + L"~_";
    CYqRecordset rs;
    if (!rs.Open(L"SELECT Col_ID FROM Qor_Talk", pConnect))
        return CString();
    std::set<int> used;
    CString made;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        CString id;
        rs.GetValue(0, id);
        const int number = TalkNumber(id);
        used.insert(number);
        if (number >= 0 && id.Left(prefix.GetLength()) == prefix && id.ReverseFind(L'_') == prefix.GetLength() - 1)
            made = id;
    }
    rs.Close();
    if (made.IsEmpty()) {
        int number = 1;
        while (used.count(number))
            ++number;
        made.Format(L"%s%d", prefix.GetString(), number);
    }
    return made;
}

// A group message: the talk (made when new), the entry, its files and, for a received one, its
// unread mark. *pStoredId (may be null) gets the entry's id.
CQorMsgStore::Result StoreTalkEntry(CQorMsgDBMgr& db, IQorMsg* pMsg, const CString& strKey, const CString& strTalk,
                                    const CString& strSenderName, const CString& strText, bool bReceived,
                                    CString* pStoredId = nullptr)
{
    CYqConnect* pConnect = db.GetConnect();
    QorTalkMsgRecord entry;
    entry.data = KtfOf(pMsg, strText);
    bool known = false;
    const CString id = StoredId(pConnect, true, strKey, strSenderName, entry.data, DateOf(pMsg), &known);
    if (pStoredId)
        *pStoredId = id;
    if (known)
        return CQorMsgStore::kKnown;
    CString talkName = CQorMsgStore::Text(pMsg, &IQorMsg::get_TalkName);
    const std::vector<FileOf> files = FilesOf(pMsg);
    entry.id = id;
    entry.senderName = strSenderName;
    entry.sendDate = DateOf(pMsg);
    return InOneTransaction(db, id, [&] {
        const CString talk = StoredTalkId(pConnect, strTalk);
        CString existing;
        if (talk.IsEmpty() ||
            (!StoredSender(pConnect, L"SELECT Col_ID FROM Qor_Talk WHERE Col_ID", talk, existing) &&
             !db.AddTalk(talk, QorDbValues::kTalkDiscussion, talkName.IsEmpty() ? strTalk : talkName, entry.sendDate,
                         strSenderName)))
            return false;
        entry.talkID = talk;
        if (!db.AddTalkMsg(entry))
            return false;
        for (const FileOf& file : files) {
            if (!db.AddTalkAttach(talk, id, file.name, bReceived ? CString() : file.path, SourceOf(file), file.url))
                return false;
        }
        return !bReceived || db.AddUnread(id, L"", 0);
    });
}

// A person's message: its qor_Msg row (m, with its folder, people and read state set), its body,
// its files (a received message's not on this machine yet, a sent one's where the user has them)
// and, received, its unread mark; sent, one receipt per receiver (account, name).
CQorMsgStore::Result StoreMsgRows(CQorMsgDBMgr& db, IQorMsg* pMsg, QorMsgRecord& m, const CString& strText,
                                  const std::vector<std::pair<CString, CString>>& receivers)
{
    const bool received = m.msgFolder == QorDbValues::kFolderReceived;
    m.subject = SubjectOf(pMsg, strText);
    m.sendDate = DateOf(pMsg);
    m.msgFlag = static_cast<int>(Number(pMsg, &IQorMsg::get_MsgFlags));
    const std::vector<FileOf> files = FilesOf(pMsg);
    m.attachCount = static_cast<int>(files.size());
    const QorMsgBody body = BodyOf(pMsg, strText);
    return InOneTransaction(db, m.id, [&] {
        if (!db.AddMsg(m) || !db.AddMsgContent(m.id, body))
            return false;
        for (const FileOf& file : files) {
            if (!db.AddMsgAttach(m.id, file.name, received ? CString() : file.path, SourceOf(file), file.url))
                return false;
        }
        for (const auto& receiver : receivers) {
            if (!db.AddMsgRecv(m.id, receiver.second, L"", receiver.first))
                return false;
        }
        return !received || db.AddUnread(m.id, L"", 0);
    });
}

} // namespace

CString CQorMsgStore::Text(IQorMsg* pMsg, HRESULT (STDMETHODCALLTYPE IQorMsg::*getter)(BSTR*))
{
    BSTR b = nullptr;
    CString text;
    if (pMsg && SUCCEEDED((pMsg->*getter)(&b)) && b)
        text = CString(b, static_cast<int>(::SysStringLen(b)));
    ::SysFreeString(b);
    return text;
}

CString CQorMsgStore::SafeKey(const CString& strKey)
{
    CString safe;
    for (int i = 0; i < strKey.GetLength() && safe.GetLength() <= kMaxKey; ++i) {
        const wchar_t c = strKey[i];
        if (IsSafeKeyChar(c)) {
            safe += c;
        } else {
            CString escaped;
            escaped.Format(L"~%04X", static_cast<unsigned>(c));
            safe += escaped;
        }
    }
    if (safe.IsEmpty() || safe.GetLength() > kMaxKey)
        safe = CQorViewBaseFun::CreateGUIDStr();
    return safe;
}

CString CQorMsgStore::StoredDate(const CString& strUtcTime)
{
    SYSTEMTIME utc = {}, local = {};
    if (ParseTime(CTimeText::NotAfterNow(strUtcTime), utc) && ::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return FormatTime(local);
    ::GetLocalTime(&local);
    return FormatTime(local);
}

CString CQorMsgStore::ReceivedId(CQorMsgDBMgr* pDb, IQorMsg* pMsg)
{
    const CString key = SafeKey(Text(pMsg, &IQorMsg::get_MsgID));
    if (!pMsg || !pDb || !pDb->IsConnected())
        return key;
    // As StoreReceived keeps it: in its talk under its sender's name, else as a person's message.
    const CString text = Text(pMsg, &IQorMsg::get_Subject);
    bool known = false;
    if (IsGroup(Number(pMsg, &IQorMsg::get_MsgType)) && !Text(pMsg, &IQorMsg::get_TalkID).IsEmpty()) {
        CString senderName = Text(pMsg, &IQorMsg::get_SenderName);
        if (senderName.IsEmpty())
            senderName = Text(pMsg, &IQorMsg::get_Sender);
        return StoredId(pDb->GetConnect(), true, key, senderName, KtfOf(pMsg, text), DateOf(pMsg), &known);
    }
    return StoredId(pDb->GetConnect(), false, key, Text(pMsg, &IQorMsg::get_Sender), BodyOf(pMsg, text).bytes,
                    DateOf(pMsg), &known);
}

CQorMsgStore::Result CQorMsgStore::StoreReceived(CQorMsgDBMgr& db, IQorMsg* pMsg, const CString& strOwnLogin,
                                                 const CString& strOwnName, CQorMsgItem* pItem,
                                                 const CString& strGivenId)
{
    if (!pMsg || !db.IsConnected())
        return kFailed;
    const CString key = strGivenId.IsEmpty() ? SafeKey(Text(pMsg, &IQorMsg::get_MsgID)) : strGivenId;
    const CString sender = Text(pMsg, &IQorMsg::get_Sender);
    CString senderName = Text(pMsg, &IQorMsg::get_SenderName);
    if (senderName.IsEmpty())
        senderName = sender;
    const CString text = Text(pMsg, &IQorMsg::get_Subject);
    const long type = Number(pMsg, &IQorMsg::get_MsgType);
    const CString talkId = Text(pMsg, &IQorMsg::get_TalkID);
    if (pItem) {
        pItem->strMsgID = key;
        pItem->strSender = sender;
        pItem->strSenderName = senderName;
        pItem->strSubject = text.IsEmpty() ? CString(QorFileNamesText(pMsg).c_str()) : text;
        pItem->strContentType = Text(pMsg, &IQorMsg::get_ContentType);
        pItem->strSendTime = Text(pMsg, &IQorMsg::get_SendTime);
        pItem->strTalkID = talkId;
        pItem->strTalkName = Text(pMsg, &IQorMsg::get_TalkName);
        pItem->nMsgType = static_cast<int>(type);
        pItem->nMsgFlags = static_cast<int>(Number(pMsg, &IQorMsg::get_MsgFlags));
        pItem->nExtraNumber = static_cast<int>(Number(pMsg, &IQorMsg::get_ExtraNumber));
        CStringArray pair;
        CQorViewBaseFun::StringToArray(Text(pMsg, &IQorMsg::get_ExtraPair), pair, L";", -1);
        pItem->strExtra1 = pair.GetSize() > 0 ? pair[0] : CString();
        pItem->strExtra2 = pair.GetSize() > 1 ? pair[1] : CString();
    }
    // A group message without a talk cannot join one: it is kept as a person's message.
    if (IsGroup(type) && !talkId.IsEmpty())
        return StoreTalkEntry(db, pMsg, key, SafeKey(talkId), senderName, text, true, pItem ? &pItem->strMsgID : nullptr);

    bool known = false;
    QorMsgRecord m;
    m.id = StoredId(db.GetConnect(), false, key, sender, BodyOf(pMsg, text).bytes, DateOf(pMsg), &known);
    if (pItem)
        pItem->strMsgID = m.id; // the main window names the message as the database does
    if (known)
        return kKnown;
    m.msgFolder = QorDbValues::kFolderReceived;
    m.sender = sender;
    m.senderName = senderName;
    m.recvLogin = strOwnLogin;
    m.recvName = strOwnName;
    m.readState = QorDbValues::kStateUnread;
    // The core's way back to the message for the read marker its sender asked for.
    m.msgKey = Text(pMsg, &IQorMsg::get_MsgKey);
    return StoreMsgRows(db, pMsg, m, text, {});
}

CQorMsgStore::Result CQorMsgStore::StoreSent(CQorMsgDBMgr& db, IQorMsg* pMsg, const CString& strOwnLogin,
                                             const CString& strOwnName, CString* pStoredId, bool* pbTalk)
{
    if (!pMsg || !db.IsConnected())
        return kFailed;
    const CString key = SafeKey(Text(pMsg, &IQorMsg::get_MsgID));
    const CString text = Text(pMsg, &IQorMsg::get_Subject);
    const CString ownName = strOwnName.IsEmpty() ? strOwnLogin : strOwnName;
    const CString talkId = Text(pMsg, &IQorMsg::get_TalkID);
    const bool talk = IsGroup(Number(pMsg, &IQorMsg::get_MsgType)) && !talkId.IsEmpty();
    if (pbTalk)
        *pbTalk = talk;
    if (talk)
        return StoreTalkEntry(db, pMsg, key, SafeKey(talkId), ownName, text, false, pStoredId);

    bool known = false;
    QorMsgRecord m;
    m.id = StoredId(db.GetConnect(), false, key, strOwnLogin, BodyOf(pMsg, text).bytes, DateOf(pMsg), &known);
    if (pStoredId)
        *pStoredId = m.id;
    if (known)
        return kKnown;
    // The receivers: one receipt each (account, name), and the list of them on the message.
    std::vector<std::pair<CString, CString>> receivers;
    const long n = Number(pMsg, &IQorMsg::get_ReceiverCount);
    for (long i = 0; i < n; ++i) {
        BSTR account = nullptr, name = nullptr;
        if (SUCCEEDED(pMsg->GetReceiver(i, &account, &name))) {
            const CString login = account ? CString(account, static_cast<int>(::SysStringLen(account))) : CString();
            const CString shown = name && ::SysStringLen(name) ? CString(name, static_cast<int>(::SysStringLen(name))) : login;
            if (!login.IsEmpty()) {
                m.recvLogin += (m.recvLogin.IsEmpty() ? L"" : L";") + login;
                m.recvName += (m.recvName.IsEmpty() ? L"" : L";") + shown;
                receivers.emplace_back(login, shown);
            }
        }
        ::SysFreeString(account);
        ::SysFreeString(name);
    }
    m.msgFolder = QorDbValues::kFolderSent;
    m.sender = strOwnLogin;
    m.senderName = ownName;
    m.readState = QorDbValues::kStateWaiting;
    return StoreMsgRows(db, pMsg, m, text, receivers);
}

bool CQorMsgStore::RemoveSent(CYqConnect* pConnect, const CString& strStoredId, bool bTalk)
{
    if (!pConnect || !pConnect->IsOpen() || strStoredId.IsEmpty() || !pConnect->BeginTrans())
        return false;
    const bool removed =
        bTalk ? CQorDBBaseFun::DeleteTalkEntry(pConnect, strStoredId)
              : CQorDBBaseFun::DeleteMsgUnread(pConnect, strStoredId) &&
                    CQorDBBaseFun::DeleteMsgRecv(pConnect, strStoredId) &&
                    CQorDBBaseFun::DeleteMsgAttach(pConnect, strStoredId) &&
                    CQorDBBaseFun::DeleteMsgContent(pConnect, strStoredId) && CQorDBBaseFun::DeleteMsg(pConnect, strStoredId);
    if (removed && pConnect->CommitTrans())
        return true;
    if (pConnect->GetTransDepth() > 0)
        pConnect->RollbackTrans();
    return false;
}

int CQorMsgStore::MarkRead(CQorMsgDBMgr& db, const CStringArray& arMsgIds)
{
    if (!db.IsConnected())
        return 0;
    int marked = 0;
    for (INT_PTR i = 0; i < arMsgIds.GetSize(); ++i) {
        // The id as stored: the program was told each message under it (and the database
        // library binds it, so any text is safe there). Made safe again, an id that holds a
        // marked character would name no message, and its unread mark would stay.
        if (!arMsgIds[i].IsEmpty() && db.MarkMsgRead(arMsgIds[i]))
            ++marked;
    }
    return marked;
}
