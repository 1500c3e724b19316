// The history viewer inside the message centre window: the manager's discussion request and a
// person chosen in its organisation pane each bring the viewer up with that conversation's
// stored messages and their attachment links; a discussion chosen in the folder tree, and the
// window resized then, draw the viewer by themselves; discussions whose ids end in one number
// are each shown and deleted as their own, their unread marks with them.
#include "msgcenter/manager/CQorMsgBaseDlg.h"
#include "msgcenter/historyviewer/CQorMsgGroupDisDlg.h"
#include "msgcenter/manager/CMsgFolderTree.h"
#include "msgcenter/manager/CQorMsgManagerDlg.h"
#include "msgcenter/manager/CQorMsgORGTreeDlg.h"
#include "msgcenter/manager/IMsgCenterOwner.h"
#include "msgcenter/MsgCenterMessages.h"
#include "platform/QorResource/HistoryResourceIds.h"
#include "platform/QorResource/MsgCenterResourceIds.h"
#include "platform/QorResource/ResourceIds.h"
#include "platform/QorView/QorViewTestHooks.h"
#include "tests/msgcenter/historyviewer/HistoryFixture.h"

using namespace historytest;
using namespace testsupport;

namespace {

// The main window as the message centre sees it: when asked, it counts the unread messages as
// it does for its panel.
class CountingOwner : public IMsgCenterOwner {
public:
    explicit CountingOwner(HistoryDb& db) : m_db(db) {}
    void OnMsgCenterGone(IMsgCenter*) override {}
    bool SendFilesToUsers(const CStringArray&, const CStringArray&, const CStringArray&) override { return false; }
    BOOL PostQuickSend(WPARAM) override { return FALSE; }
    void RecountUnread() override
    {
        counts.push_back(m_db.Count(L"SELECT count(*) FROM qor_Msg_UnRead WHERE Col_RecvLogin = '' AND Col_Favourite = 0"));
    }
    std::vector<int> counts;

private:
    HistoryDb& m_db;
};

class HistoryInManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        qorview_test::ClearCalls();
        qorview_test::SetDefaultMessageBoxAnswer(IDCANCEL);
        db.Exec(L"INSERT INTO Qor_Talk (Col_ID, Col_Type, Col_Subject) VALUES (" + Q(kTalk) + L", 3, 'Budget round')");
        db.AddTalkMsg(1, L"Ann", Ktf(L"The figures for March.", {KtfFile(L"march.xls", 4096, 1, L"k1", L"h"),
                                                                 KtfFile(L"notes.txt", 120, 1, L"k2", L"h")}));
        db.AddTalkMsg(2, kMyName, Ktf(L"Thank you, Ann."));
        db.AddPeerMsg(3, false, Ktf(L"Lunch at one?"));
        mgr = new CQorMsgManagerDlg(nullptr);
        mgr->SetSession(nullptr, CString(), kMe, nullptr);
        ASSERT_TRUE(mgr->Create(IDD_MSG_MANAGER, nullptr));
        mgr->SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        mgr->ShowWindow(SW_SHOW);
        PumpMessages();
    }
    void TearDown() override
    {
        if (mgr && ::IsWindow(mgr->GetSafeHwnd()))
            mgr->DestroyWindow(); // deletes itself
        PumpMessages();
        qorview_test::ClearMessageBoxAnswers();
    }
    CString ViewerText()
    {
        CString t;
        mgr->GetHistoryViewer()->GetView().GetTextRange(0, -1, t);
        return t;
    }
    static bool Visible(CWnd* p) { return p && ::IsWindowVisible(p->GetSafeHwnd()); }
    // Whether the screen shows the viewer's messages and its bottom row, without anything here
    // painting them: dark text in the view, the page caption and the page count, and the delete
    // link in its blue.
    bool ViewerDrawn()
    {
        CQorMsgGroupDisDlg* viewer = mgr->GetHistoryViewer();
        auto dark = [&](HWND hwnd) {
            return CountScreenPixels(ClientRectOnScreen(hwnd), [](COLORREF c) { return IsDark(c); });
        };
        return dark(viewer->GetView().GetSafeHwnd()) > 200 &&
               dark(viewer->GetDlgItem(IDC_HISTORY_PAGE_CAPTION)->GetSafeHwnd()) > 10 &&
               dark(viewer->GetDlgItem(IDC_HISTORY_PAGE_COUNT)->GetSafeHwnd()) > 5 &&
               CountScreenPixels(ClientRectOnScreen(viewer->GetDeleteLink().GetSafeHwnd()),
                                 [](COLORREF c) { return c != RGB(255, 255, 255) && GetBValue(c) > 150; }) > 10;
    }
    // Runs what a step queued (the pane area's own repaint among it) and gives the drawing time
    // to reach the screen, so that what the screen shows next is what stays there.
    static void Settle()
    {
        PumpMessages();
        PumpUntil([] { return false; }, 40);
    }

    ResourceModuleScope resources;
    HistoryDb db;
    CQorMsgManagerDlg* mgr = nullptr;
};

} // namespace

TEST_F(HistoryInManager, ADiscussionRequestShowsItsMessagesWithTheirLinks)
{
    mgr->OpenWithRequest(L"GROUP_TALK;talk_7");
    ASSERT_NE(mgr->GetHistoryViewer(), nullptr);
    EXPECT_TRUE(Visible(mgr->GetHistoryViewer()));
    EXPECT_FALSE(Visible(mgr->GetBasePane()));
    CString text = ViewerText();
    EXPECT_NE(text.Find(L"The figures for March."), -1);
    EXPECT_NE(text.Find(L"Thank you, Ann."), -1);
    EXPECT_EQ(text.Find(L"Lunch at one?"), -1);
    EXPECT_FALSE(mgr->GetHistoryViewer()->IsPeerMode());
    // Two files, two links each.
    EXPECT_EQ(mgr->GetHistoryViewer()->GetLinks().GetCount(), 4);

    ::SetForegroundWindow(mgr->GetSafeHwnd());
    const RECT view = ClientRectOnScreen(mgr->GetHistoryViewer()->GetView().GetSafeHwnd());
    auto darkInView = [&] { return CountScreenPixels(view, [](COLORREF c) { return IsDark(c); }); };
    WaitUntilOnScreen(mgr->GetSafeHwnd(), [&] { return darkInView() > 200; });
    EXPECT_TRUE(SaveScreenshot(ExeDir() + L"\\msgcenter_history_in_manager.bmp", mgr->GetSafeHwnd()));
    EXPECT_GT(darkInView(), 200);
}

TEST_F(HistoryInManager, APersonChosenInTheOrganisationPaneShowsTheirHistory)
{
    // The user views with the local history: the organisation pane passes a chosen person on.
    mgr->OpenWithRequest(L"");
    ASSERT_NE(mgr->GetViews().GetOrgPane(), nullptr);
    mgr->GetHistoryViewer()->OpenTalkHistory(kTalk);
    CString peer = kPeer;
    mgr->GetViews().GetOrgPane()->SendMessage(WM_MSGCENTER_SHOW_PERSON, 0, reinterpret_cast<LPARAM>(&peer));
    EXPECT_TRUE(Visible(mgr->GetHistoryViewer()));
    EXPECT_TRUE(mgr->GetHistoryViewer()->IsPeerMode());
    CString text = ViewerText();
    EXPECT_NE(text.Find(L"Lunch at one?"), -1);
    EXPECT_EQ(text.Find(L"The figures for March."), -1);
    EXPECT_EQ(mgr->GetHistoryViewer()->GetLinks().GetCount(), 0);
}

// The group-talk pane shown first and hidden again leaves the pane area to be repainted; the
// viewer, chosen after it in the folder tree, still shows its messages and its bottom row.
TEST_F(HistoryInManager, ADiscussionChosenInTheTreeDrawsItsMessagesAndPageRow)
{
    mgr->OpenWithRequest(L"");
    ::SetForegroundWindow(mgr->GetSafeHwnd());
    CMsgFolderTree& folders = mgr->GetFolders();
    folders.Tree().SelectItem(folders.GetTalkRoot());
    PumpMessages();
    HTREEITEM hTalk = folders.Tree().GetChildItem(folders.GetTalkRoot());
    ASSERT_NE(hTalk, nullptr);
    folders.Tree().SelectItem(hTalk);
    ASSERT_TRUE(Visible(mgr->GetHistoryViewer()));
    EXPECT_NE(ViewerText().Find(L"Thank you, Ann."), -1);
    Settle();
    EXPECT_TRUE(PumpUntil([&] { return ViewerDrawn(); }, 400)) << "the viewer was left as the pane area painted it";
}

TEST_F(HistoryInManager, TheViewerIsDrawnAgainWhenTheWindowIsResized)
{
    mgr->OpenWithRequest(L"GROUP_TALK;talk_7");
    ::SetForegroundWindow(mgr->GetSafeHwnd());
    ASSERT_TRUE(WaitUntilOnScreen(mgr->GetSafeHwnd(), [&] { return ViewerDrawn(); }));
    CRect rc;
    mgr->GetWindowRect(&rc);
    mgr->SetWindowPos(nullptr, 0, 0, rc.Width() + 40, rc.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
    Settle();
    EXPECT_TRUE(PumpUntil([&] { return ViewerDrawn(); }, 400)) << "the resized viewer was left as the pane area painted it";
}

// Two discussions whose ids end in the same number (and one whose id the view library made
// "<id>~_<number>", as it stores a talk whose id ends in none) each have their own node, which
// shows their own messages; the tree's "Delete discussion" on one removes that one's rows and
// node only, and "Delete history" on another deletes only its messages; the unread marks go
// with the messages and the main window counts again after each.
TEST_F(HistoryInManager, DiscussionsWhoseIdsEndInOneNumberAreEachShownAndDeletedAsTheirOwn)
{
    const struct {
        const wchar_t* id;
        const wchar_t* subject;
        const wchar_t* text;
        int entry;
    } talks[] = {
        {L"beta_7", L"Beta plans", L"Beta's own words.", 10},
        {L"t-release~_2", L"Release", L"Release notes.", 11},
        {L"lunch_2", L"Lunch", L"Noon at the canteen.", 12},
    };
    for (const auto& t : talks) {
        db.Exec(CString(L"INSERT INTO Qor_Talk (Col_ID, Col_Type, Col_Subject) VALUES (") + Q(t.id) + L", 2, " +
                Q(t.subject) + L")");
        db.AddTalkMsg(t.entry, L"Ann", Ktf(t.text), t.id);
    }
    for (int entry : {1, 2, 10, 11, 12})
        ASSERT_TRUE(db.db.AddUnread(MsgId(entry), L"", 0));
    CountingOwner owner(db);
    mgr->SetSession(nullptr, CString(), kMe, &owner);
    mgr->OpenWithRequest(L"CONTACT_UNREAD");
    CMsgFolderTree& folders = mgr->GetFolders();
    auto node = [&](const wchar_t* subject) -> HTREEITEM {
        for (HTREEITEM h = folders.Tree().GetChildItem(folders.GetTalkRoot()); h; h = folders.Tree().GetNextSiblingItem(h))
            if (folders.Tree().GetItemText(h) == subject)
                return h;
        return nullptr;
    };
    struct Shown {
        const wchar_t* id;
        const wchar_t* subject;
        const wchar_t* text;
    };
    std::vector<Shown> shown = {{kTalk, L"Budget round", L"The figures for March."}};
    for (const auto& t : talks)
        shown.push_back({t.id, t.subject, t.text});
    auto expectEachShowsItsOwn = [&] {
        for (const Shown& s : shown) {
            SCOPED_TRACE(CStringA(s.id).GetString());
            HTREEITEM h = node(s.subject);
            ASSERT_NE(nullptr, h);
            EXPECT_EQ(h, mgr->FindTalkItem(s.id, folders.GetTalkRoot()));
            folders.Tree().SelectItem(h);
            ASSERT_TRUE(Visible(mgr->GetHistoryViewer()));
            EXPECT_EQ(CString(s.id), mgr->GetHistoryViewer()->GetTalkId());
            const CString text = ViewerText();
            for (const Shown& other : shown)
                EXPECT_EQ(&other == &s, text.Find(other.text) >= 0) << CStringA(other.text).GetString();
        }
    };
    expectEachShowsItsOwn();
    EXPECT_EQ(nullptr, mgr->FindTalkItem(L"_7", folders.GetTalkRoot())) << "a number alone names no discussion";

    // "Delete history" of a discussion: all of it, nothing of the one beside it whose id ends in
    // the same number, which still exists.
    CQorMsgGroupDisDlg* viewer = mgr->GetHistoryViewer();
    auto deleteHistory = [&](const wchar_t* subject) {
        folders.Tree().SelectItem(node(subject));
        ModalScript script;
        bool pressed = false;
        HWND dlg = nullptr;
        script.Then([&] { return (dlg = FindDialog(L"Delete history...")) != nullptr; },
                    [&] {
                        ::CheckDlgButton(dlg, IDC_HISTORY_DELETE_ALL, BST_CHECKED);
                        qorview_test::PushMessageBoxAnswer(IDOK);
                        ::SendMessageW(dlg, WM_COMMAND, IDOK, 0);
                        pressed = true;
                    });
        ::SendMessageW(viewer->GetSafeHwnd(), WM_USER + 1001,
                       reinterpret_cast<WPARAM>(viewer->GetDeleteLink().GetSafeHwnd()), 0);
        return pressed;
    };
    const int budgetEntries = db.Count(L"SELECT COUNT(*) FROM qor_Talk_Msg WHERE Col_TalkID = 'talk_7'");
    ASSERT_EQ(2, budgetEntries);
    ASSERT_TRUE(deleteHistory(L"Beta plans"));
    EXPECT_EQ(0, db.Count(L"SELECT COUNT(*) FROM qor_Talk_Msg WHERE Col_TalkID = 'beta_7'"));
    EXPECT_EQ(budgetEntries, db.Count(L"SELECT COUNT(*) FROM qor_Talk_Msg WHERE Col_TalkID = 'talk_7'"));
    EXPECT_EQ(4, db.Count(L"SELECT COUNT(*) FROM qor_Talk_Msg"));
    EXPECT_EQ(4, db.Count(L"SELECT COUNT(*) FROM Qor_Talk")) << "the discussions stay";
    EXPECT_EQ(0, db.Count(L"SELECT COUNT(*) FROM qor_Msg_UnRead WHERE Col_ID = '" + MsgId(10) + L"'"));
    EXPECT_EQ(1, db.Count(L"SELECT COUNT(*) FROM qor_Msg_UnRead WHERE Col_ID = '" + MsgId(1) + L"'"));
    EXPECT_EQ(std::vector<int>{4}, owner.counts) << "entry 10 was unread";
    shown.erase(shown.begin() + 1);
    expectEachShowsItsOwn();

    // The tree's deletion of "Budget round" (talk_7): its rows and its node go, Beta's stay.
    folders.Tree().SelectItem(node(L"Budget round"));
    qorview_test::PushMessageBoxAnswer(IDOK);
    mgr->SendMessage(WM_COMMAND, ID_MSG_DELETE_TALK, 0);
    EXPECT_EQ(0, db.Count(L"SELECT COUNT(*) FROM Qor_Talk WHERE Col_ID = 'talk_7'"));
    EXPECT_EQ(0, db.Count(L"SELECT COUNT(*) FROM qor_Talk_Msg WHERE Col_TalkID = 'talk_7'"));
    EXPECT_EQ(3, db.Count(L"SELECT COUNT(*) FROM Qor_Talk"));
    EXPECT_EQ(nullptr, node(L"Budget round"));
    EXPECT_NE(nullptr, node(L"Beta plans"));
    EXPECT_EQ((std::vector<int>{4, 2}), owner.counts) << "entries 1 and 2 were unread";
    shown.erase(shown.begin());
    expectEachShowsItsOwn();

    // "Delete history" of Lunch (lunch_2) beside the talk the view library made "t-release~_2".
    ASSERT_TRUE(deleteHistory(L"Lunch"));
    EXPECT_EQ(0, db.Count(L"SELECT COUNT(*) FROM qor_Talk_Msg WHERE Col_TalkID = 'lunch_2'"));
    EXPECT_EQ(1, db.Count(L"SELECT COUNT(*) FROM qor_Talk_Msg WHERE Col_TalkID = 't-release~_2'"));
    EXPECT_EQ(1, db.Count(L"SELECT COUNT(*) FROM qor_Talk_Msg"));
    EXPECT_EQ((std::vector<int>{4, 2, 1}), owner.counts) << "entry 12 was unread";
    EXPECT_EQ(-1, ViewerText().Find(L"Noon at the canteen."));
    shown.pop_back();
    expectEachShowsItsOwn();
}
