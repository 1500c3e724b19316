/*
 * Hosts the message centre's right-hand pane. It creates the title list and content pane over two
 * placeholder controls, adds the contact-history list over the upper placeholder on first use, and
 * keeps all three panes sized to those placeholders. The manager calls the loaders, which first
 * bring the title list back to the front. The lists call back through the owner interfaces, and
 * most of those calls pass straight on to ownerDlg, doing nothing while it is unset.
 * contactHistoryMode records which list is in front and decides where Export and Delete go.
 * Resizing grows the placeholders by the change in client size since the last recorded size, then
 * lays the panes over them again.
 */
#include "msgcenter/manager/CQorMsgBaseDlg.h"
#include "common/ChildRect.h"
#include "common/CResourceHandleScope.h"
#include "common/CResourceMgr.h"
#include "controls/CWqMemDC.h"
#include "controls/ScaleByDpi.h"
#include "framework/CDataExchange.h"
#include "framework/CPaintDC.h"
#include "framework/CRichEditCtrl.h"
#include "framework/ModuleState.h"
#include "msgcenter/content/CQorMsgContentDlg.h"
#include "msgcenter/titlelist/CQorMsgTitleDlg.h"
#include "msgcenter/contacthistory/CQorMsgTitleExDlg.h"
#include "msgcenter/IMsgMgrHost.h"
#include "msgcenter/MsgCenterMessages.h"
#include "platform/QorResource/MsgCenterResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorViewMessages.h"
#include "platform/xDUI/CRenderEngine.h"

// WM_QORVIEW_RELAYOUT places the panes over the placeholders again; WM_QORVIEW_TOOLBAR carries the
// clicked item's command id in wParam.
BEGIN_MESSAGE_MAP(CQorMsgBaseDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_MESSAGE(WM_QORVIEW_RELAYOUT, &CQorMsgBaseDlg::OnLayoutPanes)
    ON_MESSAGE(WM_QORVIEW_TOOLBAR, &CQorMsgBaseDlg::OnToolbarCommand)
END_MESSAGE_MAP()

namespace {

// Grey of the one-pixel rule drawn under the toolbar.
const COLORREF kToolbarLine = RGB(0xB3, 0xB3, 0xB3);

// One toolbar button: the command id that comes back in WM_QORVIEW_TOOLBAR, the skin image name,
// and a string id whose text is passed twice to AddItem. The width is unscaled and goes through
// ScaleByDpi; style and right margin are passed as they stand.
struct ToolbarItem {
    int nId;
    const wchar_t* pszImage;
    UINT nText;
    int nWidth;
    int nStyle;
    int nRightMargin;
};

// InitToolbar adds these items in this order.
const ToolbarItem kToolbarItems[] = {
    {kMsgCmdRefresh, L"xToolbarRefresh", IDS_MSG_TOOL_REFRESH, 18, 0, 4},
    {kMsgCmdDelete, L"xToolbarDelete", IDS_MSG_TOOL_DELETE, 18, 0, 4},
    {kMsgCmdExport, L"xToolbarExport", IDS_MSG_TOOL_EXPORT, 18, 0, 4},
    {kMsgCmdSearch, L"xToolbarSearchMsg", IDS_MSG_TOOL_SEARCH, 26, 1, 0},
};

// Destroys the pane's window if it still has one, frees the object and nulls the caller's pointer.
// A later call, or the destructor's delete on the same member, then does nothing.
template <class TPane>
void DestroyPane(TPane*& pPane)
{
    if (!pPane)
        return;
    if (::IsWindow(pPane->GetSafeHwnd()))
        pPane->DestroyWindow();
    delete pPane;
    pPane = nullptr;
}

// Skips panes that are null or have no window yet, so layout can run before the panes exist.
void MovePane(CWnd* pPane, const RECT& rc)
{
    if (pPane && ::IsWindow(pPane->GetSafeHwnd()))
        pPane->MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

bool HasWindow(CWnd* pWnd) { return pWnd && ::IsWindow(pWnd->GetSafeHwnd()); }

} // namespace

CQorMsgBaseDlg::CQorMsgBaseDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

// OnDestroy normally frees and nulls the panes already; these deletes only free what is left when
// that did not run.
CQorMsgBaseDlg::~CQorMsgBaseDlg()
{
    delete titlePane;
    delete titleExPane;
    delete contentPane;
}

void CQorMsgBaseDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Subclasses the template's toolbar control into m_toolbar, which InitToolbar fills
    // afterwards.
    DDX_Control(pDX, IDC_BASE_TOOLBAR, m_toolbar);
}

BOOL CQorMsgBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    _Init(this);
    InitToolbar();
    CreateMsgPanes();
    InitSplitter();
    // WS_CLIPCHILDREN keeps this dialog's white fill and skinned band from painting over the
    // panes.
    ModifyStyle(0, WS_CLIPCHILDREN);
    // The template's layout is the reference the later resizes add to.
    RECT rc;
    GetClientRect(&rc);
    m_nLastWidth = rc.right;
    m_nLastHeight = rc.bottom;
    return TRUE;
}

// Rectangle of child control nID as GetChildRect reports it; callers treat false as "control not
// there" and skip their work.
bool CQorMsgBaseDlg::PlaceholderRect(UINT nID, RECT* pRect) const { return GetChildRect(m_hWnd, nID, pRect); }

void CQorMsgBaseDlg::CreateMsgPanes()
{
    // If a placeholder is missing, its rect stays all zero and the pane gets no size until the
    // next LayoutPanes.
    RECT rcUpper = {}, rcLower = {};
    PlaceholderRect(IDC_BASE_UPPER, &rcUpper);
    PlaceholderRect(IDC_BASE_LOWER, &rcLower);
    // Objects and windows are created only when missing, so a second call reuses the panes and
    // just places and shows them again. It also sets contactHistoryMode back to 0 without hiding
    // titleExPane.
    if (!titlePane)
        titlePane = new CQorMsgTitleDlg(this);
    if (!HasWindow(titlePane))
        titlePane->Create(IDD_MSG_TITLE, this);
    titlePane->SetOwner(this);
    contactHistoryMode = 0;
    MovePane(titlePane, rcUpper);
    if (HasWindow(titlePane))
        titlePane->ShowWindow(SW_SHOW);
    // The content pane's template holds rich edit controls, whose window class exists only once
    // the library is loaded.
    CRichEditCtrl::LoadRichEdit();
    if (!contentPane)
        contentPane = new CQorMsgContentDlg(this);
    if (!HasWindow(contentPane))
        contentPane->Create(IDD_MSG_CONTENT, this);
    contentPane->SetOwner(this);
    MovePane(contentPane, rcLower);
    if (HasWindow(contentPane))
        contentPane->ShowWindow(SW_SHOW);
}

void CQorMsgBaseDlg::InitSplitter()
{
    // If the splitter cannot be bound, the placeholders stay where the template put them, and only
    // resizing moves them.
    if (!m_splitter.BindWithControl(this, IDC_BASE_SPLITTER))
        return;
    m_splitter.SetMinHeight(0, 0);
    // The splitter is tied to the placeholders, not to the panes. The panes follow only when
    // LayoutPanes runs, for example on WM_QORVIEW_RELAYOUT.
    m_splitter.AttachAsAbovePane(IDC_BASE_UPPER, 1);
    m_splitter.AttachAsBelowPane(IDC_BASE_LOWER, 1);
}

void CQorMsgBaseDlg::InitToolbar()
{
    m_toolbar.SetOwner(this);
    m_toolbar.SetItemClass(L"msg_manage_xToolbarBorder");
    for (const ToolbarItem& item : kToolbarItems) {
        // The same loaded string is used for both text arguments of AddItem.
        CString text = CQorViewBaseFun::LoadStringW(item.nText);
        m_toolbar.AddItem(item.nId, item.pszImage, text, text, ScaleByDpi(item.nWidth), false, item.nStyle, 1, 0, 0,
                          item.nRightMargin, 0);
    }
}

// The command runs with the view library as resource module, as its widgets expect; what the
// command shows of the program's own (the search dialog, a waiting dialog, message-box texts)
// must still come from the program's module, so that is made current again inside.
LRESULT CQorMsgBaseDlg::OnToolbarCommand(WPARAM wParam, LPARAM)
{
    // Read before viewLibrary is constructed, so it holds the program's handle rather than the
    // view library's. programResources is declared after viewLibrary, so it is destroyed first.
    HINSTANCE hProgramResources = AfxGetResourceHandle();
    CResourceMgr viewLibrary(CString(L"QorView.dll"));
    CResourceHandleScope programResources(hProgramResources);
    // wParam is the clicked item's nId from kToolbarItems; any other value is ignored and 0 is
    // still returned.
    switch (static_cast<int>(wParam)) {
    case kMsgCmdExport: ExportSelected(TRUE); break;
    case kMsgCmdDelete: DeleteSelected(); break;
    case kMsgCmdRefresh: RefreshCurrentNode(); break;
    case kMsgCmdSearch: SearchMessages(); break;
    default: break;
    }
    return 0;
}

// Switching between the lists

void CQorMsgBaseDlg::ShowTitlePane(bool bClearContent)
{
    // Hides the contact-history list and resets the mode flag. The title list keeps its rows; only
    // the content pane may be cleared.
    if (HasWindow(titleExPane))
        titleExPane->ShowWindow(SW_HIDE);
    if (bClearContent && contentPane)
        contentPane->ClearMessageContent();
    contactHistoryMode = 0;
    if (HasWindow(titlePane))
        titlePane->ShowWindow(SW_SHOW);
}

void CQorMsgBaseDlg::ShowFolderMessages(int nFolder)
{
    ShowTitlePane(true);
    if (titlePane) {
        // The search flag is 0 for ordinary loads and 1 only in ShowSearchResults.
        titlePane->SetSearchFlag(0);
        titlePane->LoadFolderMsg(nFolder);
    }
}

BOOL CQorMsgBaseDlg::ShowUserFolder(CString strName)
{
    ShowTitlePane(true);
    // FALSE when there is no title pane, otherwise whatever LoadUserFolder reports.
    return titlePane && titlePane->LoadUserFolder(strName);
}

void CQorMsgBaseDlg::ShowReadState()
{
    ShowTitlePane(true);
    if (titlePane) {
        titlePane->SetSearchFlag(0);
        titlePane->LoadReadStateMsg();
    }
}

void CQorMsgBaseDlg::ShowTalkHistory(CString strPersonId)
{
    ShowTitlePane(true);
    if (titlePane) {
        titlePane->SetSearchFlag(0);
        titlePane->LoadTalkHistory(strPersonId);
    }
}

void CQorMsgBaseDlg::ShowSearchResults(CString strKeyword, CString strPerson, CString strFirstDate,
                                       CString strLastDate)
{
    // The message shown below may well not be among the results.
    ShowTitlePane(true);
    if (titlePane) {
        titlePane->SetSearchFlag(1);
        titlePane->SearchMessages(strKeyword, strPerson, strFirstDate, strLastDate);
    }
}

void CQorMsgBaseDlg::ShowTitleList()
{
    // Unlike the loaders, this leaves the shown message in the content pane.
    ShowTitlePane(false);
}

void CQorMsgBaseDlg::ShowContactHistory(const CString& strMsgId, const CString& strSendDate,
                                        const CString& strPeerLogin)
{
    RECT rcUpper = {};
    PlaceholderRect(IDC_BASE_UPPER, &rcUpper);
    if (HasWindow(titlePane))
        titlePane->ShowWindow(SW_HIDE);
    // titleExPane is created on first use and kept afterwards, so later calls only move, show and
    // reload it.
    if (!titleExPane)
        titleExPane = new CQorMsgTitleExDlg(this);
    titleExPane->SetOwner(this);
    if (!HasWindow(titleExPane))
        titleExPane->Create(CQorMsgTitleExDlg::IDD, this);
    // From here Export and Delete go to titleExPane, until a loader or ShowTitleList resets the
    // flag.
    contactHistoryMode = 1;
    MovePane(titleExPane, rcUpper);
    if (HasWindow(titleExPane))
        titleExPane->ShowWindow(SW_SHOW);
    titleExPane->LoadContactHistoryByDate(strMsgId, strSendDate, strPeerLogin);
}

void CQorMsgBaseDlg::ShowMessageContent(const CString& strMsgId, const CString& strSenderName,
                                        const CString& strSendDate, const CString& strRecvNames, bool bHasAttach,
                                        int nMsgFlags, bool bFromSearch)
{
    if (contentPane)
        contentPane->ShowMessageContent(strMsgId, strSenderName, strSendDate, strRecvNames, bHasAttach, nMsgFlags,
                                        bFromSearch);
}

// Returns an empty string when there is no content pane.
CString CQorMsgBaseDlg::GetShownMessageID() { return contentPane ? contentPane->GetMessageID() : CString(); }

void CQorMsgBaseDlg::ClearMessageContent()
{
    if (contentPane)
        contentPane->ClearMessageContent();
}

// Null without an owner; otherwise the host's window, which OnNcLButtonDown also treats as
// possibly null.
CWnd* CQorMsgBaseDlg::GetManagerWindow() { return ownerDlg ? ownerDlg->GetHostWnd() : nullptr; }

// This and the other forwarding calls below do nothing, or return false, while ownerDlg is unset.
void CQorMsgBaseDlg::SearchMessages()
{
    if (ownerDlg)
        ownerDlg->OnSearchMessages();
}

void CQorMsgBaseDlg::RefreshCurrentNode()
{
    if (ownerDlg)
        ownerDlg->RefreshCurrentNode();
}

void CQorMsgBaseDlg::OnMessagesDeleted()
{
    if (ownerDlg)
        ownerDlg->OnMessagesDeleted();
}

bool CQorMsgBaseDlg::SendFilesToUsers(const CStringArray& arIds, const CStringArray& arNames,
                                      const CStringArray& arFiles)
{
    return ownerDlg && ownerDlg->SendFilesToUsers(arIds, arNames, arFiles);
}

bool CQorMsgBaseDlg::QuickSend(WPARAM wValue) { return ownerDlg && ownerDlg->QuickSend(wValue); }

// Commands

void CQorMsgBaseDlg::ExportSelected(BOOL bFlag)
{
    // contactHistoryMode picks which list gets the command; if that list does not exist, nothing
    // happens.
    if (contactHistoryMode) {
        if (titleExPane)
            titleExPane->StartExport(bFlag);
    } else if (titlePane) {
        titlePane->ExportSelected(bFlag);
    }
}

void CQorMsgBaseDlg::DeleteSelected()
{
    if (contactHistoryMode) {
        if (titleExPane)
            titleExPane->StartDelete(true);
    } else if (titlePane) {
        titlePane->DeleteSelected(TRUE);
    }
}

// Layout

void CQorMsgBaseDlg::LayoutPanes()
{
    // Both lists are placed over the upper placeholder, the hidden one too, so switching lists
    // needs no relayout. Each placeholder is used only if its rect is found.
    RECT rcUpper, rcLower;
    if (PlaceholderRect(IDC_BASE_UPPER, &rcUpper)) {
        MovePane(titlePane, rcUpper);
        MovePane(titleExPane, rcUpper);
    }
    if (PlaceholderRect(IDC_BASE_LOWER, &rcLower))
        MovePane(contentPane, rcLower);
}

LRESULT CQorMsgBaseDlg::OnLayoutPanes(WPARAM, LPARAM)
{
    LayoutPanes();
    return 0;
}

void CQorMsgBaseDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // Minimised and zero-height sizes return before ResizeControls. The recorded size therefore
    // stays at the last real one, and the deltas are right when the window is restored.
    if (!::IsWindow(m_hWnd) || nType == SIZE_MINIMIZED || cy == 0)
        return;
    ResizeControls(cx, cy);
    // UpdateWindow paints what InvalidateRect marked during the moves; Invalidate then queues a
    // full repaint of the client.
    UpdateWindow();
    Invalidate();
}

void CQorMsgBaseDlg::ResizeControls(int nWidth, int nHeight)
{
    // Deltas are measured from the last recorded size. Going from 600x400 to 700x450 gives dx 100
    // and dy 50: the upper placeholder, toolbar and splitter widen by 100, and the lower
    // placeholder widens by 100 and grows 50 taller.
    const int dx = nWidth - m_nLastWidth;
    const int dy = nHeight - m_nLastHeight;
    RECT rcUpper;
    // Before the child controls exist (a WM_SIZE during creation) only the size is recorded.
    if (PlaceholderRect(IDC_BASE_UPPER, &rcUpper)) {
        // Grows control nID by ddx and ddy from its current rect and keeps its top-left corner; a
        // missing control is skipped. With bInvalidateOld set, the old rect is marked for
        // repainting first, so nothing is left behind where the control used to be.
        auto grow = [this](UINT nID, int ddx, int ddy, bool bInvalidateOld) {
            RECT rc;
            if (!PlaceholderRect(nID, &rc))
                return;
            if (bInvalidateOld)
                ::InvalidateRect(m_hWnd, &rc, TRUE);
            ::MoveWindow(::GetDlgItem(m_hWnd, static_cast<int>(nID)), rc.left, rc.top, rc.right - rc.left + ddx,
                         rc.bottom - rc.top + ddy, TRUE);
        };
        grow(IDC_BASE_UPPER, dx, 0, false);
        grow(IDC_BASE_TOOLBAR, dx, 0, true);
        grow(IDC_BASE_SPLITTER, dx, 0, true);
        grow(IDC_BASE_LOWER, dx, dy, false);
        // The panes follow only after all four placeholders have moved.
        LayoutPanes();
    }
    // Recorded even when nothing was moved, so the next resize measures from this size.
    m_nLastWidth = nWidth;
    m_nLastHeight = nHeight;
}

// Painting

void CQorMsgBaseDlg::DrawToolbarLine(HDC hdc)
{
    RECT rc;
    // No toolbar rect means no line.
    if (!PlaceholderRect(IDC_BASE_TOOLBAR, &rc))
        return;
    // The pen is created on each call. It is deleted only after the previous object is selected
    // back, because a GDI object should not be deleted while a DC still has it selected.
    HPEN pen = ::CreatePen(PS_SOLID, 1, kToolbarLine);
    HGDIOBJ old = ::SelectObject(hdc, pen);
    ::MoveToEx(hdc, rc.right + 2, rc.bottom + 1, nullptr);
    ::LineTo(hdc, rc.left - 2, rc.bottom + 1);
    ::SelectObject(hdc, old);
    ::DeleteObject(pen);
}

void CQorMsgBaseDlg::PaintBackground(CDC* pDC, const RECT& rcClient)
{
    ::FillRect(pDC->GetSafeHdc(), &rcClient, reinterpret_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    RECT rcBand;
    // The whole client is filled white first; the band is drawn only when the toolbar rect is
    // found.
    if (!PlaceholderRect(IDC_BASE_TOOLBAR, &rcBand))
        return;
    ::InflateRect(&rcBand, 2, 2);
    // The band is the toolbar rect inflated by 2 on each side, so a 100x24 toolbar gives a 104x28
    // band.
    CWqMemDC mem(pDC, &rcBand);
    xDuiLib::CRenderEngine::DrawImageString(mem.GetSafeHdc(), rcBand, rcBand, L"i.lable.send.dlg",
                                            L"corner='4,4,4,4'");
}

void CQorMsgBaseDlg::OnPaint()
{
    // Paints white, then the band, then the line last so it lies over the band.
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    PaintBackground(&dc, rc);
    DrawToolbarLine(dc.GetSafeHdc());
}

BOOL CQorMsgBaseDlg::OnEraseBkgnd(CDC* pDC)
{
    // Only the line is drawn here, and returning TRUE stops default erasing; the full background
    // comes from OnPaint.
    DrawToolbarLine(pDC->GetSafeHdc());
    return TRUE;
}

// A drag on the pane moves the manager window.
void CQorMsgBaseDlg::OnNcLButtonDown(UINT, CPoint point)
{
    // Posted with HTCAPTION so the host window starts a move drag. The point is in screen
    // coordinates, as WM_NCLBUTTONDOWN positions are, and is passed on unchanged.
    if (ownerDlg && ownerDlg->GetHostWnd())
        ::PostMessageW(ownerDlg->GetHostWnd()->GetSafeHwnd(), WM_NCLBUTTONDOWN, HTCAPTION,
                       MAKELPARAM(point.x, point.y));
}

void CQorMsgBaseDlg::OnDestroy()
{
    CDialog::OnDestroy();
    DestroyPane(titlePane);
    DestroyPane(titleExPane);
    // The content pane is removed from the view manager's list by its HWND, so this must run while
    // that window still exists, before DestroyPane.
    if (HasWindow(contentPane))
        CQorViewMgr::Instance()->RemoveMsgDlgItemByWnd(contentPane->GetSafeHwnd());
    DestroyPane(contentPane);
}
