/*
 * Deletes a person's or a discussion's stored history through SQL built as text. Each public
 * method checks its key, builds one WHERE clause and selects the matching message ids as a
 * subquery. It then passes the dependent-row deletes, followed by the message delete, to
 * RunInTransaction. CutoffDaysAgo produces the date text that the cutoff comparison uses.
 */
#include "msgcenter/historyviewer/CHistoryDeleter.h"
#include "msgcenter/historyviewer/CHistoryStore.h"
#include "platform/QorDB/CYqConnect.h"
#include <initializer_list>

namespace {

// Runs the statements in order inside one transaction on the store's shared connection. The first
// failing statement, or a failed commit, rolls back and copies the connection's error text.
// Success leaves strError empty.
bool RunInTransaction(std::initializer_list<CString> statements, CString& strError)
{
    CYqConnect* conn = CHistoryStore::Connection();
    if (!conn || !conn->IsOpen()) {
        strError = L"no database is open";
        return false;
    }
    if (!conn->BeginTrans()) {
        strError = conn->GetLastError();
        return false;
    }
    for (const CString& sql : statements) {
        if (!conn->Execute(sql)) {
            strError = conn->GetLastError();
            conn->RollbackTrans();
            return false;
        }
    }
    if (!conn->CommitTrans()) {
        strError = conn->GetLastError();
        conn->RollbackTrans();
        return false;
    }
    strError.Empty();
    return true;
}

// An empty cutoff gives an empty string, so the WHERE is not narrowed. Otherwise it appends " AND
// column < 'quoted'"; the zero-padded text from CutoffDaysAgo sorts in the same order as the times
// it names.
CString Before(LPCWSTR column, const CString& strCutoff)
{
    return strCutoff.IsEmpty() ? CString() : CString(L" AND ") + column + L" < " + CHistoryStore::Quote(strCutoff);
}

} // namespace

bool CHistoryDeleter::DeletePeer(const CString& strMyLogin, const CString& strPeerLogin, const CString& strCutoff,
                                 CString& strError)
{
    if (strMyLogin.IsEmpty() || strPeerLogin.IsEmpty()) {
        strError = L"no conversation";
        return false;
    }
    CString me = CHistoryStore::Quote(strMyLogin), peer = CHistoryStore::Quote(strPeerLogin);
    // Matches both directions of the conversation: my messages to the peer and the peer's messages
    // to me.
    CString where;
    where.Format(L"((Col_RecvLogin = %s AND Col_Sender = %s) OR (Col_RecvLogin = %s AND Col_Sender = %s))",
                 me.GetString(), peer.GetString(), peer.GetString(), me.GetString());
    where += Before(L"Col_SendDate", strCutoff);
    const CString ids = L"(SELECT Col_ID FROM qor_Msg WHERE " + where + L")";
    // The rows hanging off the messages go first, while the messages still name them.
    return RunInTransaction({L"DELETE FROM qor_Msg_Attach WHERE Col_MSGID IN " + ids,
                             L"DELETE FROM qor_Msg_Content WHERE Col_MSGID IN " + ids,
                             L"DELETE FROM qor_Msg_Recv WHERE Col_MSGID IN " + ids,
                             L"DELETE FROM qor_Msg_UnRead WHERE Col_ID IN " + ids,
                             L"DELETE FROM qor_Msg WHERE " + where},
                            strError);
}

bool CHistoryDeleter::DeleteTalk(const CString& strTalkId, const CString& strCutoff, CString& strError)
{
    if (strTalkId.IsEmpty()) {
        strError = L"no discussion";
        return false;
    }
    // Every statement below reuses this clause, so the attachment and unread deletes reach exactly
    // the entries the final delete removes.
    CString where = L"Col_TalkID = " + CHistoryStore::Quote(strTalkId) + Before(L"Col_SendDate", strCutoff);
    const CString ids = L"(SELECT Col_ID FROM qor_Talk_Msg WHERE " + where + L")";
    // Attachment and unread rows go before qor_Talk_Msg, because the ids subquery finds nothing
    // once the entries are gone.
    return RunInTransaction({L"DELETE FROM qor_Talk_AttachMent WHERE Col_MsgID IN " + ids,
                             L"DELETE FROM qor_Msg_UnRead WHERE Col_ID IN " + ids,
                             L"DELETE FROM qor_Talk_Msg WHERE " + where},
                            strError);
}

// Subtracts nDays whole days in 100-ns ticks (86,400 s times 10,000,000) from now, then formats
// the result. For example, nDays 3 at 12:00:00 gives the same 12:00:00 three days earlier, and a
// negative nDays moves forward.
CString CHistoryDeleter::CutoffDaysAgo(int nDays, const SYSTEMTIME& now)
{
    FILETIME ft;
    ::SystemTimeToFileTime(&now, &ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // 100-ns ticks per day. Local wall time is counted plainly: a cutoff of 3 days at 12:00 is
    // 12:00 three calendar days back.
    t.QuadPart -= static_cast<ULONGLONG>(nDays) * 864000000000ULL;
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    SYSTEMTIME st;
    ::FileTimeToSystemTime(&ft, &st);
    CString text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return text;
}
