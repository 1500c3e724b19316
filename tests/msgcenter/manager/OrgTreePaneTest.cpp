// The organisation pane against the view library's organisation data, driven through a small
// host in place of the manager window (the pane knows its owner only as IMsgMgrHost).
#include "framework/CRichEditCtrl.h"
#include "msgcenter/historyviewer/CQorMsgGroupDisDlg.h"
#include "msgcenter/manager/CQorMsgORGTreeDlg.h"
#include "msgcenter/IMsgMgrHost.h"
#include "msgcenter/MsgCenterMessages.h"
#include "platform/QorResource/MsgCenterResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorViewMessages.h"
#include "platform/QorView/QorViewTestHooks.h"
#include "tests/msgcenter/MsgCenterFixture.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The manager as the pane sees it: a window, the history viewer and a web pane (a plain
// window that notes the person it was sent).
class TestHost : public IMsgMgrHost {
public:
    CWnd* GetHostWnd() override { return &m_wnd; }
    BOOL IsOrgViewActive() const override { return TRUE; }
    BOOL IsLocalMode() const override { return m_bLocal; }
    void ShowHistoryViewer() override { ++m_nShowViewer; }
    void RefreshCurrentNode() override {}
    void OnSearchMessages() override {}
    CQorMsgBaseDlg* GetBasePane() override { return nullptr; }
    CQorMsgGroupDisDlg* GetHistoryViewer() override { return &m_viewer; }
    CWnd* GetWebPane() override { return &m_web; }
    bool SendFilesToUsers(const CStringArray&, const CStringArray&, const CStringArray&) override { return false; }
    bool QuickSend(WPARAM) override { return false; }
    void OnMessagesDeleted() override {}

    CWnd m_wnd;
    CQorMsgGroupDisDlg m_viewer;
    CQorMsgGroupDisDlg m_web; // stands in for the web pane: it keeps the person it was sent
    BOOL m_bLocal = TRUE;
    int m_nShowViewer = 0;
};

CQorUserItem Entry(int type, const wchar_t* id, const wchar_t* name)
{
    CQorUserItem e;
    e.nType = type;
    e.strId = id;
    e.strName = name;
    return e;
}

class OrgTreePaneTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from the same organisation data: three views, of which type 5
        // ("Skipped") is not expected in the combo, two departments of org1 with Alice and Bob
        // under Sales, and one group under grp1.
        ASSERT_TRUE(m_res.IsLoaded());
        // Recorded library calls are cleared so that each CountCalls and LastArgs check sees only
        // this test's calls.
        qorview_test::ClearCalls();
        CQorViewMgr* pMgr = CQorViewMgr::Instance();
        // The manager is a process-wide instance shared by every test, so its lists are emptied
        // before they are refilled.
        pMgr->m_UserList.RemoveAll();
        pMgr->m_arRecentContacts.RemoveAll();
        pMgr->m_UserList.AddView(L"org1", 1, L"Korvel Ltd");
        pMgr->m_UserList.AddView(L"grp1", 2, L"Groups");
        pMgr->m_UserList.AddView(L"odd", 5, L"Skipped");
        pMgr->m_UserList.AddOrgEntry(L"org1", L"", Entry(CQorUserItem::kGroup, L"sales", L"Sales"));
        pMgr->m_UserList.AddOrgEntry(L"org1", L"", Entry(CQorUserItem::kGroup, L"it", L"IT"));
        pMgr->m_UserList.AddOrgEntry(L"org1", L"sales", Entry(CQorUserItem::kPerson, L"alice", L"Alice"));
        pMgr->m_UserList.AddOrgEntry(L"org1", L"sales", Entry(CQorUserItem::kPerson, L"bob", L"Bob"));
        pMgr->m_UserList.AddOrgEntry(L"grp1", L"", Entry(CQorUserItem::kGroup, L"team", L"Team"));
        // Bob is added before Alice, and the view-tree test expects Bob as the newest contact, so
        // the first entry of this list counts as newest.
        pMgr->m_arRecentContacts.Add(L"bob");
        pMgr->m_arRecentContacts.Add(L"alice");

        CRichEditCtrl::LoadRichEdit(); // the viewer's template holds a rich edit
        m_host.m_wnd.CreateEx(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 500}, nullptr, 0);
        ASSERT_TRUE(m_host.m_viewer.Create(CQorMsgGroupDisDlg::IDD, &m_host.m_wnd));
        ASSERT_TRUE(m_host.m_web.Create(CQorMsgGroupDisDlg::IDD, &m_host.m_wnd));
        // The manager and owner are set before Create because the combo already holds its entries
        // when SetUp ends.
        m_pane.SetViewMgr(pMgr);
        m_pane.SetOwner(&m_host);
        ASSERT_TRUE(m_pane.Create(IDD_MSG_ORGTREE, &m_host.m_wnd));
        m_pane.MoveWindow(0, 0, 200, 400);
    }
    void TearDown() override
    {
        // The pane is destroyed before the viewer, web pane and host window, since those are its
        // parent and the targets it forwards to.
        m_pane.DestroyWindow();
        m_host.m_viewer.DestroyWindow();
        m_host.m_web.DestroyWindow();
        m_host.m_wnd.DestroyWindow();
        // The shared manager is emptied again so that no later test inherits this one's views or
        // contacts.
        CQorViewMgr::Instance()->m_UserList.RemoveAll();
        CQorViewMgr::Instance()->m_arRecentContacts.RemoveAll();
    }
    // Collects item texts in sibling order: the top-level items when hParent is null, otherwise
    // the children of hParent.
    static std::vector<CString> Texts(CQorViewTree* pTree, HTREEITEM hParent)
    {
        std::vector<CString> out;
        for (HTREEITEM h = hParent ? pTree->GetChildItem(hParent) : pTree->GetRootItem(); h;
             h = pTree->GetNextSiblingItem(h))
            out.push_back(pTree->GetItemText(h));
        return out;
    }

    testsupport::ResourceModuleScope m_res;
    TestHost m_host;
    CQorMsgORGTreeDlg m_pane;
};

TEST_F(OrgTreePaneTest, ComboListsTheOrganisationAndTheViewEntry)
{
    // Of the three views, only org1 (type 1) and grp1 (type 2) give combo entries, so the count is
    // 2, with the organisation at index 0 and the view entry at index 1.
    ASSERT_EQ(2, m_pane.GetCombo().GetCount());
    EXPECT_EQ(0, m_pane.GetOrgEntry());
    EXPECT_EQ(1, m_pane.GetViewEntry());
    CString text;
    m_pane.GetCombo().GetLBText(0, text);
    EXPECT_EQ(CString(L"Korvel Ltd"), text);
    m_pane.GetCombo().GetLBText(1, text);
    EXPECT_EQ(CQorViewBaseFun::LoadStringW(IDS_MSG_USER_VIEWS), text);
    // The view entry's text comes from the string resource rather than from the grp1 view's name
    // "Groups".
    EXPECT_EQ(0, m_pane.GetTreeDisplayFlag());
}

TEST_F(OrgTreePaneTest, OrganisationTreeLoadsDepartmentsAndTheirPeopleOnExpanding)
{
    const CString old(L"old");
    // The viewer is first given a person, so the later check shows that opening the organisation
    // tree clears it.
    m_host.m_viewer.SendMessage(WM_MSGCENTER_SHOW_PERSON, 0, reinterpret_cast<LPARAM>(&old));
    ASSERT_EQ(old, m_host.m_viewer.GetPeerLogin());
    m_pane.ShowOrgTree();
    ASSERT_EQ(CQorMsgORGTreeDlg::kModeOrg, m_pane.GetMode());
    CSysUserTree* pTree = m_pane.GetOrgTree();
    ASSERT_NE(nullptr, pTree);
    EXPECT_TRUE(::IsWindowVisible(pTree->GetSafeHwnd()));
    EXPECT_TRUE(::IsWindowVisible(m_pane.GetCombo().GetSafeHwnd()));
    // Departments appear in the order they were added, and Alice and Bob stay unloaded until Sales
    // is expanded.
    EXPECT_EQ((std::vector<CString>{L"Sales", L"IT"}), Texts(pTree, nullptr));
    EXPECT_TRUE(m_host.m_viewer.GetPeerLogin().IsEmpty()); // the viewer dropped its person

    HTREEITEM hSales = pTree->GetRootItem();
    pTree->Expand(hSales, TVE_EXPAND);
    EXPECT_EQ((std::vector<CString>{L"Alice", L"Bob"}), Texts(pTree, hSales));
    wchar_t handle[32];
    // The last field of the expected request is the Sales item's handle written in upper-case hex,
    // so the answer can be matched to that tree item.
    swprintf(handle, 32, L"%llX", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hSales)));
    EXPECT_EQ(std::wstring(L"org1|4|org1|2|sales|Sales|") + handle,
              qorview_test::LastArgs(L"CQorViewMgr::ReqLoadGroupChild"));
    // A second expansion asks nothing more: the members are there.
    pTree->Expand(hSales, TVE_COLLAPSE);
    pTree->Expand(hSales, TVE_EXPAND);
    // Collapsing and expanding again leaves the count at one, because Sales already has its
    // children.
    EXPECT_EQ(1, qorview_test::CountCalls(L"CQorViewMgr::ReqLoadGroupChild"));

    // The selected person is the pane's entry.
    pTree->SelectItem(pTree->GetChildItem(hSales));
    CString id;
    int type = 0;
    // The selection is read back as an id plus an entry type, and the type here is the person
    // kind.
    ASSERT_TRUE(m_pane.GetSelectedEntry(id, type));
    EXPECT_EQ(CString(L"alice"), id);
    EXPECT_EQ(static_cast<int>(CQorMsgORGTreeDlg::kEntryPerson), type);
}

// The user chooses a person in a tree: the history viewer shows that person's history; a
// department chosen is no person and changes nothing.
TEST_F(OrgTreePaneTest, ChoosingAPersonInATreeShowsTheirHistory)
{
    m_pane.ShowOrgTree();
    CSysUserTree* pTree = m_pane.GetOrgTree();
    ASSERT_NE(nullptr, pTree);
    HTREEITEM hSales = pTree->GetRootItem();
    pTree->Expand(hSales, TVE_EXPAND);
    // The next sibling of Sales's first child (Alice) is Bob.
    pTree->SelectItem(pTree->GetNextSiblingItem(pTree->GetChildItem(hSales)));
    EXPECT_EQ(CString(L"bob"), m_host.m_viewer.GetPeerLogin());
    // The next sibling of Sales is the IT department, and the viewer must keep Bob.
    pTree->SelectItem(pTree->GetNextSiblingItem(hSales));
    EXPECT_EQ(CString(L"bob"), m_host.m_viewer.GetPeerLogin());
}

TEST_F(OrgTreePaneTest, ViewTreeSelectsTheNewestRecentContactAndShowsTheirHistory)
{
    // Set before ShowViewTree so that the combo is hidden as the view tree is laid out.
    m_pane.SetHideComboInViewMode(true);
    m_pane.ShowViewTree();
    ASSERT_EQ(CQorMsgORGTreeDlg::kModeView, m_pane.GetMode());
    CMyViewTree* pTree = m_pane.GetViewTree();
    ASSERT_NE(nullptr, pTree);
    // The view tree starts with a recent-contacts node from the resource strings, followed by
    // grp1's group "Team".
    EXPECT_EQ((std::vector<CString>{CQorViewBaseFun::LoadStringW(IDS_MSG_RECENT_CONTACTS), L"Team"}),
              Texts(pTree, nullptr));
    EXPECT_EQ(CString(L"Bob"), pTree->GetItemText(pTree->GetSelectedItem()));
    EXPECT_EQ(CString(L"bob"), m_host.m_viewer.GetPeerLogin());
    EXPECT_FALSE(::IsWindowVisible(m_pane.GetCombo().GetSafeHwnd()));
    // The tree takes the combo's place.
    RECT rcTree, rcCombo;
    pTree->GetWindowRect(&rcTree);
    m_pane.GetCombo().GetWindowRect(&rcCombo);
    // With the combo hidden, the tree's top edge moves up to where the combo's top is.
    EXPECT_EQ(rcCombo.top, rcTree.top);
}

TEST_F(OrgTreePaneTest, ForwardedSelectionGoesToTheViewerOrTheWebPane)
{
    CString person = L"carl";
    // IsLocalMode returns m_bLocal, and the pane uses it to choose where a forwarded person goes.
    m_host.m_bLocal = TRUE;
    m_pane.SendMessage(WM_MSGCENTER_SHOW_PERSON, 0, reinterpret_cast<LPARAM>(&person));
    EXPECT_EQ(CString(L"carl"), m_host.m_viewer.GetPeerLogin());
    EXPECT_TRUE(m_host.m_web.GetPeerLogin().IsEmpty());
    m_host.m_bLocal = FALSE;
    person = L"dora";
    // With local mode off, "dora" goes only to the web pane, and the viewer still holds "carl".
    m_pane.SendMessage(WM_MSGCENTER_SHOW_PERSON, 0, reinterpret_cast<LPARAM>(&person));
    EXPECT_EQ(CString(L"dora"), m_host.m_web.GetPeerLogin());
    EXPECT_EQ(CString(L"carl"), m_host.m_viewer.GetPeerLogin());
}

TEST_F(OrgTreePaneTest, LibraryRequestsWithoutTheirObjectDoNothing)
{
    // A chat request whose lParam is 0 carries no user, so no chat dialog is requested.
    m_pane.SendMessage(WM_MSGCENTER_OPEN_CHAT, 0, 0);
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::NewChatDlg"));
    CQorUserItem user = Entry(CQorUserItem::kPerson, L"alice", L"Alice");
    m_pane.SendMessage(WM_MSGCENTER_OPEN_CHAT, 0, reinterpret_cast<LPARAM>(&user));
    // The chat request's arguments start with the user's id and name, taken from the CQorUserItem
    // passed in lParam.
    EXPECT_EQ(std::wstring(L"alice|Alice|||1|0"), qorview_test::LastArgs(L"CQorViewMgr::NewChatDlg"));

    CString view = L"org1";
    // The view name alone, with no lParam, is not enough to send a load request.
    m_pane.SendMessage(WM_MSGCENTER_LOAD_VIEW, reinterpret_cast<WPARAM>(&view), 0);
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::ReqLoadViewChild"));
    // When the pane itself is passed as lParam, exactly one ReqLoadViewChild call follows.
    m_pane.SendMessage(WM_MSGCENTER_LOAD_VIEW, reinterpret_cast<WPARAM>(&view), reinterpret_cast<LPARAM>(&m_pane));
    EXPECT_EQ(1, qorview_test::CountCalls(L"CQorViewMgr::ReqLoadViewChild"));

    // An expanding request from a tree that is not the pane's is ignored.
    CSysUserTree stranger;
    // This tree has never been created and does not belong to the pane, so no group load is sent
    // for it.
    m_pane.SendMessage(WM_QORVIEW_TREE_EXPANDING, 1, reinterpret_cast<LPARAM>(&stranger));
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::ReqLoadGroupChild"));
}

TEST_F(OrgTreePaneTest, WithoutTheirViewsTheShowCommandsDoNothing)
{
    // The lists are emptied before this second pane is created, so it finds no organisation view
    // and no view entry.
    CQorViewMgr::Instance()->m_UserList.RemoveAll();
    CQorMsgORGTreeDlg empty;
    empty.SetViewMgr(CQorViewMgr::Instance());
    empty.SetOwner(&m_host);
    ASSERT_TRUE(empty.Create(IDD_MSG_ORGTREE, &m_host.m_wnd));
    // Without entries, both combo indexes come back as -1.
    EXPECT_EQ(-1, empty.GetOrgEntry());
    EXPECT_EQ(-1, empty.GetViewEntry());
    // Both show commands return without creating a tree, so the mode stays none and both tree
    // getters give null.
    empty.ShowOrgTree();
    empty.ShowViewTree();
    EXPECT_EQ(CQorMsgORGTreeDlg::kModeNone, empty.GetMode());
    EXPECT_EQ(nullptr, empty.GetOrgTree());
    EXPECT_EQ(nullptr, empty.GetViewTree());
    CString id;
    int type = 0;
    EXPECT_FALSE(empty.GetSelectedEntry(id, type));
    // This pane is a local object, so it is destroyed here before it goes out of scope; TearDown
    // destroys only m_pane.
    empty.DestroyWindow();
}

TEST_F(OrgTreePaneTest, ZeroHeightSizeChangesNothing)
{
    m_pane.ShowOrgTree();
    RECT before, after;
    m_pane.GetOrgTree()->GetWindowRect(&before);
    // MAKELPARAM puts the width (150) in the low word and the height (0) in the high word, so this
    // is a resize to zero height.
    m_pane.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(150, 0));
    m_pane.GetOrgTree()->GetWindowRect(&after);
    // The tree keeps its earlier rectangle, so the pane does not lay it out for zero height.
    EXPECT_TRUE(::EqualRect(&before, &after));
}

} // namespace
