// What the view library does with the core's notices of the account's contacts, on a real
// message database: a receiver's read receipt writes the open date of that receiver's receipt
// and, once every receiver has read the message, moves it out of the messages waiting for
// receipts; opening received messages sends each sender that asked for it its read marker, once;
// the roster becomes the contact view of the user list and the recent contacts come from the
// messages kept. A database of an earlier version gets the columns these need.
#include "platform/QorCore/QorContactNotices.h"
#include "platform/QorCore/QorCoreTestHooks.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorView/CQorViewMgr.h"
#include "standin/QorView/CQorContactStore.h"
#include "standin/QorView/CQorMsgInbox.h"
#include "standin/QorView/CQorMsgStore.h"
#include "standin/QorView/CQorReadMarks.h"
#include "tests/standin/CoreMsgBuilder.h"
#include "tests/standin/CoreTestObjects.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fields of one roster entry are joined by this one-character separator, in the order id, name,
// subscription, then any groups; "bob"+kUs+"Bob"+kUs+"both"+kUs+"Team" is bob, shown as Bob,
// subscription both, in group Team.
const std::wstring kUs(1, kQorRosterSeparator);

// Each test gets a new database in its own temporary directory, put into the singleton view
// manager for the account alice, with a recording console; TearDown puts back what the manager
// held before.
class QorViewContacts : public ::testing::Test {
protected:
    // Runs once for the suite, before any SetUp, so that Create can make the core's console from
    // its prog id.
    static void SetUpTestSuite() { ASSERT_TRUE(qorcore_test::Register()); }
    void SetUp() override
    {
        m_dir = testsupport::TempDir(L"qorview_contacts");
        ASSERT_TRUE(m_db.OpenConnect((m_dir + L"\\alice.db").c_str()));
        ASSERT_TRUE(m_db.InitDBTable());
        // The manager is one instance shared by every test, so its database and console are saved
        // here and restored in TearDown.
        CQorViewMgr* pMgr = CQorViewMgr::Instance();
        m_pSavedDB = pMgr->m_pDBMgr;
        m_pSavedConsole = pMgr->m_pQorConsole;
        pMgr->m_pDBMgr = &m_db;
        // The manager's connection is set to the same one the test queries, so its writes and the
        // test's reads meet.
        pMgr->m_pConnect = m_db.GetConnect();
        pMgr->m_strAccount = L"alice";
        pMgr->m_strUserName = L"Alice";
        // The core's console, without a connection: it records what it was asked.
        pMgr->m_pQorConsole = Create<IQorConsole>(kProgIdQorConsole, IID_IQorConsole);
        ASSERT_NE(nullptr, pMgr->m_pQorConsole);
        // Emptied so that MarkersAsked and the ExpectReceipts check see only the calls of the
        // current test.
        qorcore_test::ClearCalls();
    }
    void TearDown() override
    {
        CQorViewMgr* pMgr = CQorViewMgr::Instance();
        // Inbox, contact store and user list live in singletons; clearing them keeps one test's
        // messages and roster out of the next.
        CQorMsgInbox::Instance().Clear();
        CQorContactStore::Instance().Clear(*pMgr);
        pMgr->m_UserList.RemoveAll();
        // Releases the console made in SetUp before the saved one goes back.
        if (pMgr->m_pQorConsole)
            pMgr->m_pQorConsole->Release();
        pMgr->m_pQorConsole = m_pSavedConsole;
        pMgr->m_pDBMgr = m_pSavedDB;
        // The connection follows the restored database and is null when there was none.
        pMgr->m_pConnect = m_pSavedDB ? m_pSavedDB->GetConnect() : nullptr;
        pMgr->m_strAccount.Empty();
        pMgr->m_strUserName.Empty();
        qorcore_test::StopRecording();
        m_db.CloseConnect();
        testsupport::RemoveTree(m_dir);
    }
    // Returns the first column of the first row as text, or an empty string when the query fails
    // or returns no rows.
    std::wstring Value(const CString& sql)
    {
        CYqRecordset rs;
        CString v;
        if (rs.Open(sql, m_db.GetConnect()) && (rs.MoveFirst(), !rs.IsEOF()))
            rs.GetValue(0, v);
        return v.GetString();
    }
    // Stores an outgoing "Agenda" message with one receiver per (login, name) pair; the test stops
    // unless it is stored.
    void Sent(const wchar_t* id, std::vector<std::pair<const wchar_t*, const wchar_t*>> to)
    {
        Msg m = Chat(id, L"", L"Agenda");
        for (const auto& r : to)
            m.Receiver(r.first, r.second);
        ASSERT_EQ(CQorMsgStore::kStored, CQorMsgStore::StoreSent(m_db, m, L"alice", L"Alice"));
    }
    // Stores an incoming chat whose key is the read marker its sender asked for; an empty key asks
    // for none, as r2 shows below.
    void Received(const wchar_t* id, const wchar_t* sender, const wchar_t* key)
    {
        Msg m = Chat(id, sender, L"hello");
        m.Set(&IQorMsg::put_MsgKey, key);
        ASSERT_EQ(CQorMsgStore::kStored, CQorMsgStore::StoreReceived(m_db, m, L"alice", L"Alice", nullptr));
    }
    // The core's read receipt, as it reaches the view library from its core sink.
    static void Opened(const wchar_t* id, const wchar_t* receiver, const wchar_t* name, const wchar_t* date)
    {
        // Builds the read-receipt notice from the message id, receiver login, contact name and
        // open date, and hands it to the event manager.
        Cmd c(kQorNoticeOpened);
        c.Field(kQorFieldMsgId, id).Field(kQorFieldReceiver, receiver).Field(L"ContactName", name).Field(L"OpenDate", date);
        CQorViewMgr::Instance()->GetEventMgr()->OnQorNteRec(c);
    }
    // The receipt row is chosen by message id and receiver name, not by login.
    std::wstring OpenDate(const wchar_t* id, const wchar_t* name)
    {
        return Value(CString(L"SELECT Col_OpenDate FROM qor_Msg_Recv WHERE Col_MSGID = '") + id +
                     L"' AND Col_RecvName = '" + name + L"'");
    }
    // -1 means the message has no row.
    int ReadState(const wchar_t* id)
    {
        CYqRecordset rs;
        int n = -1;
        if (rs.Open(CString(L"SELECT Col_ReadState FROM qor_Msg WHERE Col_ID = '") + id + L"'", m_db.GetConnect()) &&
            (rs.MoveFirst(), !rs.IsEOF()))
            rs.GetValue(0, n);
        return n;
    }
    // Keeps the argument of each recorded Console.OpenMsg call, in the order they were made.
    static std::vector<std::wstring> MarkersAsked()
    {
        std::vector<std::wstring> out;
        for (const auto& call : qorcore_test::Calls()) {
            if (call.first == L"Console.OpenMsg")
                out.push_back(call.second);
        }
        return out;
    }
    static std::vector<std::wstring> Names(const std::vector<CQorUserItem>& items)
    {
        std::vector<std::wstring> out;
        for (const CQorUserItem& item : items)
            out.push_back(item.strName.GetString());
        return out;
    }
    // Joins the manager's recent contacts with ";" so that order and duplicates show in one
    // string.
    static std::wstring Recent()
    {
        const CStringArray& recent = CQorViewMgr::Instance()->m_arRecentContacts;
        std::wstring out;
        for (INT_PTR i = 0; i < recent.GetSize(); ++i)
            out += (i ? L";" : L"") + std::wstring(recent[i].GetString());
        return out;
    }

    std::wstring m_dir;
    CQorMsgDBMgr m_db;
    CQorMsgDBMgr* m_pSavedDB = nullptr;
    IQorConsole* m_pSavedConsole = nullptr;
};

TEST_F(QorViewContacts, AReceiversReceiptTakesItsOpenDateAndAllOfThemEndTheWait)
{
    Sent(L"s1", {{L"bob", L"Bob Stone"}, {L"carol", L""}});
    Received(L"r1", L"bob", L"");
    // The open date a receipt row has before any read, the same default the earlier version's
    // table below gives.
    const std::wstring notOpened = L"2000-01-01 12:00:00";
    // Each step sends one receipt, then states both receivers' open dates and s1's read state
    // after it: 4 while a receiver has not read, 1 once all have.
    const struct {
        const wchar_t *id, *receiver, *name, *date;
        std::wstring bobDate, carolDate;
        int state;
    } kSteps[] = {
        {L"s1", L"bob", L"Bob Stone", L"2026-05-06 07:08:09", L"2026-05-06 07:08:09", notOpened, 4},
        {L"s1", L"Bob", L"Bob Stone", L"2026-05-07 00:00:00", L"2026-05-06 07:08:09", notOpened, 4}, // the first read counts
        {L"s1", L"dan", L"carol", L"2026-05-07 00:00:00", L"2026-05-06 07:08:09", notOpened, 4},     // not a receiver
        {L"r1", L"bob", L"Bob Stone", L"2026-05-07 00:00:00", L"2026-05-06 07:08:09", notOpened, 4}, // not a sent message
        {L"s1", L"carol", L"carol", L"2026-05-08 10:11:12", L"2026-05-06 07:08:09", L"2026-05-08 10:11:12", 1},
    };
    for (const auto& step : kSteps) {
        Opened(step.id, step.receiver, step.name, step.date);
        EXPECT_EQ(step.bobDate, OpenDate(L"s1", L"Bob Stone")) << step.receiver;
        EXPECT_EQ(step.carolDate, OpenDate(L"s1", L"carol")) << step.receiver;
        EXPECT_EQ(step.state, ReadState(L"s1")) << step.receiver;
    }
    // A receipt naming a received message leaves that message alone.
    EXPECT_EQ(0, ReadState(L"r1"));

    // A receipt stored before receivers had accounts is found by the receiver's name; an id the
    // core sent unsafe is looked up in its stored form; a date that is no date is now.
    ASSERT_TRUE(m_db.AddMsg([] {
        QorMsgRecord m;
        m.id = CQorMsgStore::SafeKey(L"old'1");
        m.msgFolder = 2;
        m.readState = 4;
        return m;
    }()));
    ASSERT_TRUE(m_db.AddMsgRecv(CQorMsgStore::SafeKey(L"old'1"), L"Dan", L""));
    // Found by the raw id and by the name Dan; "soon" is no date, so the current time is written,
    // in the same 19-character form as "2026-05-06 07:08:09".
    Opened(L"old'1", L"dan", L"Dan", L"soon");
    const CString stored = CQorMsgStore::SafeKey(L"old'1");
    EXPECT_NE(notOpened, OpenDate(stored, L"Dan"));
    EXPECT_EQ(19u, OpenDate(stored, L"Dan").size());
    EXPECT_EQ(1, ReadState(stored));
}

// While this thread holds a transaction the receipt is not written, so rolling back cannot take it
// away; it is written once the transaction ends.
TEST_F(QorViewContacts, AReceiptDuringATransactionOfThisThreadIsWrittenAfterIt)
{
    Sent(L"s1", {{L"bob", L"Bob"}});
    ASSERT_TRUE(m_db.GetConnect()->BeginTrans());
    Opened(L"s1", L"bob", L"Bob", L"2026-05-06 07:08:09");
    EXPECT_EQ(4, ReadState(L"s1"));
    ASSERT_TRUE(m_db.GetConnect()->RollbackTrans());
    EXPECT_EQ(L"2026-05-06 07:08:09", OpenDate(L"s1", L"Bob"));
    EXPECT_EQ(1, ReadState(L"s1"));
}

// Markers go only to messages that carry a key, and once per message.
TEST_F(QorViewContacts, OpeningReceivedMessagesSendsEachSenderItsMarkerOnce)
{
    Received(L"r1", L"bob", L"mark:bob@localhost/r1");
    Received(L"r2", L"bob", L"");
    Received(L"r3", L"carol", L"mark:carol@localhost/r3");
    CQorViewMgr* pMgr = CQorViewMgr::Instance();
    CStringArray keys, ids;
    keys.Add(L"mark:bob@localhost/r1");
    keys.Add(L"");
    ids.Add(L"r1");
    ids.Add(L"r2");
    pMgr->DoUnReadChatMsg(L"bob", L"Bob", keys, ids);
    // One call, for r1; r2's empty key asks nothing. Both become read, state 2.
    EXPECT_EQ(MarkersAsked(), std::vector<std::wstring>{L"|mark:bob@localhost/r1"});
    EXPECT_EQ(2, ReadState(L"r1"));
    EXPECT_EQ(2, ReadState(L"r2"));
    // Opened again: no second marker, whether the key comes along or is looked up.
    pMgr->DoUnReadChatMsg(L"bob", L"Bob", keys, ids);
    // Neither the same keys again nor a lookup in the database asks a second time.
    pMgr->DoUnReadChatFromDB(L"bob", L"Bob");
    EXPECT_EQ(MarkersAsked().size(), 1u);

    // The conversation opened: carol's unread message, its key from the database.
    pMgr->DoUnReadChatFromDB(L"Carol", L"Carol");
    ASSERT_EQ(MarkersAsked().size(), 2u);
    // Only the "|key" part of the argument is checked.
    EXPECT_NE(MarkersAsked()[1].find(L"|mark:carol@localhost/r3"), std::wstring::npos);
    EXPECT_EQ(2, ReadState(L"r3"));
    // Opening the chat window after the messages are read sends no further marker.
    pMgr->NewChatDlg(L"carol", L"Carol", L"", L"", TRUE, FALSE);
    EXPECT_EQ(MarkersAsked().size(), 2u);
}

// The core is told each pair of a sent message and a receiver login still waiting for a read: s1
// waits only for bob, s3 for nobody, the old receipt has no login to tell, and received messages
// are never told.
TEST_F(QorViewContacts, TheCoreHearsWhichMessagesWaitForWhoseMarkers)
{
    Sent(L"s1", {{L"bob", L"Bob"}, {L"carol", L"Carol"}});
    Sent(L"s2", {{L"dan", L"Dan"}});
    Sent(L"s3", {{L"eve", L"Eve"}});
    ASSERT_TRUE(m_db.AddMsg([] {
        QorMsgRecord m;
        m.id = L"old";
        m.msgFolder = 2;
        m.readState = 4;
        return m;
    }()));
    ASSERT_TRUE(m_db.AddMsgRecv(L"old", L"Zed", L"")); // a receipt without the receiver's account
    Opened(L"s1", L"carol", L"Carol", L"2026-05-06 07:08:09");
    Opened(L"s3", L"eve", L"Eve", L"2026-05-06 07:08:09"); // read by all: waits for nobody
    Received(L"r1", L"bob", L"");
    qorcore_test::ClearCalls();
    CQorReadMarks::ExpectReceipts(*CQorViewMgr::Instance());
    std::vector<std::wstring> told;
    for (const auto& call : qorcore_test::Calls()) {
        if (call.first == L"Console.ExpectReceipts")
            told.push_back(call.second);
    }
    // Sorted because the order of the calls is not part of what is checked.
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (std::vector<std::wstring>{L"s1|bob", L"s2|dan"}));
}

TEST_F(QorViewContacts, TheRosterIsTheContactViewAndItsPushesChangeIt)
{
    CQorViewMgr* pMgr = CQorViewMgr::Instance();
    {
        Cmd roster(kQorNoticeRoster);
        // The first notice gives the whole roster, the later ones push changes; "broken" has no
        // separator and no contact comes of it.
        roster.Int(1)
            .Str(L"bob" + kUs + L"Bob" + kUs + L"both" + kUs + L"Team")
            .Str(L"carol" + kUs + L"Carol" + kUs + L"both" + kUs + L"Team" + kUs + L"Friends")
            .Str(L"dan" + kUs + kUs + L"to")
            .Str(L"eve@other.org" + kUs + L"Eve" + kUs + L"from")
            .Str(L"broken");
        pMgr->GetEventMgr()->OnQorNteRec(roster);
    }
    const CUserListItem& list = pMgr->m_UserList;
    const CUserListItem::ViewItem* pView = list.FindViewItem(CQorContactStore::kViewId);
    ASSERT_NE(nullptr, pView);
    // The contact view is of type 2 and is the first view of that type.
    EXPECT_EQ(2, pView->nType);
    EXPECT_EQ(CString(CQorContactStore::kViewId), list.GetFirstViewIDByType(2));
    const auto groups = list.GetOrgChildren(CQorContactStore::kViewId, CString());
    // Groups in name order, with contacts in no group under "Other contacts" last; carol is in
    // both of her groups, and dan, with no name, shows by his login.
    ASSERT_EQ(Names(groups), (std::vector<std::wstring>{L"Friends", L"Team", L"Other contacts"}));
    EXPECT_EQ(Names(list.GetOrgChildren(CQorContactStore::kViewId, groups[1].strId)), (std::vector<std::wstring>{L"Bob", L"Carol"}));
    EXPECT_EQ(Names(list.GetOrgChildren(CQorContactStore::kViewId, groups[2].strId)), (std::vector<std::wstring>{L"dan", L"Eve"}));
    // A login is found whatever its case.
    EXPECT_EQ(L"Carol", std::wstring(list.GetUserNameW(L"CAROL").GetString()));

    // A push that removes bob and one that moves dan into a group; the view's record stays.
    {
        Cmd push(kQorNoticeRoster);
        push.Int(0).Str(L"bob" + kUs + kUs + L"remove");
        pMgr->GetEventMgr()->OnQorNteRec(push);
        Cmd move(kQorNoticeRoster);
        move.Int(0).Str(L"dan" + kUs + L"Dan" + kUs + L"both" + kUs + L"Friends");
        pMgr->GetEventMgr()->OnQorNteRec(move);
    }
    // The same view record is changed in place, so pointers held to it stay valid.
    EXPECT_EQ(pView, list.FindViewItem(CQorContactStore::kViewId));
    const auto after = list.GetOrgChildren(CQorContactStore::kViewId, CString());
    ASSERT_EQ(Names(after), (std::vector<std::wstring>{L"Friends", L"Team", L"Other contacts"}));
    // Bob is gone from Team, Dan now has a name and a group and has left "Other contacts".
    EXPECT_EQ(Names(list.GetOrgChildren(CQorContactStore::kViewId, after[0].strId)), (std::vector<std::wstring>{L"Carol", L"Dan"}));
    EXPECT_EQ(Names(list.GetOrgChildren(CQorContactStore::kViewId, after[1].strId)), (std::vector<std::wstring>{L"Carol"}));
    EXPECT_EQ(Names(list.GetOrgChildren(CQorContactStore::kViewId, after[2].strId)), (std::vector<std::wstring>{L"Eve"}));
}

TEST_F(QorViewContacts, RecentContactsComeFromTheStoreAndEachMessageKept)
{
    CQorViewMgr* pMgr = CQorViewMgr::Instance();
    // Times run bob in January, the sent message in February, alice to herself in March.
    Msg older = Chat(L"r1", L"bob", L"old");
    older.Set(&IQorMsg::put_SenderName, L"Bob Stone").Set(&IQorMsg::put_SendTime, L"2026-01-01 10:00:00");
    ASSERT_EQ(CQorMsgStore::kStored, CQorMsgStore::StoreReceived(m_db, older, L"alice", L"Alice", nullptr));
    // A receiver's name may hold the ";" that joins the receivers of a message.
    Msg newer = Chat(L"s1", L"", L"new");
    newer.Receiver(L"carol", L"Carol; the boss").Receiver(L"BOB", L"Bob").Receiver(L"o,dd", L"Odd");
    newer.Set(&IQorMsg::put_SendTime, L"2026-02-01 10:00:00");
    ASSERT_EQ(CQorMsgStore::kStored, CQorMsgStore::StoreSent(m_db, newer, L"alice", L"Alice"));
    Msg self = Chat(L"r2", L"alice", L"to myself");
    self.Set(&IQorMsg::put_SendTime, L"2026-03-01 10:00:00");
    ASSERT_EQ(CQorMsgStore::kStored, CQorMsgStore::StoreReceived(m_db, self, L"alice", L"Alice", nullptr));

    CQorContactStore::Instance().LoadRecent(*pMgr);
    // BOB stands once for bob, with the spelling of the newer message; the user herself is never
    // listed.
    EXPECT_EQ(L"carol;BOB;o,dd", Recent()); // each once, newest first, never the user
    // Handed out as "id,name;...": a name cannot break the list, an id that would is left out.
    EXPECT_EQ(L"carol,Carol  the boss;BOB,Bob", std::wstring(pMgr->GetRecentContacts().GetString()));

    // A message kept now makes its sender the newest.
    Msg fresh = Chat(L"r3", L"dan", L"hi");
    fresh.Set(&IQorMsg::put_SenderName, L"Dan, the new");
    // The inbox keeps messages asynchronously, so messages are pumped until none is pending before
    // the list is read.
    CQorMsgInbox::Instance().Add(fresh, false);
    ASSERT_TRUE(testsupport::PumpUntil([] { return CQorMsgInbox::Instance().GetPending() == 0; }));
    EXPECT_EQ(L"dan,Dan  the new;carol,Carol  the boss;BOB,Bob", std::wstring(pMgr->GetRecentContacts().GetString()));
}

// An earlier version's tables lack the message key, the receiver login and the attachment's
// source; InitDBTable adds them and the rows already there keep their values, the new columns
// empty.
TEST(QorDbColumns, ADatabaseOfAnEarlierVersionGetsTheColumnsItLacksAndKeepsItsRows)
{
    const std::wstring dir = testsupport::TempDir(L"qordb_later_columns");
    {
        CQorMsgDBMgr db;
        ASSERT_TRUE(db.OpenConnect((dir + L"\\old.db").c_str()));
        // The two tables as the earlier version made them.
        ASSERT_TRUE(db.GetConnect()->Execute(
            L"CREATE TABLE qor_Msg (Col_ID TEXT PRIMARY KEY, Col_Type INTEGER DEFAULT 0, Col_FolderName TEXT DEFAULT '',"
            L" Col_MsgFolder INTEGER DEFAULT 1, Col_Sender TEXT DEFAULT '', Col_SenderName TEXT DEFAULT '',"
            L" Col_RecvLogin TEXT DEFAULT '', Col_RecvName TEXT DEFAULT '', Col_Subject TEXT DEFAULT '',"
            L" Col_SendDate TEXT DEFAULT '', Col_AttachCount INTEGER DEFAULT 0, Col_ReadState INTEGER DEFAULT 0,"
            L" Col_NeedConfirm INTEGER DEFAULT 0, Col_MSGFlag INTEGER DEFAULT 0, Col_XXAppCommand TEXT DEFAULT '',"
            L" Col_SourceMsgID TEXT DEFAULT '');"
            L"CREATE TABLE qor_Msg_Recv (Col_MSGID TEXT NOT NULL, Col_RecvName TEXT DEFAULT '',"
            L" Col_OpenDate TEXT DEFAULT '2000-01-01 12:00:00');"
            L"CREATE TABLE qor_Msg_Attach (Col_MSGID TEXT NOT NULL, Col_FileName TEXT DEFAULT '',"
            L" Col_LocalPath TEXT DEFAULT '', Col_Source INTEGER DEFAULT 0);"
            L"INSERT INTO qor_Msg (Col_ID, Col_MsgFolder, Col_ReadState) VALUES ('s0', 2, 4);"
            L"INSERT INTO qor_Msg_Recv (Col_MSGID, Col_RecvName) VALUES ('s0', 'Bob');"
            L"INSERT INTO qor_Msg_Attach (Col_MSGID, Col_FileName) VALUES ('s0', 'old.doc');"));
        ASSERT_TRUE(db.InitDBTable());
        CYqRecordset rs;
        ASSERT_TRUE(rs.Open(L"SELECT qor_Msg.Col_MsgKey, qor_Msg_Recv.Col_RecvLogin, qor_Msg_Recv.Col_RecvName FROM qor_Msg,"
                            L" qor_Msg_Recv WHERE qor_Msg.Col_ID = qor_Msg_Recv.Col_MSGID",
                            db.GetConnect()));
        rs.MoveFirst();
        ASSERT_FALSE(rs.IsEOF());
        CString key, login, name;
        rs.GetValue(0, key);
        rs.GetValue(1, login);
        rs.GetValue(2, name);
        rs.Close();
        EXPECT_TRUE(key.IsEmpty() && login.IsEmpty());
        EXPECT_EQ(L"Bob", std::wstring(name.GetString()));
        // A file of then has no address to be fetched from; one received now keeps its own.
        CString url;
        // The old attachment has no source address, so none is found.
        EXPECT_FALSE(db.FindAttachSource(L"s0", L"old.doc", nullptr, url));
        ASSERT_TRUE(db.AddMsgAttach(L"s1", L"new.doc", L"", 1, L"https://files.example.com/new.doc"));
        EXPECT_TRUE(db.FindAttachSource(L"s1", L"new.doc", nullptr, url));
        // Running the upgrade again over a database that already has the columns still succeeds.
        ASSERT_TRUE(db.InitDBTable()) << "a second time finds the columns there";
        db.CloseConnect();
    }
    testsupport::RemoveTree(dir);
}

} // namespace
