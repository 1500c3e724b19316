/*
 * Runs the message centre's manager window. The main window creates it through
 * IMsgCenter::NewCenter, supplies the session with SetSession and creates the window with
 * EnsureWindow. Most of the work sits in three helpers that all share the folder-tree helper
 * m_folders: m_views handles panes and tabs, m_search handles the search and add-person commands,
 * and m_menus handles the tree's right-click and talk deletion. This class routes notifications,
 * commands, keys and posted updates to them and to the base pane's lists. Calls that need the main
 * window go through mainWindow and are dropped while it is unset. Tear-down ends in PostNcDestroy,
 * which tells the owner and deletes the object.
 */
#include "msgcenter/manager/CQorMsgManagerDlg.h"
#include "common/ChildRect.h"
#include "controls/CWqMemDC.h"
#include "framework/CDataExchange.h"
#include "framework/CPaintDC.h"
#include "framework/ModuleState.h"
#include "msgcenter/grouptalk/CQorMsgMeetingDlg.h"
#include "msgcenter/historyviewer/CQorMsgGroupDisDlg.h"
#include "msgcenter/manager/CMsgMgrRequest.h"
#include "msgcenter/manager/CQorMsgBaseDlg.h"
#include "msgcenter/titlelist/CMsgReadStateDlg.h"
#include "msgcenter/titlelist/CQorMsgTitleDlg.h"
#include "msgcenter/contacthistory/CQorMsgTitleExDlg.h"
#include "msgcenter/manager/CQorMsgWebMsgDlg.h"
#include "msgcenter/manager/IMsgCenterOwner.h"
#include "msgcenter/MsgCenterMessages.h"
#include "platform/QorResource/MsgCenterResourceIds.h"
#include "platform/QorResource/ResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorViewMessages.h"
#include "platform/xDUI/CRenderEngine.h"

// ID_MSG_CMD_EXPORT through ID_MSG_CMD_ADD_PERSONS share one handler that turns the id into a
// command number.
BEGIN_MESSAGE_MAP(CQorMsgManagerDlg, CQorDlg)
    ON_NOTIFY(TVN_SELCHANGEDW, IDC_MGR_TREE, &CQorMsgManagerDlg::OnFolderTreeSelChanged)
    ON_NOTIFY(NM_RCLICK, IDC_MGR_TREE, &CQorMsgManagerDlg::OnFolderTreeRClick)
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_GETMINMAXINFO()
    ON_WM_CLOSE()
    ON_WM_PAINT()
    ON_MESSAGE(WM_QORVIEW_RELAYOUT, &CQorMsgManagerDlg::OnRepositionPanes)
    ON_MESSAGE(WM_MSGCENTER_COMMAND, &CQorMsgManagerDlg::OnManagerCommandMessage)
    ON_MESSAGE(WM_MSGCENTER_KEYDOWN, &CQorMsgManagerDlg::OnPostedKeyDown)
    ON_MESSAGE(WM_MSGCENTER_STORED, &CQorMsgManagerDlg::OnMessagesStored)
    ON_COMMAND(ID_MSG_HIDE, &CQorMsgManagerDlg::OnHide)
    ON_COMMAND_RANGE(ID_MSG_CMD_EXPORT, ID_MSG_CMD_ADD_PERSONS, &CQorMsgManagerDlg::OnManagerCommandRange)
    ON_COMMAND(ID_MSG_DELETE_TALK, &CQorMsgManagerDlg::OnDeleteTalk)
    ON_BN_CLICKED(IDC_MGR_TAB_LOCAL, &CQorMsgManagerDlg::OnTabButton1)
    ON_BN_CLICKED(IDC_MGR_TAB_ROAM, &CQorMsgManagerDlg::OnTabButton2)
    ON_COMMAND(ID_MSG_VIEW_ORG, &CQorMsgManagerDlg::OnViewOrgTree)
    ON_COMMAND(ID_MSG_VIEW_FOLDERS, &CQorMsgManagerDlg::OnViewFolderTree)
    ON_COMMAND(ID_MSG_VIEW_USER_VIEWS, &CQorMsgManagerDlg::OnViewUserViews)
END_MESSAGE_MAP()

namespace {

// Grey of the frame lines drawn in OnPaint.
const COLORREF kFrameLine = RGB(179, 179, 179);
// The pane area is not made narrower than this by a resize.
const int kMinPaneWidth = 50;

} // namespace

// All three helpers are given this window and the same m_folders.
CQorMsgManagerDlg::CQorMsgManagerDlg(CWnd* pParent)
    : CQorDlg(IDD, pParent), m_search(*this, m_folders), m_views(*this, m_folders), m_menus(*this, m_folders)
{
}

CQorMsgManagerDlg::~CQorMsgManagerDlg()
{
    // The icon loaded in OnInitDialog is destroyed with the object, after the window is gone.
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CQorMsgManagerDlg::DoDataExchange(CDataExchange* pDX)
{
    CQorDlg::DoDataExchange(pDX);
    m_folders.BindControl(pDX);
    m_views.BindControls(pDX);
}

BOOL CQorMsgManagerDlg::OnInitDialog()
{
    // Here _Init runs before the base initialisation, the reverse of the order in CQorMsgBaseDlg.
    _Init(this);
    CQorDlg::OnInitDialog();
    RECT rcClient = {};
    GetClientRect(&rcClient);
    // The template's client size is handed to SetMinimumClient before any resize can change it.
    SetMinimumClient(rcClient);

    m_views.InitTabs();

    // Loaded from the current resource module at the default icon size and used as both the large
    // and the small icon.
    m_hIcon = static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_MAINFRAME), IMAGE_ICON, 0,
                                              0, LR_DEFAULTSIZE));
    if (m_hIcon) {
        SetIcon(m_hIcon, TRUE);
        SetIcon(m_hIcon, FALSE);
    }
    CString title;
    // titleName is set by SetSession, so SetSession must come before the window is created for the
    // title to show the account.
    title.Format(CQorViewBaseFun::LoadStringW(IDS_MSG_MANAGER_TITLE), static_cast<LPCWSTR>(titleName));
    SetWindowText(title);

    m_folders.InitTree();
    m_views.CreatePanes();
    InitViewButton();
    m_views.CreateOrgPane();
    m_views.CreateWebPane();

    EnableTitleIcon(false);
    EnableTitleText(true);
    ModifyStyle(0, WS_CLIPCHILDREN);
    // Swapping WS_EX_TOOLWINDOW for WS_EX_APPWINDOW gives the window a taskbar button.
    ModifyStyleEx(WS_EX_TOOLWINDOW, WS_EX_APPWINDOW);
    return TRUE;
}

bool CQorMsgManagerDlg::ControlRect(UINT nID, RECT* pRect) const { return GetChildRect(m_hWnd, nID, pRect); }

CWnd* CQorMsgManagerDlg::GetWebPane() { return m_views.GetWebPane(); }

bool CQorMsgManagerDlg::SendFilesToUsers(const CStringArray& arIds, const CStringArray& arNames,
                                         const CStringArray& arFiles)
{
    // False while no owner is set.
    return mainWindow && mainWindow->SendFilesToUsers(arIds, arNames, arFiles);
}

bool CQorMsgManagerDlg::QuickSend(WPARAM wValue) { return mainWindow && mainWindow->PostQuickSend(wValue); }

// The main window recounts unread messages after any deletion reported by the lists or the tree.
void CQorMsgManagerDlg::OnMessagesDeleted()
{
    if (mainWindow)
        mainWindow->RecountUnread();
}

// The main window's use of the centre

IMsgCenter* IMsgCenter::NewCenter() { return new CQorMsgManagerDlg(nullptr); }

// Only stores the values. titleName is read when the window is initialised, so a later call does
// not change the title of a window that already exists.
void CQorMsgManagerDlg::SetSession(CQorMsgDBMgr* pDBMgr, const CString& strServer, const CString& strAccount,
                                   IMsgCenterOwner* pOwner)
{
    m_pDBMgr = pDBMgr;
    m_strServer = strServer;
    m_strAccount = strAccount;
    titleName = strAccount;
    mainWindow = pOwner;
}

bool CQorMsgManagerDlg::EnsureWindow(CWnd* pParent)
{
    // Creates the window only once; later calls return true while it exists.
    return ::IsWindow(m_hWnd) || Create(IDD_MSG_MANAGER, pParent);
}

// Busy while the title list runs a long task or the contact-history list reports busy; false when
// the base pane or a list does not exist.
bool CQorMsgManagerDlg::IsBusy() const
{
    const CQorMsgBaseDlg* pBase = m_views.GetBasePane();
    CQorMsgTitleDlg* pTitle = pBase ? pBase->GetTitlePane() : nullptr;
    CQorMsgTitleExDlg* pHistory = pBase ? pBase->GetTitleExPane() : nullptr;
    return (pTitle && pTitle->IsLongTaskRunning()) || (pHistory && pHistory->IsBusy());
}

void CQorMsgManagerDlg::CancelLongTasks()
{
    const CQorMsgBaseDlg* pBase = m_views.GetBasePane();
    if (CQorMsgTitleDlg* pTitle = pBase ? pBase->GetTitlePane() : nullptr)
        pTitle->CancelLongTask();
    if (CQorMsgTitleExDlg* pHistory = pBase ? pBase->GetTitleExPane() : nullptr)
        pHistory->CancelLongTask();
}

// Refreshes the title rows with true, then every read-state dialog that is open.
void CQorMsgManagerDlg::RefreshReadStates()
{
    const CQorMsgBaseDlg* pBase = m_views.GetBasePane();
    if (CQorMsgTitleDlg* pTitle = pBase ? pBase->GetTitlePane() : nullptr)
        pTitle->RefreshRows(true);
    CMsgReadStateDlg::RefreshOpenDialogs();
}

// m_bStoredPosted is true while a WM_MSGCENTER_STORED is pending, so a burst of calls posts only
// one message. It stays false if posting fails, which lets the next call try again.
void CQorMsgManagerDlg::ShowStoredMessages()
{
    // The view library tells of each message of a burst as it stores it: the lists follow once,
    // after the burst.
    if (!m_bStoredPosted && ::IsWindow(m_hWnd))
        m_bStoredPosted = PostMessage(WM_MSGCENTER_STORED, 0, 0) != FALSE;
}

LRESULT CQorMsgManagerDlg::OnMessagesStored(WPARAM, LPARAM)
{
    // Cleared first, so messages stored while the panes refresh post a fresh update.
    m_bStoredPosted = false;
    if (const CQorMsgBaseDlg* pBase = m_views.GetBasePane()) {
        if (CQorMsgTitleDlg* pTitle = pBase->GetTitlePane())
            pTitle->RefreshRows();
        if (CQorMsgTitleExDlg* pHistory = pBase->GetTitleExPane())
            pHistory->ShowStoredMessages();
    }
    if (CQorMsgGroupDisDlg* pViewer = m_views.GetHistoryViewer())
        pViewer->ShowStoredMessages();
    if (CQorMsgMeetingDlg* pMeeting = m_views.GetMeetingPane())
        pMeeting->ShowStoredMessages();
    m_folders.AddStoredTalks();
    return 0;
}

// With a window, DestroyWindow leads to PostNcDestroy, which deletes the object; without one, it
// is deleted here. Either way the pointer is dead after the call.
void CQorMsgManagerDlg::Destroy()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    else
        delete this;
}

// Requests

void CQorMsgManagerDlg::OpenWithRequest(CString strRequest) { m_views.OpenRequest(CMsgMgrRequest::Parse(strRequest)); }

// The folder tree

void CQorMsgManagerDlg::OnFolderTreeSelChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    m_views.ShowSelectedNode();
}

void CQorMsgManagerDlg::RefreshCurrentNode() { m_views.RefreshSelectedNode(); }

BOOL CQorMsgManagerDlg::LoadUserFolders(HTREEITEM hParent) { return m_folders.LoadUserFolders(hParent); }
void CQorMsgManagerDlg::LoadTalkNodes() { m_folders.LoadTalkNodes(); }
HTREEITEM CQorMsgManagerDlg::FindTalkItem(CString strTalkId, HTREEITEM hParent)
{
    return m_folders.FindTalkItem(strTalkId, hParent);
}
HTREEITEM CQorMsgManagerDlg::FindRootItemByImage(HTREEITEM hStart, int nImage)
{
    return m_folders.FindRootItemByImage(hStart, nImage);
}

// Views, tabs and panes

void CQorMsgManagerDlg::OnViewOrgTree() { m_views.ShowOrgView(false); }
void CQorMsgManagerDlg::OnViewFolderTree() { m_views.ShowFolderView(); }
void CQorMsgManagerDlg::OnViewUserViews() { m_views.ShowOrgView(true); }
void CQorMsgManagerDlg::OnTabButton1() { m_views.OnLocalTab(); }
void CQorMsgManagerDlg::OnTabButton2() { m_views.OnRoamingTab(); }
void CQorMsgManagerDlg::ShowHistoryViewer() { m_views.ShowHistoryViewer(); }
void CQorMsgManagerDlg::ShowBasePane() { m_views.ShowBasePane(); }
void CQorMsgManagerDlg::ShowWebPane() { m_views.ShowWebPane(); }
void CQorMsgManagerDlg::OpenLocalHistoryForSelection() { m_views.OpenLocalHistoryForSelection(); }
void CQorMsgManagerDlg::OpenRoamingHistoryForSelection() { m_views.OpenRoamingHistoryForSelection(); }
void CQorMsgManagerDlg::InitViewButton() { m_views.InitViewButton(); }
void CQorMsgManagerDlg::SetViewButtonState(int nIndex) { m_views.SetViewButtonState(nIndex); }

// Commands

void CQorMsgManagerDlg::DoManagerCommand(int nCommand)
{
    // Export and Delete need the base pane and are dropped without it; unknown numbers are
    // ignored.
    switch (nCommand) {
    case kMsgCmdExport:
        if (CQorMsgBaseDlg* pBase = m_views.GetBasePane())
            pBase->ExportSelected(TRUE);
        break;
    case kMsgCmdDelete:
        if (CQorMsgBaseDlg* pBase = m_views.GetBasePane())
            pBase->DeleteSelected();
        break;
    case kMsgCmdRefresh: RefreshCurrentNode(); break;
    case kMsgCmdSearch: OnSearchMessages(); break;
    case kMsgCmdAddPersons: OnAddPersons(); break;
    default: break;
    }
}

// Ids are mapped by offset: ID_MSG_CMD_EXPORT becomes 1 and each following id one more. The menu
// ids must therefore keep the order of the command numbers.
void CQorMsgManagerDlg::OnManagerCommandRange(UINT nID) { DoManagerCommand(static_cast<int>(nID - ID_MSG_CMD_EXPORT) + 1); }

LRESULT CQorMsgManagerDlg::OnManagerCommandMessage(WPARAM wParam, LPARAM)
{
    // Here wParam is already the command number.
    DoManagerCommand(static_cast<int>(wParam));
    return 0;
}

void CQorMsgManagerDlg::OnSearchMessages() { m_search.SearchMessages(); }
void CQorMsgManagerDlg::OnAddPersons() { m_search.AddPersons(); }

BOOL CQorMsgManagerDlg::FindUsersInInfoFile(CString strTerm, CStringArray& arIds, CStringArray& arNames)
{
    // Matches come back only through arIds and arNames; the return value is FALSE in every case.
    CMsgMgrSearch::FindUsersInInfoFile(CQorViewMgr::Instance()->GetUserInfoFile(), strTerm, arIds, arNames);
    return FALSE;
}

void CQorMsgManagerDlg::OnFolderTreeRClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    m_menus.OnTreeRightClick();
}

void CQorMsgManagerDlg::OnDeleteTalk()
{
    // OnMessagesDeleted runs only when the talk deletion reports success.
    if (m_menus.DeleteSelectedTalk())
        OnMessagesDeleted();
}

void CQorMsgManagerDlg::OnHide() { ShowWindow(SW_HIDE); }

// Keys: every key press in the window or its children comes back as WM_USER+2020, so that the
// shortcuts work whichever pane has the focus.
BOOL CQorMsgManagerDlg::PreTranslateMessage(MSG* pMsg)
{
    // Only WM_KEYDOWN for this window or any descendant is copied. The message still goes through
    // normal processing, so the focused control sees the key as well.
    if (pMsg->message == WM_KEYDOWN && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        PostMessage(WM_MSGCENTER_KEYDOWN, pMsg->wParam, pMsg->lParam);
    return CQorDlg::PreTranslateMessage(pMsg);
}

LRESULT CQorMsgManagerDlg::OnPostedKeyDown(WPARAM wParam, LPARAM)
{
    // GetKeyState is negative while a key is down, so nothing fires without Ctrl: Ctrl+Delete
    // deletes, Ctrl+F searches and Ctrl+F5 refreshes. The state is read when the posted message is
    // handled, not when the key was pressed.
    if (::GetKeyState(VK_CONTROL) >= 0)
        return 0;
    switch (wParam) {
    case VK_DELETE: DoManagerCommand(kMsgCmdDelete); break;
    case 0x46: OnSearchMessages(); break; // F
    case VK_F5: RefreshCurrentNode(); break;
    default: break;
    }
    return 0;
}

// Layout and painting

void CQorMsgManagerDlg::RepositionPanes() { m_views.RepositionPanes(); }

LRESULT CQorMsgManagerDlg::OnRepositionPanes(WPARAM, LPARAM)
{
    RepositionPanes();
    return 0;
}

void CQorMsgManagerDlg::OnSize(UINT nType, int cx, int cy)
{
    CQorDlg::OnSize(nType, cx, cy);
    if (nType == SIZE_MINIMIZED || !::IsWindow(m_hWnd))
        return;
    // On maximise, the window is resized to the full-screen width and the work area's bottom edge,
    // and that size, not the one passed in, is laid out.
    if (nType == SIZE_MAXIMIZED) {
        RECT rcWork = {};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
        cx = ::GetSystemMetrics(SM_CXFULLSCREEN);
        cy = rcWork.bottom;
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (cy != 0) {
        LayoutControls(cx, cy);
        UpdateWindow();
        Invalidate();
    }
}

void CQorMsgManagerDlg::LayoutControls(int nWidth, int nHeight)
{
    RECT rcFrame;
    // Nothing moves without the left frame. The pane area is stretched to the client's right and
    // bottom only while that leaves it at least kMinPaneWidth wide: with the area starting at x
    // 200, a client 240 wide gives 40 and nothing moves, while one 800 wide gives 600.
    if (ControlRect(IDC_MGR_LEFT_FRAME, &rcFrame)) {
        RECT rcClient, rcArea;
        GetClientRect(&rcClient);
        if (ControlRect(IDC_MGR_PANE_AREA, &rcArea) && rcClient.right - rcArea.left >= kMinPaneWidth) {
            ::MoveWindow(::GetDlgItem(m_hWnd, IDC_MGR_PANE_AREA), rcArea.left, rcArea.top,
                         rcClient.right - rcArea.left, rcClient.bottom - rcArea.top, FALSE);
            // The left frame, tree and split bar keep their left, top and width and reach down to
            // one pixel above the client bottom.
            for (UINT nID : {IDC_MGR_LEFT_FRAME, IDC_MGR_TREE, IDC_MGR_SPLIT_BAR}) {
                RECT rc;
                if (ControlRect(nID, &rc))
                    ::MoveWindow(::GetDlgItem(m_hWnd, static_cast<int>(nID)), rc.left, rc.top, rc.right - rc.left,
                                 rcClient.bottom - 1 - rc.top, FALSE);
            }
            RepositionPanes();
        }
    }
    // Recorded even when nothing moved.
    m_nLastWidth = nWidth;
    m_nLastHeight = nHeight;
}

void CQorMsgManagerDlg::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CQorDlg::OnGetMinMaxInfo(lpMMI);
    // Applies only once m_rcInitClient has a positive right edge. AdjustWindowRectEx grows that
    // client rect by the window's current styles into the smallest window size a drag may reach.
    if (m_rcInitClient.right > 0) {
        RECT rc = m_rcInitClient;
        ::AdjustWindowRectEx(&rc, static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)));
        lpMMI->ptMinTrackSize.x = rc.right - rc.left;
        lpMMI->ptMinTrackSize.y = rc.bottom - rc.top;
    }
}

void CQorMsgManagerDlg::PaintBackground(CDC* pDC, const RECT& rcPaint)
{
    CWqMemDC mem(pDC, &rcPaint);
    // If the tiled skin image is not drawn, the area is filled with the button-face colour;
    // COLOR_BTNFACE + 1 is the system-colour brush form.
    if (!xDuiLib::CRenderEngine::DrawImage2RectTiled(mem.GetSafeHdc(), rcPaint, L"i.dlg.bk.picture"))
        ::FillRect(mem.GetSafeHdc(), &rcPaint, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

void CQorMsgManagerDlg::OnPaint()
{
    CPaintDC dc(this);
    RECT rcClient;
    GetClientRect(&rcClient);
    PaintBackground(&dc, rcClient);
    HDC hdc = dc.GetSafeHdc();
    HPEN pen = ::CreatePen(PS_SOLID, 1, kFrameLine);
    HGDIOBJ old = ::SelectObject(hdc, pen);
    RECT rc;
    // Lines run along the left frame's top and down its right edge, and along the pane area's top,
    // each just outside the control's rect.
    if (ControlRect(IDC_MGR_LEFT_FRAME, &rc)) {
        ::MoveToEx(hdc, rc.left, rc.top - 1, nullptr);
        ::LineTo(hdc, rc.right, rc.top - 1);
        ::LineTo(hdc, rc.right, rc.bottom);
    }
    if (ControlRect(IDC_MGR_PANE_AREA, &rc)) {
        ::MoveToEx(hdc, rc.left - 1, rc.top - 1, nullptr);
        ::LineTo(hdc, rc.right, rc.top - 1);
    }
    ::SelectObject(hdc, old);
    ::DeleteObject(pen);
}

// No erasing is done, because OnPaint fills the whole client area itself.
BOOL CQorMsgManagerDlg::OnEraseBkgnd(CDC*) { return TRUE; }

// A press anywhere on the background drags the window.
void CQorMsgManagerDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CQorDlg::OnLButtonDown(nFlags, point);
    // Client coordinates are converted to screen ones, as WM_NCLBUTTONDOWN expects, and HTCAPTION
    // makes the system treat the press as a title-bar drag.
    POINT pt = {point.x, point.y};
    ::ClientToScreen(m_hWnd, &pt);
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
}

// Closing and tear-down

void CQorMsgManagerDlg::OnClose() { DestroyWindow(); }

void CQorMsgManagerDlg::OnDestroy()
{
    // The panes are destroyed before the base class's own tear-down, while this window and its
    // children still exist.
    m_views.DestroyPanes();
    CQorDlg::OnDestroy();
}

void CQorMsgManagerDlg::PostNcDestroy()
{
    m_resizer.DeleteAll();
    // The owner is told before the object is deleted, so it can drop its pointer; nothing may use
    // this object after delete this.
    if (mainWindow)
        mainWindow->OnMsgCenterGone(this);
    CQorDlg::PostNcDestroy();
    delete this;
}
