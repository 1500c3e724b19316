/*
 * Helpers that turn values into the SQL and display text the panes use, and that run short
 * statements on the view library's connection. Quoting, date text and day bounds only build
 * strings. ReadCount and ReadLastMessageRowId open a recordset on the shared connection, read at
 * most one value and close it. The two delete helpers issue a fixed sequence of table deletions
 * and stop at the first failure; the transaction around them belongs to the caller.
 */
#include "msgcenter/MsgDb.h"
#include "platform/QorDB/CQorDBBaseFun.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorView/CQorViewMgr.h"
#include <cwctype>

namespace MsgDb {

// Only quotes are touched: O'Neil becomes O''Neil, and LIKE wildcards pass through unchanged.
CString SqlQuote(LPCWSTR pszText)
{
    CString s(pszText);
    s.Replace(L"'", L"''");
    return s;
}

CString DateText(const SYSTEMTIME& st)
{
    CString s;
    // Every field is zero-padded to its width (a month of 3 gives 03), which keeps the text 19
    // characters long.
    s.Format(L"%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return s;
}

// Checks the shape one character at a time. A shorter text fails at its terminating zero, because
// zero is neither a digit nor a separator, so no character past the end is read; the final check
// rejects anything after the 19th character.
bool IsDateText(LPCWSTR pszText)
{
    static const wchar_t kShape[] = L"dddd-dd-dd dd:dd:dd";
    if (!pszText)
        return false;
    for (int i = 0; kShape[i]; ++i) {
        const wchar_t c = pszText[i];
        if (kShape[i] == L'd' ? !(c >= L'0' && c <= L'9') : c != kShape[i])
            return false;
    }
    return pszText[19] == 0;
}

// The day text is quoted but not checked here; a caller wanting a valid bound checks it first.
CString DayStart(LPCWSTR pszDay)
{
    return SqlQuote(pszDay) + L" 00:00:00";
}

CString DayEnd(LPCWSTR pszDay)
{
    return SqlQuote(pszDay) + L" 23:59:59";
}

// Only the six listed states have an icon index; any other value returns nCurrent unchanged, so
// the title pane passes I_IMAGENONE to show none.
int ReadStateIcon(int nReadState, int nCurrent)
{
    switch (nReadState) {
    case 0: return 2;
    case 1: return 7;
    case 2: return 1;
    case 4: return 4;
    case 8: return 3;
    case 16: return 8;
    default: return nCurrent;
    }
}

// A null date also counts as opened.
bool IsReceiptOpened(LPCWSTR pszOpenDate)
{
    return !pszOpenDate || wcscmp(pszOpenDate, kNotOpenedDate) != 0;
}

// nCount is reset first, so a statement that yields no row leaves 0 and still returns true; false
// means only that the statement could not be opened.
bool ReadCount(const CString& strSql, int& nCount)
{
    nCount = 0;
    CYqRecordset rs;
    if (!rs.Open(strSql, CQorViewMgr::Instance()->m_pConnect))
        return false;
    rs.MoveFirst();
    if (!rs.IsEOF())
        rs.GetValue(0, nCount);
    rs.Close();
    return true;
}

bool ReadLastMessageRowId(long long& llRowId)
{
    llRowId = 0;
    CYqRecordset rs;
    if (!rs.Open(L"SELECT max(rowid) FROM qor_Msg", CQorViewMgr::Instance()->m_pConnect))
        return false;
    rs.MoveFirst();
    double value = 0; // a row id is a 64-bit number; a double holds it exactly up to 2^53
    if (!rs.IsEOF() && rs.GetValue(0, value))
        llRowId = static_cast<long long>(value);
    rs.Close();
    return true;
}

// The deletions are chained with &&, so the first one that fails ends the chain, the later tables
// are left alone, and the caller rolls back.
bool DeleteMessageRows(CYqConnect* pConnect, LPCWSTR pszMsgID)
{
    return CQorDBBaseFun::DeleteMsg(pConnect, pszMsgID) && CQorDBBaseFun::DeleteMsgAttach(pConnect, pszMsgID) &&
           CQorDBBaseFun::DeleteMsgContent(pConnect, pszMsgID) && CQorDBBaseFun::DeleteMsgRecv(pConnect, pszMsgID) &&
           CQorDBBaseFun::DeleteMsgUnread(pConnect, pszMsgID);
}

bool DeleteTalkRows(CYqConnect* pConnect, LPCWSTR pszTalkID)
{
    // The unread marks name the entries: they go while the entries are still there.
    return CQorDBBaseFun::DeleteTalkItem(pConnect, pszTalkID) && CQorDBBaseFun::DeleteTalkUnread(pConnect, pszTalkID) &&
           CQorDBBaseFun::DeleteTalkAttachment(pConnect, pszTalkID) &&
           CQorDBBaseFun::DeleteTalkLog(pConnect, pszTalkID) && CQorDBBaseFun::DeleteTalkMsg(pConnect, pszTalkID);
}

} // namespace MsgDb
