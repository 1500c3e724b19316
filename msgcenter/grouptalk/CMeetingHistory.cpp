#include "msgcenter/grouptalk/CMeetingHistory.h"
#include "controls/CAttachListCtrl.h"
#include "msgcenter/grouptalk/CTalkRtf.h"
#include "msgcenter/grouptalk/IMeetingPane.h"
#include "msgcenter/MsgDb.h"
#include "msgcenter/ktf/CKTFMgr.h"
#include "msgcenter/ktf/CKTFText.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorView/CASRichEdit.h"
#include "platform/QorView/CQorViewMgr.h"
#include <richedit.h>
#include <algorithm>

namespace {

// A view holding more text than this is emptied by a new view: Wine's rich edit takes minutes to
// empty the text of thousands of messages (the time grows with the square of what it removes),
// where a new edit costs a few milliseconds.
const long kRenewAboveChars = 4096;

// Bodies are stored as UTF-8 bytes and may carry a zero byte inside: only the bytes before
// the first one are text.
std::string BodyBytes(const char* pszBody, int nSize)
{
    int len = 0;
    while (len < nSize && pszBody[len])
        ++len;
    return std::string(pszBody, static_cast<size_t>(len));
}

CString Utf8Text(const std::string& bytes)
{
    if (bytes.empty())
        return CString();
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], n);
    return CString(wide.c_str());
}

// The face of what goes in at the end of the view.
CString FaceAtEnd(CASRichEdit& view)
{
    view.SetSel(-1, -1);
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    view.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf.szFaceName;
}

} // namespace

// An entry reads: the sender in grey, the date in parentheses and a colon in a lighter grey on
// the same line, both in the face of what they follow, then the body's text items in the body's
// font, indented, then an empty line. Entries go in as RTF, a stream for each run of entries in
// one face; the face is set at the caret, where the stream takes it from.
void CMeetingHistory::Draw(const Entry* pFirst, const Entry* pEnd)
{
    CASRichEdit& view = m_pane.GetHistoryView();
    if (!::IsWindow(view.GetSafeHwnd()) || pFirst == pEnd)
        return;
    CString face = FaceAtEnd(view);
    CTalkRtf rtf;
    auto flush = [&] {
        if (!rtf.IsEmpty())
            view.AppendRTF(rtf.Take(), true, MsgDb::kContentRtf);
    };
    for (const Entry* p = pFirst; p != pEnd; ++p) {
        CKTFMgr ktf;
        ktf.Clear();
        ktf.Parse(Utf8Text(p->body), false);
        CString text;
        for (const CKTFItem* item : ktf.items)
            if (item->kind == CKTFItem::KIND_TEXT)
                text += static_cast<const CKTFText*>(item)->text;
        const CKTFFont& font = ktf.GetFont();
        rtf.AddHeader(p->strSender, p->strDate);
        if (!font.name.IsEmpty() && font.name != face) {
            flush();
            view.SetSel(-1, -1);
            view.SetFontName(font.name);
            face = font.name;
        }
        rtf.AddBody(text, font.size, static_cast<COLORREF>(font.clr));
    }
    flush();
    view.SetSel(-1, -1);
    view.SetIndent(0);
    view.SendMessage(EM_SCROLLCARET, 0, 0);
}

void CMeetingHistory::AppendEntry(const CString& strSenderName, const CString& strSendDate, const char* pszBody,
                                  int nBodySize)
{
    if (!pszBody)
        return;
    const Entry entry = {strSenderName, strSendDate, BodyBytes(pszBody, nBodySize)};
    Draw(&entry, &entry + 1);
}

void CMeetingHistory::DrawNextPart()
{
    const size_t end = std::min(m_entries.size(), m_nNext + static_cast<size_t>(kPartSize));
    Draw(m_entries.data() + m_nNext, m_entries.data() + end);
    m_nNext = end;
    if (!IsDrawing()) {
        m_entries.clear();
        m_entries.shrink_to_fit();
        m_nNext = 0;
    }
}

bool CMeetingHistory::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kDrawTimer)
        return false;
    if (IsDrawing())
        DrawNextPart();
    if (!IsDrawing())
        m_pane.GetPaneWnd()->KillTimer(kDrawTimer);
    return true;
}

void CMeetingHistory::Clear()
{
    m_entries.clear();
    m_nNext = 0;
    m_strTalkId.Empty();
    m_nShown = 0;
    CASRichEdit& view = m_pane.GetHistoryView();
    if (::IsWindow(view.GetSafeHwnd()) && view.GetTextLengthEx(GTL_NUMCHARS) > kRenewAboveChars)
        m_pane.RenewHistoryView();
    else
        view.SetRTFEx(CString(), false);
}

void CMeetingHistory::Load(const CString& strTalkId)
{
    const CString talkId = strTalkId; // it may be the talk shown, which Clear forgets
    Clear();
    m_strTalkId = talkId;
    if (talkId.IsEmpty())
        return;
    CYqConnect* pConnect = CQorViewMgr::Instance()->m_pConnect;
    const CString quotedId = MsgDb::SqlQuote(talkId);
    // Newest first; messages of the same second by the order they were stored in (their row id),
    // so that a quick exchange reads as it was written however often it is shown.
    CString sql;
    sql.Format(L"SELECT Col_SenderName, Col_SendDate, Col_Data FROM qor_Talk_Msg WHERE Col_TalkID = '%s' "
               L"\t\t\t\t\t\tORDER BY Col_SendDate DESC, rowid DESC",
               (LPCWSTR)quotedId);
    CYqRecordset rs;
    if (!rs.Open(sql, pConnect))
        return;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        ++m_nShown;
        if (rs.IsNull(2))
            continue; // a message without a body is not shown
        Entry entry;
        rs.GetValue(0, entry.strSender);
        rs.GetValue(1, entry.strDate);
        int size = 0;
        const char* body = rs.GetChunkAsciiChar(2, size);
        if (!body)
            continue;
        entry.body = BodyBytes(body, size);
        m_entries.push_back(entry);
    }
    rs.Close();
    // The first part now, the rest on the timer: the user reads the newest messages at once.
    DrawNextPart();
    if (IsDrawing())
        m_pane.GetPaneWnd()->SetTimer(kDrawTimer, 0, nullptr);

    sql.Format(L"SELECT Col_FileName, Col_LocalPath, Col_MsgID \t\t\t\t\t\tFROM qor_Talk_AttachMent WHERE Col_TalkID = '%s'",
               (LPCWSTR)quotedId);
    CYqRecordset attach;
    if (!attach.Open(sql, pConnect))
        return;
    CAttachListCtrl& list = m_pane.GetAttachList();
    list.RemoveAll();
    for (attach.MoveFirst(); !attach.IsEOF(); attach.MoveNext()) {
        CString name, path, msgId;
        attach.GetValue(0, name);
        attach.GetValue(1, path);
        attach.GetValue(2, msgId);
        list.AddAttachment(name, path, msgId);
    }
    attach.Close();
    m_pane.ShowAttachList(list.GetItemCount() > 0);
    m_pane.RelayoutControls();
}

bool CMeetingHistory::ShowStored()
{
    int count = 0;
    if (m_strTalkId.IsEmpty() ||
        !MsgDb::ReadCount(L"SELECT count(*) FROM qor_Talk_Msg WHERE Col_TalkID = '" + MsgDb::SqlQuote(m_strTalkId) + L"'",
                          count) ||
        count == m_nShown)
        return false;
    Load(m_strTalkId);
    return true;
}
