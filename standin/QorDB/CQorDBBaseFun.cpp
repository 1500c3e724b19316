/*
 * Deletes a message's or a talk's rows table by table, one statement each, and reads a message's
 * body, source id and attachment sources. Wherever an id may sit in either, the mail tables
 * (qor_Msg…) are tried before the talk tables (qor_Talk…). Most deletes touch one table and leave
 * the others to their callers. DeleteTalkEntry removes one talk message together with its unread
 * mark and attachments.
 */
#include "platform/QorDB/CQorDBBaseFun.h"
#include "platform/QorDB/CYqConnect.h"
#include "standin/QorDB/SqlStatement.h"
#include <sqlite3.h>

bool CQorDBBaseFun::DeleteMsg(CYqConnect* pConnect, LPCWSTR pszMsgID)
{
    return SqlStatement::Execute(pConnect, L"DELETE FROM qor_Msg WHERE Col_ID = ?1", pszMsgID);
}

bool CQorDBBaseFun::DeleteMsgAttach(CYqConnect* pConnect, LPCWSTR pszMsgID)
{
    return SqlStatement::Execute(pConnect, L"DELETE FROM qor_Msg_Attach WHERE Col_MSGID = ?1", pszMsgID);
}

bool CQorDBBaseFun::DeleteMsgContent(CYqConnect* pConnect, LPCWSTR pszMsgID)
{
    return SqlStatement::Execute(pConnect, L"DELETE FROM qor_Msg_Content WHERE Col_MSGID = ?1", pszMsgID);
}

bool CQorDBBaseFun::DeleteMsgRecv(CYqConnect* pConnect, LPCWSTR pszMsgID)
{
    return SqlStatement::Execute(pConnect, L"DELETE FROM qor_Msg_Recv WHERE Col_MSGID = ?1", pszMsgID);
}

bool CQorDBBaseFun::DeleteMsgUnread(CYqConnect* pConnect, LPCWSTR pszMsgID)
{
    return SqlStatement::Execute(pConnect, L"DELETE FROM qor_Msg_UnRead WHERE Col_ID = ?1", pszMsgID);
}

bool CQorDBBaseFun::DeleteTalkItem(CYqConnect* pConnect, LPCWSTR pszTalkID)
{
    return SqlStatement::Execute(pConnect, L"DELETE FROM Qor_Talk WHERE Col_ID = ?1", pszTalkID);
}

bool CQorDBBaseFun::DeleteTalkMsg(CYqConnect* pConnect, LPCWSTR pszTalkID)
{
    return SqlStatement::Execute(pConnect, L"DELETE FROM qor_Talk_Msg WHERE Col_TalkID = ?1", pszTalkID);
}

bool CQorDBBaseFun::DeleteTalkAttachment(CYqConnect* pConnect, LPCWSTR pszTalkID)
{
    return SqlStatement::Execute(pConnect, L"DELETE FROM qor_Talk_AttachMent WHERE Col_TalkID = ?1", pszTalkID);
}

bool CQorDBBaseFun::DeleteTalkLog(CYqConnect* pConnect, LPCWSTR pszTalkID)
{
    return SqlStatement::Execute(pConnect, L"DELETE FROM qor_Talk_Log WHERE Col_TalkID = ?1", pszTalkID);
}

bool CQorDBBaseFun::DeleteTalkUnread(CYqConnect* pConnect, LPCWSTR pszTalkID)
{
    // Finds the message ids through qor_Talk_Msg, so it must run before DeleteTalkMsg for the same
    // talk; otherwise it matches nothing and the unread marks stay.
    return SqlStatement::Execute(
        pConnect, L"DELETE FROM qor_Msg_UnRead WHERE Col_ID IN (SELECT Col_ID FROM qor_Talk_Msg WHERE Col_TalkID = ?1)",
        pszTalkID);
}

bool CQorDBBaseFun::DeleteTalkEntry(CYqConnect* pConnect, LPCWSTR pszMsgID)
{
    // Stops at the first failing statement and leaves the later tables untouched. The unread mark
    // and the attachments go before the message row.
    return SqlStatement::Execute(pConnect, L"DELETE FROM qor_Msg_UnRead WHERE Col_ID = ?1", pszMsgID) &&
           SqlStatement::Execute(pConnect, L"DELETE FROM qor_Talk_AttachMent WHERE Col_MsgID = ?1", pszMsgID) &&
           SqlStatement::Execute(pConnect, L"DELETE FROM qor_Talk_Msg WHERE Col_ID = ?1", pszMsgID);
}

bool CQorDBBaseFun::GetMsgContentInfo(CYqConnect* pConnect, LPCWSTR pszMsgID, CString& strContent,
                                      CString& strContentType)
{
    // Both outputs are emptied first, so they are empty when no row is found.
    strContent.Empty();
    strContentType.Empty();
    SqlStatement st(pConnect, L"SELECT Col_Content, Col_ContentType FROM qor_Msg_Content WHERE Col_MSGID = ?1");
    st.Bind(1, pszMsgID);
    if (!st.Step())
        return false;
    // The body may be stored as text or as bytes; either way it holds UTF-8.
    strContent = st.Text(0);
    strContentType = st.Text(1);
    return true;
}

bool CQorDBBaseFun::GetMsgContent(CYqConnect* pConnect, LPCWSTR pszMsgID, CString& strContent)
{
    CString type;
    return GetMsgContentInfo(pConnect, pszMsgID, strContent, type);
}

bool CQorDBBaseFun::GetSourceMsgID(CYqConnect* pConnect, LPCWSTR pszMsgID, CString& strSourceID)
{
    strSourceID.Empty();
    static const wchar_t* const queries[] = {
        L"SELECT Col_SourceMsgID FROM qor_Msg WHERE Col_ID = ?1",
        L"SELECT Col_SourceMsgID FROM qor_Talk_Msg WHERE Col_ID = ?1",
    };
    // The message table is tried first, and the first table holding the id wins; false comes back
    // only when neither table has it.
    for (const wchar_t* sql : queries) {
        SqlStatement st(pConnect, sql);
        st.Bind(1, pszMsgID);
        if (st.Step()) {
            strSourceID = st.Text(0);
            if (strSourceID.IsEmpty())
                strSourceID = pszMsgID; // not forwarded: the message is its own source
            return true;
        }
    }
    return false;
}

bool CQorDBBaseFun::LoadAttachFileSource(CYqConnect* pConnect, LPCWSTR pszMsgID, CUIntArray& arrSource)
{
    arrSource.RemoveAll();
    static const wchar_t* const queries[] = {
        L"SELECT Col_Source FROM qor_Msg_Attach WHERE Col_MSGID = ?1 ORDER BY rowid",
        L"SELECT Col_Source FROM qor_Talk_AttachMent WHERE Col_MsgID = ?1 ORDER BY rowid",
    };
    bool ran = false;
    // Talk attachments are read only when qor_Msg_Attach has none for the id. The result is true
    // when a query read to its end; for example, mail finds none and talk finds two, giving true
    // with both sources.
    for (const wchar_t* sql : queries) {
        SqlStatement st(pConnect, sql);
        st.Bind(1, pszMsgID);
        while (st.Step())
            arrSource.Add(static_cast<UINT>(st.Int(0)));
        ran = ran || st.Done();
        if (arrSource.GetSize() > 0)
            break;
    }
    return ran;
}
