/*
 * Builds the SQL text of the title list's views and does not touch a database. Each view function
 * (Folder, ReadState, TalkHistory, Search) fills a CTitleListStatements whose strBase starts with
 * kRowColumns. ArrivedRows and RowsBefore reuse its strTables and strWhere to ask about the same
 * rows. OrderBy, Page, ArrivedRows, SortKeyOf and RowsBefore all map a list column through
 * SortColumn, so one index means the same database column in every statement. RowsBefore's counts
 * only match the page order while its comparison and OrderBy's keys agree. Values from the user
 * pass through Quote or LikeEscape before they are placed between quotes.
 */
#include "msgcenter/titlelist/CTitleListQuery.h"
#include "framework/CStringArray.h"

namespace {

// The text ends with a space so that "FROM ..." can follow it directly. These eight columns are
// the row layout every base query shares, so reordering them changes what each reader of strBase
// gets.
const wchar_t kRowColumns[] =
    L"SELECT qor_Msg.Col_ID, qor_Msg.Col_AttachCount, qor_Msg.Col_ReadState, qor_Msg.Col_SenderName, "
    L"qor_Msg.Col_Subject, qor_Msg.Col_SendDate, qor_Msg.Col_RecvName, qor_Msg.Col_MSGFlag ";

// The person words of a search, split at ";" (empty words dropped).
void SplitWords(const CString& strText, CStringArray& words)
{
    int start = 0;
    // The loop runs one step past the last ";" (start may equal the length), so the text after the
    // last separator is still taken. For "ann; ;bob;" the pieces are "ann", "", "bob" and "", and
    // only "ann" and "bob" are kept. An empty input gives one empty piece and no words.
    while (start <= strText.GetLength()) {
        int end = strText.Find(L';', start);
        if (end < 0)
            end = strText.GetLength();
        CString word = strText.Mid(start, end - start);
        word.Trim();
        if (!word.IsEmpty())
            words.Add(word);
        start = end + 1;
    }
}

} // namespace

CString CTitleListQuery::Quote(const CString& strValue)
{
    CString out(strValue);
    // Only single quotes change, e.g. O'Neil becomes O''Neil. The caller writes the surrounding
    // quotes. An empty value stays empty, which Search relies on to tell an open date bound.
    out.Replace(L"'", L"''");
    return out;
}

CString CTitleListQuery::LikeEscape(const CString& strValue)
{
    CString out;
    // Escaping comes before quoting: Quote adds no backslash, so the backslashes added here are
    // never doubled. For example, "50%_off" becomes "50\%\_off".
    for (int i = 0; i < strValue.GetLength(); ++i) {
        wchar_t c = strValue[i];
        if (c == L'\\' || c == L'%' || c == L'_')
            out += L'\\';
        out += c;
    }
    return Quote(out);
}

CTitleListStatements CTitleListQuery::Folder(int nFolder)
{
    CTitleListStatements s;
    s.strCount.Format(L"SELECT count(*) FROM qor_Msg WHERE Col_MsgFolder = %d", nFolder);
    s.strBase.Format(L"%sFROM qor_Msg WHERE Col_MsgFolder = %d", kRowColumns, nFolder);
    s.strTables = L"qor_Msg";
    s.strWhere.Format(L"Col_MsgFolder = %d", nFolder);
    return s;
}

CTitleListStatements CTitleListQuery::ReadState()
{
    CTitleListStatements s;
    const wchar_t* where = L"Col_MSGFolder = %d AND ( Col_ReadState = %d OR Col_ReadState = %d )";
    s.strTables = L"qor_Msg";
    s.strWhere.Format(where, kFolderSent, 0, 4);
    s.strCount = L"SELECT count(*) FROM qor_Msg WHERE " + s.strWhere;
    s.strBase = CString(kRowColumns) + L"FROM qor_Msg WHERE " + s.strWhere;
    return s;
}

CTitleListStatements CTitleListQuery::TalkHistory(const CString& strPeer, const CString& strSelf)
{
    CString peer = Quote(strPeer), self = Quote(strSelf);
    CTitleListStatements s;
    s.strTables = L"qor_Msg";
    // The format has three %s, filled with peer, self, peer. Folder 1 is kFolderReceived and
    // folder 2 is kFolderSent, so this takes the peer's received messages plus the user's sent
    // messages addressed to the peer's login.
    s.strWhere.Format(L"( qor_Msg.Col_Sender = '%s' AND qor_Msg.Col_MSGFolder = 1 ) OR "
                      L"( qor_Msg.Col_Sender = '%s' AND qor_Msg.Col_MSGFolder = 2 AND qor_Msg.Col_RecvLogin = '%s' ) ",
                      peer.GetString(), self.GetString(), peer.GetString());
    s.strCount = L"SELECT count(*) FROM qor_Msg WHERE " + s.strWhere;
    s.strBase = CString(kRowColumns) + L"FROM qor_Msg WHERE " + s.strWhere;
    return s;
}

CTitleListStatements CTitleListQuery::Search(const CString& strText, const CString& strPersons,
                                             const CString& strFirstDay, const CString& strLastDay)
{
    CString cond;
    // In the format, %% yields a literal %, so the pattern is the escaped text between two
    // wildcards. An empty search text gives '%%', which matches every non-NULL body. The first
    // condition pairs each message with its content rows.
    cond.Format(L"qor_Msg.Col_ID = qor_Msg_Content.Col_MSGID AND "
                L"qor_Msg_Content.Col_Content_Text LIKE '%%%s%%' ESCAPE '\\'",
                LikeEscape(strText).GetString());

    CStringArray words;
    SplitWords(strPersons, words);
    // Each word adds its own AND group, so a row must match every word, each in any one of the
    // four person columns.
    for (INT_PTR i = 0; i < words.GetSize(); ++i) {
        CString w = LikeEscape(words[i]);
        CString clause;
        clause.Format(L" AND ( qor_Msg.Col_Sender LIKE '%%%s%%' ESCAPE '\\' OR qor_Msg.Col_SenderName LIKE '%%%s%%' ESCAPE '\\'"
                      L" OR qor_Msg.Col_RecvLogin LIKE '%%%s%%' ESCAPE '\\' OR qor_Msg.Col_RecvName LIKE '%%%s%%' ESCAPE '\\' )",
                      w.GetString(), w.GetString(), w.GetString(), w.GetString());
        cond += clause;
    }

    // A range with one bound stays open on the other side.
    CString first = Quote(strFirstDay), last = Quote(strLastDay);
    // Day bounds are compared as text against the day followed by a time of day. A last day D
    // therefore takes rows up to 'D 23:59:59', and a first day D takes rows from 'D 00:00:00'.
    if (!last.IsEmpty() && !first.IsEmpty()) {
        CString clause;
        clause.Format(L" AND ( qor_Msg.Col_SendDate <= '%s 23:59:59' AND qor_Msg.Col_SendDate >= '%s 00:00:00' )",
                      last.GetString(), first.GetString());
        cond += clause;
    } else if (!last.IsEmpty()) {
        CString clause;
        clause.Format(L" AND ( qor_Msg.Col_SendDate <= '%s 23:59:59' )", last.GetString());
        cond += clause;
    } else if (!first.IsEmpty()) {
        CString clause;
        clause.Format(L" AND ( qor_Msg.Col_SendDate >= '%s 00:00:00' )", first.GetString());
        cond += clause;
    }

    CTitleListStatements s;
    // The two joined tables are kept in strTables, so ArrivedRows and RowsBefore read the same
    // joined rows as the count and the page.
    s.strTables = L"qor_Msg, qor_Msg_Content";
    s.strWhere = cond;
    s.strCount = L"SELECT count(*) FROM qor_Msg, qor_Msg_Content WHERE " + cond;
    s.strBase = CString(kRowColumns) + L"FROM qor_Msg, qor_Msg_Content WHERE " + cond;
    return s;
}

CString CTitleListQuery::UserFolder(const CString& strFolderName)
{
    CString sql;
    // Unlike the other views, this returns one complete statement with its own fixed order, and no
    // count, page or position statements.
    if (strFolderName.IsEmpty())
        sql.Format(L"SELECT DISTINCT Col_ID, Col_AttachCount, Col_ReadState, Col_NeedConfirm, Col_SenderName, "
                   L"Col_Subject, Col_SendDate, Col_RecvName FROM qor_Msg WHERE Col_Type = %d ORDER BY Col_SendDate DESC",
                   3);
    else
        sql.Format(L"SELECT DISTINCT Col_ID, Col_AttachCount, Col_ReadState, Col_NeedConfirm, Col_SenderName, "
                   L"Col_Subject, Col_SendDate, Col_RecvName FROM qor_Msg WHERE Col_Type = %d AND Col_FolderName = '%s' "
                   L"ORDER BY Col_SendDate DESC",
                   3, Quote(strFolderName).GetString());
    return sql;
}

namespace {

// The column a list column sorts by, and whether the order runs downwards (-1 and unknown
// columns: newest first).
const wchar_t* SortColumn(int nColumn, bool bDescending, bool& bDesc)
{
    static const wchar_t* const kColumns[] = {L"Col_ReadState", L"Col_AttachCount", L"Col_SenderName",
                                              L"Col_Subject", L"Col_SendDate", L"Col_RecvName"};
    // Indexes 0 to 5 match the six entries of kColumns. Any other index falls back to the send
    // date, always descending whatever bDescending says.
    if (nColumn >= 0 && nColumn <= 5) {
        bDesc = bDescending;
        return kColumns[nColumn];
    }
    bDesc = true;
    return L"Col_SendDate";
}

// The numbers of the read state and the attachment count; every other sort column is text.
bool IsNumberColumn(const wchar_t* pszColumn)
{
    return lstrcmpW(pszColumn, L"Col_ReadState") == 0 || lstrcmpW(pszColumn, L"Col_AttachCount") == 0;
}

} // namespace

CString CTitleListQuery::ArrivedRows(const CTitleListStatements& s, int nColumn, long long llAfter)
{
    bool desc = false;
    // Only the column is needed here: the rows come back unordered, so the direction is ignored.
    const wchar_t* column = SortColumn(nColumn, false, desc);
    CString sql;
    sql.Format(L"SELECT qor_Msg.rowid, qor_Msg.%s FROM %s WHERE ( %s ) AND qor_Msg.rowid > %lld", column,
               s.strTables.GetString(), s.strWhere.GetString(), llAfter);
    return sql;
}

bool CTitleListQuery::SortsByNumber(int nColumn)
{
    bool desc = false;
    return IsNumberColumn(SortColumn(nColumn, false, desc));
}

CString CTitleListQuery::SortKeyOf(int nColumn, const CString& strID)
{
    bool desc = false;
    const wchar_t* column = SortColumn(nColumn, false, desc);
    CString sql;
    sql.Format(L"SELECT qor_Msg.rowid, qor_Msg.%s FROM qor_Msg WHERE qor_Msg.Col_ID = '%s'", column,
               Quote(strID).GetString());
    return sql;
}

CString CTitleListQuery::RowsBefore(const CTitleListStatements& s, int nColumn, bool bDescending, const CString& strValue,
                                    bool bNull, long long llRowId)
{
    bool desc = false;
    const wchar_t* name = SortColumn(nColumn, bDescending, desc);
    CString column, value;
    column.Format(L"qor_Msg.%s", name);
    // A number column gets its value as a bare integer read with _wtoi64, so a text that is not a
    // number counts as 0. Any other column gets a quoted text literal.
    if (IsNumberColumn(name))
        value.Format(L"%lld", _wtoi64(strValue));
    else
        value = L"'" + Quote(strValue) + L"'";
    // The order of OrderBy: the column (no value, NULL, before every value going up and after
    // them going down), then the row id, both the same way.
    const wchar_t* later = desc ? L">" : L"<";
    CString before;
    // Ascending with a value v, the count is rows whose column is NULL, or below v, or equal to v
    // with a smaller row id; descending drops the NULL part. For a NULL row, going up only NULL
    // rows with a smaller row id precede it; going down, every non-NULL row precedes it, and so
    // does every NULL row with a larger row id.
    if (bNull && !desc)
        before.Format(L"%s IS NULL AND qor_Msg.rowid < %lld", column.GetString(), llRowId);
    else if (bNull)
        before.Format(L"%s IS NOT NULL OR qor_Msg.rowid > %lld", column.GetString(), llRowId);
    else
        before.Format(L"%s%s %s %s OR ( %s = %s AND qor_Msg.rowid %s %lld )",
                      desc ? L"" : (column + L" IS NULL OR ").GetString(), column.GetString(), later,
                      value.GetString(), column.GetString(), value.GetString(), later, llRowId);
    CString sql;
    sql.Format(L"SELECT count(*) FROM %s WHERE ( %s ) AND ( %s )", s.strTables.GetString(), s.strWhere.GetString(),
               before.GetString());
    return sql;
}

CString CTitleListQuery::OrderBy(int nColumn, bool bDescending, bool bReverse)
{
    bool desc = true;
    const wchar_t* column = SortColumn(nColumn, bDescending, desc);
    // Reversing flips both keys together, so the rows come out in exactly the opposite order.
    if (bReverse)
        desc = !desc;
    CString clause;
    clause.Format(L" ORDER BY qor_msg.%s%s, qor_msg.rowid%s", column, desc ? L" DESC" : L"", desc ? L" DESC" : L"");
    return clause;
}

CString CTitleListQuery::Page(const CString& strBase, int nColumn, bool bDescending, int nFrom, int nCount, int nTotal,
                              bool& bReversed)
{
    // Example: nTotal 1000, nFrom 900 and nCount 50 set bReversed and give offset 1000-900-50 =
    // 50, which reads rows 949 down to 900. With nFrom 980 the count is clipped to 20 and the
    // offset becomes 0. An nFrom of 500 or less, or at or past nTotal, keeps the forward offset.
    bReversed = nTotal > 0 && nFrom > nTotal / 2 && nFrom < nTotal;
    int offset = nFrom;
    if (bReversed) {
        if (nFrom + nCount > nTotal)
            nCount = nTotal - nFrom;
        offset = nTotal - nFrom - nCount;
    }
    CString sql;
    sql.Format(L"%s%s LIMIT %d OFFSET %d", strBase.GetString(), OrderBy(nColumn, bDescending, bReversed).GetString(),
               nCount, offset);
    return sql;
}
