// The view library keeps the signed-in user's messages: a received chat message, a group
// message and a message the user sent each become the rows the message centre reads, whole in
// one transaction or not at all; ids and send times from other people are made safe; a message
// delivered twice is kept once. The inbox writes them on this thread once it is free (never
// inside a transaction of its own, never before the database is open) and tells the owner
// window of each new message and of the unread count.
#include "common/CTimeText.h"
#include "framework/CWnd.h"
#include "platform/QorCore/QorCoreIds.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorDB/QorDBTestHooks.h"
#include "platform/QorView/CQorMsgItem.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/FileClient/FileClientTransfer.h"
#include "platform/QorView/QorViewMessages.h"
#include "platform/QorCore/QorContactNotices.h"
#include "platform/QorCore/QorSharedFiles.h"
#include "platform/QorView/QorViewTestHooks.h"
#include "standin/QorCore/CQorMsgObject.h"
#include "standin/QorView/CQorFileSends.h"
#include "standin/QorView/CQorMsgInbox.h"
#include "standin/QorView/CQorMsgStore.h"
#include "tests/standin/CoreMsgBuilder.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// The owner window of the view library: what it was told.
struct Told {
    std::vector<CQorMsgItem> items;
    int unreadCounts = 0;
};
Told* g_told = nullptr;

LRESULT CALLBACK OwnerProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (g_told && msg == WM_NEW_MESSAGE && wParam)
        g_told->items.push_back(*reinterpret_cast<const CQorMsgItem*>(wParam));
    if (g_told && msg == WM_UNREAD_COUNT)
        ++g_told->unreadCounts;
    return ::DefWindowProcW(hWnd, msg, wParam, lParam);
}

class QorViewMsgStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = testsupport::TempDir(L"qorview_store");
        ASSERT_TRUE(m_db.OpenConnect((m_dir + L"\\alice.db").c_str()));
        ASSERT_TRUE(m_db.InitDBTable());
        WNDCLASSW wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QorViewStoreOwner";
        ::RegisterClassW(&wc);
        m_owner.Attach(::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr));
        g_told = &m_told;
        CQorViewMgr* pMgr = CQorViewMgr::Instance();
        m_pSavedOwner = pMgr->m_pMainWnd;
        m_pSavedDB = pMgr->m_pDBMgr;
        pMgr->m_pMainWnd = &m_owner;
        pMgr->m_strAccount = L"alice";
        pMgr->m_strUserName = L"Alice";
    }
    void TearDown() override
    {
        QorDBTest_FailStatementsContaining(nullptr);
        CQorViewMgr* pMgr = CQorViewMgr::Instance();
        CQorMsgInbox::Instance().Clear();
        pMgr->m_pDBMgr = m_pSavedDB;
        pMgr->m_pMainWnd = m_pSavedOwner;
        pMgr->m_strAccount.Empty();
        pMgr->m_strUserName.Empty();
        g_told = nullptr;
        ::DestroyWindow(m_owner.Detach());
        m_db.CloseConnect();
        testsupport::RemoveTree(m_dir);
    }
    int Count(const CString& sql)
    {
        CYqRecordset rs;
        int n = -1;
        if (rs.Open(sql, m_db.GetConnect()) && (rs.MoveFirst(), !rs.IsEOF()))
            rs.GetValue(0, n);
        return n;
    }
    CString Value(const CString& sql)
    {
        CYqRecordset rs;
        CString v;
        if (rs.Open(sql, m_db.GetConnect()) && (rs.MoveFirst(), !rs.IsEOF()))
            rs.GetValue(0, v);
        return v;
    }
    std::string Bytes(const CString& sql)
    {
        CYqRecordset rs;
        std::string v;
        int n = 0;
        if (rs.Open(sql, m_db.GetConnect()) && (rs.MoveFirst(), !rs.IsEOF())) {
            const char* p = rs.GetChunkAsciiChar(0, n);
            v.assign(p, static_cast<size_t>(n));
        }
        return v;
    }
    CQorMsgStore::Result Receive(IQorMsg* pMsg, CQorMsgItem* pItem = nullptr)
    {
        return CQorMsgStore::StoreReceived(m_db, pMsg, L"alice", L"Alice", pItem);
    }
    // Receives a message (of this talk, when one is given) as the inbox does, naming it first,
    // and checks that it is kept as expected and under that name; item gets what the main window
    // is told.
    void ReceiveNamed(Msg& m, const wchar_t* talk, CQorMsgStore::Result expected, CQorMsgItem& item)
    {
        if (talk) {
            m.Set(&IQorMsg::put_TalkID, talk);
            m->put_MsgType(11);
        }
        const CString before = CQorMsgStore::ReceivedId(&m_db, m);
        ASSERT_EQ(expected, Receive(m, &item));
        EXPECT_EQ(before, item.strMsgID) << "the inbox names it as the store keeps it";
    }

    std::wstring m_dir;
    CQorMsgDBMgr m_db;
    CWnd m_owner;
    CWnd* m_pSavedOwner = nullptr;
    CQorMsgDBMgr* m_pSavedDB = nullptr;
    Told m_told;
};

} // namespace

TEST(QorViewMsgKeys, IdsBecomeTextsThatCanStandInAnyStatement)
{
    struct Case { const wchar_t* id; const wchar_t* safe; } cases[] = {
        {L"m1", L"m1"},
        {L"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", L"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
        {L"bob@localhost.abc_1-2", L"bob@localhost.abc_1-2"},
        {L"x' OR '1'='1", L"x~0027~0020OR~0020~00271~0027~003D~00271"},
        {L"g\"x_9", L"g~0022x_9"},      // a talk keeps its closing number
        {L"a~b", L"a~007Eb"},           // the mark itself is marked: no two ids meet
        {L"\u4E2D", L"~4E2D"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.safe), CQorMsgStore::SafeKey(c.id)) << CStringA(c.id).GetString();
    // No id, or one whose safe form would be too long: a new one, a GUID text.
    for (const CString& none : {CString(), CString(L'\'', 100)}) {
        const CString made = CQorMsgStore::SafeKey(none);
        EXPECT_EQ(38, made.GetLength());
        EXPECT_EQ(L'{', made[0]);
        EXPECT_NE(made, CQorMsgStore::SafeKey(none)) << "each made id is new";
    }
}

TEST(QorViewMsgKeys, SendTimesAreStoredAsLocalTimeAndNoTimeAsNow)
{
    SYSTEMTIME utc = {2026, 3, 0, 4, 10, 20, 30, 0}, local = {};
    ASSERT_TRUE(::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
    CString expected;
    expected.Format(L"%04d-%02d-%02d %02d:%02d:%02d", local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                    local.wSecond);
    EXPECT_EQ(expected, CQorMsgStore::StoredDate(L"2026-03-04 10:20:30"));
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    for (const wchar_t* bad : {L"", L"tomorrow", L"2026-13-04 10:20:30", L"'; DROP TABLE qor_Msg; --"}) {
        const CString stored = CQorMsgStore::StoredDate(bad);
        EXPECT_EQ(19, stored.GetLength()) << CStringA(bad).GetString();
        EXPECT_EQ(now.wYear, _wtoi(stored.Left(4))) << CStringA(bad).GetString();
    }
}

// A sender's clock that runs ahead (or a sender who wants a message to stay on top of every
// list) dates nothing after the moment the message came: not its row, not its talk entry, not
// what the main window is told.
TEST_F(QorViewMsgStore, ASendTimeAfterTheArrivalIsTheArrival)
{
    CQorViewMgr::Instance()->m_pDBMgr = &m_db;
    FILETIME ft = {};
    ::GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t = {};
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    t.QuadPart += 2ULL * 3600 * 10000000; // two hours ahead
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    SYSTEMTIME ahead = {}, before = {}, after = {};
    ::FileTimeToSystemTime(&ft, &ahead);
    const CString future = CTimeText::Format(ahead);

    ::GetLocalTime(&before);
    Msg chat = Chat(L"f1", L"bob", L"from the future");
    chat.Set(&IQorMsg::put_SendTime, future);
    Msg group = Chat(L"f2", L"bob", L"the team's future");
    group.Set(&IQorMsg::put_SendTime, L"2999-01-01 00:00:00").Set(&IQorMsg::put_TalkID, L"t_1");
    group->put_MsgType(kQorMsgTypeGroup);
    CQorMsgInbox& inbox = CQorMsgInbox::Instance();
    inbox.Add(chat, false);
    inbox.Add(group, false);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return inbox.GetPending() == 0; }));
    ::GetLocalTime(&after);

    for (const CString& stored : {Value(L"SELECT Col_SendDate FROM qor_Msg WHERE Col_ID = 'f1'"),
                                  Value(L"SELECT Col_SendDate FROM qor_Talk_Msg WHERE Col_ID = 'f2'")}) {
        EXPECT_LE(CTimeText::Format(before), stored);
        EXPECT_GE(CTimeText::Format(after), stored);
    }
    ASSERT_EQ(2u, m_told.items.size());
    for (const CQorMsgItem& item : m_told.items)
        EXPECT_NE(CString(L"2999-01-01 00:00:00"), item.strSendTime) << "told the arrival";
    EXPECT_GT(future, m_told.items[0].strSendTime);
}

TEST_F(QorViewMsgStore, AReceivedChatIsStoredWholeWithItsFilesAndItsUnreadMark)
{
    const wchar_t* text = L"Gr\u00FC\u00DFe <b>&amp; \"quoted\" 'x' \u4E2D\u6587\uFF1A \U0001F600\r\nsecond  line\ttab";
    Msg m = Chat(L"m1", L"bob", text);
    m.Set(&IQorMsg::put_SenderName, L"Bob Stone").File(L"C:\\Users\\bob\\report.doc").File(L"/tmp/plan.xls");
    m->put_MsgFlags(0x10);
    CQorMsgItem item;
    ASSERT_EQ(CQorMsgStore::kStored, Receive(m, &item));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg WHERE Col_ID = 'm1' AND Col_MsgFolder = 1 AND Col_Sender = 'bob'"
                       L" AND Col_SenderName = 'Bob Stone' AND Col_RecvLogin = 'alice' AND Col_RecvName = 'Alice'"
                       L" AND Col_ReadState = 0 AND Col_AttachCount = 2 AND Col_MSGFlag = 16"));
    EXPECT_EQ(CString(L"Gr\u00FC\u00DFe <b>&amp; \"quoted\" 'x' \u4E2D\u6587\uFF1A \U0001F600"),
              Value(L"SELECT Col_Subject FROM qor_Msg WHERE Col_ID = 'm1'")) << "the subject is the first line";
    EXPECT_EQ(CQorMsgStore::StoredDate(L"2026-03-04 10:20:30"), Value(L"SELECT Col_SendDate FROM qor_Msg WHERE Col_ID = 'm1'"));
    EXPECT_EQ(CString(L"UTF-8"), Value(L"SELECT Col_ContentType FROM qor_Msg_Content WHERE Col_MSGID = 'm1'"));
    EXPECT_EQ(testsupport::Utf8(text), Bytes(L"SELECT Col_Content FROM qor_Msg_Content WHERE Col_MSGID = 'm1'")) << "the body whole";
    EXPECT_EQ(CString(text), Value(L"SELECT Col_Content_Text FROM qor_Msg_Content WHERE Col_MSGID = 'm1'"));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg_Attach WHERE Col_MSGID = 'm1' AND Col_FileName = 'report.doc' AND Col_LocalPath = ''"));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg_Attach WHERE Col_MSGID = 'm1' AND Col_FileName = 'plan.xls'"));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg_UnRead WHERE Col_ID = 'm1' AND Col_RecvLogin = '' AND Col_Favourite = 0"));
    EXPECT_EQ(CString(L"m1"), item.strMsgID);
    EXPECT_EQ(CString(L"bob"), item.strSender);
    EXPECT_EQ(CString(text), item.strSubject);
    EXPECT_EQ(CString(L"2026-03-04 10:20:30"), item.strSendTime) << "the tips read the send time as the core gave it";
    EXPECT_EQ(0x10, item.nMsgFlags);

    // Delivered again (a server sending again what was not acknowledged stamps it with the time
    // it first sent it, which the core takes for its send time): kept once. Another person's
    // message with the same id: kept under its own.
    m.Set(&IQorMsg::put_SendTime, L"2026-03-04 10:20:29");
    EXPECT_EQ(CQorMsgStore::kKnown, Receive(m));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg"));
    Msg other = Chat(L"m1", L"carol", L"mine");
    CQorMsgItem otherItem;
    EXPECT_EQ(CQorMsgStore::kStored, Receive(other, &otherItem));
    EXPECT_EQ(2, Count(L"SELECT count(*) FROM qor_Msg"));
    EXPECT_EQ(CString(L"m1"), Value(L"SELECT Col_ID FROM qor_Msg WHERE Col_Sender = 'bob'")) << "bob's message stays";
    EXPECT_EQ(CString(L"mine"), Value(L"SELECT qor_Msg_Content.Col_Content_Text FROM qor_Msg, qor_Msg_Content WHERE "
                                      L"qor_Msg.Col_Sender = 'carol' AND qor_Msg_Content.Col_MSGID = qor_Msg.Col_ID"));

    // An id that would change the message centre's statements is kept in its safe form.
    Msg hostile = Chat(L"x'); DELETE FROM qor_Msg; --", L"mallory", L"hi");
    EXPECT_EQ(CQorMsgStore::kStored, Receive(hostile));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg WHERE Col_ID = '" + CQorMsgStore::SafeKey(L"x'); DELETE FROM qor_Msg; --") + L"'"));
    EXPECT_EQ(0, Count(L"SELECT count(*) FROM qor_Msg WHERE Col_ID LIKE '%''%'"));
}

// A received file is kept with the address it is fetched from: the attachment row holds it (the
// library's download and the body's file transfer find it there), and the body, which becomes
// KTF, names each file by it, so that the message centre gets it with its progress.
TEST_F(QorViewMsgStore, AReceivedMessagesFilesAreKeptWithTheirAddresses)
{
    const std::wstring report = L"https://share.example.com/u/9f0e/report%20final%20version%202.pdf";
    const std::wstring local = L"http://127.0.0.1:8080/file/a&b";
    Msg m = Chat(L"f1", L"dave@other.org", L"two files <here>");
    m.File(QorRemoteFileEntry(report, L"report final version 2.pdf", 1234).c_str());
    m.File(QorRemoteFileEntry(local, L"a&b \"x\".txt", 0).c_str());
    m.File(QorRemoteFileEntry(L"http://share.example.com/clear.txt", L"clear.txt", 5).c_str()); // not to be fetched
    ASSERT_EQ(CQorMsgStore::kStored, Receive(m));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg WHERE Col_ID = 'f1' AND Col_AttachCount = 2"));
    EXPECT_EQ(2, Count(L"SELECT count(*) FROM qor_Msg_Attach WHERE Col_MSGID = 'f1' AND Col_Source = 1 AND Col_LocalPath = ''"));
    EXPECT_EQ(CString(report.c_str()), Value(L"SELECT Col_SourceUrl FROM qor_Msg_Attach WHERE Col_FileName = 'report final version 2.pdf'"));
    EXPECT_EQ(CString(L"Text/Ktf"), Value(L"SELECT Col_ContentType FROM qor_Msg_Content WHERE Col_MSGID = 'f1'"));
    EXPECT_EQ(CString(L"two files <here>"), Value(L"SELECT Col_Content_Text FROM qor_Msg_Content WHERE Col_MSGID = 'f1'"))
        << "the search reads the words";
    EXPECT_EQ("<KTF><Text>two files &lt;here&gt;</Text>"
              "<File name=\"report final version 2.pdf\" size=\"1234\" fshost=\"https://share.example.com\" filetype=\"0\" "
              "type=\"1\">https://share.example.com/u/9f0e/report%20final%20version%202.pdf</File>"
              "<File name=\"a&amp;b &quot;x&quot;.txt\" size=\"0\" fshost=\"http://127.0.0.1:8080\" filetype=\"0\" "
              "type=\"1\">http://127.0.0.1:8080/file/a&amp;b</File></KTF>",
              Bytes(L"SELECT Col_Content FROM qor_Msg_Content WHERE Col_MSGID = 'f1'"));

    // A file's address by its name, or by the end of it (the key the body gives a long address).
    CString url;
    EXPECT_TRUE(m_db.FindAttachSource(L"f1", L"A&B \"X\".TXT", nullptr, url));
    EXPECT_EQ(CString(local.c_str()), url);
    EXPECT_TRUE(m_db.FindAttachSource(L"f1", nullptr, CString(report.c_str()).Right(32), url));
    EXPECT_EQ(CString(report.c_str()), url);
    EXPECT_FALSE(m_db.FindAttachSource(L"f1", nullptr, L"elsewhere.pdf", url));
    EXPECT_FALSE(m_db.FindAttachSource(L"f1", L"clear.txt", nullptr, url));
    EXPECT_TRUE(url.IsEmpty());
}

// A message of files alone shows their names where its text would be: in the lists (its subject)
// and in what the main window is told of it; its body holds no made-up text.
TEST_F(QorViewMsgStore, AMessageOfFilesAloneShowsTheirNamesForItsText)
{
    Msg received = Chat(L"fa1", L"bob", L"");
    received.File(QorRemoteFileEntry(L"https://share.example.com/u/1/report.pdf", L"report.pdf", 10).c_str());
    received.File(QorRemoteFileEntry(L"https://share.example.com/u/2/plan%20B.txt", L"plan B.txt", 0).c_str());
    CQorMsgItem item;
    ASSERT_EQ(CQorMsgStore::kStored, Receive(received, &item));
    EXPECT_EQ(CString(L"report.pdf, plan B.txt"), Value(L"SELECT Col_Subject FROM qor_Msg WHERE Col_ID = 'fa1'"));
    EXPECT_EQ(CString(L"report.pdf, plan B.txt"), item.strSubject);
    EXPECT_EQ(CString(), Value(L"SELECT Col_Content_Text FROM qor_Msg_Content WHERE Col_MSGID = 'fa1'"));
    EXPECT_EQ(std::string::npos, Bytes(L"SELECT Col_Content FROM qor_Msg_Content WHERE Col_MSGID = 'fa1'").find("<Text>report"));

    Msg sent = Chat(L"fa2", L"", L"");
    sent.Receiver(L"bob", L"Bob").File(L"C:\\docs\\budget.xls");
    ASSERT_EQ(CQorMsgStore::kStored, CQorMsgStore::StoreSent(m_db, sent, L"alice", L"Alice"));
    EXPECT_EQ(CString(L"budget.xls"), Value(L"SELECT Col_Subject FROM qor_Msg WHERE Col_ID = 'fa2'"));
}

// A message with files is kept among the sent ones only once the core says it went; one that did
// not is let go, and the user is told which file stopped it and why.
TEST_F(QorViewMsgStore, AMessageWithFilesIsKeptAsSentOnlyOnceItWent)
{
    CQorViewMgr::Instance()->m_pDBMgr = &m_db;
    CQorFileSends& sends = CQorFileSends::Instance();
    Msg went = Chat(L"w1", L"", L"the plan");
    went.Receiver(L"bob", L"Bob").File(L"C:\\docs\\plan.pdf");
    Msg stopped = Chat(L"w2", L"", L"the video");
    stopped.Receiver(L"bob", L"Bob").File(L"C:\\docs\\video.mp4");
    sends.Add(went);
    sends.Add(stopped);
    EXPECT_EQ(2u, sends.GetPending());
    qorview_test::ClearCalls();

    Cmd ok(kQorNoticeFilesSent), tooLarge(kQorNoticeFilesSent), unknown(kQorNoticeFilesSent);
    ok.Field(kQorFieldMsgId, L"w1").Int(kQorFilesSent).Str(L"https://share.example.com/plan.pdf");
    tooLarge.Field(kQorFieldMsgId, L"w2").Int(kQorFileTooLarge).Int(0).Int(0).Str(L"video.mp4").Str(L"2097152");
    unknown.Field(kQorFieldMsgId, L"w3").Int(kQorFilesSent);
    EXPECT_TRUE(sends.OnNotice(ok));
    qorview_test::PushMessageBoxAnswer(IDOK);
    EXPECT_TRUE(sends.OnNotice(tooLarge));
    EXPECT_FALSE(sends.OnNotice(unknown));
    EXPECT_FALSE(sends.OnNotice(ok)) << "told once";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return CQorMsgInbox::Instance().GetPending() == 0; }));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg WHERE Col_ID = 'w1' AND Col_MsgFolder = 2"));
    EXPECT_EQ(CString(L"C:\\docs\\plan.pdf"), Value(L"SELECT Col_LocalPath FROM qor_Msg_Attach WHERE Col_MSGID = 'w1'"));
    EXPECT_EQ(0, Count(L"SELECT count(*) FROM qor_Msg WHERE Col_ID = 'w2'")) << "nothing of it kept as sent";
    ASSERT_EQ(1, qorview_test::CountCalls(L"QorMessageBox"));
    const std::wstring box = qorview_test::LastArgs(L"QorMessageBox");
    EXPECT_NE(box.find(L"\"video.mp4\" is larger than the 2097152 bytes"), std::wstring::npos) << box;
    EXPECT_EQ(0u, sends.GetPending());

    // Each reason names the file.
    const struct {
        long result, how, status;
        const wchar_t* says;
    } kReasons[] = {
        {kQorFileNoService, 0, 0, L"no file upload service"},
        {kQorFileRefused, 0, 0, L"refused the file \"f.txt\" (why)"},
        {kQorFileUnreadable, 0, 0, L"cannot be read"},
        {kQorFileNotSent, 0, 0, L"connection to the server ended"},
        {kQorFileUploadFailed, FCR_CERT_UNTRUSTED, 0, L"authority this computer does not trust"},
        {kQorFileUploadFailed, FCR_CERT_WRONG_NAME, 0, L"made out to another name"},
        {kQorFileUploadFailed, FCR_REDIRECT_REFUSED, 0, L"another address"},
        {kQorFileUploadFailed, FCR_HTTP_STATUS, 413, L"status 413"},
        {kQorFileUploadFailed, FCR_UNREACHABLE, 0, L"could not be reached"},
    };
    for (const auto& c : kReasons) {
        const CString text = CQorFileSends::FailureText(c.result, L"f.txt", L"why", c.how, c.status);
        EXPECT_NE(-1, text.Find(c.says)) << text.GetString();
        EXPECT_NE(-1, text.Find(L"\"f.txt\"")) << text.GetString();
    }
}

TEST_F(QorViewMsgStore, AGroupMessageJoinsItsTalk)
{
    Msg first = Chat(L"g1", L"bob", L"a < b & c");
    first.Set(&IQorMsg::put_SenderName, L"Bob").Set(&IQorMsg::put_TalkID, L"lunch_7").Set(&IQorMsg::put_TalkName, L"Lunch club");
    first->put_MsgType(11);
    first.File(L"C:\\menu.pdf");
    ASSERT_EQ(CQorMsgStore::kStored, Receive(first));
    Msg second = Chat(L"g2", L"carol", L"me too");
    second.Set(&IQorMsg::put_TalkID, L"lunch_7");
    second->put_MsgType(14);
    ASSERT_EQ(CQorMsgStore::kStored, Receive(second));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM Qor_Talk WHERE Col_ID = 'lunch_7' AND Col_Type = 2 AND Col_Subject = 'Lunch club'"));
    EXPECT_EQ(2, Count(L"SELECT count(*) FROM qor_Talk_Msg WHERE Col_TalkID = 'lunch_7'"));
    EXPECT_EQ("<KTF><Text>a &lt; b &amp; c</Text></KTF>", Bytes(L"SELECT Col_Data FROM qor_Talk_Msg WHERE Col_ID = 'g1'"));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Talk_AttachMent WHERE Col_TalkID = 'lunch_7' AND Col_MsgID = 'g1'"
                       L" AND Col_FileName = 'menu.pdf'"));
    EXPECT_EQ(2, Count(L"SELECT count(*) FROM qor_Msg_UnRead"));
    EXPECT_EQ(0, Count(L"SELECT count(*) FROM qor_Msg")) << "no person's message";

    // A talk id from someone else is kept in its safe form, its number last as the tree reads it.
    Msg odd = Chat(L"g3", L"bob", L"x");
    odd.Set(&IQorMsg::put_TalkID, L"o'brien_9");
    odd->put_MsgType(11);
    ASSERT_EQ(CQorMsgStore::kStored, Receive(odd));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM Qor_Talk WHERE Col_ID = 'o~0027brien_9'"));
    EXPECT_EQ(CString(L"9"), CQorViewMgr::Instance()->GetViewID(L"o~0027brien_9"));
}

// Talk ids in the message database end in "_<number>": a talk whose id ends in none is stored
// under one that ends in a number no other talk has, and its later messages join it there (as
// they join the talks of a database written before).
TEST_F(QorViewMsgStore, ATalkWithoutANumberIsStoredUnderOneTheMessageCentreFindsItBy)
{
    const struct {
        const wchar_t* msgId;
        const wchar_t* talkId;
        const wchar_t* storedTalk;
    } cases[] = {
        {L"g1", L"lunch_1", L"lunch_1"},             // a number of its own: kept
        {L"g2", L"t-release", L"t-release~_2"},      // none: the lowest number no talk has
        {L"g3", L"t-release", L"t-release~_2"},      // the same talk again
        {L"g4", L"t_x", L"t_x~_3"},                  // "_" without a number after it
        {L"g5", L"t-release~_7", L"t-release~007E_7"}, // someone else's id is never a made one
    };
    for (const auto& c : cases) {
        Msg m = Chat(c.msgId, L"bob", L"hello");
        m.Set(&IQorMsg::put_TalkID, c.talkId);
        m->put_MsgType(11);
        ASSERT_EQ(CQorMsgStore::kStored, Receive(m)) << c.msgId;
        EXPECT_EQ(CString(c.storedTalk), Value(CString(L"SELECT Col_TalkID FROM qor_Talk_Msg WHERE Col_ID = '") + c.msgId + L"'"))
            << c.msgId;
    }
    EXPECT_EQ(4, Count(L"SELECT count(*) FROM Qor_Talk"));
    EXPECT_EQ(CString(L"t-release"), Value(L"SELECT Col_Subject FROM Qor_Talk WHERE Col_ID = 't-release~_2'"))
        << "no talk name: the talk is named by its id";
    for (const wchar_t* talk : {L"lunch_1", L"t-release~_2", L"t_x~_3"}) {
        const CString number = CQorViewMgr::Instance()->GetViewID(talk);
        EXPECT_EQ(1, Count(L"SELECT count(*) FROM Qor_Talk WHERE Col_ID like '%_" + number + L"'")) << talk;
    }
}

TEST_F(QorViewMsgStore, ASentMessageWaitsForTheReceiptsOfItsReceivers)
{
    Msg m = Chat(L"s1", L"", L"Agenda attached");
    m.Receiver(L"bob", L"Bob Stone").Receiver(L"carol", L"").File(L"C:\\docs\\agenda.doc");
    ASSERT_EQ(CQorMsgStore::kStored, CQorMsgStore::StoreSent(m_db, m, L"alice", L"Alice"));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg WHERE Col_ID = 's1' AND Col_MsgFolder = 2 AND Col_Sender = 'alice'"
                       L" AND Col_SenderName = 'Alice' AND Col_RecvLogin = 'bob;carol' AND Col_RecvName = 'Bob Stone;carol'"
                       L" AND Col_ReadState = 4 AND Col_AttachCount = 1"));
    EXPECT_EQ(2, Count(L"SELECT count(*) FROM qor_Msg_Recv WHERE Col_MSGID = 's1' AND Col_OpenDate = '2000-01-01 12:00:00'"));
    EXPECT_EQ(CString(L"C:\\docs\\agenda.doc"), Value(L"SELECT Col_LocalPath FROM qor_Msg_Attach WHERE Col_MSGID = 's1'"))
        << "the user's own file is on this machine";
    EXPECT_EQ(0, Count(L"SELECT count(*) FROM qor_Msg_UnRead"));
    EXPECT_EQ(CQorMsgStore::kKnown, CQorMsgStore::StoreSent(m_db, m, L"alice", L"Alice"));
}

TEST_F(QorViewMsgStore, AMessageIsKeptWholeOrNotAtAllAndReadMarksGo)
{
    QorDBTest_FailStatementsContaining(L"INSERT INTO qor_Msg_UnRead");
    Msg m = Chat(L"m1", L"bob", L"hello");
    m.File(L"a.txt");
    EXPECT_EQ(CQorMsgStore::kFailed, Receive(m));
    for (const wchar_t* table : {L"qor_Msg", L"qor_Msg_Content", L"qor_Msg_Attach", L"qor_Msg_UnRead"})
        EXPECT_EQ(0, Count(CString(L"SELECT count(*) FROM ") + table)) << CStringA(table).GetString();
    QorDBTest_FailStatementsContaining(nullptr);
    ASSERT_EQ(CQorMsgStore::kStored, Receive(m));

    CStringArray read;
    read.Add(L"m1");
    read.Add(L"never stored");
    EXPECT_EQ(2, CQorMsgStore::MarkRead(m_db, read)) << "an id not stored has no mark to lose";
    EXPECT_EQ(0, Count(L"SELECT count(*) FROM qor_Msg_UnRead"));
    EXPECT_EQ(2, Count(L"SELECT Col_ReadState FROM qor_Msg WHERE Col_ID = 'm1'"));
}

// XMPP ids are unique only within one sender's session: a used id is the same message only when
// its sender and its body match too (the server delivering it again). Another message under it
// is kept under an id of its own, which the same message delivered again finds, and the main
// window is told the id it is stored under.
TEST_F(QorViewMsgStore, AUsedIdIsTheSameMessageOnlyWithTheSameSenderAndBody)
{
    const struct {
        const wchar_t* sender;
        const wchar_t* id;
        const wchar_t* text;
        const wchar_t* talk; // a group message of this talk, else a person's message
        CQorMsgStore::Result result;
        bool ownId; // kept (or found) under an id other than its own
    } cases[] = {
        {L"bob", L"1", L"hello", nullptr, CQorMsgStore::kStored, false},
        {L"bob", L"1", L"hello", nullptr, CQorMsgStore::kKnown, false},     // the server again
        {L"bob", L"1", L"see you", nullptr, CQorMsgStore::kStored, true},   // bob signed in anew
        {L"bob", L"1", L"see you", nullptr, CQorMsgStore::kKnown, true},    // ... and again: found there
        {L"bob", L"1", L"Hello", nullptr, CQorMsgStore::kStored, true},     // bodies compare with case
        {L"carol", L"1", L"hello", nullptr, CQorMsgStore::kStored, true},   // another sender
        {L"carol", L"1", L"hello", nullptr, CQorMsgStore::kKnown, true},
        // A talk's entry shares the unread marks with the person's messages: no id of theirs.
        {L"bob", L"1", L"hello", L"lunch_7", CQorMsgStore::kStored, true},
        {L"bob", L"1", L"hello", L"lunch_7", CQorMsgStore::kKnown, true},
        {L"bob", L"2", L"later", L"lunch_7", CQorMsgStore::kStored, false},
        {L"bob", L"2", L"later", L"lunch_7", CQorMsgStore::kKnown, false},
        {L"bob", L"2", L"sooner", L"lunch_7", CQorMsgStore::kStored, true},
    };
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.sender).GetString() << " " << CStringA(c.text).GetString()
                                        << (c.talk ? " in the talk" : ""));
        Msg m = Chat(c.id, c.sender, c.text);
        CQorMsgItem item;
        ASSERT_NO_FATAL_FAILURE(ReceiveNamed(m, c.talk, c.result, item));
        EXPECT_EQ(c.ownId, item.strMsgID != c.id) << CStringA(item.strMsgID).GetString();
        EXPECT_EQ(item.strMsgID, CQorMsgStore::SafeKey(item.strMsgID)) << "an id of its own is safe too";
        if (c.result == CQorMsgStore::kStored)
            ++stored;
        const CString table = c.talk ? L"qor_Talk_Msg" : L"qor_Msg";
        EXPECT_EQ(1, Count(L"SELECT count(*) FROM " + table + L" WHERE Col_ID = '" + item.strMsgID + L"'"));
        EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg_UnRead WHERE Col_ID = '" + item.strMsgID + L"'"));
    }
    EXPECT_EQ(stored, Count(L"SELECT count(*) FROM qor_Msg") + Count(L"SELECT count(*) FROM qor_Talk_Msg"));
    EXPECT_EQ(stored, Count(L"SELECT count(*) FROM qor_Msg_UnRead"));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg_Content WHERE Col_Content_Text = 'see you'"));
}

// A used id with the same sender and body is the same message only when its delivery stamp
// matches too: the server's delivery again carries the stamp of the first (a little apart from
// the moment this client first took it), while a client that numbers its ids from 1 in every
// session sends its "ok" under the same id on other days. Each is found again under the id it
// was kept under.
TEST_F(QorViewMsgStore, AUsedIdIsTheSameMessageOnlyWhenItsDeliveryStampMatchesToo)
{
    const struct {
        const wchar_t* sendTime; // UTC, as the core hands it over
        const wchar_t* talk;
        CQorMsgStore::Result result;
        const wchar_t* sameAs; // the case whose id it is found under (kKnown), else null
    } cases[] = {
        {L"2026-03-04 10:00:00", nullptr, CQorMsgStore::kStored, nullptr},   // 0: the first "ok"
        {L"2026-03-04 10:00:40", nullptr, CQorMsgStore::kKnown, L"0"},       // the server again
        {L"2026-03-05 09:00:00", nullptr, CQorMsgStore::kStored, nullptr},   // 2: the next day's
        {L"2026-03-05 08:59:30", nullptr, CQorMsgStore::kKnown, L"2"},       // ... again
        {L"2026-03-06 12:00:00", nullptr, CQorMsgStore::kStored, nullptr},   // 4: a third day's
        {L"2026-03-06 12:01:00", nullptr, CQorMsgStore::kKnown, L"4"},
        {L"2026-03-04 09:59:59", nullptr, CQorMsgStore::kKnown, L"0"},
        {L"2026-03-04 10:00:00", L"lunch_7", CQorMsgStore::kStored, nullptr}, // 7: a talk's entry
        {L"2026-03-07 10:00:00", L"lunch_7", CQorMsgStore::kStored, nullptr}, // 8
        {L"2026-03-07 10:05:00", L"lunch_7", CQorMsgStore::kKnown, L"8"},
    };
    std::vector<CString> ids;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << ids.size() << " " << CStringA(c.sendTime).GetString());
        Msg m = Chat(L"3", L"bob", L"ok");
        m.Set(&IQorMsg::put_SendTime, c.sendTime);
        CQorMsgItem item;
        ASSERT_NO_FATAL_FAILURE(ReceiveNamed(m, c.talk, c.result, item));
        if (c.sameAs)
            EXPECT_EQ(ids[_wtoi(c.sameAs)], item.strMsgID);
        else
            EXPECT_EQ(ids.end(), std::find(ids.begin(), ids.end(), item.strMsgID)) << "an id of its own";
        ids.push_back(item.strMsgID);
    }
    EXPECT_EQ(3, Count(L"SELECT count(*) FROM qor_Msg"));
    EXPECT_EQ(2, Count(L"SELECT count(*) FROM qor_Talk_Msg"));
}

// The inbox: a message is written after the event that brought it, the owner window hears of
// it (the item lent for the call) and of the unread count; inside a transaction of this thread
// (the message centre's deletion) it waits for the transaction's end, and before the database is
// open for the open; none is lost.
TEST_F(QorViewMsgStore, TheInboxWritesWhenTheThreadIsFreeAndTellsTheOwner)
{
    CQorViewMgr::Instance()->m_pDBMgr = &m_db;
    CQorMsgInbox& inbox = CQorMsgInbox::Instance();
    Msg noId = Chat(L"", L"bob", L"first");
    inbox.Add(noId, false);
    const CString given = CQorMsgStore::Text(noId, &IQorMsg::get_MsgID);
    EXPECT_EQ(38, given.GetLength()) << "the message has its stored id before anyone else sees it";
    EXPECT_EQ(0, Count(L"SELECT count(*) FROM qor_Msg")) << "not inside the event that brought it";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return inbox.GetPending() == 0; }));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg WHERE Col_ID = '" + given + L"'"));
    ASSERT_EQ(1u, m_told.items.size());
    EXPECT_EQ(given, m_told.items[0].strMsgID);
    EXPECT_EQ(CString(L"first"), m_told.items[0].strSubject);
    testsupport::PumpMessages();
    EXPECT_EQ(1, m_told.unreadCounts);

    // This thread deletes in one transaction, handling messages meanwhile: a message arriving then
    // waits for the end, and is kept whole after it (not rolled back with a cancelled deletion).
    ASSERT_TRUE(m_db.GetConnect()->BeginTrans());
    ASSERT_TRUE(m_db.GetConnect()->Execute(L"DELETE FROM qor_Msg_UnRead"));
    Msg during = Chat(L"m2", L"bob", L"during");
    inbox.Add(during, false);
    for (int i = 0; i < 20; ++i)
        testsupport::PumpMessages(1);
    EXPECT_EQ(1u, inbox.GetPending());
    ASSERT_TRUE(m_db.GetConnect()->RollbackTrans());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return inbox.GetPending() == 0; }));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg WHERE Col_ID = 'm2'"));
    EXPECT_EQ(2, Count(L"SELECT count(*) FROM qor_Msg_UnRead"));

    // Before the sign-in opened the database: kept once it is.
    CQorViewMgr::Instance()->m_pDBMgr = nullptr;
    Msg early = Chat(L"m3", L"bob", L"early");
    inbox.Add(early, false);
    testsupport::PumpMessages();
    EXPECT_EQ(1u, inbox.GetPending());
    CQorViewMgr::Instance()->m_pDBMgr = &m_db;
    inbox.Schedule();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return inbox.GetPending() == 0; }));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg WHERE Col_ID = 'm3'"));

    // A message the user sent is kept among the sent ones, and is no news to the owner.
    const size_t told = m_told.items.size();
    Msg sent = Chat(L"s1", L"", L"reply");
    sent.Receiver(L"bob", L"Bob");
    inbox.Add(sent, true);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return inbox.GetPending() == 0; }));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg WHERE Col_ID = 's1' AND Col_MsgFolder = 2"));
    EXPECT_EQ(told, m_told.items.size());
}

// The main window hears of each message under the id it is stored under, from the moment the
// inbox takes it (its tip names it so before the store has written it): a used id of another
// message is replaced at once, two messages of one id in one burst are both kept and told apart,
// and the tips' ids (marked characters and all) mark their messages read.
TEST_F(QorViewMsgStore, TheInboxKeepsEveryMessageOfABurstUnderTheIdsItTellsTheOwner)
{
    CQorViewMgr::Instance()->m_pDBMgr = &m_db;
    CQorMsgInbox& inbox = CQorMsgInbox::Instance();
    ASSERT_EQ(CQorMsgStore::kStored, Receive(Chat(L"7", L"bob", L"before the sign-in")));
    Msg again = Chat(L"7", L"bob", L"after the sign-in");
    inbox.Add(again, false);
    const CString given = CQorMsgStore::Text(again, &IQorMsg::get_MsgID);
    EXPECT_NE(CString(L"7"), given) << "its own id before anyone else sees it";

    // Two of one id before either is written, a true repeat of the first, an id with a blank.
    Msg a = Chat(L"8", L"bob", L"one"), b = Chat(L"8", L"bob", L"two"), repeat = Chat(L"8", L"bob", L"one");
    Msg blank = Chat(L"x y", L"bob", L"spaced");
    for (IQorMsg* p : {static_cast<IQorMsg*>(a), static_cast<IQorMsg*>(b), static_cast<IQorMsg*>(repeat),
                       static_cast<IQorMsg*>(blank)})
        inbox.Add(p, false);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return inbox.GetPending() == 0; }));
    EXPECT_EQ(5, Count(L"SELECT count(*) FROM qor_Msg"));
    EXPECT_EQ(5, Count(L"SELECT count(*) FROM qor_Msg_UnRead"));
    ASSERT_EQ(4u, m_told.items.size()) << "the repeat is no news";
    std::vector<CString> ids;
    for (const CQorMsgItem& item : m_told.items) {
        EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg m, qor_Msg_Content c WHERE m.Col_ID = '" + item.strMsgID +
                           L"' AND c.Col_MSGID = m.Col_ID AND c.Col_Content_Text = '" + item.strSubject + L"'"))
            << CStringA(item.strSubject).GetString();
        ids.push_back(item.strMsgID);
    }
    const std::vector<CString> expected = {given, L"8", ids[2], CQorMsgStore::SafeKey(L"x y")};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], ids[i]) << i << ": " << CStringA(ids[i]).GetString();
    EXPECT_NE(CString(L"8"), ids[2]);

    CStringArray read;
    for (const CString& id : ids)
        read.Add(id);
    EXPECT_EQ(4, CQorMsgStore::MarkRead(m_db, read));
    EXPECT_EQ(1, Count(L"SELECT count(*) FROM qor_Msg_UnRead")) << "only the one stored before stays unread";
    EXPECT_EQ(0, Count(L"SELECT count(*) FROM qor_Msg WHERE Col_ReadState = 0 AND Col_ID <> '7'"));
}
