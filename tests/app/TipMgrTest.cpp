// The notification road from a tip record to the view library: queueing and merging into the
// unread-message box, the one popup at the corner of the work area, each kind's content, and
// what a click on each kind opens. Clicks go through the real popup (its items' OnClick, or
// mouse messages on the close button); the view library's calls are read back from its
// recording hooks.
#include "app/CKorvelBaseDlg.h"
#include "app/CQorTipMgr.h"
#include "controls/ScaleByDpi.h"
#include "controls/popup/CMultiMonitorApi.h"
#include "controls/popup/CTkPopupItem.h"
#include "controls/popup/CTkPopupPaintManager.h"
#include "framework/CTextFit.h"
#include "framework/FormatString.h"
#include "platform/QorCore/IQorConsole.h"
#include "platform/QorCore/IQorMsg.h"
#include "platform/QorCore/QorCoreIds.h"
#include "platform/QorResource/ResourceIds.h"
#include "platform/QorResource/TipResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorViewTestHooks.h"
#include "tests/app/AppTestSupport.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The view library is one shared instance. SetUp resets its status, modal and pending fields
// before each test because they carry over from test to test.
CQorViewMgr* View()
{
    return CQorViewMgr::Instance();
}

// A core message object of the core component, filled as the core would.
IQorMsg* NewCoreMsg(const wchar_t* key, const wchar_t* id, const wchar_t* sender = L"", long flags = 0,
                    const wchar_t* talkId = L"", const wchar_t* talkName = L"")
{
    // Every caller's record needs it: a core that cannot make one fails the test, it does not
    // quietly give records without their message.
    CLSID clsid = {};
    // Returns null when the core cannot make a message, after recording a test failure. Callers
    // then build their record without a core message.
    IQorMsg* p = nullptr;
    // The class is found by its ProgID and created through COM, so the core must be registered and
    // COM set up first; the suite setup does both.
    HRESULT hr = ::CLSIDFromProgID(kProgIdQorMsg, &clsid);
    if (SUCCEEDED(hr))
        hr = ::CoCreateInstance(clsid, nullptr, kQorCoreClsCtx, IID_IQorMsg, reinterpret_cast<void**>(&p));
    if (FAILED(hr) || !p) {
        ADD_FAILURE() << "no core message object: 0x" << std::hex << static_cast<unsigned long>(hr);
        return nullptr;
    }
    // Each string setter gets a freshly allocated BSTR that is freed as soon as the setter
    // returns.
    auto put = [&](HRESULT (STDMETHODCALLTYPE IQorMsg::*setter)(BSTR), const wchar_t* text) {
        BSTR b = ::SysAllocString(text);
        (p->*setter)(b);
        ::SysFreeString(b);
    };
    put(&IQorMsg::put_MsgKey, key);
    put(&IQorMsg::put_MsgID, id);
    put(&IQorMsg::put_Sender, sender);
    // The sender id also fills the sender name of the core message.
    put(&IQorMsg::put_SenderName, sender);
    put(&IQorMsg::put_TalkID, talkId);
    put(&IQorMsg::put_TalkName, talkName);
    p->put_MsgFlags(flags);
    return p;
}

// A chat record (kind 1) of one sender, carrying a core message with these ids.
CUnreadMsg* ChatRecord(const wchar_t* sender, const wchar_t* key, const wchar_t* id, long msgFlags = 0)
{
    // The record's display name is "Name of " plus the login, and later tests match captions
    // against that text. The local reference to the core message is released after SetCoreMsg.
    auto* r = new CUnreadMsg;
    r->nKind = CUnreadMsg::kKindNewMsg;
    r->strSender = sender;
    r->strSenderName = CString(L"Name of ") + sender;
    r->strContent = CString(L"Hello from ") + sender;
    r->strSendTime = L"2026-01-02 03:04:05";
    r->nFlags = msgFlags;
    // When the core message cannot be made, the record is returned without one.
    if (IQorMsg* m = NewCoreMsg(key, id, sender, msgFlags)) {
        r->SetCoreMsg(m);
        m->Release();
    }
    return r;
}

// A group record (kind 12) of one talk.
CUnreadMsg* GroupRecord(const wchar_t* talk, int type, const wchar_t* key, const wchar_t* id)
{
    // "Design team" is both the record's content and the core message's talk name. The id also
    // serves as the notice id, so lookups by notice id find it.
    auto* r = new CUnreadMsg;
    r->nKind = CUnreadMsg::kKindGroupMsg;
    r->nMsgType = type;
    r->strTalkId = talk;
    r->strSender = L"member";
    r->strContent = L"Design team";
    r->strNoticeId = id;
    if (IQorMsg* m = NewCoreMsg(key, id, L"member", 0, talk, L"Design team")) {
        r->SetCoreMsg(m);
        m->Release();
    }
    return r;
}

// Expected captions are formatted from the loaded resource module, with up to two inserts, so they
// match whatever language that module holds.
std::wstring ResText(UINT id, const wchar_t* a = nullptr, const wchar_t* b = nullptr)
{
    CString s;
    AfxFormatString2(s, id, a, b);
    return s.GetString();
}

// The main window's tip manager as the main window holds it.
class TestTipMgr : public CQorTipMgr {
public:
    using CQorTipMgr::m_lstRecords;
};

// Addresses the manager asks to open are recorded here instead of being opened. SetUp installs the
// recorder and TearDown removes it.
std::vector<std::wstring> s_openedAddresses;
void RecordAddress(const CString& url)
{
    s_openedAddresses.push_back(url.GetString());
}

class TipMgr : public ::testing::Test {
protected:
    // COM, the application object, core registration and the resource module are set up once per
    // suite. The module is kept in a static so each SetUp can check it loaded.
    static void SetUpTestSuite()
    {
        ::CoInitialize(nullptr);
        apptest::App();
        qorview_test::EnsureCoreRegistered();
        s_resources = new apptest::ResourceModuleScope;
    }
    static void TearDownTestSuite()
    {
        delete s_resources;
        s_resources = nullptr;
    }
    void SetUp() override
    {
        // Without the resource module every expected caption would be wrong, so each test stops
        // here.
        ASSERT_TRUE(s_resources->IsLoaded());
        qorview_test::ClearCalls();
        View()->m_nUserStatus = 0;
        View()->m_bModal = 0;
        View()->m_bUnreadPending = 0;
        s_openedAddresses.clear();
        // The opener is a static of the manager class, so it is set before the manager exists and
        // cleared after it is gone.
        CQorTipMgr::SetAddressOpener(RecordAddress);
        // Each test gets a fresh manager tied to the fixture's own main window, so queues and
        // popups do not leak between tests.
        mgr.reset(new TestTipMgr);
        mgr->SetMainWindow(&mainDlg);
        mgr->SetOwner(&mainDlg);
    }
    // The manager is destroyed before the opener is cleared. The language goes back to "CHS"
    // because some tests switch it.
    void TearDown() override
    {
        mgr.reset();
        CQorTipMgr::SetAddressOpener(nullptr);
        apptest::App().m_strLanguage = L"CHS";
    }

    MyTipCtl& Tip() { return mgr->GetTipWnd(); }
    // The popup's items whose caption is this text.
    CTkPopupItem* ItemByCaption(const std::wstring& text)
    {
        for (int i = 0; i < Tip().GetItemCount(); ++i)
            if (Tip().GetItem(i)->GetCaption().GetString() == text)
                return Tip().GetItem(i);
        return nullptr;
    }
    CTkPopupItem* ItemById(int id)
    {
        for (int i = 0; i < Tip().GetItemCount(); ++i)
            if (Tip().GetItem(i)->GetID() == id)
                return Tip().GetItem(i);
        return nullptr;
    }
    // Icons, the contact picture and the close button are the items that carry an image. Tests
    // count them to see which icons a layout has.
    std::vector<CTkPopupItem*> ItemsWithIcon()
    {
        std::vector<CTkPopupItem*> out;
        for (int i = 0; i < Tip().GetItemCount(); ++i)
            if (Tip().GetItem(i)->GetImage())
                out.push_back(Tip().GetItem(i));
        return out;
    }
    // Rows: items with a caption.
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < Tip().GetItemCount(); ++i)
            if (!Tip().GetItem(i)->GetCaption().IsEmpty())
                out.push_back(Tip().GetItem(i)->GetCaption().GetString());
        return out;
    }
    // OnClick is called directly, and then the message queue is pumped, so posted work such as
    // closing and showing the next tip finishes before the test looks.
    void Click(CTkPopupItem* item)
    {
        ASSERT_NE(nullptr, item);
        Tip().OnClick(item);
        testsupport::PumpMessages();
    }
    // The shown tip times out: the popup's show-delay timer fires and it collapses.
    void TimeOut()
    {
        ASSERT_TRUE(Tip().GetSafeHwnd());
        Tip().SendMessage(WM_TIMER, CTkPopupControl::kTimerShowDelay, 0);
        testsupport::PumpUntil([&] { return Tip().GetPopupState() == CTkPopupControl::kStateClosed ||
                                            Tip().GetPopupState() == CTkPopupControl::kStateShown; });
    }
    // After this call the tests find the popup already in the shown state. CloseAndShowNext
    // instead leaves it expanding.
    void ShowNow()
    {
        mgr->ShowNextTip(FALSE);
        testsupport::PumpMessages();
    }

    static apptest::ResourceModuleScope* s_resources;
    // mainDlg is declared before mgr, so it outlives the manager; TearDown also destroys the
    // manager first.
    CKorvelBaseDlg mainDlg;
    std::unique_ptr<TestTipMgr> mgr;
};

apptest::ResourceModuleScope* TipMgr::s_resources = nullptr;

// --- Queue and merge ---

// Plain messages of one sender fold into the newest record, which keeps the older ones' ids;
// messages that open one by one (protected) queue on their own, newest first.
TEST_F(TipMgr, MessagesOfOneSenderFoldIntoTheNewestNewestFirst)
{
    // The older record carries a notice id, so a lookup by that id must still find it once it has
    // been folded into the newer one.
    CUnreadMsg* first = ChatRecord(L"ann", L"k1", L"i1");
    first->strNoticeId = L"i1";
    mgr->MergeIntoUnreadBox(first);
    // The second sender differs only in letter case, and still folds. The null merge that follows
    // is ignored and leaves one record.
    mgr->MergeIntoUnreadBox(ChatRecord(L"ANN", L"k2", L"i2"));
    mgr->MergeIntoUnreadBox(nullptr);
    ASSERT_EQ(1, mgr->GetRecordCount());
    CUnreadMsg* newest = mgr->GetRecordAt(0);
    EXPECT_EQ(CUnreadMsg::kKindNewMsg, newest->nKind);
    EXPECT_EQ(L"ANN", std::wstring(newest->strSender.GetString()));
    EXPECT_EQ(2, newest->GetMessageCount());
    // CountNewMessageRecords counts messages rather than records: one folded record here counts as
    // two.
    EXPECT_EQ(2, mgr->CountNewMessageRecords());
    // The lookup ignores case, and it finds the folded older id on the newest record.
    EXPECT_EQ(newest, mgr->FindMessageRecord(L"I1", L"ann"));
    CStringArray keys, ids;
    // With false, only the folded older message's key and id come back, not the newest record's
    // own.
    newest->AppendFoldedIds(keys, ids, false);
    ASSERT_EQ(1, ids.GetSize());
    EXPECT_EQ(L"k1", std::wstring(keys[0].GetString()));
    EXPECT_EQ(L"i1", std::wstring(ids[0].GetString()));

    // A protected message does not fold. It gets a record of its own, and a plain message after it
    // starts another, so three records hold four messages.
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k3", L"i3", CUnreadMsg::kFlagProtected));
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k4", L"i4"));
    ASSERT_EQ(3, mgr->GetRecordCount());
    EXPECT_EQ(4, mgr->CountNewMessageRecords());
    EXPECT_EQ(1, mgr->GetRecordAt(0)->GetMessageCount());
}

TEST_F(TipMgr, SeveralSendersMergeIntoOneBoxNewestEntryFirst)
{
    // The online tip is queued first and should stay outside the box.
    mgr->AddOnlineTip(L"zed", L"Zed", L"");
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k1", L"i1"));
    CUnreadMsg* secondAnn = ChatRecord(L"ann", L"k2", L"i2");
    mgr->MergeIntoUnreadBox(secondAnn);
    // A message from a second sender turns the queued chat record into a box at the head of the
    // queue.
    mgr->MergeIntoUnreadBox(ChatRecord(L"bob", L"k3", L"i3"));
    // The box took ann's chat record (standing for both her messages) and stands at the head;
    // the online tip stays.
    ASSERT_EQ(2, mgr->GetRecordCount());
    auto* box = static_cast<CUnreadMsgBox*>(mgr->GetRecordAt(0));
    ASSERT_EQ(CUnreadMsg::kKindBox, box->nKind);
    EXPECT_EQ(CUnreadMsg::kKindOnline, mgr->GetRecordAt(1)->nKind);
    ASSERT_EQ(2, box->GetItemCount());
    // The newest sender's entry is at the head of the box.
    EXPECT_EQ(L"bob", std::wstring(box->m_lstItems.GetHead()->strKey.GetString()));
    CUnreadMsgBoxItem* ann = box->FindItem(L"ANN");
    ASSERT_NE(nullptr, ann);
    // The sender's entry keeps one record, the newest, which stands for both messages.
    ASSERT_EQ(1, ann->m_lstRecords.GetCount());
    EXPECT_EQ(secondAnn, ann->m_lstRecords.GetHead());
    EXPECT_EQ(2, ann->GetMessageCount());
    // More of ann's messages inside the box fold the same way.
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k6", L"i6"));
    EXPECT_EQ(1, ann->m_lstRecords.GetCount());
    EXPECT_EQ(3, ann->GetMessageCount());

    // A third sender joins the box as a new entry at its head; a group message too.
    mgr->MergeIntoUnreadBox(ChatRecord(L"cat", L"k4", L"i4"));
    mgr->MergeIntoUnreadBox(GroupRecord(L"g_7", 11, L"k5", L"i5"));
    ASSERT_EQ(4, box->GetItemCount());
    EXPECT_EQ(L"g_7", std::wstring(box->m_lstItems.GetHead()->strKey.GetString()));
    EXPECT_EQ(L"Design team", std::wstring(box->m_lstItems.GetHead()->strName.GetString()));
}

TEST_F(TipMgr, GroupMessageBesideAPersonsMessageMakesABox)
{
    // A group message next to one person's chat record also makes a single box record.
    mgr->MergeIntoUnreadBox(ChatRecord(L"member", L"k1", L"i1"));
    mgr->MergeIntoUnreadBox(GroupRecord(L"g_7", 11, L"k2", L"i2"));
    ASSERT_EQ(1, mgr->GetRecordCount());
    EXPECT_EQ(CUnreadMsg::kKindBox, mgr->GetRecordAt(0)->nKind);
}

TEST_F(TipMgr, FlashLoginTipIsQueuedOncePerLogin)
{
    // The second call differs only in letter case and is not queued, so one record remains.
    mgr->AddFlashLoginTip(L"ann", L"Ann");
    mgr->AddFlashLoginTip(L"ANN", L"Ann");
    EXPECT_EQ(1, mgr->GetRecordCount());
    EXPECT_TRUE(mgr->HasFlashLoginRecord(L"ann"));
}

// --- The popup ---

TEST_F(TipMgr, OnePopupAtTheBottomRightOfTheWorkArea)
{
    // The online tip added last is at the head and shows first.
    mgr->AddOnlineTip(L"ann", L"Ann", L"");
    mgr->AddOnlineTip(L"bob", L"Bob", L"");
    ShowNow();
    ASSERT_TRUE(mgr->IsTipVisible());
    EXPECT_EQ(L"bob", std::wstring(mgr->GetCurrentRecord()->strSender.GetString()));
    CRect rc;
    ::GetWindowRect(Tip().GetSafeHwnd(), &rc);
    // The popup sits 18 pixels left of the primary work area's right edge, with its bottom on the
    // work area's bottom, and is exactly the manager's tip size.
    const CRect work = CMultiMonitorApi::GetPrimaryWorkArea();
    EXPECT_EQ(work.right - 18, rc.right);
    EXPECT_EQ(work.bottom, rc.bottom);
    EXPECT_EQ(mgr->GetTipWidth(), rc.Width());
    EXPECT_EQ(mgr->GetTipHeight(), rc.Height());
    // Showing again while a tip is up does nothing: still one popup with the same record.
    CUnreadMsg* shown = mgr->GetCurrentRecord();
    // Asking again while a tip is up keeps the same record on show.
    mgr->ShowNextTip(TRUE);
    EXPECT_EQ(shown, mgr->GetCurrentRecord());
}

TEST_F(TipMgr, SlidingTipEndsAtTheCornerAfterItsTimerSteps)
{
    mgr->AddOnlineTip(L"ann", L"Ann", L"");
    // CloseAndShowNext starts the slide, and the loop steps its timer by hand. The limit of 100
    // steps keeps a slide that never ends from hanging the test.
    mgr->CloseAndShowNext();
    EXPECT_EQ(CTkPopupControl::kStateExpanding, Tip().GetPopupState());
    for (int i = 0; i < 100 && Tip().GetPopupState() == CTkPopupControl::kStateExpanding; ++i)
        Tip().SendMessage(WM_TIMER, CTkPopupControl::kTimerExpanding, 0);
    EXPECT_EQ(CTkPopupControl::kStateShown, Tip().GetPopupState());
    CRect rc;
    ::GetWindowRect(Tip().GetSafeHwnd(), &rc);
    EXPECT_EQ(CMultiMonitorApi::GetPrimaryWorkArea().bottom, rc.bottom);
}

TEST_F(TipMgr, StatusEightKeepsTipsQueuedWithoutAPopup)
{
    // With the user status at 8 the tip stays queued, but no popup window is made. Switching to 3
    // lets the same record come up.
    View()->m_nUserStatus = 8;
    mgr->AddOnlineTip(L"ann", L"Ann", L"");
    mgr->CloseAndShowNext();
    EXPECT_FALSE(Tip().GetSafeHwnd());
    EXPECT_EQ(nullptr, mgr->GetCurrentRecord());
    EXPECT_EQ(1, mgr->GetRecordCount());
    View()->m_nUserStatus = 3;
    mgr->CloseAndShowNext();
    EXPECT_TRUE(mgr->IsTipVisible());
}

TEST_F(TipMgr, ClosingATipShowsTheQueuedOnesInOrderAndTheSentTipLast)
{
    // The sent tip is added first but still queues behind the later tips. The nudge, added last,
    // is at the head and shows first.
    mgr->AddSentTip(L"the report", L"Bob", L"third", 0);
    mgr->AddOnlineTip(L"ann", L"Ann", L"");
    mgr->AddShakeTip(L"cat", L"Cat", L"", L"no-such-nudge.wav");
    ShowNow();
    ASSERT_EQ(CUnreadMsg::kKindShake, mgr->GetCurrentRecord()->nKind);
    // The nudge shook the popup as soon as it was shown (the request is spent) with its sound.
    EXPECT_FALSE(Tip().IsShakeRequested());
    EXPECT_EQ(L"no-such-nudge.wav", std::wstring(Tip().GetShakeSound().GetString()));

    // The close button of the shown tip: only that tip leaves, the next shows at once.
    CTkPopupItem* close = ItemById(ID_TIP_CLOSE);
    ASSERT_NE(nullptr, close);
    Click(close);
    ASSERT_EQ(2, mgr->GetRecordCount());
    ASSERT_NE(nullptr, mgr->GetCurrentRecord());
    EXPECT_EQ(CUnreadMsg::kKindOnline, mgr->GetCurrentRecord()->nKind);
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::NewChatDlg"));

    // The online tip times out by itself: the sent tip follows.
    TimeOut();
    ASSERT_EQ(1, mgr->GetRecordCount());
    ASSERT_NE(nullptr, mgr->GetCurrentRecord());
    EXPECT_EQ(CUnreadMsg::kKindGeneric, mgr->GetCurrentRecord()->nKind);
    // The sent tip's text puts the second argument first; AddSentTip("the report", "Bob", ...)
    // formats IDS_TIP_SENT with "Bob", then "the report".
    EXPECT_EQ(ResText(IDS_TIP_SENT, L"Bob", L"the report"), std::wstring(mgr->GetCurrentRecord()->strText.GetString()));
    TimeOut();
    EXPECT_EQ(0, mgr->GetRecordCount());
    EXPECT_EQ(nullptr, mgr->GetCurrentRecord());
}

TEST_F(TipMgr, CloseButtonAnswersARealMouseClick)
{
    // This goes through the popup's mouse handling rather than OnClick. A move, a press and a
    // release at the centre of the close button's rectangle must destroy the window and empty the
    // queue.
    mgr->AddOnlineTip(L"ann", L"Ann", L"");
    ShowNow();
    CTkPopupItem* close = ItemById(ID_TIP_CLOSE);
    ASSERT_NE(nullptr, close);
    // The item rectangle is in the popup's client coordinates, which is what mouse messages carry.
    const CPoint pt = close->GetRect().CenterPoint();
    const LPARAM lp = MAKELPARAM(pt.x, pt.y);
    Tip().SendMessage(WM_MOUSEMOVE, 0, lp);
    Tip().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lp);
    Tip().SendMessage(WM_LBUTTONUP, 0, lp);
    testsupport::PumpMessages();
    EXPECT_FALSE(Tip().GetSafeHwnd());
    EXPECT_EQ(0, mgr->GetRecordCount());
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::NewChatDlg"));
}

TEST_F(TipMgr, ClosingDropsTheShownRecordNotTheNewerHead)
{
    mgr->AddOnlineTip(L"ann", L"Ann", L"");
    ShowNow();
    CUnreadMsg* shown = mgr->GetCurrentRecord();
    // A newer tip arrives at the head while the first is up.
    mgr->AddBulletinTip(L"bob", L"Bob", L"", L"Holidays", L"n-2");
    ASSERT_NE(shown, mgr->GetRecordAt(0));
    // Closing drops the record that was shown, not the one at the head, and the bulletin becomes
    // current.
    Tip().Close();
    ASSERT_EQ(1, mgr->GetRecordCount());
    EXPECT_EQ(L"n-2", std::wstring(mgr->GetRecordAt(0)->strNoticeId.GetString()));
    EXPECT_EQ(mgr->GetRecordAt(0), mgr->GetCurrentRecord());
}

TEST_F(TipMgr, TalkEntryOpensWithTheFirstTalkNameOldestFirst)
{
    // Builds a talk record whose core message carries the given key as both key and id, and the
    // given talk name.
    auto talk = [](const wchar_t* key, const wchar_t* talkName) {
        auto* r = new CUnreadMsg;
        r->nKind = CUnreadMsg::kKindNewMsg;
        r->nMsgType = CUnreadMsg::kTypeTalk;
        r->strSender = L"talker";
        r->strTalkId = L"t-1";
        if (IQorMsg* m = NewCoreMsg(key, key, L"talker", 0, L"t-1", talkName)) {
            r->SetCoreMsg(m);
            m->Release();
        }
        return r;
    };
    CUnreadMsgBoxItem entry;
    entry.strKey = L"talker";
    // AddHead puts the last added record first, so the oldest record ("k1", empty talk name) ends
    // up last in the list.
    entry.m_lstRecords.AddHead(talk(L"k1", L""));
    entry.m_lstRecords.AddHead(talk(L"k2", L"Planning"));
    entry.m_lstRecords.AddHead(talk(L"k3", L"Renamed"));
    mgr->OpenMsgItem(&entry);
    // Keys and ids go oldest first. The talk name is the first non-empty one in that order,
    // "Planning", not the newest "Renamed". The entry is emptied.
    EXPECT_EQ(L"t-1|Planning|k1,k2,k3|k1,k2,k3", qorview_test::LastArgs(L"CQorViewMgr::DoUnReadTalkMsg"));
    EXPECT_TRUE(entry.m_lstRecords.IsEmpty());
}

TEST_F(TipMgr, GroupEntryHandsType14ToGroupOperationsAndType11ToTheDatabaseOpen)
{
    CUnreadMsgBoxItem entry;
    entry.strKey = L"g_7";
    // Type 11 goes to the database open by talk id, and type 14 goes once to the group operations
    // call.
    entry.m_lstRecords.AddHead(GroupRecord(L"g_7", 11, L"k1", L"i1"));
    entry.m_lstRecords.AddHead(GroupRecord(L"g_7", 14, L"k2", L"i2"));
    mgr->OpenMsgItem(&entry);
    EXPECT_EQ(1, qorview_test::CountCalls(L"CQorViewMgr::ProcessGroupOPT"));
    EXPECT_EQ(L"g_7", qorview_test::LastArgs(L"CQorViewMgr::DoUnReadGroupFromDB"));
    EXPECT_TRUE(entry.m_lstRecords.IsEmpty());

    // Without the main window nothing is handed over, but the records are still taken.
    mgr->SetMainWindow(nullptr);
    qorview_test::ClearCalls();
    entry.m_lstRecords.AddHead(GroupRecord(L"g_7", 11, L"k3", L"i3"));
    mgr->OpenMsgItem(&entry);
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::DoUnReadGroupFromDB"));
    EXPECT_TRUE(entry.m_lstRecords.IsEmpty());
}

TEST_F(TipMgr, DestroyingTheShownRecordForgetsIt)
{
    mgr->AddBulletinTip(L"ann", L"Ann", L"", L"Holidays", L"n-1");
    ShowNow();
    ASSERT_NE(nullptr, mgr->GetCurrentRecord());
    // The lookup ignores case. Removing the shown record also clears the current record, so the
    // close that follows has nothing to drop.
    mgr->RemoveRecordByNoticeId(L"N-1");
    EXPECT_EQ(nullptr, mgr->GetCurrentRecord());
    // The popup closing afterwards finds nothing to drop and nothing to show.
    Tip().Close();
    EXPECT_EQ(0, mgr->GetRecordCount());
}

// --- Content of each kind ---

TEST_F(TipMgr, TextRowTipShowsOneRowPerLineTheDefaultIconAndTheCloseButton)
{
    // A trailing newline adds no empty row, so two lines give two rows.
    mgr->AddTipRecord(L"first\nsecond\n", L"", 0, 7);
    ShowNow();
    const auto rows = Rows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(L"first", rows[0]);
    EXPECT_EQ(L"second", rows[1]);
    CTkPopupItem* first = ItemByCaption(L"first");
    const int L = mgr->GetLineHeight();
    // Rows are centred in the body below the title band. For example, at 96 DPI with a tip height
    // of 120 and a line height of 16, top is 35, height is 74, and the first of two rows starts at
    // 35 + (74 - 32) / 2 = 56.
    const int top = ScaleByDpi(11) + ScaleByDpi(24);
    const int height = mgr->GetTipHeight() - 2 * ScaleByDpi(11) - ScaleByDpi(24);
    EXPECT_EQ(top + (height - 2 * L) / 2, first->GetRect().top);
    EXPECT_EQ(ScaleByDpi(38), first->GetRect().left);
    EXPECT_FALSE(first->IsHyperLink());
    // Two icons: the default icon 189 and the close button 990.
    const auto icons = ItemsWithIcon();
    ASSERT_EQ(2u, icons.size());
    EXPECT_EQ(ScaleByDpi(13), icons[0]->GetRect().left);
    EXPECT_EQ(ID_TIP_CLOSE, icons[1]->GetID());
    EXPECT_TRUE(icons[1]->IsButton());
    EXPECT_EQ(mgr->GetTipWidth() - ScaleByDpi(22), icons[1]->GetRect().left);
}

// A line wider than its row is broken at blanks into further rows, so that a sentence like the
// lost connection's is read whole instead of ending in "..." with no way to read the rest.
TEST_F(TipMgr, ALongLineBecomesRowsThatEachFitAndTogetherHoldTheWholeText)
{
    // This resource text is longer than one row, and the assert that follows requires that the
    // layout actually broke it.
    const CString text = CQorViewBaseFun::LoadStringW(IDS_CONNECTION_ENDED);
    ASSERT_FALSE(text.IsEmpty());
    mgr->AddTipRecord(text, L"", 0, 0);
    ShowNow();
    const auto rows = Rows();
    ASSERT_GE(rows.size(), 2u) << "one row cannot hold it at this width";
    // The room for text is the tip width less the left text margin, the icon column and the right
    // margin.
    const int textWidth = mgr->GetTipWidth() - ScaleByDpi(10) - ScaleByDpi(38) - ScaleByDpi(20);
    // Rows are measured with the default GUI font on a screen DC, and the DC's old font is put
    // back before it is released.
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    std::wstring joined;
    for (const std::wstring& row : rows) {
        EXPECT_TRUE(CTextFit::Fits(dc, row.c_str(), textWidth)) << "cut when drawn: " << CStringA(row.c_str()).GetString();
        // Rejoining the rows with single spaces must give back the exact text, so each break drops
        // only the one blank it was made at.
        joined += (joined.empty() ? L"" : L" ") + row;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    EXPECT_EQ(std::wstring(text.GetString()), joined);
    // The rows stand centred as one block, one under the other.
    const int L = mgr->GetLineHeight();
    const int top = ScaleByDpi(11) + ScaleByDpi(24);
    const int height = mgr->GetTipHeight() - 2 * ScaleByDpi(11) - ScaleByDpi(24);
    const int k = static_cast<int>(rows.size());
    // Each row sits one line height below the one before it, and the block as a whole is centred
    // by the same formula as a single row.
    EXPECT_EQ(top + (height - k * L) / 2, ItemByCaption(rows[0])->GetRect().top);
    EXPECT_EQ(ItemByCaption(rows[0])->GetRect().top + L, ItemByCaption(rows[1])->GetRect().top);
    ::UpdateWindow(Tip().GetSafeHwnd());
    // The screenshot is written next to the test program so the layout can be looked at by eye.
    EXPECT_TRUE(testsupport::SaveScreenshot(testsupport::ExeDir() + L"\\tip_connection_ended.bmp", Tip().GetSafeHwnd()));
}

// A megabyte-long message shows its tip at once: the content row is cut to its width in a few
// measurements (a parenthesis inside the text included) and the tip paints and answers.
TEST_F(TipMgr, AMegabyteMessageShowsItsTipAtOnce)
{
    // Each body is 1 << 20 = 1,048,576 characters. The second body starts with "a(" to check that
    // the parenthesis does not slow the cutting down.
    const CString bodies[] = {CString(L'a', 1 << 20), CString(L"a(") + CString(L'b', 1 << 20)};
    for (const CString& body : bodies) {
        CUnreadMsg* r = ChatRecord(L"ann", L"k1", L"i1");
        r->strContent = body;
        // The queue is emptied between bodies, so each body shows as its own single-message tip.
        mgr->ClearTips();
        mgr->MergeIntoUnreadBox(r);
        ShowNow();
        ASSERT_TRUE(Tip().GetSafeHwnd());
        ::RedrawWindow(Tip().GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(CTkPopupControl::kStateShown, Tip().GetPopupState());
        // The row's caption keeps the whole body; only its drawing is cut to fit.
        EXPECT_NE(nullptr, ItemByCaption(body.GetString())) << "the row holds the text; only its drawing is cut";
    }
    EXPECT_TRUE(testsupport::SaveScreenshot(testsupport::ExeDir() + L"\\tip_long_body.bmp", Tip().GetSafeHwnd()));
}

TEST_F(TipMgr, NewMessageTipShowsCountSenderAndContent)
{
    // The count line is one of the resource module's two texts, for one and for more, whatever
    // the program's language code (its default, "CHS", here).
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k1", L"i1"));
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k2", L"i2"));
    // Of three messages the first two fold and the protected one queues on its own, so the count
    // row says three across two records.
    CUnreadMsg* protectedMsg = ChatRecord(L"ann", L"k3", L"i3", CUnreadMsg::kFlagProtected);
    mgr->MergeIntoUnreadBox(protectedMsg);
    ShowNow();
    const auto rows = Rows();
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(ResText(IDS_TIP_NEW_COUNT_MANY, L"3"), rows[0]);
    EXPECT_EQ(L"3 new messages", rows[0]);
    // The count row is bold, the sender row is in the link blue, and the protected notice is
    // indented to 40 scaled pixels.
    EXPECT_TRUE(ItemByCaption(rows[0])->IsBold());
    EXPECT_EQ(ResText(IDS_TIP_SENDER, L"Name of ann"), rows[1]);
    EXPECT_EQ(RGB(0, 65, 200), ItemByCaption(rows[1])->GetTextColor());
    EXPECT_EQ(ResText(IDS_TIP_PROTECTED), rows[2]);
    EXPECT_EQ(ScaleByDpi(40), ItemByCaption(rows[2])->GetRect().left);

    // The count line follows the queue (ann's first two messages are one record).
    mgr->RemoveRecordAt(1);
    ASSERT_EQ(1, mgr->GetRecordCount());
    // A plain message after the protected one does not fold into it, so two messages are queued.
    // RefreshTipCountCaption updates both the shown row and the caption text to two.
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k5", L"i5"));
    mgr->RefreshTipCountCaption();
    EXPECT_NE(nullptr, ItemByCaption(ResText(IDS_TIP_NEW_COUNT_MANY, L"2")));
    EXPECT_EQ(ResText(IDS_TIP_NEW_COUNT_MANY, L"2"), mgr->GetCaptionText().GetString());

    // One message alone says so in the singular.
    mgr->ClearTips();
    mgr->MergeIntoUnreadBox(ChatRecord(L"bob", L"k6", L"i6"));
    ShowNow();
    EXPECT_EQ(L"1 new message", Rows()[0]);
}

TEST_F(TipMgr, GroupTipShowsGroupNameAndCountOverThreeRows)
{
    // The two group messages fold into one record. The shown row names the group with the count 2
    // and is three line heights tall.
    mgr->MergeIntoUnreadBox(GroupRecord(L"g_7", 11, L"k1", L"i1"));
    mgr->MergeIntoUnreadBox(GroupRecord(L"g_7", 11, L"k2", L"i2"));
    ShowNow();
    CTkPopupItem* row = ItemByCaption(ResText(IDS_TIP_GROUP_COUNT, L"Design team", L"2"));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(3 * mgr->GetLineHeight(), row->GetRect().Height());
    EXPECT_EQ(ScaleByDpi(30), row->GetRect().left);
}

TEST_F(TipMgr, ContactPictureReplacesTheDefaultIcon)
{
    const std::wstring dir = testsupport::TempDir(L"tippic");
    const std::wstring file = dir + L"\\pic.bmp";
    {
        // A 2 x 2 bitmap file.
        BITMAPFILEHEADER fh = {};
        // A 32-bit, bottom-up 2 x 2 image. The pixels start after both headers, at 14 + 40 = 54
        // bytes, and the file is 54 + 16 = 70 bytes long.
        BITMAPINFOHEADER ih = {};
        ih.biSize = sizeof(ih);
        ih.biWidth = 2;
        ih.biHeight = 2;
        ih.biPlanes = 1;
        ih.biBitCount = 32;
        const DWORD pixels[4] = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof(fh) + sizeof(ih);
        fh.bfSize = fh.bfOffBits + sizeof(pixels);
        FILE* f = _wfopen(file.c_str(), L"wb");
        ASSERT_NE(nullptr, f);
        fwrite(&fh, sizeof(fh), 1, f);
        fwrite(&ih, sizeof(ih), 1, f);
        fwrite(pixels, sizeof(pixels), 1, f);
        fclose(f);
    }
    // Given a picture file, the tip shows it in place of the default icon, so the close button is
    // the only item with an image.
    mgr->AddOnlineTip(L"ann", L"Ann", file.c_str());
    ShowNow();
    EXPECT_EQ(1, Tip().GetPaintManager()->m_bShowPicture);
    const auto icons = ItemsWithIcon();
    ASSERT_EQ(1u, icons.size()); // the close button only
    EXPECT_EQ(ID_TIP_CLOSE, icons[0]->GetID());
    testsupport::RemoveTree(dir);
}

TEST_F(TipMgr, BoxShowsThreeNewestEntriesAndTheLinks)
{
    // Five senders each send one message, with the login as key and id, and all of them go into
    // one box.
    const wchar_t* senders[] = {L"ann", L"bob", L"cat", L"dan", L"eve"};
    for (const wchar_t* s : senders)
        mgr->MergeIntoUnreadBox(ChatRecord(s, s, s));
    ASSERT_EQ(1, mgr->GetRecordCount());
    ShowNow();
    std::vector<CTkPopupItem*> entryRows;
    CTkPopupItem* openAll = nullptr;
    CTkPopupItem* showAll = nullptr;
    for (int i = 0; i < Tip().GetItemCount(); ++i) {
        CTkPopupItem* it = Tip().GetItem(i);
        if (it->GetCaption().IsEmpty())
            continue;
        // Box action 2 marks the open-all link and 1 the show-all link. Any other captioned item
        // is an entry row.
        if (it->m_nBoxAction == 2)
            openAll = it;
        else if (it->m_nBoxAction == 1)
            showAll = it;
        else
            entryRows.push_back(it);
    }
    // Only the three newest entries get rows: eve's first, cat's last. Each row is a link that
    // ends with its message count.
    ASSERT_EQ(3u, entryRows.size());
    EXPECT_EQ(0, entryRows[0]->GetCaption().Find(L"Name of eve"));
    EXPECT_EQ(0, entryRows[2]->GetCaption().Find(L"Name of cat"));
    EXPECT_NE(-1, entryRows[0]->GetCaption().Find(L"  (1)"));
    EXPECT_TRUE(entryRows[0]->IsHyperLink());
    ASSERT_NE(nullptr, openAll);
    // The open-all link names the count 5 and is drawn in plain blue.
    EXPECT_EQ(ResText(IDS_TIP_OPEN_ALL, L"5"), std::wstring(openAll->GetCaption().GetString()));
    EXPECT_EQ(RGB(0, 0, 255), openAll->GetTextColor());
    ASSERT_NE(nullptr, showAll);
    EXPECT_EQ(ResText(IDS_TIP_SHOW_ALL), std::wstring(showAll->GetCaption().GetString()));
    // One person icon per row (button items without id), and the close button.
    int personIcons = 0;
    for (CTkPopupItem* it : ItemsWithIcon())
        if (it->IsButton() && it->GetID() == 0)
            ++personIcons;
    EXPECT_EQ(3, personIcons);
    EXPECT_NE(nullptr, ItemById(ID_TIP_CLOSE));
}

TEST_F(TipMgr, BoxRowTextSurvivesABadSendTime)
{
    CUnreadMsgBoxItem item;
    item.strKey = L"ann";
    CUnreadMsg* r = ChatRecord(L"ann", L"k", L"i");
    r->strSendTime = L"not a time";
    item.m_lstRecords.AddHead(r);
    // A send time that cannot be read leaves out the time part, so no "(" follows the name, but
    // the count is still added.
    const CString text = mgr->BuildBoxRowText(&item);
    EXPECT_EQ(0, text.Find(L"Name of ann"));
    EXPECT_EQ(-1, text.Find(L"Name of ann("));
    EXPECT_NE(-1, text.Find(L"  (1)"));

    // A group name longer than five characters is cut.
    CUnreadMsg* g = GroupRecord(L"g_1", 11, L"k", L"i");
    g->strContent = L"Engineering";
    g->strSendTime = L"2026-01-02 03:04:05";
    item.m_lstRecords.AddHead(g);
    const CString groupText = mgr->BuildBoxRowText(&item);
    EXPECT_EQ(0, groupText.Find(L"Eng...("));
    EXPECT_NE(-1, groupText.Find(L"  (2)"));
}

// --- Clicks ---

TEST_F(TipMgr, ClickOnANewMessageTipOpensAllMessagesOfThatSenderOldestFirst)
{
    // The sender's two messages fold into one record, and the sent tip is queued behind it.
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k1", L"i1"));
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k2", L"i2"));
    mgr->AddSentTip(L"the report", L"Bob", L"third", 0);
    ShowNow();
    ASSERT_EQ(CUnreadMsg::kKindNewMsg, mgr->GetCurrentRecord()->nKind);
    Click(ItemByCaption(ResText(IDS_TIP_SENDER, L"Name of ann")));
    ASSERT_EQ(1, qorview_test::CountCalls(L"CQorViewMgr::DoUnReadChatMsg"));
    // The call gets the login twice, then the keys and ids oldest first.
    EXPECT_EQ(L"ann|ann|k1,k2|i1,i2", qorview_test::LastArgs(L"CQorViewMgr::DoUnReadChatMsg"));
    // The tip that was never shown stays and shows next.
    ASSERT_EQ(1, mgr->GetRecordCount());
    ASSERT_NE(nullptr, mgr->GetCurrentRecord());
    EXPECT_EQ(CUnreadMsg::kKindGeneric, mgr->GetCurrentRecord()->nKind);
    EXPECT_TRUE(Tip().GetSafeHwnd());
}

TEST_F(TipMgr, ClickOnANewMessageWithoutCoreMessageOpensNothing)
{
    // This chat record has no core message.
    auto* r = new CUnreadMsg;
    r->nKind = CUnreadMsg::kKindNewMsg;
    r->strSender = L"ann";
    mgr->MergeIntoUnreadBox(r);
    ShowNow();
    // The click still removes the tip and closes the popup, but nothing is opened.
    Click(Tip().GetItem(0));
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::DoUnReadChatMsg"));
    EXPECT_EQ(0, mgr->GetRecordCount());
    EXPECT_FALSE(Tip().GetSafeHwnd());
}

TEST_F(TipMgr, ClickOnEachSimpleKindReachesItsViewLibraryCall)
{
    // Each case queues one kind, plus a sent tip behind it. It then checks that a click on the
    // first item makes exactly one call to that kind's view-library method, with the recorded
    // arguments.
    struct Case {
        const wchar_t* name;
        void (*add)(CTipMgr&);
        const wchar_t* op;
        const wchar_t* args;
    } const cases[] = {
        {L"online", [](CTipMgr& m) { m.AddOnlineTip(L"ann", L"Ann", L""); }, L"CQorViewMgr::NewChatDlg",
         L"ann|Ann|||1|0"},
        {L"flash", [](CTipMgr& m) { m.AddFlashLoginTip(L"ann", L"Ann"); }, L"CQorViewMgr::NewChatDlg",
         L"ann|Ann|||1|0"},
        {L"shake", [](CTipMgr& m) { m.AddShakeTip(L"ann", L"Ann", L"", L""); }, L"CQorViewMgr::AddChatDlgNudge",
         L"ann|Ann"},
        {L"bulletin", [](CTipMgr& m) { m.AddBulletinTip(L"ann", L"Ann", L"", L"Holidays", L"n-9"); },
         L"CQorViewMgr::ShowBulletin", L"n-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qorview_test::ClearCalls();
        // Calls and queue are cleared, so each case counts only its own call.
        mgr->ClearTips();
        c.add(*mgr);
        mgr->AddSentTip(L"x", L"y", L"z", 0);
        ShowNow();
        // A click anywhere but the close button: the first text row.
        Click(Tip().GetItem(0));
        EXPECT_EQ(1, qorview_test::CountCalls(c.op));
        EXPECT_EQ(c.args, qorview_test::LastArgs(c.op));
        // Only the clicked tip left; the sent tip shows next.
        ASSERT_EQ(1, mgr->GetRecordCount());
        EXPECT_EQ(CUnreadMsg::kKindGeneric, mgr->GetRecordAt(0)->nKind);
    }
}

TEST_F(TipMgr, MailTipOpensOnlyMailAndWebAddresses)
{
    const struct {
        const wchar_t* url;
        bool opened;
    } cases[] = {{L"mailto:ann@example.com", true},
                 {L"https://mail.example.com/inbox", true},
                 {L"HTTP://mail.example.com", true},
                 {L"calc.exe", false},
                 {L"file:///c:/windows/system32/cmd.exe", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        s_openedAddresses.clear();
        // The address scheme decides: mailto, https and HTTP in any letter case are opened, while
        // a bare program name or a file address is not. The tip leaves the queue either way.
        mgr->AddMailTip(L"You have new mail\nfrom Ann", c.url);
        ShowNow();
        EXPECT_TRUE(ItemByCaption(L"from Ann")->IsHyperLink());
        Click(ItemByCaption(L"from Ann"));
        EXPECT_EQ(c.opened ? 1u : 0u, s_openedAddresses.size());
        EXPECT_EQ(0, mgr->GetRecordCount());
    }
    // The close button never opens the address.
    s_openedAddresses.clear();
    mgr->AddMailTip(L"New mail", L"mailto:ann@example.com");
    ShowNow();
    Click(ItemById(ID_TIP_CLOSE));
    EXPECT_TRUE(s_openedAddresses.empty());
}

TEST_F(TipMgr, GroupTipClicksOpenTheGroup)
{
    // Type 11: by the talk id its core message reports.
    mgr->MergeIntoUnreadBox(GroupRecord(L"g_7", 11, L"k1", L"i1"));
    mgr->MergeIntoUnreadBox(GroupRecord(L"g_7", 11, L"k2", L"i2"));
    ShowNow();
    Click(ItemByCaption(Rows().at(0)));
    EXPECT_EQ(L"g_7", qorview_test::LastArgs(L"CQorViewMgr::DoUnReadGroupFromDB"));
    EXPECT_EQ(0, mgr->GetRecordCount());

    // Type 14: handed to ProcessGroupOPT, one item per message.
    mgr->MergeIntoUnreadBox(GroupRecord(L"g_8", 14, L"k3", L"i3"));
    ShowNow();
    Click(ItemByCaption(Rows().at(0)));
    EXPECT_EQ(1, qorview_test::CountCalls(L"CQorViewMgr::ProcessGroupOPT"));
    // The arguments of the group operations call start with the talk id, then the message id.
    EXPECT_EQ(0u, qorview_test::LastArgs(L"CQorViewMgr::ProcessGroupOPT").find(L"g_8|i3"));
    EXPECT_EQ(0, mgr->GetRecordCount());
}

TEST_F(TipMgr, BoxRowClickOpensThatEntryAndTheBoxStays)
{
    // The third message joins ann's existing entry, so her row stands for two messages: "k1" and
    // "k3".
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k1", L"i1"));
    mgr->MergeIntoUnreadBox(ChatRecord(L"bob", L"k2", L"i2"));
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k3", L"i3"));
    ShowNow();
    CTkPopupItem* annRow = nullptr;
    for (int i = 0; i < Tip().GetItemCount(); ++i)
        if (Tip().GetItem(i)->GetCaption().Find(L"Name of ann") == 0)
            annRow = Tip().GetItem(i);
    Click(annRow);
    // A box row opens that sender's messages oldest first, with the display name, and removes only
    // that entry.
    EXPECT_EQ(L"ann|Name of ann|k1,k3|i1,i3", qorview_test::LastArgs(L"CQorViewMgr::DoUnReadChatMsg"));
    ASSERT_EQ(1, mgr->GetRecordCount());
    auto* box = static_cast<CUnreadMsgBox*>(mgr->GetRecordAt(0));
    EXPECT_EQ(1, box->GetItemCount());
    EXPECT_EQ(nullptr, box->FindItem(L"ann"));
    // The box slides in again with the remaining entry.
    EXPECT_EQ(box, mgr->GetCurrentRecord());

    // The last entry: the box leaves the queue.
    CTkPopupItem* bobRow = nullptr;
    for (int i = 0; i < Tip().GetItemCount(); ++i)
        if (Tip().GetItem(i)->GetCaption().Find(L"Name of bob") == 0)
            bobRow = Tip().GetItem(i);
    // The last entry's click removes the box itself from the queue.
    Click(bobRow);
    EXPECT_EQ(L"bob|Name of bob|k2|i2", qorview_test::LastArgs(L"CQorViewMgr::DoUnReadChatMsg"));
    EXPECT_EQ(0, mgr->GetRecordCount());
}

TEST_F(TipMgr, OpenAllKeepsWhatACancelledPasswordPromptHeldBack)
{
    // No console is set here, so a protected message has no other way to be opened.
    View()->m_pQorConsole = nullptr;
    mgr->AddOnlineTip(L"zed", L"Zed", L"");
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k1", L"i1"));
    mgr->MergeIntoUnreadBox(ChatRecord(L"bob", L"k2", L"i2"));
    // bob's protected message joins his entry as a second record, so the queue holds the box and
    // the online tip.
    mgr->MergeIntoUnreadBox(ChatRecord(L"bob", L"k3", L"i3", CUnreadMsg::kFlagProtected));
    ASSERT_EQ(2, mgr->GetRecordCount());
    ShowNow();
    ASSERT_EQ(CUnreadMsg::kKindBox, mgr->GetCurrentRecord()->nKind);
    qorview_test::PushPasswordPromptAnswer(IDCANCEL);
    CTkPopupItem* openAll = nullptr;
    for (int i = 0; i < Tip().GetItemCount(); ++i)
        if (Tip().GetItem(i)->m_nBoxAction == 2 && !Tip().GetItem(i)->GetCaption().IsEmpty())
            openAll = Tip().GetItem(i);
    // Open-all asks for the password once. The cancel opens only ann's entry; bob's entry keeps
    // both records, and the modal flag is cleared again.
    Click(openAll);
    EXPECT_EQ(1, qorview_test::CountCalls(L"CCheckPSWDlg1::DoModal"));
    EXPECT_EQ(L"ann|Name of ann|k1|i1", qorview_test::LastArgs(L"CQorViewMgr::DoUnReadChatMsg"));
    EXPECT_EQ(1, qorview_test::CountCalls(L"CQorViewMgr::DoUnReadChatMsg"));
    // bob's entry keeps both of its messages; the box and the online tip stay queued.
    ASSERT_EQ(2, mgr->GetRecordCount());
    auto* box = static_cast<CUnreadMsgBox*>(mgr->GetRecordAt(0));
    ASSERT_EQ(CUnreadMsg::kKindBox, box->nKind);
    ASSERT_EQ(1, box->GetItemCount());
    EXPECT_EQ(2, box->FindItem(L"bob")->m_lstRecords.GetCount());
    EXPECT_EQ(0, View()->m_bModal);
}

TEST_F(TipMgr, ShowAllOpensTheUnreadWindowAndKeepsTheBox)
{
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k1", L"i1"));
    mgr->MergeIntoUnreadBox(ChatRecord(L"bob", L"k2", L"i2"));
    ShowNow();
    CTkPopupItem* showAll = nullptr;
    for (int i = 0; i < Tip().GetItemCount(); ++i)
        if (Tip().GetItem(i)->m_nBoxAction == 1)
            showAll = Tip().GetItem(i);
    // Show-all opens the unread window but leaves the box queued.
    Click(showAll);
    EXPECT_EQ(1, qorview_test::CountCalls(L"CQorViewMgr::ShowUnreadMsg"));
    EXPECT_EQ(1, mgr->GetRecordCount());
}

TEST_F(TipMgr, ClicksWhileAModalDialogRunsDoNothing)
{
    mgr->AddOnlineTip(L"ann", L"Ann", L"");
    ShowNow();
    // While the modal flag is set, a click opens nothing and the tip stays up and queued.
    View()->m_bModal = 1;
    Click(ItemByCaption(Rows().at(0)));
    View()->m_bModal = 0;
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::NewChatDlg"));
    EXPECT_TRUE(Tip().GetSafeHwnd());
    EXPECT_EQ(1, mgr->GetRecordCount());
}

TEST_F(TipMgr, OpenUnreadChatTakesQueuedAndBoxedMessagesOfTheSender)
{
    mgr->MergeIntoUnreadBox(ChatRecord(L"bob", L"k1", L"i1"));
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k2", L"i2"));
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k3", L"i3"));
    // ann's messages are gathered from the box newest first, "k3" before "k2", under the name
    // given here. Only bob's entry is left in the box.
    mgr->OpenUnreadChat(L"ann", L"Ann");
    EXPECT_EQ(1, qorview_test::CountCalls(L"CQorViewMgr::DoUnReadChatMsg"));
    EXPECT_EQ(L"ann|Ann|k3,k2|i3,i2", qorview_test::LastArgs(L"CQorViewMgr::DoUnReadChatMsg"));
    ASSERT_EQ(1, mgr->GetRecordCount());
    EXPECT_EQ(1, static_cast<CUnreadMsgBox*>(mgr->GetRecordAt(0))->GetItemCount());

    // Nobody queued: no call.
    qorview_test::ClearCalls();
    // A sender with nothing queued makes no call at all.
    mgr->OpenUnreadChat(L"nobody", L"Nobody");
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::DoUnReadChatMsg"));
}

TEST_F(TipMgr, OpenNewestUnreadOpensProtectedMessagesThroughTheConsoleAfterThePrompt)
{
    CLSID clsid = {};
    // The console is a real core object made through COM. It is put into the view library so that
    // a confirmed protected message is opened through it.
    ASSERT_EQ(S_OK, ::CLSIDFromProgID(kProgIdQorConsole, &clsid));
    IQorConsole* console = nullptr;
    ASSERT_EQ(S_OK, ::CoCreateInstance(clsid, nullptr, kQorCoreClsCtx, IID_IQorConsole,
                                       reinterpret_cast<void**>(&console)));
    View()->m_pQorConsole = console;
    CUnreadMsg* r = ChatRecord(L"ann", L"key-9", L"id-9", CUnreadMsg::kFlagProtected);
    r->strNoticeId = L"notice-9";
    mgr->MergeIntoUnreadBox(r);

    // A cancelled prompt keeps the record. The confirmed one removes it without a chat call, and
    // two prompts are counted in all.
    qorview_test::PushPasswordPromptAnswer(IDCANCEL);
    mgr->OpenNewestUnread();
    EXPECT_EQ(1, mgr->GetRecordCount());

    qorview_test::PushPasswordPromptAnswer(IDOK);
    mgr->OpenNewestUnread();
    EXPECT_EQ(2, qorview_test::CountCalls(L"CCheckPSWDlg1::DoModal"));
    EXPECT_EQ(0, mgr->GetRecordCount());
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::DoUnReadChatMsg"));
    View()->m_pQorConsole = nullptr;
    console->Release();
}

TEST_F(TipMgr, SignOutKeepsOnlySentTips)
{
    mgr->AddSentTip(L"x", L"y", L"z", 0);
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k1", L"i1"));
    ShowNow();
    // Removing the session's tips keeps only the sent tip, which becomes current. Dismissing all
    // tips then empties the queue and destroys the popup.
    mgr->RemoveSessionTips();
    ASSERT_EQ(1, mgr->GetRecordCount());
    EXPECT_EQ(CUnreadMsg::kKindGeneric, mgr->GetRecordAt(0)->nKind);
    EXPECT_EQ(mgr->GetRecordAt(0), mgr->GetCurrentRecord());
    mgr->DismissAllTips();
    EXPECT_EQ(0, mgr->GetRecordCount());
    EXPECT_FALSE(Tip().GetSafeHwnd());
}

TEST_F(TipMgr, ScreenshotsOfAChatTipAndOfTheBox)
{
    apptest::App().m_strLanguage = L"ENU";
    const std::wstring dir = testsupport::ExeDir();
    // Sent a few minutes ago, in UTC as the core reports it.
    SYSTEMTIME now = {};
    ::GetSystemTime(&now);
    CString sent;
    // The send time uses the core's "YYYY-MM-DD HH:MM:SS" form in UTC.
    sent.Format(L"%04d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    auto chat = [&](const wchar_t* login, const wchar_t* name, const wchar_t* text, const wchar_t* key) {
        CUnreadMsg* r = ChatRecord(login, key, key);
        r->strSenderName = name;
        r->strContent = text;
        r->strSendTime = sent;
        return r;
    };
    mgr->MergeIntoUnreadBox(chat(L"ann", L"Ann Lee", L"Lunch at noon?", L"k1"));
    mgr->MergeIntoUnreadBox(chat(L"ann", L"Ann Lee", L"The report is ready.", L"k2"));
    ShowNow();
    // The chat tip: a dark title band over a light body with its text and the green chat icon.
    auto isGreen = [](COLORREF c) { return GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40; };
    auto isBlue = [](COLORREF c) { return GetBValue(c) > GetRValue(c) + 40 && GetBValue(c) > GetGValue(c) + 20; };
    auto checkTip = [&](const char* name, bool chatIcon, const wchar_t* shot) {
        RECT win = {};
        ::GetWindowRect(Tip().GetSafeHwnd(), &win);
        // The band is the top 12 pixels of the window. The body leaves 2 pixels on each side and
        // starts 24 pixels down. For a window 200 wide, the band holds 2,400 pixels, and more than
        // 1,200 of them must be dark.
        const RECT band = {win.left, win.top, win.right, win.top + 12};
        const RECT body = {win.left + 2, win.top + 24, win.right - 2, win.bottom - 2};
        const int bandArea = (band.right - band.left) * (band.bottom - band.top);
        const int bodyArea = (body.right - body.left) * (body.bottom - body.top);
        // The check waits until the screen really shows the tip before saving and asserting, since
        // the popup may still be painting.
        testsupport::WaitUntilOnScreen(Tip().GetSafeHwnd(), [&] {
            return testsupport::CountScreenPixels(band, testsupport::IsDark) > bandArea / 2 &&
                   testsupport::CountScreenPixels(body, testsupport::IsDark) > 50 &&
                   testsupport::CountScreenPixels(body, isBlue) > 20 &&
                   chatIcon == (testsupport::CountScreenPixels(body, isGreen) > 20);
        });
        EXPECT_TRUE(testsupport::SaveScreenshot(dir + shot, Tip().GetSafeHwnd()));
        EXPECT_GT(testsupport::CountScreenPixels(band, testsupport::IsDark), bandArea / 2) << name;
        EXPECT_GT(testsupport::CountScreenPixels(body, [](COLORREF c) { return !testsupport::IsDark(c); }), bodyArea / 2)
            << name;
        EXPECT_GT(testsupport::CountScreenPixels(body, testsupport::IsDark), 50) << name << ": its text";
        EXPECT_GT(testsupport::CountScreenPixels(body, isBlue), 20) << name << ": the sender in the link colour";
        EXPECT_EQ(chatIcon, testsupport::CountScreenPixels(body, isGreen) > 20) << name << ": the chat icon";
    };
    checkTip("chat tip", true, L"\\tip_chat.bmp");

    mgr->MergeIntoUnreadBox(chat(L"bob", L"Bob", L"Call me", L"k3"));
    CUnreadMsg* group = GroupRecord(L"g_7", 11, L"k4", L"i4");
    group->strSendTime = sent;
    mgr->MergeIntoUnreadBox(group);
    // The two new entries turn the queue into a box. The slide is stepped by hand until it is
    // shown.
    mgr->CloseAndShowNext();
    for (int i = 0; i < 100 && Tip().GetPopupState() == CTkPopupControl::kStateExpanding; ++i)
        Tip().SendMessage(WM_TIMER, CTkPopupControl::kTimerExpanding, 0);
    // The unread box: its rows with the people icons and the links, no chat icon.
    checkTip("unread box", false, L"\\tip_box.bmp");

    // A read receipt's tip in Chinese, its first row the reader's name and "打开消息".
    apptest::App().m_strLanguage = L"CHS";
    mgr->ClearTips();
    mgr->AddReceiptTip(L"Ann Lee", L"2026-01-02 03:04:05", L"The report is ready.", L"", 0, 1);
    ShowNow();
    checkTip("read receipt in Chinese", false, L"\\tip_receipt_chs.bmp");
}

} // namespace

// --- Creators, more layouts, the box row's time ---

TEST_F(TipMgr, CreatorsFillTheirRecords)
{
    // Creators fill different fields: the online tip shows for 3000 ms, the nudge has no show
    // time, and the fourth argument of the file tips is kept as the sound.
    mgr->AddOnlineTip(L"ann", L"Ann", L"ann.png");
    CUnreadMsg* r = mgr->GetRecordAt(0);
    EXPECT_EQ(CUnreadMsg::kKindOnline, r->nKind);
    EXPECT_EQ(ResText(IDS_TIP_ONLINE, L"Ann"), r->strText.GetString());
    EXPECT_EQ(3000, r->nShowTime);
    EXPECT_EQ(L"ann", std::wstring(r->strSender.GetString()));
    EXPECT_EQ(L"ann.png", std::wstring(r->strPicture.GetString()));

    mgr->AddShakeTip(L"bob", L"Bob", L"", L"shake.wav");
    r = mgr->GetRecordAt(0);
    EXPECT_EQ(CUnreadMsg::kKindShake, r->nKind);
    EXPECT_EQ(ResText(IDS_TIP_SHAKE, L"Bob"), r->strText.GetString());
    EXPECT_EQ(L"shake.wav", std::wstring(r->strSound.GetString()));
    EXPECT_EQ(0, r->nShowTime);

    mgr->AddRefusedFileTip(L"cat", L"Cat", L"", L"fourth", L"plan.doc");
    r = mgr->GetRecordAt(0);
    EXPECT_EQ(CUnreadMsg::kKindRefusedFile, r->nKind);
    EXPECT_EQ(ResText(IDS_TIP_REFUSED_FILE, L"Cat", L"plan.doc"), r->strText.GetString());
    EXPECT_EQ(L"fourth", std::wstring(r->strSound.GetString()));

    mgr->AddDownloadTip(L"cat", L"Cat", L"", L"fourth", L"plan.doc");
    r = mgr->GetRecordAt(0);
    EXPECT_EQ(CUnreadMsg::kKindDownload, r->nKind);
    EXPECT_EQ(ResText(IDS_TIP_DOWNLOADED, L"Cat", L"plan.doc"), r->strText.GetString());

    mgr->AddFlashLoginTip(L"dan", L"Dan");
    r = mgr->GetRecordAt(0);
    EXPECT_EQ(CUnreadMsg::kKindFlashLogin, r->nKind);
    EXPECT_EQ(ResText(IDS_TIP_FLASH_LOGIN, L"Dan"), r->strText.GetString());
    // The flash sign-in tip is marked closable.
    EXPECT_EQ(1, r->bClosable);

    // The bulletin names its sender only in the Chinese resource module.
    mgr->AddBulletinTip(L"eve", L"Eve", L"", L"Holidays", L"n-5");
    r = mgr->GetRecordAt(0);
    EXPECT_EQ(CUnreadMsg::kKindBulletin, r->nKind);
    // The expected bulletin text depends on which language the loaded resource module declares.
    const std::wstring bulletin = ResText(IDS_RESOURCE_LANGUAGE) == L"CHS" ? ResText(IDS_TIP_BULLETIN, L"Eve", L"Holidays")
                                                                           : ResText(IDS_TIP_BULLETIN, L"Holidays");
    EXPECT_EQ(bulletin, r->strText.GetString());
    // A lookup by notice id ignores case.
    EXPECT_EQ(r, mgr->FindRecordByNoticeId(L"N-5"));

    mgr->AddReceiptTip(L"Fay", L"second", L"content", L"fay.png", 4000, 12);
    r = mgr->GetRecordAt(0);
    EXPECT_EQ(CUnreadMsg::kKindReceipt, r->nKind);
    EXPECT_EQ(L"Fay|second|content|fay.png|4000|12",
              std::wstring((r->strSenderName + L"|" + r->strExtra + L"|" + r->strContent + L"|" + r->strPicture)
                               .GetString()) + L"|" + std::to_wstring(r->nShowTime) + L"|" + std::to_wstring(r->nId));

    // The sent tip queues behind everything else.
    mgr->AddSentTip(L"content", L"second", L"third", 2000);
    r = mgr->GetRecordAt(mgr->GetRecordCount() - 1);
    EXPECT_EQ(CUnreadMsg::kKindGeneric, r->nKind);
    EXPECT_EQ(ResText(IDS_TIP_SENT, L"second", L"content"), r->strText.GetString());
    EXPECT_EQ(L"third", std::wstring(r->strMsgString2.GetString()));
    EXPECT_EQ(2000, r->nShowTime);
}

TEST_F(TipMgr, MailTipStaysUpUnlessASecondsSettingAboveZeroIsSet)
{
    // The stored setting is saved and put back afterwards, so other tests see it unchanged.
    const int saved = CQorViewBaseFun::GetSettingInt(L"CloseMailTipTime", 0);
    const struct {
        int seconds;
        int showTime;
    } cases[] = {{0, 0}, {-3, 0}, {5, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        CQorViewBaseFun::SetSettingInt(L"CloseMailTipTime", c.seconds);
        mgr->AddMailTip(L"mail", L"mailto:ann@example.com");
        EXPECT_EQ(CUnreadMsg::kKindMail, mgr->GetRecordAt(0)->nKind);
        EXPECT_EQ(c.showTime, mgr->GetRecordAt(0)->nShowTime);
    }
    CQorViewBaseFun::SetSettingInt(L"CloseMailTipTime", saved);

    // The mail layout: link rows from the left edge, no icon, the close button.
    mgr->ClearTips();
    // Mail rows are links starting at the left edge. Apart from the close button, no item carries
    // an image.
    mgr->AddMailTip(L"You have new mail\nfrom Ann\n", L"mailto:ann@example.com");
    ShowNow();
    const auto rows = Rows();
    ASSERT_EQ(2u, rows.size());
    CTkPopupItem* first = ItemByCaption(rows[0]);
    EXPECT_TRUE(first->IsHyperLink());
    EXPECT_EQ(0, first->GetRect().left);
    const auto icons = ItemsWithIcon();
    ASSERT_EQ(1u, icons.size());
    EXPECT_EQ(ID_TIP_CLOSE, icons[0]->GetID());
}

TEST_F(TipMgr, ReceiptTipFollowsTheLanguageAndAlwaysHasACloseButton)
{
    const int top = ScaleByDpi(11) + ScaleByDpi(24);
    const int height = mgr->GetTipHeight() - 2 * ScaleByDpi(11) - ScaleByDpi(24);
    const struct {
        const wchar_t* language;
        std::vector<std::wstring> rows;
        int left;
    } cases[] = {
        {L"ENU", {L"Fay", L"Open the message", L"second", L"content"}, ScaleByDpi(44)},
        {L"CHS", {L"Fay \x6253\x5F00\x6D88\x606F", L"second", L"content"}, ScaleByDpi(40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        apptest::App().m_strLanguage = c.language;
        mgr->ClearTips();
        mgr->AddReceiptTip(L"Fay", L"second", L"content", L"", 0, 1);
        // Clearing the closable flag still leaves the receipt with its close button.
        mgr->GetRecordAt(0)->bClosable = 0;
        ShowNow();
        EXPECT_EQ(c.rows, Rows());
        CTkPopupItem* first = ItemByCaption(c.rows[0]);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(c.left, first->GetRect().left);
        const int k = static_cast<int>(c.rows.size());
        EXPECT_EQ(top + (height - k * mgr->GetLineHeight()) / 2, first->GetRect().top);
        EXPECT_NE(nullptr, ItemById(ID_TIP_CLOSE));
    }
}

namespace {

// "YYYY-MM-DD HH:MM:SS" of the UTC clock moved by some seconds.
CString UtcTextFromNow(long long seconds)
{
    SYSTEMTIME now = {};
    ::GetSystemTime(&now);
    // FILETIME counts 100-nanosecond units, so one second is 10,000,000 units; an hour back
    // subtracts 36,000,000,000. A negative offset cast to unsigned wraps, so adding it subtracts.
    FILETIME ft = {};
    ::SystemTimeToFileTime(&now, &ft);
    ULARGE_INTEGER u = {};
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    u.QuadPart += static_cast<ULONGLONG>(seconds * 10000000LL);
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    SYSTEMTIME st = {};
    ::FileTimeToSystemTime(&ft, &st);
    CString s;
    s.Format(L"%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return s;
}

} // namespace

TEST_F(TipMgr, BoxRowShowsDaysAgoOrTheLocalTimeOfDay)
{
    CUnreadMsgBoxItem item;
    CUnreadMsg* r = ChatRecord(L"ann", L"k", L"i");
    item.m_lstRecords.AddHead(r);

    // Sent 30 hours ago: one day, in the singular; three days and more in the plural.
    r->strSendTime = UtcTextFromNow(-30 * 3600);
    // 30 hours is one whole day, in the singular. 75 hours is 3.125 days, shown as "3 days ago".
    EXPECT_EQ(0, mgr->BuildBoxRowText(&item).Find(L"Name of ann(1 day ago)"));
    r->strSendTime = UtcTextFromNow(-75 * 3600);
    EXPECT_EQ(0, mgr->BuildBoxRowText(&item).Find(L"Name of ann(3 days ago)"));

    // Sent an hour ago: the user's own clock, hour:minute:second.
    r->strSendTime = UtcTextFromNow(-3600);
    CString local = r->strSendTime;
    CQorViewBaseFun::UTCTimeToLocalTime(local);
    // Within a day the row shows the local time of day. Mid(11) skips the "YYYY-MM-DD " prefix.
    EXPECT_EQ(0, mgr->BuildBoxRowText(&item).Find(L"Name of ann(" + local.Mid(11) + L")"));

    // A talk message names no person; the rows are padded so that the counts line up.
    r->nMsgType = CUnreadMsg::kTypeTalk;
    const CString talk = mgr->BuildBoxRowText(&item);
    EXPECT_EQ(0, talk.Find(ResText(IDS_TIP_TALK_SENDER).c_str()));
    HDC hdc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE sz = {};
    ::GetTextExtentPoint32W(hdc, talk.GetString(), talk.GetLength(), &sz);
    ::SelectObject(hdc, old);
    ::ReleaseDC(nullptr, hdc);
    EXPECT_GE(sz.cx, 144);
    EXPECT_EQ(talk.GetLength() - 5, talk.Find(L"  (1)"));

    // A wide-character group name of eight characters keeps its first four.
    CUnreadMsg* g = GroupRecord(L"g_1", 11, L"k", L"i");
    // A group name of eight wide characters keeps its first four, then "...".
    g->strContent = L"\x8bbe\x8ba1\x90e8\x95e8\x4f1a\x8bae\x5c0f\x7ec4";
    g->strSendTime = UtcTextFromNow(-60);
    item.m_lstRecords.AddHead(g);
    EXPECT_EQ(0, mgr->BuildBoxRowText(&item).Find(L"\x8bbe\x8ba1\x90e8\x95e8...("));
}

TEST_F(TipMgr, TipWindowWithoutOwnerSwallowsNotifications)
{
    struct CountingMgr : CTipMgr {
        int calls = 0;
        void OnTipClick(int, void*) override { ++calls; }
    } counting;
    // A popup control with no owner drops the first notification. Once it has an owner, both the
    // click and the state change reach OnTipClick, which counts two calls.
    MyTipCtl tip;
    tip.Notify(CTkPopupControl::kNotifyClick, 0);
    tip.SetOwner(&counting);
    tip.Notify(CTkPopupControl::kNotifyClick, 0);
    tip.Notify(CTkPopupControl::kNotifyStateChanged, reinterpret_cast<LPARAM>(&tip));
    EXPECT_EQ(2, counting.calls);
}

TEST_F(TipMgr, CancelledPromptOnTheShownProtectedMessageLeavesItQueued)
{
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k1", L"i1"));
    // The protected message is newer, so it is at the head and is the one shown.
    mgr->MergeIntoUnreadBox(ChatRecord(L"ann", L"k2", L"i2", CUnreadMsg::kFlagProtected));
    ShowNow();
    qorview_test::PushPasswordPromptAnswer(IDCANCEL);
    // A cancelled prompt keeps both records queued and the shown one current, and it clears the
    // modal flag.
    mgr->OpenCurrentTip();
    EXPECT_EQ(1, qorview_test::CountCalls(L"CCheckPSWDlg1::DoModal"));
    EXPECT_EQ(2, mgr->GetRecordCount());
    EXPECT_EQ(mgr->GetRecordAt(0), mgr->GetCurrentRecord());
    EXPECT_EQ(0, View()->m_bModal);

    // Confirmed: the protected message is opened and leaves; the plain one shows next.
    qorview_test::PushPasswordPromptAnswer(IDOK);
    // Once the prompt is confirmed, the protected message leaves without a chat call. The plain
    // message, read back through its core message as "k1|i1", becomes current.
    mgr->OpenCurrentTip();
    testsupport::PumpMessages();
    ASSERT_EQ(1, mgr->GetRecordCount());
    const std::wstring ids = [&] {
        IQorMsg* m = nullptr;
        mgr->GetRecordAt(0)->GetCoreMsg()->QueryInterface(IID_IQorMsg, reinterpret_cast<void**>(&m));
        BSTR k = nullptr, i = nullptr;
        m->get_MsgKey(&k);
        m->get_MsgID(&i);
        std::wstring s = std::wstring(k) + L"|" + i;
        ::SysFreeString(k);
        ::SysFreeString(i);
        m->Release();
        return s;
    }();
    EXPECT_EQ(L"k1|i1", ids);
    EXPECT_EQ(mgr->GetRecordAt(0), mgr->GetCurrentRecord());
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::DoUnReadChatMsg"));
}
