/*
 * The group-talk pane's window binds the talk list, history view, attachment list, label and
 * splitter from the template, lays them out as the pane is resized, paints the background band and
 * frames, and routes list notifications, menu commands, timer ticks and download messages.
 * Choosing a talk hides the attachment list and passes the talk's Col_ID to the history, which
 * draws it. The talk list and history keep this window as their pane and reach the controls
 * through it. Layout works by difference: OnInitDialog records the template's client size, and
 * each later size moves the controls by the change since the last one.
 */
#include "msgcenter/grouptalk/CQorMsgMeetingDlg.h"
#include "framework/CDC.h"
#include "framework/CDataExchange.h"
#include "framework/CMenu.h"
#include "framework/CWaitCursor.h"
#include "msgcenter/CMenuAtCursor.h"
#include "msgcenter/IMsgMgrHost.h"
#include "msgcenter/MsgCenterMessages.h"
#include "platform/QorResource/MeetingResourceIds.h"
#include "platform/QorResource/MsgCenterResourceIds.h"
#include "platform/QorResource/MsgReadResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/CxMenu.h"
#include "platform/QorView/QorViewMessages.h"
#include "platform/QorView/AttachItem.h"

// Notifications come from the talk and attachment lists by control id, commands come from the
// popup menus tracked with this window as owner, and the three messages come from the view library
// and the history view.
BEGIN_MESSAGE_MAP(CQorMsgMeetingDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_MEETING_TALKS, &CQorMsgMeetingDlg::OnTalkItemChanged)
    ON_NOTIFY(NM_RCLICK, IDC_MEETING_TALKS, &CQorMsgMeetingDlg::OnTalkRClick)
    ON_NOTIFY(NM_RCLICK, IDC_MEETING_ATTACH, &CQorMsgMeetingDlg::OnAttachRClick)
    ON_NOTIFY(NM_DBLCLK, IDC_MEETING_ATTACH, &CQorMsgMeetingDlg::OnAttachDblClk)
    ON_COMMAND(ID_MSG_DELETE_TALK, &CQorMsgMeetingDlg::OnDeleteTalks)
    ON_COMMAND(ID_ATTACH_OPEN, &CQorMsgMeetingDlg::OnAttachOpen)
    ON_COMMAND(ID_ATTACH_OPEN_FOLDER, &CQorMsgMeetingDlg::OnAttachShowInFolder)
    ON_COMMAND(ID_ATTACH_SAVE_AS, &CQorMsgMeetingDlg::OnAttachSave)
    ON_MESSAGE(WM_QORVIEW_ATTACH_DONE, &CQorMsgMeetingDlg::OnAttachDownloaded)
    ON_MESSAGE(WM_QORVIEW_ATTACH_FAILED, &CQorMsgMeetingDlg::OnAttachDownloadFailed)
    ON_MESSAGE(WM_MSGCENTER_RICHEDIT_MENU, &CQorMsgMeetingDlg::OnHistoryMenu)
END_MESSAGE_MAP()

namespace {

// The history view's right edge sits kAttachWidth plus kAttachGap, 101 pixels, left of the client
// edge while the attachments show; ShowAttachList and LayoutControls both rely on this.
const int kAttachWidth = 98;
const int kAttachGap = 3;
const COLORREF kPaneBack = RGB(0xF4, 0xF1, 0xE9);
const COLORREF kFrame = RGB(0xB3, 0xBA, 0xC0);
const COLORREF kBandTop = RGB(0xFC, 0xFE, 0xFE);
const COLORREF kBandBottom = RGB(0xE9, 0xF1, 0xF4);
const DWORD kLinkEvents = 0x4000000; // ENM_LINK

// Returns an empty rectangle when the child has no window, so callers can read it before the
// controls are bound.
RECT ChildRect(CWnd& parent, CWnd& child)
{
    RECT rc = {};
    if (::IsWindow(child.GetSafeHwnd())) {
        child.GetWindowRect(&rc);
        parent.ScreenToClient(&rc);
    }
    return rc;
}

// Repaints the child after moving it, and does nothing for a child without a window.
void MoveTo(CWnd& child, const RECT& rc)
{
    if (::IsWindow(child.GetSafeHwnd()))
        child.MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

// The brush lives only for this call; the global scope operator reaches the Win32 FrameRect that
// this helper wraps.
void FrameRect(HDC hdc, RECT rc, COLORREF color)
{
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FrameRect(hdc, &rc, brush);
    ::DeleteObject(brush);
}

} // namespace

// The collaborators get this window before it exists; the talk list and history store it as their
// pane and reach its controls only when called later.
CQorMsgMeetingDlg::CQorMsgMeetingDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_talks(*this), m_history(*this), m_attachments(*this)
{
    // The template holds a rich edit: its class must exist before the window is made.
    CRichEditCtrl::LoadRichEdit();
}

CQorMsgMeetingDlg::~CQorMsgMeetingDlg() = default;

void CQorMsgMeetingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MEETING_TALKS, m_talkList);
    DDX_Control(pDX, IDC_MEETING_HISTORY, m_historyView);
    DDX_Control(pDX, IDC_MEETING_ATTACH, m_attachList);
    DDX_Control(pDX, IDC_MEETING_LABEL, m_label);
}

// CDialog::OnInitDialog runs DoDataExchange, so the controls are bound before the columns and the
// history view are set up.
BOOL CQorMsgMeetingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetupTalkColumns();
    InitHistoryView();
    // When the splitter cannot be bound, the pane still works, but the talk list and history view
    // keep the template's split.
    if (m_splitter.BindWithControl(this, IDC_MEETING_SPLITTER)) {
        m_splitter.SetMinHeight(0, 0);
        m_splitter.AttachAsAbovePane(IDC_MEETING_TALKS, 1);
        m_splitter.AttachAsBelowPane(IDC_MEETING_HISTORY, 1);
    }
    m_attachList.RegisterAttachStateIcons();
    // The template's layout is what later sizes change by difference.
    RECT rc;
    GetClientRect(&rc);
    // Recorded so that the first OnSize moves the controls by its difference from the template's
    // size, not from zero.
    m_nLastWidth = rc.right;
    m_nLastHeight = rc.bottom;
    return TRUE;
}

// Runs at creation and again on each renewed view: it sinks the scroll bars (undone in
// DestroyWindow and RenewHistoryView), adds link events to the existing mask, empties the text and
// makes the background white.
void CQorMsgMeetingDlg::InitHistoryView()
{
    CQorViewMgr::Instance()->SinkWindowScrollbar(m_historyView.GetSafeHwnd());
    m_historyView.SetBorderColor(RGB(0xFF, 0xFF, 0xFF));
    m_bShowEmoticons = CQorViewBaseFun::IsShowEmoticons() != FALSE;
    m_historyView.SetShowEmoticons(m_bShowEmoticons);
    const LRESULT mask = m_historyView.SendMessage(EM_GETEVENTMASK, 0, 0);
    m_historyView.SendMessage(EM_SETEVENTMASK, 0, mask | kLinkEvents);
    m_historyView.SetRTFEx(CString(), false);
    m_historyView.SendMessage(EM_SETBKGNDCOLOR, 0, RGB(0xFF, 0xFF, 0xFF));
}

// Wine's rich edit takes minutes to empty the text of a talk of thousands of messages: a new view
// replaces it. It is made as the template made the first (its class, styles, place, font and
// place among the pane's controls) and set up as the first was.
void CQorMsgMeetingDlg::RenewHistoryView()
{
    // Everything about the old view is read before DestroyWindow, since its handle is gone
    // afterwards.
    const HWND hOld = m_historyView.GetSafeHwnd();
    if (!::IsWindow(hOld))
        return;
    wchar_t className[64] = {};
    ::GetClassNameW(hOld, className, 64);
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(hOld, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(hOld, GWL_EXSTYLE));
    const RECT rc = ChildRect(*this, m_historyView);
    const LRESULT font = m_historyView.SendMessage(WM_GETFONT, 0, 0);
    // The new view is later placed after this same window in the Z order, keeping the old view's
    // tab position; HWND_TOP is used when the old view came first.
    const HWND hBefore = ::GetWindow(hOld, GW_HWNDPREV);
    // Read before destruction, because destroying the focused view takes the focus away.
    const bool focused = ::GetFocus() == hOld;
    CQorViewMgr::Instance()->UnSinkWindowScrollbar(hOld);
    m_historyView.DestroyWindow();
    // When creation fails, the pane is left with no history view; the code around it checks
    // IsWindow before using the view.
    if (!m_historyView.CreateEx(exStyle, className, nullptr, style, rc.left, rc.top, rc.right - rc.left,
                                rc.bottom - rc.top, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_MEETING_HISTORY)), nullptr))
        return;
    ::SetWindowPos(m_historyView.GetSafeHwnd(), hBefore ? hBefore : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The font is set without redrawing; InitHistoryView then empties and repaints the view
    // anyway.
    m_historyView.SendMessage(WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    InitHistoryView();
    if (focused)
        m_historyView.SetFocus();
}

// The scroll bars are unsunk while the view's handle still exists.
BOOL CQorMsgMeetingDlg::DestroyWindow()
{
    CQorViewMgr::Instance()->UnSinkWindowScrollbar(m_historyView.GetSafeHwnd());
    return CDialog::DestroyWindow();
}

// Forwarders

bool CQorMsgMeetingDlg::LoadTalkList() { return m_talks.Load(); }
void CQorMsgMeetingDlg::SetupTalkColumns() { m_talks.SetupColumns(); }
// The owner is told only when at least one talk went, and only when an owner was set.
void CQorMsgMeetingDlg::DeleteSelectedTalks()
{
    if (m_talks.DeleteSelected() > 0 && m_pOwner)
        m_pOwner->OnMessagesDeleted();
}
void CQorMsgMeetingDlg::LoadTalkMessages(const CString& strTalkId) { m_history.Load(strTalkId); }

void CQorMsgMeetingDlg::ShowStoredMessages()
{
    // A hidden pane is skipped; new talks are appended before the shown talk is checked for new
    // messages.
    if (!::IsWindow(m_hWnd) || !IsWindowVisible())
        return;
    m_talks.AddStoredTalks();
    m_history.ShowStored();
}

void CQorMsgMeetingDlg::AppendTalkEntry(const CString& strSenderName, const CString& strSendDate, const char* pszBody)
{
    // The length stops at the body's first zero byte; a null body is passed on with length 0.
    m_history.AppendEntry(strSenderName, strSendDate, pszBody, pszBody ? static_cast<int>(strlen(pszBody)) : 0);
}

bool CQorMsgMeetingDlg::OpenTalkAttachment(const CString& strMsgId, const CString& strFileName,
                                           const CString& strLocalPath)
{
    return m_attachments.Open(strMsgId, strFileName, strLocalPath);
}

bool CQorMsgMeetingDlg::SaveTalkAttachment(const CString& strMsgId, const CString& strFileName)
{
    return m_attachments.Save(strMsgId, strFileName);
}

bool CQorMsgMeetingDlg::ChooseAttachTarget(CString& strFolder, CString& strFileName)
{
    return m_attachments.ChooseTarget(strFolder, strFileName);
}

bool CQorMsgMeetingDlg::BuildAttachMenu(int nRow, CMenu& menu, CMenu** ppPopup)
{
    return m_attachments.BuildMenu(nRow, menu, ppPopup);
}

// Layout

void CQorMsgMeetingDlg::ShowAttachList(bool bShow)
{
    // Returns early when the list is already in the wanted state, so repeated calls do not shift
    // the history view again.
    if (!::IsWindow(m_attachList.GetSafeHwnd()) || (m_attachList.IsWindowVisible() != FALSE) == bShow)
        return;
    RECT rcAttach = ChildRect(*this, m_attachList);
    RECT rcView = ChildRect(*this, m_historyView);
    // For example, with the attachments at left 500 and right 598, showing them sets the view's
    // right edge to 497, and hiding them extends it to 598.
    rcView.right = bShow ? rcAttach.left - kAttachGap : rcAttach.right;
    MoveTo(m_historyView, rcView);
    m_attachList.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    Invalidate();
}

void CQorMsgMeetingDlg::LayoutControls(int nWidth, int nHeight)
{
    // For example, growing from 600 to 700 pixels wide gives dx 100: the talk list and splitter
    // widen by 100, and the history view and attachments are placed from the new size.
    const int dx = nWidth - m_nLastWidth;
    // Before the controls are bound nothing moves, but the size is still recorded, so later
    // differences count from it.
    if (::IsWindow(m_talkList.GetSafeHwnd())) {
        RECT rc = ChildRect(*this, m_talkList);
        rc.right += dx;
        MoveTo(m_talkList, rc);
        if (CWnd* pBar = GetDlgItem(IDC_MEETING_SPLITTER)) {
            RECT rcBar = ChildRect(*this, *pBar);
            rcBar.right += dx;
            MoveTo(*pBar, rcBar);
        }
        const bool attachShown = m_attachList.IsWindowVisible() != FALSE;
        // The view keeps its top, which the splitter sets; its left is pinned to 0 and its bottom
        // to the client's bottom.
        RECT rcView = ChildRect(*this, m_historyView);
        rcView.left = 0;
        rcView.right = nWidth - (attachShown ? kAttachWidth + kAttachGap : 0);
        rcView.bottom = nHeight;
        MoveTo(m_historyView, rcView);
        // The attachments start level with the messages, wherever the splitter put them.
        RECT rcAttach = {nWidth - kAttachWidth, rcView.top, nWidth, nHeight};
        MoveTo(m_attachList, rcAttach);
    }
    m_nLastWidth = nWidth;
    m_nLastHeight = nHeight;
}

void CQorMsgMeetingDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // Skipping a minimized or zero-height size keeps the last real size, so restoring does not
    // move the controls by a difference from zero.
    if (nType == SIZE_MINIMIZED || cy == 0)
        return;
    LayoutControls(cx, cy);
    Invalidate();
}

// The next part of a long talk.
void CQorMsgMeetingDlg::OnTimer(UINT_PTR nIDEvent)
{
    // Timer ids the history does not claim go to the base class.
    if (!m_history.OnTimer(nIDEvent))
        CDialog::OnTimer(nIDEvent);
}

// Returning TRUE marks the background as erased, so the default erase does not paint over the band
// and frames.
BOOL CQorMsgMeetingDlg::OnEraseBkgnd(CDC* pDC)
{
    HDC hdc = pDC->GetSafeHdc();
    RECT rcClient;
    GetClientRect(&rcClient);
    HBRUSH back = ::CreateSolidBrush(kPaneBack);
    ::FillRect(hdc, &rcClient, back);
    ::DeleteObject(back);
    if (!::IsWindow(m_talkList.GetSafeHwnd()))
        return TRUE;
    const RECT rcList = ChildRect(*this, m_talkList);
    // The gradient band runs from the top of the client area to two pixels above the talk list; a
    // one-pixel line then closes it just above the list.
    RECT rcBand = {rcList.left, 0, rcList.right, rcList.top - 2};
    // The band is skipped when the list sits two pixels or less from the top.
    if (rcBand.bottom > rcBand.top)
        CQorViewBaseFun::WqGradientFill(hdc, rcBand, kBandTop, kBandBottom, TRUE);
    RECT rcLine = {rcList.left, rcList.top - 1, rcList.right, rcList.top};
    HBRUSH line = ::CreateSolidBrush(kFrame);
    ::FillRect(hdc, &rcLine, line);
    ::DeleteObject(line);
    FrameRect(hdc, rcList, kFrame);
    RECT rcView = ChildRect(*this, m_historyView);
    ::InflateRect(&rcView, 1, 1);
    FrameRect(hdc, rcView, kFrame);
    return TRUE;
}

// The talk list

void CQorMsgMeetingDlg::OnTalkItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMLISTVIEW* pInfo = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    const UINT wanted = LVIS_SELECTED | LVIS_FOCUSED;
    // Only a change that leaves a row both selected and focused loads a talk; the row must still
    // exist.
    if ((pInfo->uNewState & wanted) != wanted || pInfo->iItem < 0 || pInfo->iItem >= m_talkList.GetItemCount())
        return;
    ShowAttachList(false);
    LoadTalkMessages(m_talkList.GetItemDataText(pInfo->iItem));
}

void CQorMsgMeetingDlg::OnTalkRClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CWaitCursor wait;
    // The talk menu shows only while the list has a selection mark.
    if (m_talkList.GetSelectionMark() >= 0)
        CMenuAtCursor::Track(IDR_MENU_MSG_TALK, this);
}

void CQorMsgMeetingDlg::OnDeleteTalks()
{
    DeleteSelectedTalks();
    // The list is reloaded after deleting, which also empties the history through the talk list's
    // Load.
    LoadTalkList();
}

// Attachments

int CQorMsgMeetingDlg::MarkedAttachRow() const
{
    const int row = m_attachList.GetSelectionMark();
    // The selection mark is checked against the attachment array, so a mark beyond its last entry
    // gives -1.
    return row >= 0 && row < m_attachList.GetAttachments().GetSize() ? row : -1;
}

void CQorMsgMeetingDlg::OnAttachRClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CPoint pt;
    ::GetCursorPos(&pt);
    // The hit test uses list client coordinates, while the menu opens at the cursor's screen
    // point.
    CPoint ptList = pt;
    m_attachList.ScreenToClient(&ptList);
    const int row = m_attachList.HitTest(ptList);
    CxMenu menu;
    CMenu* pPopup = nullptr;
    // No menu for a click outside any row or when the menu cannot be built.
    if (row < 0 || !BuildAttachMenu(row, menu, &pPopup))
        return;
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CQorMsgMeetingDlg::OnAttachDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    OnAttachOpen();
}

void CQorMsgMeetingDlg::OnAttachOpen()
{
    const int row = MarkedAttachRow();
    if (row < 0)
        return;
    // The item is copied before OpenTalkAttachment runs.
    const _ATTACH_ITEM item = m_attachList.GetAttachments()[row];
    OpenTalkAttachment(item.strMsgID, item.strFileName, item.strLocalPath);
}

void CQorMsgMeetingDlg::OnAttachShowInFolder() { m_attachments.ShowInFolder(MarkedAttachRow()); }

void CQorMsgMeetingDlg::OnAttachSave()
{
    const int row = MarkedAttachRow();
    if (row < 0)
        return;
    const _ATTACH_ITEM item = m_attachList.GetAttachments()[row];
    SaveTalkAttachment(item.strMsgID, item.strFileName);
}

LRESULT CQorMsgMeetingDlg::OnAttachDownloaded(WPARAM wParam, LPARAM)
{
    // WParam carries the downloaded attachment item; a zero value is ignored.
    if (wParam)
        m_attachments.OnDownloaded(*reinterpret_cast<const _ATTACH_ITEM*>(wParam));
    return 0;
}

LRESULT CQorMsgMeetingDlg::OnAttachDownloadFailed(WPARAM wParam, LPARAM lParam)
{
    // WParam carries a string and lParam a code, both passed to the attachments' handler; a zero
    // wParam is ignored.
    if (wParam)
        m_attachments.OnDownloadFailed(*reinterpret_cast<const CString*>(wParam), static_cast<DWORD>(lParam));
    return 0;
}

// The history view's menu

bool CQorMsgMeetingDlg::BuildHistoryMenu(CMenu& menu, CMenu** ppPopup)
{
    if (!menu.LoadMenu(IDR_MENU_TEXT))
        return false;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return false;
    // The view is read-only: nothing of it can be undone, cut, pasted or deleted.
    // Printing belongs to single messages (the content pane), not to a talk.
    static const UINT kGreyed[] = {ID_TEXT_UNDO, ID_TEXT_CUT, ID_TEXT_PASTE, ID_TEXT_DELETE, ID_PRINT_MESSAGE};
    for (UINT id : kGreyed)
        pPopup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    long start = 0, end = 0;
    m_historyView.GetSel(start, end);
    // Copy is greyed while the selection is empty, for example start and end both 12.
    if (start == end)
        pPopup->EnableMenuItem(ID_TEXT_COPY, MF_BYCOMMAND | MF_GRAYED);
    *ppPopup = pPopup;
    return true;
}

LRESULT CQorMsgMeetingDlg::OnHistoryMenu(WPARAM wParam, LPARAM lParam)
{
    // A menu request for another window, or one without a point, goes to the default handling.
    if (reinterpret_cast<HWND>(wParam) != m_historyView.GetSafeHwnd() || !lParam)
        return Default();
    const POINT pt = *reinterpret_cast<const POINT*>(lParam);
    CxMenu menu;
    CMenu* pPopup = nullptr;
    if (BuildHistoryMenu(menu, &pPopup))
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
    return 0;
}

BOOL CQorMsgMeetingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Copy and select-all act only while the history view has the focus; the command still reaches
    // the base class afterwards.
    if (::GetFocus() == m_historyView.GetSafeHwnd()) {
        if (LOWORD(wParam) == ID_TEXT_COPY)
            m_historyView.Copy();
        else if (LOWORD(wParam) == ID_TEXT_SELECT_ALL)
            m_historyView.SetSel(0, -1);
    }
    return CDialog::OnCommand(wParam, lParam);
}
