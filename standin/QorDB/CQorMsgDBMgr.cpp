/*
 * Keeps one database connection (m_connect) and stores messages, their bodies, attachments,
 * receipts, unread marks, talks and talk logs in it. OpenConnect must succeed before any other
 * call, and InitDBTable then creates every table and index and adds the later columns. Each Add
 * method writes one row from bound parameters. UpdateLocalPath and FindAttachSource pick their row
 * in code, comparing file names without regard to case. GetMemoDBTime reads the database file's
 * last write time from the file system, not from the tables. The destructor closes the connection.
 */
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorDB/QorDBValues.h"
#include "standin/QorDB/SqlStatement.h"

namespace {

// The message tables. Every column the message centre reads, with defaults so that rows
// written by other code paths read as empty texts and zeros instead of NULL.
const wchar_t kSchema[] =
    L"CREATE TABLE IF NOT EXISTS qor_Msg ("
    L" Col_ID TEXT PRIMARY KEY, Col_Type INTEGER DEFAULT 0, Col_FolderName TEXT DEFAULT '',"
    L" Col_MsgFolder INTEGER DEFAULT 1, Col_Sender TEXT DEFAULT '', Col_SenderName TEXT DEFAULT '',"
    L" Col_RecvLogin TEXT DEFAULT '', Col_RecvName TEXT DEFAULT '', Col_Subject TEXT DEFAULT '',"
    L" Col_SendDate TEXT DEFAULT '', Col_AttachCount INTEGER DEFAULT 0, Col_ReadState INTEGER DEFAULT 0,"
    L" Col_NeedConfirm INTEGER DEFAULT 0, Col_MSGFlag INTEGER DEFAULT 0, Col_XXAppCommand TEXT DEFAULT '',"
    L" Col_SourceMsgID TEXT DEFAULT '', Col_MsgKey TEXT DEFAULT '');"
    L"CREATE TABLE IF NOT EXISTS qor_Msg_Content ("
    L" Col_MSGID TEXT NOT NULL, Col_ContentType TEXT DEFAULT '', Col_ContentSize INTEGER DEFAULT 0,"
    L" Col_Content BLOB DEFAULT '', Col_Content_Text TEXT DEFAULT '');"
    L"CREATE TABLE IF NOT EXISTS qor_Msg_Attach ("
    L" Col_MSGID TEXT NOT NULL, Col_FileName TEXT DEFAULT '', Col_LocalPath TEXT DEFAULT '',"
    L" Col_Source INTEGER DEFAULT 0, Col_SourceUrl TEXT DEFAULT '');"
    L"CREATE TABLE IF NOT EXISTS qor_Msg_Recv ("
    L" Col_MSGID TEXT NOT NULL, Col_RecvName TEXT DEFAULT '', Col_OpenDate TEXT DEFAULT '2000-01-01 12:00:00',"
    L" Col_RecvLogin TEXT DEFAULT '');"
    L"CREATE TABLE IF NOT EXISTS qor_Msg_UnRead ("
    L" Col_ID TEXT DEFAULT '', Col_RecvLogin TEXT DEFAULT '', Col_Favourite INTEGER DEFAULT 0);"
    L"CREATE TABLE IF NOT EXISTS Qor_Talk ("
    L" Col_ID TEXT PRIMARY KEY, Col_Type INTEGER DEFAULT 0, Col_Subject TEXT DEFAULT '',"
    L" Col_Dt_Create TEXT DEFAULT '', Col_Creator_Name TEXT DEFAULT '');"
    L"CREATE TABLE IF NOT EXISTS qor_Talk_Msg ("
    L" Col_ID TEXT NOT NULL, Col_TalkID TEXT NOT NULL, Col_SenderName TEXT DEFAULT '',"
    L" Col_SendDate TEXT DEFAULT '', Col_Data BLOB DEFAULT '', Col_XXAppCommand TEXT DEFAULT '',"
    L" Col_SourceMsgID TEXT DEFAULT '');"
    L"CREATE TABLE IF NOT EXISTS qor_Talk_AttachMent ("
    L" Col_TalkID TEXT NOT NULL, Col_MsgID TEXT NOT NULL, Col_FileName TEXT DEFAULT '',"
    L" Col_LocalPath TEXT DEFAULT '', Col_Source INTEGER DEFAULT 0, Col_SourceUrl TEXT DEFAULT '');"
    L"CREATE TABLE IF NOT EXISTS qor_Talk_Log ("
    L" Col_TalkID TEXT NOT NULL, Col_Date TEXT DEFAULT '', Col_Text TEXT DEFAULT '');"
    L"CREATE TABLE IF NOT EXISTS qor_Bulletin ("
    L" Col_ID TEXT NOT NULL, Col_Subject TEXT DEFAULT '', Col_Sender TEXT DEFAULT '',"
    L" Col_SenderName TEXT DEFAULT '', Col_SendDate TEXT DEFAULT '', Col_Text TEXT DEFAULT '');"
    L"CREATE INDEX IF NOT EXISTS ix_Msg_Content ON qor_Msg_Content (Col_MSGID);"
    L"CREATE INDEX IF NOT EXISTS ix_Msg_Attach ON qor_Msg_Attach (Col_MSGID);"
    L"CREATE INDEX IF NOT EXISTS ix_Msg_Recv ON qor_Msg_Recv (Col_MSGID);"
    L"CREATE INDEX IF NOT EXISTS ix_Msg_Date ON qor_Msg (Col_SendDate);"
    // The title list's views: a folder in each sort order, a person's conversation, the user
    // folders. Each page (LIMIT/OFFSET) then walks an index instead of sorting the folder.
    L"CREATE INDEX IF NOT EXISTS ix_Msg_Folder_Date ON qor_Msg (Col_MsgFolder, Col_SendDate);"
    L"CREATE INDEX IF NOT EXISTS ix_Msg_Folder_State ON qor_Msg (Col_MsgFolder, Col_ReadState);"
    L"CREATE INDEX IF NOT EXISTS ix_Msg_Folder_Attach ON qor_Msg (Col_MsgFolder, Col_AttachCount);"
    L"CREATE INDEX IF NOT EXISTS ix_Msg_Folder_Sender ON qor_Msg (Col_MsgFolder, Col_SenderName);"
    L"CREATE INDEX IF NOT EXISTS ix_Msg_Folder_Subject ON qor_Msg (Col_MsgFolder, Col_Subject);"
    L"CREATE INDEX IF NOT EXISTS ix_Msg_Folder_Recv ON qor_Msg (Col_MsgFolder, Col_RecvName);"
    L"CREATE INDEX IF NOT EXISTS ix_Msg_Person ON qor_Msg (Col_Sender, Col_MsgFolder, Col_RecvLogin);"
    L"CREATE INDEX IF NOT EXISTS ix_Msg_UserFolder ON qor_Msg (Col_Type, Col_FolderName);"
    L"CREATE INDEX IF NOT EXISTS ix_Talk_Msg ON qor_Talk_Msg (Col_TalkID);"
    // A stored entry and an unread mark are looked up by their id: each arriving message is
    // checked against the stored ones, and each deleted or read message takes its mark along.
    L"CREATE INDEX IF NOT EXISTS ix_Talk_Msg_ID ON qor_Talk_Msg (Col_ID);"
    L"CREATE INDEX IF NOT EXISTS ix_Msg_UnRead ON qor_Msg_UnRead (Col_ID);"
    L"CREATE INDEX IF NOT EXISTS ix_Talk_Attach ON qor_Talk_AttachMent (Col_MsgID);"
    L"CREATE INDEX IF NOT EXISTS ix_Talk_Log ON qor_Talk_Log (Col_TalkID);"
    L"CREATE INDEX IF NOT EXISTS ix_Bulletin ON qor_Bulletin (Col_ID);";

// Columns of the library's own that a database made by an earlier version lacks.
const struct {
    // Table to extend. Its column is added as TEXT DEFAULT '', so each entry here must be a text
    // column.
    const wchar_t* table;
    const wchar_t* column;
} kLaterColumns[] = {
    {L"qor_Msg", L"Col_MsgKey"},        // a received message's key for its read marker
    {L"qor_Msg_Recv", L"Col_RecvLogin"}, // the account of a receipt's receiver
    {L"qor_Msg_Attach", L"Col_SourceUrl"},       // where a received file is fetched from
    {L"qor_Talk_AttachMent", L"Col_SourceUrl"},
};

bool HasColumn(CYqConnect* pConnect, const wchar_t* table, const wchar_t* column)
{
    SqlStatement st(pConnect, CString(L"PRAGMA table_info(") + table + L")");
    while (st.Step()) {
        // SQLite column names ignore case, so the match ignores case too.
        if (st.Text(1).CompareNoCase(column) == 0)
            return true;
    }
    return false;
}

} // namespace

CQorMsgDBMgr::CQorMsgDBMgr() = default;

// Closing here releases the database file when the manager goes out of scope, whether or not the
// caller closed it.
CQorMsgDBMgr::~CQorMsgDBMgr()
{
    CloseConnect();
}

bool CQorMsgDBMgr::OpenConnect(LPCWSTR pszDBFile)
{
    return m_connect.Open(pszDBFile);
}

void CQorMsgDBMgr::CloseConnect()
{
    m_connect.Close();
}

bool CQorMsgDBMgr::IsConnected() const
{
    return m_connect.IsOpen();
}

// Runs inside one transaction so that a failure at any step rolls back everything, including the
// tables just created. It can run on every start: IF NOT EXISTS and HasColumn make a second run
// change nothing. Example: on a fresh file the CREATE already holds Col_MsgKey, so HasColumn finds
// it and no ALTER runs. On an older file lacking it, ALTER TABLE adds it with the default ''.
bool CQorMsgDBMgr::InitDBTable()
{
    // Nothing is attempted if the transaction cannot begin.
    if (!m_connect.BeginTrans())
        return false;
    bool ok = m_connect.Execute(kSchema);
    for (const auto& later : kLaterColumns) {
        // Once a step fails, ok stays false and the remaining columns are neither checked nor
        // added.
        if (ok && !HasColumn(&m_connect, later.table, later.column))
            ok = m_connect.Execute(CString(L"ALTER TABLE ") + later.table + L" ADD COLUMN " + later.column +
                                   L" TEXT DEFAULT ''");
    }
    if (!ok) {
        m_connect.RollbackTrans();
        return false;
    }
    return m_connect.CommitTrans();
}

// Shared by both attachment tables. Table and id column are formatted into the SQL, so only the
// constant names below are passed. When several attachments of one message share a name, only the
// first one (lowest rowid) gets the path. A null path is stored as empty text.
bool CQorMsgDBMgr::UpdateLocalPath(LPCWSTR pszTable, LPCWSTR pszIdColumn, LPCWSTR pszMsgID, LPCWSTR pszFileName,
                                   LPCWSTR pszLocalPath)
{
    if (!pszMsgID || !pszFileName)
        return false;
    // Find the row in code: the name comparison ignores case beyond ASCII too.
    CString select;
    select.Format(L"SELECT rowid, Col_FileName FROM %s WHERE %s = ?1 ORDER BY rowid", pszTable, pszIdColumn);
    // -1 means no row matched.
    long long rowid = -1;
    {
        // The inner scope ends the SELECT before the UPDATE writes to the same table.
        SqlStatement st(&m_connect, select);
        st.Bind(1, pszMsgID);
        while (st.Step()) {
            if (st.Text(1).CompareNoCase(pszFileName) == 0) {
                rowid = st.Int(0);
                break;
            }
        }
    }
    // An unknown id, or no matching file name, updates nothing and returns false.
    if (rowid < 0)
        return false;
    CString update;
    update.Format(L"UPDATE %s SET Col_LocalPath = ?1 WHERE rowid = ?2", pszTable);
    return SqlStatement::Execute(&m_connect, update, pszLocalPath ? pszLocalPath : L"", rowid);
}

bool CQorMsgDBMgr::UpdateAttachLocalPath(LPCWSTR pszMsgID, LPCWSTR pszFileName, LPCWSTR pszLocalPath)
{
    return UpdateLocalPath(L"qor_Msg_Attach", L"Col_MSGID", pszMsgID, pszFileName, pszLocalPath);
}

bool CQorMsgDBMgr::UpdateTalkAttachLocalPath(LPCWSTR pszMsgID, LPCWSTR pszFileName, LPCWSTR pszLocalPath)
{
    return UpdateLocalPath(L"qor_Talk_AttachMent", L"Col_MsgID", pszMsgID, pszFileName, pszLocalPath);
}

// Binds all 17 columns by position. Col_ID is the primary key, so adding an id already stored
// fails the insert.
bool CQorMsgDBMgr::AddMsg(const QorMsgRecord& m)
{
    return SqlStatement::Execute(&m_connect,
        L"INSERT INTO qor_Msg (Col_ID, Col_Type, Col_FolderName, Col_MsgFolder, Col_Sender, Col_SenderName,"
        L" Col_RecvLogin, Col_RecvName, Col_Subject, Col_SendDate, Col_AttachCount, Col_ReadState,"
        L" Col_NeedConfirm, Col_MSGFlag, Col_XXAppCommand, Col_SourceMsgID, Col_MsgKey)"
        L" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)",
        m.id, m.type, m.folderName, m.msgFolder, m.sender, m.senderName, m.recvLogin, m.recvName, m.subject,
        m.sendDate, m.attachCount, m.readState, m.needConfirm, m.msgFlag, m.appCommand, m.sourceMsgID, m.msgKey);
}

// Col_ContentSize takes the byte count of body.bytes, not the length of body.text. An empty body
// stores size 0 and an empty blob.
bool CQorMsgDBMgr::AddMsgContent(LPCWSTR pszMsgID, const QorMsgBody& body)
{
    SqlStatement st(&m_connect, L"INSERT INTO qor_Msg_Content (Col_MSGID, Col_ContentType, Col_ContentSize, Col_Content,"
                                L" Col_Content_Text) VALUES (?1, ?2, ?3, ?4, ?5)");
    st.Bind(1, pszMsgID);
    st.Bind(2, body.contentType);
    st.Bind(3, static_cast<long long>(body.bytes.size()));
    st.BindBytes(4, body.bytes.data(), static_cast<int>(body.bytes.size()));
    st.Bind(5, body.text);
    return st.Run();
}

// A null source URL is stored as '', which FindAttachSource skips.
bool CQorMsgDBMgr::AddMsgAttach(LPCWSTR pszMsgID, LPCWSTR pszFileName, LPCWSTR pszLocalPath, int nSource,
                                LPCWSTR pszSourceUrl)
{
    return SqlStatement::Execute(&m_connect,
        L"INSERT INTO qor_Msg_Attach (Col_MSGID, Col_FileName, Col_LocalPath, Col_Source, Col_SourceUrl)"
        L" VALUES (?1, ?2, ?3, ?4, ?5)",
        pszMsgID, pszFileName, pszLocalPath, nSource, pszSourceUrl ? pszSourceUrl : L"");
}

// A null or empty open date is stored as kNotOpenedDate, so a receipt not yet opened reads with
// that date. A null receiver login becomes ''.
bool CQorMsgDBMgr::AddMsgRecv(LPCWSTR pszMsgID, LPCWSTR pszRecvName, LPCWSTR pszOpenDate, LPCWSTR pszRecvLogin)
{
    return SqlStatement::Execute(&m_connect,
        L"INSERT INTO qor_Msg_Recv (Col_MSGID, Col_RecvName, Col_OpenDate, Col_RecvLogin) VALUES (?1, ?2, ?3, ?4)",
        pszMsgID, pszRecvName, pszOpenDate && *pszOpenDate ? pszOpenDate : QorDbValues::kNotOpenedDate,
        pszRecvLogin ? pszRecvLogin : L"");
}

// Nothing stops two marks for one id; MarkMsgRead removes them all together.
bool CQorMsgDBMgr::AddUnread(LPCWSTR pszMsgID, LPCWSTR pszRecvLogin, int nFavourite)
{
    return SqlStatement::Execute(&m_connect,
        L"INSERT INTO qor_Msg_UnRead (Col_ID, Col_RecvLogin, Col_Favourite) VALUES (?1, ?2, ?3)",
        pszMsgID, pszRecvLogin, nFavourite);
}

// First deletes every unread mark of the id. Then it sets kStateRead only on a message that is in
// the received folder and still kStateUnread, so other folders and other states keep their value.
// The update runs only if the delete succeeded, and the two statements are not in one transaction.
bool CQorMsgDBMgr::MarkMsgRead(LPCWSTR pszMsgID)
{
    return SqlStatement::Execute(&m_connect, L"DELETE FROM qor_Msg_UnRead WHERE Col_ID = ?1", pszMsgID) &&
           SqlStatement::Execute(&m_connect,
                                 L"UPDATE qor_Msg SET Col_ReadState = ?2 WHERE Col_ID = ?1 AND Col_MsgFolder = ?3"
                                 L" AND Col_ReadState = ?4",
                                 pszMsgID, QorDbValues::kStateRead, QorDbValues::kFolderReceived,
                                 QorDbValues::kStateUnread);
}

// Col_ID is the primary key of Qor_Talk, so a talk id already stored fails the insert.
bool CQorMsgDBMgr::AddTalk(LPCWSTR pszTalkID, int nType, LPCWSTR pszSubject, LPCWSTR pszCreated,
                           LPCWSTR pszCreatorName)
{
    return SqlStatement::Execute(&m_connect,
        L"INSERT INTO Qor_Talk (Col_ID, Col_Type, Col_Subject, Col_Dt_Create, Col_Creator_Name)"
        L" VALUES (?1, ?2, ?3, ?4, ?5)",
        pszTalkID, nType, pszSubject, pszCreated, pszCreatorName);
}

// Col_ID of qor_Talk_Msg is not unique, so this insert does not reject an id already stored. The
// data blob is bound with its byte count.
bool CQorMsgDBMgr::AddTalkMsg(const QorTalkMsgRecord& e)
{
    SqlStatement st(&m_connect, L"INSERT INTO qor_Talk_Msg (Col_ID, Col_TalkID, Col_SenderName, Col_SendDate, Col_Data,"
                                L" Col_XXAppCommand, Col_SourceMsgID) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    st.Bind(1, e.id);
    st.Bind(2, e.talkID);
    st.Bind(3, e.senderName);
    st.Bind(4, e.sendDate);
    st.BindBytes(5, e.data.data(), static_cast<int>(e.data.size()));
    st.Bind(6, e.appCommand);
    st.Bind(7, e.sourceMsgID);
    return st.Run();
}

bool CQorMsgDBMgr::AddTalkAttach(LPCWSTR pszTalkID, LPCWSTR pszMsgID, LPCWSTR pszFileName, LPCWSTR pszLocalPath,
                                 int nSource, LPCWSTR pszSourceUrl)
{
    return SqlStatement::Execute(&m_connect,
        L"INSERT INTO qor_Talk_AttachMent (Col_TalkID, Col_MsgID, Col_FileName, Col_LocalPath,"
        L" Col_Source, Col_SourceUrl) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        pszTalkID, pszMsgID, pszFileName, pszLocalPath, nSource, pszSourceUrl ? pszSourceUrl : L"");
}

// Searches the attachments of both messages and talks for the id, skipping rows without a source
// URL. Returns the first row whose file name matches, ignoring case, and whose URL ends with the
// key. A null name matches any file and an empty or null key matches any URL. Example: key "k1"
// matches "x/k1" but not "x/k12".
bool CQorMsgDBMgr::FindAttachSource(LPCWSTR pszMsgID, LPCWSTR pszFileName, LPCWSTR pszKey, CString& strUrl)
{
    // Emptied first, so every false return leaves strUrl empty.
    strUrl.Empty();
    if (!pszMsgID)
        return false;
    const CString key = pszKey ? pszKey : L"";
    SqlStatement st(&m_connect,
                    L"SELECT Col_FileName, Col_SourceUrl FROM qor_Msg_Attach WHERE Col_MSGID = ?1 AND Col_SourceUrl <> ''"
                    L" UNION ALL SELECT Col_FileName, Col_SourceUrl FROM qor_Talk_AttachMent WHERE Col_MsgID = ?1"
                    L" AND Col_SourceUrl <> ''");
    st.Bind(1, pszMsgID);
    while (st.Step()) {
        const CString url = st.Text(1);
        const bool named = !pszFileName || st.Text(0).CompareNoCase(pszFileName) == 0;
        // The length check keeps Right from being asked for more characters than the URL has.
        const bool keyed = key.IsEmpty() || (url.GetLength() >= key.GetLength() && url.Right(key.GetLength()) == key);
        if (named && keyed) {
            strUrl = url;
            return true;
        }
    }
    return false;
}

bool CQorMsgDBMgr::AddTalkLog(LPCWSTR pszTalkID, LPCWSTR pszDate, LPCWSTR pszText)
{
    return SqlStatement::Execute(&m_connect,
        L"INSERT INTO qor_Talk_Log (Col_TalkID, Col_Date, Col_Text) VALUES (?1, ?2, ?3)",
        pszTalkID, pszDate, pszText);
}

// Reports when the database file was last written, as local time in the form YYYY-MM-DD HH:MM:SS.
// It returns false with an empty string when the connection has no path or any system call fails.
bool CQorMsgDBMgr::GetMemoDBTime(CString& strTime)
{
    strTime.Empty();
    CString path = m_connect.GetPath();
    if (path.IsEmpty())
        return false;
    WIN32_FILE_ATTRIBUTE_DATA fad;
    if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &fad))
        return false;
    FILETIME local;
    SYSTEMTIME st;
    // The file time is UTC; it becomes local time before it is split into fields.
    if (!::FileTimeToLocalFileTime(&fad.ftLastWriteTime, &local) || !::FileTimeToSystemTime(&local, &st))
        return false;
    strTime.Format(L"%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return true;
}
