/*
 * Arranges what the manager window shows. One set of panes (base, group talk, history viewer, web)
 * shares the pane area, while the organisation pane takes the folder tree's place. Other parts are
 * the local and roaming tabs, and the view button whose index picks its text and icon. The views
 * switch between the organisation view and the folder view and keep localMode and orgViewActive to
 * match. OpenRequest rebuilds the folder tree and chooses a view for the request. ShowSelectedNode
 * and RefreshSelectedNode map a selected node's kind (its image) to the pane that shows it. Panes
 * are made lazily by EnsurePane and may be missing, so most calls check for a window first.
 */
#include "msgcenter/manager/CMsgMgrViews.h"
#include "common/ChildRect.h"
#include "framework/CDataExchange.h"
#include "framework/CRichEditCtrl.h"
#include "framework/CWaitCursor.h"
#include "msgcenter/grouptalk/CQorMsgMeetingDlg.h"
#include "msgcenter/historyviewer/CQorMsgGroupDisDlg.h"
#include "msgcenter/manager/CMsgFolderTree.h"
#include "msgcenter/manager/CMsgMgrRequest.h"
#include "msgcenter/manager/CMsgSearchCriteria.h"
#include "msgcenter/manager/CQorMsgBaseDlg.h"
#include "msgcenter/manager/CQorMsgORGTreeDlg.h"
#include "msgcenter/manager/CQorMsgWebMsgDlg.h"
#include "msgcenter/manager/IMsgMgrViewsOwner.h"
#include "msgcenter/MsgCenterMessages.h"
#include "msgcenter/MsgDb.h"
#include "platform/QorResource/MsgCenterResourceIds.h"
#include "platform/QorResource/ResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"

namespace {

bool HasWindow(const CWnd* pWnd) { return pWnd && ::IsWindow(pWnd->GetSafeHwnd()); }

void ShowIfWindow(CWnd* pWnd, int nCmd)
{
    if (HasWindow(pWnd))
        pWnd->ShowWindow(nCmd);
}

void HideIfWindow(CWnd* pWnd) { ShowIfWindow(pWnd, SW_HIDE); }

void MoveOnto(CWnd* pWnd, const RECT& rc)
{
    if (HasWindow(pWnd))
        pWnd->MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

// A pane made on the manager: the object when missing, its window when missing, placed on rc.
template <class TPane, class SetOwner>
TPane* EnsurePane(TPane*& pPane, UINT nTemplate, CWnd* pParent, const RECT& rc, SetOwner setOwner)
{
    // The object is created once and reused; setOwner runs on every call, so the owner is set
    // again even for an existing pane.
    if (!pPane)
        pPane = new TPane(nullptr);
    setOwner(pPane);
    // The panes' templates hold rich edit controls, whose window class exists only once the
    // rich edit library is loaded; the program loads it at start, but the manager must not rely on that.
    CRichEditCtrl::LoadRichEdit();
    if (!HasWindow(pPane))
        pPane->Create(nTemplate, pParent);
    // MoveWindow takes a width and height, so a rect {10,20,110,220} places the pane at 10,20 with
    // size 100×200.
    MoveOnto(pPane, rc);
    return pPane;
}

template <class TPane>
void DestroyPane(TPane*& pPane)
{
    if (!pPane)
        return;
    // The window is destroyed before the object is deleted. The pointer is cleared, so a second
    // call returns at once.
    if (HasWindow(pPane))
        pPane->DestroyWindow();
    delete pPane;
    pPane = nullptr;
}

// Indexed by SetViewButtonState: 0 organisation, 1 folders, 2 user views. The same index picks the
// button's icon, matching the 20-pixel strips InitViewButton assigns.
const UINT kViewButtonTexts[] = {IDS_MSG_VIEW_ORG, IDS_MSG_VIEW_FOLDERS, IDS_MSG_USER_VIEWS};

} // namespace

// Controls and panes

void CMsgMgrViews::BindControls(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_MGR_TAB_LOCAL, m_tabLocal);
    DDX_Control(pDX, IDC_MGR_TAB_ROAM, m_tabRoam);
    DDX_Control(pDX, IDC_MGR_VIEW_BUTTON, m_viewButton);
}

void CMsgMgrViews::InitTabs()
{
    m_tabLocal.SetSkin(L"xMsgManageLocal");
    m_tabRoam.SetSkin(L"xMsgManageRoam");
    m_tabLocal.SetTextColor(L"c.font.normal");
    m_tabRoam.SetTextColor(L"c.font.normal");
    // Order matters: SelectTab(1) checks the local tab and SelectTab(2) the roaming one.
    m_tabGroup = {&m_tabLocal, &m_tabRoam};
}

bool CMsgMgrViews::ControlRect(UINT nID, RECT* pRect) const
{
    return GetChildRect(m_owner.FrameWnd().GetSafeHwnd(), nID, pRect);
}

void CMsgMgrViews::CreatePanes()
{
    CWnd* pFrame = &m_owner.FrameWnd();
    IMsgMgrHost* pHost = &m_owner.PaneHost();
    RECT rc = {};
    ControlRect(IDC_MGR_PANE_AREA, &rc);
    // All three panes get the same pane-area rect and lie on top of each other; ShowPanes decides
    // which one is visible.
    EnsurePane(basePane, IDD_MSG_BASE, pFrame, rc, [pHost](CQorMsgBaseDlg* p) { p->SetOwner(pHost); });
    EnsurePane(meetingPane, CQorMsgMeetingDlg::IDD, pFrame, rc, [pHost](CQorMsgMeetingDlg* p) { p->SetOwner(pHost); });
    EnsurePane(historyViewer, CQorMsgGroupDisDlg::IDD, pFrame, rc,
               [pHost](CQorMsgGroupDisDlg* p) { p->SetOwner(pHost); });
}

void CMsgMgrViews::CreateOrgPane()
{
    RECT rcTree = {};
    ControlRect(IDC_MGR_TREE, &rcTree);
    // The organisation pane is placed on the tree's rect and replaces it, so the tree is hidden
    // first.
    m_folders.Tree().ShowWindow(SW_HIDE);
    IMsgMgrHost* pHost = &m_owner.PaneHost();
    EnsurePane(orgPane, IDD_MSG_ORGTREE, &m_owner.FrameWnd(), rcTree, [pHost](CQorMsgORGTreeDlg* p) {
        p->SetViewMgr(CQorViewMgr::Instance());
        p->SetOwner(pHost);
    });
}

void CMsgMgrViews::CreateWebPane()
{
    RECT rcArea = {};
    ControlRect(IDC_MGR_PANE_AREA, &rcArea);
    EnsurePane(webPane, IDD_WEB_MSG, &m_owner.FrameWnd(), rcArea, [](CQorMsgWebMsgDlg*) {});
    // The web pane is made hidden; it appears only through ShowWebPane.
    HideIfWindow(webPane);
}

void CMsgMgrViews::RepositionPanes()
{
    RECT rcArea, rcTree;
    // A control that cannot be found leaves its panes where they are, and panes that were never
    // made are skipped by MoveOnto.
    if (ControlRect(IDC_MGR_PANE_AREA, &rcArea)) {
        MoveOnto(basePane, rcArea);
        MoveOnto(meetingPane, rcArea);
        MoveOnto(historyViewer, rcArea);
        MoveOnto(webPane, rcArea);
    }
    if (ControlRect(IDC_MGR_TREE, &rcTree))
        MoveOnto(orgPane, rcTree);
}

void CMsgMgrViews::DestroyPanes()
{
    DestroyPane(basePane);
    DestroyPane(meetingPane);
    DestroyPane(historyViewer);
    DestroyPane(orgPane);
    // The web pane deletes itself with its window, which goes with the manager's.
    webPane = nullptr;
}

// Views

void CMsgMgrViews::UpdateFrame()
{
    m_owner.FrameWnd().UpdateWindow();
    m_owner.FrameWnd().Invalidate();
}

void CMsgMgrViews::ShowOrgView(bool bUserViews)
{
    // Without an organisation pane nothing changes, not even the tabs or the view button.
    CQorMsgORGTreeDlg* pOrg = orgPane;
    if (!pOrg)
        return;
    pOrg->SetHideComboInViewMode(bUserViews);
    m_folders.Tree().ShowWindow(SW_HIDE);
    if (HasWindow(pOrg)) {
        if (bUserViews)
            pOrg->ShowViewTree();
        else
            pOrg->ShowOrgTree();
        pOrg->ShowWindow(SW_SHOW);
    }
    EnableTabs(true);
    SelectTab(1);
    // The organisation view opens on the local tab, so localMode, the checked tab and the history
    // viewer are set together.
    localMode = 1;
    ShowHistoryViewer();
    SetViewButtonState(bUserViews ? 2 : 0);
    orgViewActive = 1;
    UpdateFrame();
}

bool CMsgMgrViews::IsUserViewShown() const
{
    const CQorMsgORGTreeDlg* pOrg = orgPane;
    if (!pOrg || pOrg->GetMode() != CQorMsgORGTreeDlg::kModeView)
        return false;
    const CQorViewTree* pTree = pOrg->GetCurrentTree();
    return pTree && ::IsWindow(pTree->GetSafeHwnd()) && pTree->GetCount() > 0;
}

void CMsgMgrViews::ShowFolderView()
{
    if (orgPane) {
        orgPane->SetHideComboInViewMode(false);
        HideIfWindow(orgPane);
    }
    m_folders.Tree().ShowWindow(SW_SHOW);
    EnableTabs(false);
    SelectTab(0);
    localMode = 1;
    ShowBasePane();
    SetViewButtonState(1);
    orgViewActive = 0;
    // When received exists, the selection moves to it, so the folder view opens on a node instead
    // of on the last selection.
    if (m_folders.GetReceivedRoot())
        m_folders.Tree().SelectItem(m_folders.GetReceivedRoot());
    UpdateFrame();
}

void CMsgMgrViews::EnableTabs(bool bEnable)
{
    // The tabs apply only to the organisation view, which enables them; the folder view disables
    // them.
    for (CxRadioButton* pTab : m_tabGroup) {
        if (HasWindow(pTab))
            pTab->EnableWindow(bEnable);
    }
}

void CMsgMgrViews::SelectTab(int nTab)
{
    for (size_t i = 0; i < m_tabGroup.size(); ++i) {
        // Tab i is checked when i+1 equals nTab. For example, nTab 2 checks the roaming tab and
        // unchecks the local one, and 0 unchecks both.
        if (HasWindow(m_tabGroup[i]))
            m_tabGroup[i]->SetChecked(static_cast<int>(i) + 1 == nTab);
    }
}

void CMsgMgrViews::OnLocalTab()
{
    localMode = 1;
    SelectTab(1);
    ShowHistoryViewer();
    OpenLocalHistoryForSelection();
}

void CMsgMgrViews::OnRoamingTab()
{
    localMode = 0;
    SelectTab(2);
    ShowWebPane();
    OpenRoamingHistoryForSelection();
}

void CMsgMgrViews::ShowPanes(CWnd* pShow, CWnd* pHide1, CWnd* pHide2)
{
    HideIfWindow(pHide1);
    HideIfWindow(pHide2);
    // The group-talk pane shares the pane area with the three.
    if (pShow != meetingPane)
        HideIfWindow(meetingPane);
    // Hiding comes first, so two panes of the shared area are never shown together.
    ShowIfWindow(pShow, SW_SHOW);
}

void CMsgMgrViews::ShowHistoryViewer() { ShowPanes(historyViewer, basePane, webPane); }
void CMsgMgrViews::ShowBasePane() { ShowPanes(basePane, webPane, historyViewer); }
void CMsgMgrViews::ShowWebPane() { ShowPanes(webPane, historyViewer, basePane); }

void CMsgMgrViews::OpenLocalHistoryForSelection()
{
    CQorMsgORGTreeDlg* pOrg = orgPane;
    if (!HasWindow(pOrg))
        return;
    CString strId;
    int nKind = 0;
    if (!pOrg->GetSelectedEntry(strId, nKind) || !HasWindow(historyViewer))
        return;
    // SendMessage returns only after the pane has handled the message, so the address of the local
    // strId stays valid for that call.
    historyViewer->SendMessage(WM_MSGCENTER_SHOW_PERSON, 0, reinterpret_cast<LPARAM>(&strId));
}

void CMsgMgrViews::OpenRoamingHistoryForSelection()
{
    CQorMsgORGTreeDlg* pOrg = orgPane;
    // Only organisation modes 1 and 2 have a roaming history, and a missing web pane makes nothing
    // to show.
    if (!HasWindow(pOrg) || (pOrg->GetMode() != 1 && pOrg->GetMode() != 2) || !HasWindow(webPane))
        return;
    CString strId;
    int nKind = 0;
    // With no selection the web pane gets a null id and is cleared.
    if (!pOrg->HasSelection()) {
        webPane->SendMessage(WM_MSGCENTER_SHOW_PERSON, 0, 0);
        return;
    }
    if (!pOrg->GetSelectedEntry(strId, nKind))
        return;
    // Only a person entry has a roaming history; any other entry kind also sends null.
    const bool bPerson = nKind == CQorMsgORGTreeDlg::kEntryPerson;
    webPane->SendMessage(WM_MSGCENTER_SHOW_PERSON, 0, bPerson ? reinterpret_cast<LPARAM>(&strId) : 0);
}

void CMsgMgrViews::InitViewButton()
{
    CxButtonMenu& button = m_viewButton;
    button.SetButtonMenu(IDR_MENU_MSG_VIEWS);
    button.SetTransparent(TRUE);
    button.SetSkin(L"xMsgManageViewListButton");
    button.SetTextFont(L"f.user.name");
    RECT rc = {};
    if (HasWindow(&button))
        button.GetClientRect(&rc);
    // Rows are 30 pixels high and 18 pixels narrower than the button. For example, a 120-pixel
    // client width gives 102-pixel items, and without a window the width works out to −18.
    button.SetMenuItemSize(30, rc.right - rc.left - 18);
    button.SetMenuItemImage(ID_MSG_VIEW_ORG,
                            L"file='i.button.msg.manager.view.icons' source='0,0,20,20' align='2' ");
    button.SetMenuItemImage(ID_MSG_VIEW_FOLDERS,
                            L"file='i.button.msg.manager.view.icons' source='20,0,40,20' align='2' ");
    button.SetMenuItemImage(ID_MSG_VIEW_USER_VIEWS,
                            L"file='i.button.msg.manager.view.icons' source='40,0,60,20' align='2' ");
}

void CMsgMgrViews::SetViewButtonState(int nIndex)
{
    // An index outside the text table, or a button without a window, leaves the button as it is.
    if (nIndex < 0 || nIndex >= static_cast<int>(sizeof(kViewButtonTexts) / sizeof(kViewButtonTexts[0])))
        return;
    CxButtonMenu& button = m_viewButton;
    if (!HasWindow(&button))
        return;
    button.SetWindowText(CQorViewBaseFun::LoadStringW(kViewButtonTexts[nIndex]));
    button.SetIconIndex(nIndex);
    RECT rc;
    button.GetWindowRect(&rc);
    // Only the button's own area of the frame is repainted, converted from screen to frame client
    // coordinates.
    m_owner.FrameWnd().ScreenToClient(&rc);
    m_owner.FrameWnd().InvalidateRect(&rc);
}

// Requests

void CMsgMgrViews::OpenRequest(const CMsgMgrRequest& request)
{
    CFolderTreeCtrl& tree = m_folders.Tree();
    // Redrawing is off while the tree is emptied and refilled and a node selected, and turned back
    // on at the end.
    tree.SendMessage(WM_SETREDRAW, FALSE, 0);
    m_folders.Rebuild();
    switch (request.kind) {
    case CMsgMgrRequest::kUserViews:
        // The user's views when there are any; otherwise the received messages, so that the
        // window never opens on an empty page whose only way out is a menu.
        ShowOrgView(true);
        if (!IsUserViewShown())
            ShowFolderView();
        break;
    case CMsgMgrRequest::kUnreadByRecipients: {
        ShowFolderView();
        // Rebuild already appends this node, so the lookup normally succeeds; the append only
        // covers its absence.
        HTREEITEM hUnread = m_folders.FindRootItemByImage(nullptr, CMsgFolderTree::kUnreadByRecipients);
        if (!hUnread)
            hUnread = m_folders.AppendNode(nullptr, CQorViewBaseFun::LoadStringW(IDS_MSG_UNREAD_BY_RECIPIENTS),
                                           CMsgFolderTree::kUnreadByRecipients, 6);
        tree.SelectItem(hUnread);
        break;
    }
    case CMsgMgrRequest::kGroupTalk:
        ShowFolderView();
        // A talk id not found under the discussion root leaves nothing selected.
        m_folders.SelectTalk(request.talkId);
        break;
    case CMsgMgrRequest::kPerson: {
        ShowFolderView();
        CStringArray ids, names;
        // The person list is replaced by this single person, whose node is selected at index 0.
        ids.Add(request.personId);
        names.Add(request.personName);
        m_folders.ListPersons(ids, names);
        break;
    }
    }
    tree.SendMessage(WM_SETREDRAW, TRUE, 0);
    tree.Invalidate();
}

// Folder-tree nodes

void CMsgMgrViews::LoadSearchResults()
{
    const CMsgSearchCriteria& c = m_owner.GetSearchCriteria();
    // The criteria are read from the owner each time, so a refresh repeats the latest search.
    basePane->ShowSearchResults(c.keyword, c.person, c.firstDate, c.lastDate);
}

void CMsgMgrViews::ShowSelectedNode()
{
    CMsgFolderTree::Node node;
    if (!m_folders.GetSelectedNode(node))
        return;
    CWaitCursor wait;
    switch (node.nImage) {
    case CMsgFolderTree::kPerson:
        HideIfWindow(meetingPane);
        HideIfWindow(historyViewer);
        // An index outside the person list (a stale node) shows nothing.
        if (basePane && m_folders.HasPersonAt(node.nData)) {
            basePane->ShowWindow(SW_SHOW);
            // The current person is recorded before the history is shown, so GetCurrentPersonId
            // names the person on screen.
            m_folders.SetCurrentPersonId(m_folders.PersonIdAt(node.nData));
            basePane->ShowTalkHistory(m_folders.GetCurrentPersonId());
        }
        break;
    case CMsgFolderTree::kSearchResults:
    case CMsgFolderTree::kUnreadByRecipients:
    case CMsgFolderTree::kUserFolders:
    case CMsgFolderTree::kUserFolder:
        HideIfWindow(meetingPane);
        HideIfWindow(historyViewer);
        if (!basePane)
            break;
        basePane->ShowWindow(SW_SHOW);
        if (node.nImage == CMsgFolderTree::kSearchResults)
            LoadSearchResults();
        else if (node.nImage == CMsgFolderTree::kUnreadByRecipients)
            basePane->ShowReadState();
        else if (node.nImage == CMsgFolderTree::kUserFolders) {
            // The folders root shows an empty folder name and re-reads its children, so folders
            // stored since the last visit appear.
            basePane->ShowUserFolder(CString());
            m_folders.LoadUserFolders(m_folders.GetUserFolderRoot());
        } else
            basePane->ShowUserFolder(m_folders.Tree().GetItemText(node.hItem));
        break;
    case CMsgFolderTree::kTalk: {
        const CString talkId = m_folders.TalkIdAt(node.nData);
        HideIfWindow(basePane);
        HideIfWindow(meetingPane);
        if (HasWindow(historyViewer)) {
            historyViewer->ShowWindow(SW_SHOW);
            historyViewer->OpenTalkHistory(talkId);
        }
        break;
    }
    case CMsgFolderTree::kReceived:
    case CMsgFolderTree::kSent:
        HideIfWindow(meetingPane);
        HideIfWindow(historyViewer);
        if (HasWindow(basePane)) {
            basePane->ShowWindow(SW_SHOW);
            // The item data of received and sent is passed as the folder number, 1 and 2 from
            // Rebuild.
            basePane->ShowFolderMessages(static_cast<int>(node.nData));
        }
        break;
    case CMsgFolderTree::kTalkRoot:
        // The discussion root lists the talks in the group-talk pane, where several can be
        // looked through and deleted at once; the list is read each time it is shown.
        HideIfWindow(basePane);
        HideIfWindow(historyViewer);
        if (HasWindow(meetingPane)) {
            // The discussions the tree lists under the root, of both kinds.
            meetingPane->SetTalkKind(MsgDb::kTalkDiscussionOther, MsgDb::kTalkDiscussion);
            meetingPane->ShowWindow(SW_SHOW);
            meetingPane->LoadTalkList();
        }
        break;
    default: break;
    }
}

void CMsgMgrViews::RefreshSelectedNode()
{
    CMsgFolderTree::Node node;
    if (!m_folders.GetSelectedNode(node))
        return;
    CWaitCursor wait;
    // The discussion root's list lives in the group-talk pane, so it is reloaded there and the
    // base pane is not needed.
    if (node.nImage == CMsgFolderTree::kTalkRoot) {
        if (HasWindow(meetingPane))
            meetingPane->LoadTalkList();
        return;
    }
    // Every remaining kind is shown in the base pane, so without it nothing can be refreshed;
    // discussion nodes fall to default and are left as they are.
    if (!basePane)
        return;
    switch (node.nImage) {
    case CMsgFolderTree::kPerson:
        if (m_folders.HasPersonAt(node.nData))
            basePane->ShowTalkHistory(m_folders.PersonIdAt(node.nData));
        break;
    case CMsgFolderTree::kSearchResults: LoadSearchResults(); break;
    case CMsgFolderTree::kUnreadByRecipients: basePane->ShowReadState(); break;
    case CMsgFolderTree::kUserFolders:
    case CMsgFolderTree::kUserFolder:
        HideIfWindow(meetingPane);
        if (HasWindow(basePane))
            basePane->ShowWindow(SW_SHOW);
        if (node.nImage == CMsgFolderTree::kUserFolders) {
            basePane->ShowUserFolder(CString());
            m_folders.LoadUserFolders(m_folders.GetUserFolderRoot());
        } else {
            basePane->ShowUserFolder(m_folders.Tree().GetItemText(node.hItem));
        }
        break;
    case CMsgFolderTree::kReceived:
    // Unlike ShowSelectedNode, this reloads the folder without changing which panes are visible.
    case CMsgFolderTree::kSent: basePane->ShowFolderMessages(static_cast<int>(node.nData)); break;
    default: break;
    }
}
