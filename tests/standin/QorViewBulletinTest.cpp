// The view library keeps the bulletins the core delivers and the main window hands it, in the
// signed-in user's database, so that one can be read again once its tip has gone, also after
// the database was opened anew (the next sign-in); one that comes before the database is open,
// or while this thread is inside a transaction, waits and is kept after. ShowBulletin shows a
// bulletin's title, sender, time and text in a window of its own.
#include "common/CTimeText.h"
#include "framework/CWnd.h"
#include "platform/QorCore/QorCoreIds.h"
#include "platform/QorDB/CQorBulletinDB.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorView/CQorViewMgr.h"
#include "standin/QorView/CQorBulletinStore.h"
#include "standin/QorView/CQorMsgStore.h"
#include "standin/QorView/QorViewRes.h"
#include "tests/standin/CoreMsgBuilder.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// A bulletin as the core hands it to the library's event manager.
Msg Bulletin(const wchar_t* id, const wchar_t* title, const wchar_t* content, const wchar_t* type = L"")
{
    Msg m;
    m.Set(&IQorMsg::put_MsgID, id).Set(&IQorMsg::put_Sender, L"localhost").Set(&IQorMsg::put_SenderName, L"Facilities");
    m.Set(&IQorMsg::put_Subject, title).Set(&IQorMsg::put_Content, content).Set(&IQorMsg::put_ContentType, type);
    m.Set(&IQorMsg::put_SendTime, L"2026-03-04 10:20:30");
    m->put_MsgType(kQorMsgTypeBulletin);
    return m;
}

class QorViewBulletin : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = testsupport::TempDir(L"qorview_bulletin");
        m_path = (m_dir + L"\\alice.db").c_str();
        ASSERT_TRUE(m_db.OpenConnect(m_path));
        ASSERT_TRUE(m_db.InitDBTable());
        m_pSavedDB = Mgr()->m_pDBMgr;
        Mgr()->m_pDBMgr = &m_db;
    }
    void TearDown() override
    {
        Store().Clear(*Mgr());
        Mgr()->m_pDBMgr = m_pSavedDB;
        m_db.CloseConnect();
        testsupport::RemoveTree(m_dir);
    }
    static CQorViewMgr* Mgr() { return CQorViewMgr::Instance(); }
    static CQorBulletinStore& Store() { return CQorBulletinStore::Instance(); }
    // The core delivers the bulletin, then the main window asks to keep it, as they do.
    static void Deliver(IQorMsg* pMsg, const CString& strLocalTime)
    {
        Mgr()->GetEventMgr()->OnQorMsgRec(pMsg);
        Mgr()->InsertBulletin(CQorMsgStore::Text(pMsg, &IQorMsg::get_Subject), CQorMsgStore::Text(pMsg, &IQorMsg::get_MsgID),
                              CQorMsgStore::Text(pMsg, &IQorMsg::get_SenderName), strLocalTime, 0);
    }
    int Kept(const wchar_t* id)
    {
        CYqRecordset rs;
        int n = -1;
        if (rs.Open(CString(L"SELECT count(*) FROM qor_Bulletin WHERE Col_ID = '") + id + L"'", m_db.GetConnect()) &&
            (rs.MoveFirst(), !rs.IsEOF()))
            rs.GetValue(0, n);
        return n;
    }
    // What the bulletin window shows, control by control.
    static CString Shown(int id)
    {
        wchar_t text[512] = {};
        ::GetDlgItemTextW(Store().GetWindow().GetSafeHwnd(), id, text, 512);
        return text;
    }

    std::wstring m_dir;
    CString m_path;
    CQorMsgDBMgr m_db;
    CQorMsgDBMgr* m_pSavedDB = nullptr;
};

} // namespace

TEST_F(QorViewBulletin, AKeptBulletinIsShownInItsWindowAlsoAfterTheDatabaseIsOpenedAgain)
{
    EXPECT_TRUE(Mgr()->m_bBulletinStore) << "the library keeps bulletins";
    Msg drill = Bulletin(L"n-1", L"Fire drill & roll call", L"At 3 pm.\nLeave by the stairs.");
    Deliver(drill, L"2026-03-04 11:20:30");
    EXPECT_EQ(1, Kept(L"n-1"));

    Mgr()->ShowBulletin(L"n-1");
    HWND hWnd = Store().GetWindow().GetSafeHwnd();
    ASSERT_NE(nullptr, hWnd);
    EXPECT_TRUE(::IsWindowVisible(hWnd));
    EXPECT_EQ(CString(L"Fire drill & roll call"), Shown(IDC_QORVIEW_BULLETIN_TITLE));
    EXPECT_EQ(CString(L"Facilities"), Shown(IDC_QORVIEW_BULLETIN_SENDER));
    EXPECT_EQ(CString(L"2026-03-04 11:20:30"), Shown(IDC_QORVIEW_BULLETIN_TIME));
    EXPECT_EQ(CString(L"At 3 pm.\r\nLeave by the stairs."), Shown(IDC_QORVIEW_BULLETIN_TEXT));
    testsupport::PumpMessages();

    // The session ends (the window goes, what was delivered is forgotten) and the database is
    // opened anew: the bulletin is still there to read.
    Store().Clear(*Mgr());
    EXPECT_EQ(nullptr, Store().GetWindow().GetSafeHwnd());
    m_db.CloseConnect();
    CQorMsgDBMgr reopened;
    ASSERT_TRUE(reopened.OpenConnect(m_path));
    ASSERT_TRUE(reopened.InitDBTable());
    Mgr()->m_pDBMgr = &reopened;
    Mgr()->ShowBulletin(L"n-1");
    ASSERT_NE(nullptr, Store().GetWindow().GetSafeHwnd());
    EXPECT_EQ(CString(L"Fire drill & roll call"), Shown(IDC_QORVIEW_BULLETIN_TITLE));
    EXPECT_EQ(CString(L"At 3 pm.\r\nLeave by the stairs."), Shown(IDC_QORVIEW_BULLETIN_TEXT));

    // Delivered again: kept once. Another under a used id: kept beside it, and shown for it.
    Deliver(drill, L"2026-03-04 11:20:30");
    Msg other = Bulletin(L"n-1", L"Canteen closed", L"All day.");
    Deliver(other, L"2026-03-05 09:00:00");
    Mgr()->ShowBulletin(L"n-1");
    EXPECT_EQ(CString(L"Canteen closed"), Shown(IDC_QORVIEW_BULLETIN_TITLE));
    Store().Clear(*Mgr());
    Mgr()->m_pDBMgr = &m_db;
    reopened.CloseConnect();
    ASSERT_TRUE(m_db.OpenConnect(m_path));
    EXPECT_EQ(2, Kept(L"n-1"));

    // A notice id the library never had shows nothing.
    Mgr()->ShowBulletin(L"n-404");
    EXPECT_EQ(nullptr, Store().GetWindow().GetSafeHwnd());
}

TEST_F(QorViewBulletin, ABulletinWaitsForTheDatabaseAndForTheEndOfATransaction)
{
    // Before the sign-in has opened the database: shown from what was delivered, kept once the
    // database is open.
    Mgr()->m_pDBMgr = nullptr;
    Deliver(Bulletin(L"early", L"Welcome", L"Read me."), L"2026-03-04 11:20:30");
    EXPECT_EQ(1u, Store().GetWaiting());
    Mgr()->ShowBulletin(L"early");
    ASSERT_NE(nullptr, Store().GetWindow().GetSafeHwnd());
    EXPECT_EQ(CString(L"Read me."), Shown(IDC_QORVIEW_BULLETIN_TEXT));
    EXPECT_EQ(0, Kept(L"early"));
    Mgr()->m_pDBMgr = &m_db;
    Mgr()->m_strDBPath = m_path;
    EXPECT_TRUE(Mgr()->InitDBTable());
    EXPECT_EQ(0u, Store().GetWaiting());
    EXPECT_EQ(1, Kept(L"early"));

    // Inside a transaction of this thread that is then rolled back (a cancelled deletion in
    // the message centre): the bulletin does not go with it.
    ASSERT_TRUE(m_db.GetConnect()->BeginTrans());
    Deliver(Bulletin(L"during", L"Notice", L"Meanwhile."), L"2026-03-04 11:20:30");
    EXPECT_EQ(0, Kept(L"during"));
    ASSERT_TRUE(m_db.GetConnect()->RollbackTrans());
    EXPECT_EQ(1, Kept(L"during"));
    Mgr()->m_strDBPath.Empty();
}

// The window shows plain text: the message's own text stands in for a rich body it cannot
// show; a kept bulletin's time is never after now.
TEST_F(QorViewBulletin, WhatTheWindowShowsOfEachKindOfBulletin)
{
    const struct {
        const wchar_t* id;
        const wchar_t* content;
        const wchar_t* type;
        const wchar_t* text;
    } cases[] = {
        {L"plain", L"The text", L"", L"The text"},
        {L"utf8", L"The text", L"UTF-8", L"The text"},
        {L"none", L"", L"", L"The title"},
        {L"ktf", L"<KTF><Text>x</Text></KTF>", L"Text/Ktf", L"The title"},
        {L"rtf", L"{\\rtf1 x}", L"Text/Rtf", L"The title"},
    };
    for (const auto& c : cases) {
        Deliver(Bulletin(c.id, L"The title", c.content, c.type), L"2026-03-04 11:20:30");
        QorBulletinRecord kept;
        ASSERT_TRUE(CQorBulletinDB::Find(m_db.GetConnect(), c.id, kept)) << CStringA(c.id).GetString();
        EXPECT_EQ(CString(c.text), kept.text) << CStringA(c.id).GetString();
    }
    SYSTEMTIME before = {}, after = {};
    ::GetLocalTime(&before);
    Deliver(Bulletin(L"ahead", L"Later", L"x"), L"2999-01-01 00:00:00");
    ::GetLocalTime(&after);
    QorBulletinRecord kept;
    ASSERT_TRUE(CQorBulletinDB::Find(m_db.GetConnect(), L"ahead", kept));
    EXPECT_LE(CTimeText::Format(before), kept.sendDate);
    EXPECT_GE(CTimeText::Format(after), kept.sendDate);
}
