/*
 * A dialog pane that lists the messages exchanged between the account and one peer around a given
 * date, newest first, and shows the chosen message in the base pane. Deleting and exporting
 * selected rows runs on a worker thread: StartWorker hands it a CContactHistoryJob, and progress
 * and the end come back as posted messages carrying the job's serial number. TakeProgress and
 * FinishTask act on those messages, removing committed rows from the list and reporting the
 * outcome. While m_bBusy is set, a new load is refused and a refresh for stored messages waits in
 * m_bStoredPending until FinishTask replays it. m_bRemovingRows keeps the list's own changes from
 * querying the database.
 */
#include "msgcenter/contacthistory/CQorMsgTitleExDlg.h"
#include "msgcenter/CMenuAtCursor.h"
#include "msgcenter/CMsgListKeys.h"
#include "msgcenter/CSenderChat.h"
#include "framework/CDataExchange.h"
#include "framework/CUIntArray.h"
#include "framework/CWinThread.h"
#include "framework/FormatString.h"
#include "controls/ScaleByDpi.h"
#include "msgcenter/contacthistory/CContactHistoryQuery.h"
#include "msgcenter/contacthistory/CContactHistoryTasks.h"
#include "msgcenter/titlelist/CTitleListCache.h"
#include "controls/CWaitingDlg.h"
#include "msgcenter/titlelist/CMsgReadStateDlg.h"
#include "msgcenter/contacthistory/IContactHistoryOwner.h"
#include "msgcenter/MsgCenterMessages.h"
#include "msgcenter/MsgDb.h"
#include "msgcenter/MsgListColumns.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorResource/ContactHistoryResourceIds.h"
#include "platform/QorResource/MsgReadResourceIds.h"
#include "platform/QorResource/ResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorMessageBox.h"
#include "platform/QorView/QorViewMessages.h"
#include <set>
#include <string>
#include <unordered_set>

namespace {

// Image index shown in column 1 of a row whose message has attachments.
const int kAttachIcon = 5;
const COLORREF kLinkColor = 0xFF0000;
// Colour of the one-pixel line drawn just above the list.
const COLORREF kListLine = 0xC0BAB3;
// Top and bottom colours of the gradient band above the list, with kBandMiddle the flat colour
// given to statics standing on it.
const COLORREF kBandTop = 0xFEFEFC;
const COLORREF kBandBottom = 0xF4F1E9;
const COLORREF kBandMiddle = 0xF9F7F2;

// The view manager's shared connection; StartWorker hands the same one to the worker.
CYqConnect* Connection() { return CQorViewMgr::Instance()->m_pConnect; }

CString Text(UINT nId) { return CQorViewBaseFun::LoadStringW(nId); }

// Decimal text for the %1 and %2 arguments of the report strings.
CString Number(int n)
{
    CString s;
    s.Format(L"%d", n);
    return s;
}

void LogLine(const CString& strLine) { CQorViewBaseFun::WriteErrorLogFileEx(strLine); }

} // namespace

// WM_MSGCENTER_TASK_DONE and WM_HISTORY_TASK_PROGRESS come from the worker thread;
// WM_MSGCENTER_KEYDOWN comes from this pane's own PreTranslateMessage.
BEGIN_MESSAGE_MAP(CQorMsgTitleExDlg, CDialog)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_HISTORY_LIST, &CQorMsgTitleExDlg::OnItemChanged)
    ON_NOTIFY(NM_CLICK, IDC_HISTORY_LIST, &CQorMsgTitleExDlg::OnListClick)
    ON_NOTIFY(NM_DBLCLK, IDC_HISTORY_LIST, &CQorMsgTitleExDlg::OnListDblClick)
    ON_NOTIFY(NM_RCLICK, IDC_HISTORY_LIST, &CQorMsgTitleExDlg::OnListRClick)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_COMMAND(ID_TITLE_REPLY_CHAT, &CQorMsgTitleExDlg::OnReplyByChat)
    ON_COMMAND(ID_TITLE_READSTATE, &CQorMsgTitleExDlg::OnReadState)
    ON_COMMAND(ID_TITLE_DELETE, &CQorMsgTitleExDlg::OnDeleteCommand)
    ON_COMMAND(ID_TITLE_EXPORT, &CQorMsgTitleExDlg::OnExportCommand)
    ON_MESSAGE(WM_WAITING_CANCEL, &CQorMsgTitleExDlg::OnWaitingCancel)
    ON_MESSAGE(WM_MSGCENTER_TASK_DONE, &CQorMsgTitleExDlg::OnTaskEnd)
    ON_MESSAGE(WM_HISTORY_TASK_PROGRESS, &CQorMsgTitleExDlg::OnTaskProgress)
    ON_MESSAGE(WM_QORVIEW_SKIN_CLICK, &CQorMsgTitleExDlg::OnLinkClicked)
    ON_MESSAGE(WM_MSGCENTER_KEYDOWN, &CQorMsgTitleExDlg::OnPostedKeyDown)
END_MESSAGE_MAP()

CQorMsgTitleExDlg::CQorMsgTitleExDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CQorMsgTitleExDlg::~CQorMsgTitleExDlg()
{
    // Normally the window's destruction has stopped the worker already; an object whose window
    // never existed, or went without WM_DESTROY, still must not leave a worker using its job.
    if (m_pWorker) {
        // Setting the flag makes the worker stop at its next check instead of running through
        // every row before the blocking wait returns.
        if (m_pJob)
            m_pJob->cancel = true;
        WaitForWorker(false);
        // The thread object was created with auto-delete off, so the pane deletes it.
        delete m_pWorker;
    }
}

void CQorMsgTitleExDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HISTORY_LIST, m_list);
    DDX_Control(pDX, IDC_HISTORY_LABEL, m_label);
    DDX_Control(pDX, IDC_HISTORY_BACK_LINK, m_link);
}

BOOL CQorMsgTitleExDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pSelf = this;
    m_link.SetColors(kLinkColor, kLinkColor);
    m_link.SetUnderline(TRUE);
    // OnLinkClicked accepts a skin click only when wParam is this link's window.
    m_link.SetOwner(this);
    SetupColumns();
    m_layout.Start(*this);
    return TRUE;
}

// Builds six columns: read-state icon, attachment icon, sender, subject, date and receiver. The
// three arrays are indexed by column; a title of 0 leaves the column's text empty and a header
// bitmap stands in its place.
void CQorMsgTitleExDlg::SetupColumns()
{
    static const int kWidths[] = {50, 50, 90, 200, 150, 200};
    static const UINT kTitles[] = {0, 0, IDS_COL_SENDER, IDS_COL_SUBJECT, IDS_COL_DATE, IDS_COL_RECEIVER};
    static const UINT kBitmaps[] = {IDB_HEADER_READSTATE, IDB_HEADER_ATTACH, 0, 0, 0, 0};
    CUIntArray widths, bitmaps;
    CStringArray titles;
    for (int i = 0; i < 6; ++i) {
        widths.Add(static_cast<UINT>(ScaleByDpi(kWidths[i])));
        titles.Add(kTitles[i] ? Text(kTitles[i]) : CString());
        bitmaps.Add(kBitmaps[i]);
    }
    if (!m_list.GetSafeHwnd())
        return;
    m_list.DeleteAllItems();
    // Columns are deleted until DeleteColumn fails, so a second call rebuilds from an empty header
    // instead of adding six more.
    while (m_list.DeleteColumn(0)) {
    }
    // Created once: images 18 pixels wide, growing by 4, with white as the mask colour.
    if (!m_imageList.GetSafeHandle())
        m_imageList.Create(IDB_MSG_ROW_ICONS, 18, 4, RGB(255, 255, 255));
    m_list.SetImageList(&m_imageList, LVSIL_SMALL);
    m_list.SetColumnSettingKey(L"LCSeeting", L"NorWidth");
    m_list.InsertColumns(widths, titles, bitmaps, TRUE);
    // Indices 2 and 4 must stay those of the sender and date titles in kTitles.
    MsgListColumns::FitName(m_list, 2);
    MsgListColumns::FitDate(m_list, 4);
    m_list.SetListColor(0xEEDADE);
    m_list.AddExtendedStyle(LVS_EX_SUBITEMIMAGES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    CQorViewMgr::Instance()->SinkWindowScrollbar(m_list.GetSafeHwnd());
}

// ---------------------------------------------------------------------------------------------
// Rows

void CQorMsgTitleExDlg::LoadContactHistoryByDate(const CString& strMsgId, const CString& strSendDate,
                                                  const CString& strPeerLogin)
{
    if (!m_list.GetSafeHwnd())
        return;
    // A refused load keeps the old rows and query, so a running task's saved row indices stay
    // valid.
    if (m_bBusy) {
        // The running export or deletion works through these rows.
        LogLine(L"CQorMsgTitleExDlg::LoadContactHistoryByDate refused while a task runs\r\n");
        return;
    }
    // The list is emptied before the read, so a failed read leaves it empty rather than showing
    // another peer's rows.
    m_list.DeleteAllItems();
    m_strSendDate = strSendDate;
    m_strPeerLogin = strPeerLogin;
    // A fresh load already includes any stored messages, so a deferred refresh would add nothing.
    m_bStoredPending = false;
    std::vector<_MSGITEM> rows;
    if (!ReadHistoryRows(rows))
        return;
    m_list.SetRedraw(FALSE);
    bool selected = false;
    // Rows arrive oldest first and each is inserted at index 0, so the list ends newest first. The
    // matching row sits at 0 when it is inserted, and the rows added later push it down while its
    // state moves with it.
    for (const _MSGITEM& row : rows) {
        AddRow(row);
        if (!strMsgId.IsEmpty() && row.strID == strMsgId) {
            m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_list.SetSelectionMark(0);
            selected = true;
        }
    }
    m_list.SetRedraw(TRUE);
    // The selected row's final index is searched again: with ten rows and the match third oldest,
    // seven rows go in above it, so it ends at index 7.
    if (selected) {
        int row = m_list.GetNextItem(-1, LVNI_SELECTED);
        m_list.SetSelectionMark(row);
        m_list.EnsureVisible(row, FALSE);
    }
    m_list.Invalidate();
}

bool CQorMsgTitleExDlg::ReadHistoryRows(std::vector<_MSGITEM>& rows) const
{
    rows.clear();
    CString lower, upper;
    // DateWindow turns m_strSendDate into the lower and upper bounds of the query; text it cannot
    // read lists nothing and is logged.
    if (!CContactHistoryQuery::DateWindow(m_strSendDate, lower, upper)) {
        LogLine(L"CQorMsgTitleExDlg::LoadContactHistoryByDate unreadable date \"" + m_strSendDate +
                L"\": nothing listed\r\n");
        return false;
    }
    // The select list is a title row's: the title list's reader serves.
    return CTitleListCache::ReadRows(
        Connection(), CContactHistoryQuery::History(m_strPeerLogin, CQorViewMgr::Instance()->m_strAccount, lower, upper),
        rows);
}

void CQorMsgTitleExDlg::AddRow(const _MSGITEM& row)
{
    AddHistoryRow(row.strID, row.nAttachCount, row.nReadState, row.strSenderName, row.strSubject, row.strSendDate,
                  row.strRecvName, row.nFlags);
}

void CQorMsgTitleExDlg::ShowStoredMessages()
{
    // An empty peer means nothing was ever loaded, so there is nothing to refresh.
    if (!m_list.GetSafeHwnd() || m_strPeerLogin.IsEmpty())
        return;
    if (m_bBusy) {
        // The running task works through these rows; its end lists them again.
        m_bStoredPending = true;
        return;
    }
    std::vector<_MSGITEM> rows;
    if (!ReadHistoryRows(rows))
        return;
    // The list shows the rows newest first, the query oldest first.
    const int n = m_list.GetItemCount();
    // With three rows, list row 0 is compared with rows[2] and list row 2 with rows[0]; if every
    // id matches, nothing changed and the list is left alone.
    bool same = static_cast<int>(rows.size()) == n;
    for (int i = 0; same && i < n; ++i)
        same = RowId(i) == rows[rows.size() - 1 - static_cast<size_t>(i)].strID;
    if (same)
        return;
    // The rows the user chose, and the one at the top of the list, by their messages.
    std::set<std::wstring> selected;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        selected.insert(RowId(i).GetString());
    const CString focused = RowId(m_list.GetNextItem(-1, LVNI_FOCUSED));
    const CString marked = RowId(m_list.GetSelectionMark());
    const int top = m_list.GetTopIndex();
    // A list at its top remembers no top row, so newTop stays 0 and the new rows show at the top.
    const CString topId = top > 0 ? RowId(top) : CString();
    CRect rowRect;
    // Row height in pixels, because Scroll in report view moves by pixels rounded to whole rows.
    const int rowHeight = n > 0 && m_list.GetItemRect(0, &rowRect, LVIR_BOUNDS) ? rowRect.Height() : 0;

    m_bRemovingRows = true; // the list's own changes: nothing is shown for them
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    for (const _MSGITEM& row : rows)
        AddRow(row);
    int newTop = 0;
    for (int i = 0, count = m_list.GetItemCount(); i < count; ++i) {
        const CString id = RowId(i);
        // State is restored by message id; a message that is no longer there simply loses its
        // selection.
        UINT state = selected.count(id.GetString()) ? LVIS_SELECTED : 0;
        if (!focused.IsEmpty() && id == focused)
            state |= LVIS_FOCUSED;
        if (state)
            m_list.SetItemState(i, state, state);
        if (!marked.IsEmpty() && id == marked)
            m_list.SetSelectionMark(i);
        if (!topId.IsEmpty() && id == topId)
            newTop = i;
    }
    m_list.SetRedraw(TRUE);
    m_bRemovingRows = false;
    // A list scrolled down keeps its rows in sight; at its top it shows the new ones.
    if (newTop > 0 && rowHeight > 0)
        m_list.Scroll(CSize(0, newTop * rowHeight));
    m_list.Invalidate();
}

// Each row is inserted at index 0, and the message id is kept as the item's data string for RowId
// and CollectSelectedRows to read.
void CQorMsgTitleExDlg::AddHistoryRow(const CString& strID, int nAttachCount, int nReadState,
                                      const CString& strSenderName, const CString& strSubject,
                                      const CString& strSendDate, const CString& strRecvName, int)
{
    // A read state outside the known ones shows no icon rather than a wrong one.
    const int icon = MsgDb::ReadStateIcon(nReadState, I_IMAGENONE);
    const int row = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE, 0, L"", 0, 0, icon, 0);
    if (row < 0)
        return;
    m_list.SetItemDataString(row, strID);
    if (nAttachCount > 0)
        m_list.SetItem(row, 1, LVIF_IMAGE, nullptr, kAttachIcon, 0, 0, 0);
    m_list.SetItemText(row, 2, strSenderName);
    m_list.SetItemText(row, 3, strSubject);
    m_list.SetItemText(row, 4, strSendDate);
    // A row without a receiver name shows the account's own user name.
    m_list.SetItemText(row, 5, strRecvName.IsEmpty() ? CQorViewMgr::Instance()->m_strUserName : strRecvName);
}

// A negative index, such as the selection mark with no mark, gives an empty id, which callers take
// to mean no message.
CString CQorMsgTitleExDlg::RowId(int nRow) const
{
    return nRow >= 0 && m_list.GetSafeHwnd() ? m_list.GetItemDataText(nRow) : CString();
}

void CQorMsgTitleExDlg::ShowSelectedMessage(const CString& strID)
{
    CYqRecordset rs;
    if (!rs.Open(CContactHistoryQuery::Message(strID), Connection()))
        return;
    CString sender, date, recv;
    int attach = 0, flags = 0;
    rs.MoveFirst();
    // Without a row the values stay empty and zero, and the base pane is still asked to show the
    // id.
    if (!rs.IsEOF()) {
        rs.GetValue(0, sender);
        rs.GetValue(1, date);
        rs.GetValue(2, recv);
        rs.GetValue(3, attach);
        rs.GetValue(4, flags);
    }
    rs.Close();
    if (m_pBaseDlg)
        m_pBaseDlg->ShowMessageContent(strID, sender, date, recv, attach > 0, flags, false);
}

// Reacts only when a row becomes both selected and focused, so a change of selection alone or the
// pane's own row removals query nothing.
void CQorMsgTitleExDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* change = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
    if (m_bRemovingRows || change->iItem < 0 || (change->uNewState & both) != both ||
        change->iItem >= m_list.GetItemCount())
        return;
    CString id = RowId(change->iItem);
    if (!id.IsEmpty())
        ShowSelectedMessage(id);
}

// A click on a row that is already selected changes no state, so only this handler shows it again.
void CQorMsgTitleExDlg::OnListClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* activate = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    if (activate->iItem < 0)
        return;
    CString id = RowId(activate->iItem);
    if (!id.IsEmpty())
        ShowSelectedMessage(id);
}

void CQorMsgTitleExDlg::OnListDblClick(NMHDR*, LRESULT* pResult) { *pResult = 0; }

// The key is posted to the pane and also passed on as usual, so the list handles it first and
// OnPostedKeyDown acts later; the base result is returned, so no key is swallowed.
BOOL CQorMsgTitleExDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
        PostMessage(WM_MSGCENTER_KEYDOWN, pMsg->wParam, pMsg->lParam);
    return CDialog::PreTranslateMessage(pMsg);
}

// The keys of the title list that act on the selected rows.
LRESULT CQorMsgTitleExDlg::OnPostedKeyDown(WPARAM wParam, LPARAM)
{
    // Enter, Ctrl+F and F5 also decode to requests, but this pane acts on none of them.
    switch (CMsgListKeys::DecodeHeld(static_cast<UINT>(wParam))) {
    // StartDelete itself refuses while a task runs or nothing is selected.
    case CMsgListKeys::kDelete: StartDelete(true); break;
    case CMsgListKeys::kDeleteNoAsk: StartDelete(false); break;
    case CMsgListKeys::kSelectAll:
        if (m_list.GetSafeHwnd())
            m_list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        break;
    default: break;
    }
    return 0;
}

void CQorMsgTitleExDlg::OnListRClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // The menu opens only when a row has the selection mark, the row its commands act on.
    if (m_list.GetSelectionMark() >= 0)
        CMenuAtCursor::Track(IDR_MENU_TITLE, this);
}

// ---------------------------------------------------------------------------------------------
// Commands

void CQorMsgTitleExDlg::OnReplyByChat() { CSenderChat::Open(RowId(m_list.GetSelectionMark())); }

// Shows the marked row's receipts in a modal dialog; no mark means no dialog.
void CQorMsgTitleExDlg::OnReadState()
{
    CString id = RowId(m_list.GetSelectionMark());
    if (id.IsEmpty())
        return;
    CMsgReadStateDlg dlg(this);
    dlg.SetMsgID(id);
    dlg.DoModal();
}

void CQorMsgTitleExDlg::OnDeleteCommand()
{
    if (!m_bBusy)
        StartDelete(true);
}

void CQorMsgTitleExDlg::OnExportCommand() { StartExport(1); }

// Skin clicks from other controls return 0; a click on the link asks the base pane to show its
// title list.
LRESULT CQorMsgTitleExDlg::OnLinkClicked(WPARAM wParam, LPARAM)
{
    if (reinterpret_cast<HWND>(wParam) != m_link.GetSafeHwnd() || !m_link.GetSafeHwnd())
        return 0;
    if (m_pBaseDlg)
        m_pBaseDlg->ShowTitleList();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Layout and drawing

void CQorMsgTitleExDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A minimised pane or one with zero height skips the layout, so no control is pushed into an
    // empty client area.
    if (nType == SIZE_MINIMIZED || cy == 0)
        return;
    int dx = 0;
    // When the layout changed, the link moves by the same dx the layout reports.
    if (m_layout.Resize(*this, m_label, m_list, cx, cy, dx)) {
        m_list.Invalidate();
        if (m_link.GetSafeHwnd()) {
            CRect rc;
            m_link.GetWindowRect(&rc);
            // The window rectangle is in screen coordinates and MoveWindow wants client
            // coordinates of this pane.
            ScreenToClient(&rc);
            rc.OffsetRect(dx, 0);
            m_link.MoveWindow(&rc);
        }
    }
    Invalidate();
}

// Paints white, then the gradient band above the list, then the line. With the list's top at 40,
// the band covers 0 to 38, the line sits at 39 and row 38 stays white.
BOOL CQorMsgTitleExDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    ::FillRect(pDC->GetSafeHdc(), &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    if (!m_list.GetSafeHwnd())
        return TRUE;
    CRect list;
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    CRect band(client.left, client.top, list.right, list.top - 2);
    // A list placed at the very top leaves no room for a band.
    if (band.bottom > band.top)
        CQorViewBaseFun::WqGradientFill(pDC->GetSafeHdc(), band, kBandTop, kBandBottom, TRUE);
    HPEN pen = ::CreatePen(PS_SOLID, 1, kListLine);
    // The old pen is put back before the new one is deleted, so the DC never holds a deleted pen.
    HGDIOBJ old = ::SelectObject(pDC->GetSafeHdc(), pen);
    ::MoveToEx(pDC->GetSafeHdc(), list.left, list.top - 1, nullptr);
    ::LineTo(pDC->GetSafeHdc(), list.right, list.top - 1);
    ::SelectObject(pDC->GetSafeHdc(), old);
    ::DeleteObject(pen);
    return TRUE;
}

HBRUSH CQorMsgTitleExDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The link and the label colour themselves; other statics stand on the gradient.
    LRESULT brush = 0;
    if (pWnd && ReflectLastMsg(pWnd->GetSafeHwnd(), &brush) && brush)
        return reinterpret_cast<HBRUSH>(brush);
    if (nCtlColor == CTLCOLOR_STATIC) {
        // The pane clips its children, so a static paints its own ground: the band's middle tone.
        pDC->SetBkMode(TRANSPARENT);
        // The brush is made once and kept as a member, so the handle returned here stays valid
        // after the call.
        if (!m_bandBrush.GetSafeHandle())
            m_bandBrush.CreateSolidBrush(kBandMiddle);
        return m_bandBrush;
    }
    // Any other control gets the white stock brush.
    return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
}

// ---------------------------------------------------------------------------------------------
// Export and deletion (the work is CContactHistoryTasks')

UINT CQorMsgTitleExDlg::ExportHistoryThreadProc(LPVOID pParam)
{
    return CContactHistoryTasks::ExportHistoryThreadProc(pParam);
}

UINT CQorMsgTitleExDlg::DeleteMsgThreadProc(LPVOID pParam)
{
    return CContactHistoryTasks::DeleteMsgThreadProc(pParam);
}

bool CQorMsgTitleExDlg::ChooseExportPath(CString& strPath) { return CMsgTaskWaiting::AskExportPath(this, strPath); }

// nSelected counts every selected row, while rows keeps only those with an id, in ascending index
// order. With rows 2, 5 and 9 selected and row 5 without an id, rows holds 2 and 9 and nSelected
// is 3.
void CQorMsgTitleExDlg::CollectSelectedRows(CContactHistoryJob& job) const
{
    job.nSelected = m_list.GetSelectedCount();
    job.rows.reserve(static_cast<size_t>(job.nSelected > 0 ? job.nSelected : 0));
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED)) {
        ContactHistoryRow row;
        row.strID = m_list.GetItemDataText(i);
        if (row.strID.IsEmpty())
            continue; // stays in the list, untouched
        row.strSender = m_list.GetItemText(i, 2);
        row.strDate = m_list.GetItemText(i, 4);
        row.strReceiver = m_list.GetItemText(i, 5);
        // The index at collection time, which RemoveDeletedRows uses to find the row again.
        row.nRow = i;
        job.rows.push_back(row);
    }
}

void CQorMsgTitleExDlg::StartExport(int)
{
    // Nothing starts while a task runs, before the list exists, or with no row selected; a
    // cancelled path choice also ends here.
    if (m_bBusy || !m_list.GetSafeHwnd() || m_list.GetSelectedCount() <= 0)
        return;
    CString path;
    if (!ChooseExportPath(path))
        return;
    m_strExportPath = path;
    auto job = std::make_unique<CContactHistoryJob>();
    job->kind = CContactHistoryJob::kExport;
    job->strPath = path;
    // The pane's font goes to the worker's hidden rich edit; the job does not own it.
    job->hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    job->nTextLimit = m_nExportTextLimit;
    job->llWriteLimit = m_llExportWriteLimit;
    CollectSelectedRows(*job);
    StartWorker(std::move(job), IDS_EXPORTING, &CQorMsgTitleExDlg::ExportHistoryThreadProc);
}

void CQorMsgTitleExDlg::StartDelete(bool bAsk)
{
    if (m_bBusy || !m_list.GetSafeHwnd() || m_list.GetSelectedCount() <= 0)
        return;
    // Any answer but OK leaves everything as it is.
    if (bAsk && QorMessageBox(Text(IDS_DELETE_ASK), Text(IDS_MSGBOX_CAPTION), this, MB_OKCANCEL, MB_ICONQUESTION) !=
                    IDOK)
        return;
    auto job = std::make_unique<CContactHistoryJob>();
    job->kind = CContactHistoryJob::kDelete;
    job->nBatch = m_nDeleteBatch;
    CollectSelectedRows(*job);
    StartWorker(std::move(job), IDS_DELETING, &CQorMsgTitleExDlg::DeleteMsgThreadProc);
}

bool CQorMsgTitleExDlg::StartWorker(std::unique_ptr<CContactHistoryJob> job, UINT nWaitText, AFX_THREADPROC pfnProc)
{
    // One counter for every pane of this class: each job gets a larger serial, so a message left
    // from an earlier job never matches m_pJob.
    static WPARAM s_nSerial = 0;
    // The thread of the previous task has ended (its end was handled); its object goes now.
    WaitForWorker(false);
    delete m_pWorker;
    m_pWorker = nullptr;

    job->hPane = m_hWnd;
    job->nSerial = ++s_nSerial;
    job->pConnect = Connection();
    m_pJob = std::move(job);
    // The removed-row count restarts, because RemoveDeletedRows computes indices from the new
    // job's first row.
    m_nRowsRemoved = 0;
    ShowWaitDialog(Text(nWaitText));
    SetWaitRange(m_pJob->nSelected);
    // The thread starts suspended so that auto-delete can be turned off and m_pWorker set before
    // it runs; otherwise a quickly ending thread could delete its own object before the pane holds
    // it.
    CWinThread* pThread = AfxBeginThread(pfnProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    // On failure the job is dropped without a report, and the wait dialog shown just before is
    // closed here.
    if (!pThread) {
        LogLine(L"CQorMsgTitleExDlg: the worker thread could not be started\r\n");
        m_pJob->result = CContactHistoryJob::kCancelled;
        FinishTask(false);
        CloseWaitDialog();
        return false;
    }
    pThread->m_bAutoDelete = FALSE; // waited for and deleted by this pane
    m_pWorker = pThread;
    pThread->ResumeThread();
    return true;
}

// With bPump false, blocks until the thread ends. With bPump true, waits while dispatching this
// thread's messages, so the wait dialog and the worker's posted messages are handled in the
// meantime. A dispatched OnTaskEnd may run FinishTask and clear m_pWorker, which ends the loop.
void CQorMsgTitleExDlg::WaitForWorker(bool bPump)
{
    while (m_pWorker) {
        HANDLE hThread = m_pWorker->m_hThread;
        if (!bPump) {
            ::WaitForSingleObject(hThread, INFINITE);
            return;
        }
        const DWORD r = ::MsgWaitForMultipleObjects(1, &hThread, FALSE, INFINITE, QS_ALLINPUT);
        // WAIT_OBJECT_0 means the thread has ended; only WAIT_OBJECT_0 + 1, input waiting, goes on
        // to pump.
        if (r != WAIT_OBJECT_0 + 1)
            return; // ended (or the handle is gone)
        MSG msg;
        while (m_pWorker && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Left for the loop that owns it; the worker needs nothing from this thread.
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                // Pumping stops, and the next turn of the loop waits without messages.
                bPump = false;
                break;
            }
            // MFC's pre-translation, which handles dialog keys, gets the message first, as in a
            // normal message loop.
            if (!AfxPreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
    }
}

// Sets both cancel flags and waits while pumping messages, so the wait dialog stays responsive; it
// returns false on both paths.
bool CQorMsgTitleExDlg::CancelLongTask()
{
    if (!m_pWorker)
        return false;
    m_bCancel = 1;
    if (m_pJob)
        m_pJob->cancel = true;
    WaitForWorker(true);
    // The worker's end may have been handled while waiting; otherwise it is handled now (its
    // message, still queued, is then recognised as old).
    if (m_pJob)
        FinishTask(true);
    m_bBusy = 0;
    return false;
}

// The wait dialog's cancel request.
LRESULT CQorMsgTitleExDlg::OnWaitingCancel(WPARAM, LPARAM)
{
    CancelLongTask();
    return 0;
}

LRESULT CQorMsgTitleExDlg::OnTaskProgress(WPARAM wParam, LPARAM)
{
    if (!m_pJob || m_pJob->nSerial != wParam)
        return 0;
    // The flag is cleared before done is read, so a count stored after the read causes a new post
    // and is not lost.
    m_pJob->progressQueued = false;
    TakeProgress();
    return 0;
}

LRESULT CQorMsgTitleExDlg::OnTaskEnd(WPARAM wParam, LPARAM)
{
    // An end message from an earlier job carries an older serial and is ignored.
    if (m_pJob && m_pJob->nSerial == wParam)
        FinishTask(true);
    return 0;
}

void CQorMsgTitleExDlg::TakeProgress()
{
    if (!m_pJob)
        return;
    const int done = m_pJob->done.load();
    // During a deletion the list loses committed rows as they come in, and the wait dialog's
    // position follows done in both kinds of task.
    if (m_pJob->kind == CContactHistoryJob::kDelete)
        RemoveDeletedRows(done);
    SetWaitPos(done);
}

// nUpTo counts job rows already done; only rows beyond those removed by earlier calls are touched,
// and the count is capped at the number of rows.
void CQorMsgTitleExDlg::RemoveDeletedRows(int nUpTo)
{
    if (!m_pJob || !m_list.GetSafeHwnd() || nUpTo <= m_nRowsRemoved)
        return;
    const auto& rows = m_pJob->rows;
    if (nUpTo > static_cast<int>(rows.size()))
        nUpTo = static_cast<int>(rows.size());
    m_list.SetRedraw(FALSE);
    // The list moves its focus and selection along as rows go; that is no choice of the user's,
    // and showing each row it lands on would query the database once per deleted row.
    m_bRemovingRows = true;
    // The rows were taken in list order and leave in that order, so a row stands at its first
    // index less the rows already gone (every one of them was above it). Going backwards inside
    // the step keeps that true for the rows still to go.
    for (int k = nUpTo - 1; k >= m_nRowsRemoved; --k) {
        const ContactHistoryRow& row = rows[static_cast<size_t>(k)];
        // Rows at 2, 5 and 9 and a first step of 2 delete index 5 and then 2; the next step finds
        // row 9 at 9 - 2 = 7.
        int at = row.nRow - m_nRowsRemoved;
        // If the computed index holds another message, the list is searched by id; a message no
        // longer listed is skipped.
        if (RowId(at) != row.strID) {
            at = -1;
            for (int i = 0, n = m_list.GetItemCount(); i < n && at < 0; ++i)
                if (RowId(i) == row.strID)
                    at = i;
        }
        if (at >= 0)
            m_list.DeleteItem(at);
    }
    m_bRemovingRows = false;
    // The count moves on even for skipped rows, so no row is handled twice.
    m_nRowsRemoved = nUpTo;
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

// Without a base pane there is no manager window, and the wait and message boxes get null.
CWnd* CQorMsgTitleExDlg::ManagerWindow() const { return m_pBaseDlg ? m_pBaseDlg->GetManagerWindow() : nullptr; }

void CQorMsgTitleExDlg::ShowWaitDialog(const CString& strText)
{
    m_bCancel = 0;
    // m_bBusy, set here, is what blocks new loads and tasks until CloseWaitDialog or FinishTask
    // clears it.
    m_bBusy = 1;
    m_wait.Show(this, ManagerWindow(), strText);
}

void CQorMsgTitleExDlg::SetWaitRange(int nCount) { m_wait.SetRange(nCount); }

void CQorMsgTitleExDlg::SetWaitPos(int nPos) { m_wait.SetPos(nPos); }

// Clears the busy and cancel flags along with closing the dialog.
void CQorMsgTitleExDlg::CloseWaitDialog()
{
    m_wait.Close(ManagerWindow());
    if (m_list.GetSafeHwnd())
        m_list.Invalidate();
    m_bBusy = 0;
    m_bCancel = 0;
}

// With bReport false, the task is joined and logged only: no rows are removed, the wait dialog
// stays open and nothing is reported, which suits StartWorker's failure path and OnDestroy. With
// bReport true, the last committed rows go, the wait dialog closes, a deferred refresh runs, and
// the outcome is shown.
void CQorMsgTitleExDlg::FinishTask(bool bReport)
{
    // The worker's end message is its last act: it is ending, and needs nothing from this thread.
    WaitForWorker(false);
    delete m_pWorker;
    m_pWorker = nullptr;
    // The job leaves m_pJob here, so later progress or end messages find no job and are ignored.
    std::unique_ptr<CContactHistoryJob> job = std::move(m_pJob);
    if (!job) {
        CloseWaitDialog();
        return;
    }
    const int result = job->result.load();
    const int done = job->done.load();
    const bool deletion = job->kind == CContactHistoryJob::kDelete;
    if (bReport && deletion) {
        m_pJob = std::move(job); // RemoveDeletedRows works on the running job's rows
        RemoveDeletedRows(done);
        job = std::move(m_pJob);
    }
    if (bReport)
        CloseWaitDialog();
    m_bBusy = 0;
    m_bCancel = 0;
    // A cancelled export has written what it had collected, and says so.
    const bool exported = result == CContactHistoryJob::kDone || result == CContactHistoryJob::kCancelled;
    // The count is kept for a deletion, whatever its result, and for a finished or cancelled
    // export; any other export records 0.
    m_nLastTaskCount = deletion || exported ? done : 0;
    m_nLastTaskResult = result;

    CString line;
    line.Format(L"CQorMsgTitleExDlg::%s Done:%d Of:%d Result:%d %s\r\n", deletion ? L"Delete" : L"Export", done,
                static_cast<int>(job->rows.size()), result, job->strFailure.GetString());
    LogLine(line);
    if (!bReport)
        return;
    // m_bBusy was cleared above, so the deferred refresh runs now instead of being deferred again.
    if (m_bStoredPending) {
        m_bStoredPending = false;
        ShowStoredMessages();
    }
    if (deletion && m_pBaseDlg) {
        // The message shown below must not outlive its deletion.
        const CString shown = m_pBaseDlg->GetShownMessageID();
        // Only the first done rows were deleted: a deletion cancelled at 250 of 600 checks just
        // those 250.
        for (int k = 0; !shown.IsEmpty() && k < done; ++k) {
            if (job->rows[static_cast<size_t>(k)].strID == shown) {
                m_pBaseDlg->ClearMessageContent();
                break;
            }
        }
        // The owner is told only when at least one message is gone.
        if (done > 0)
            m_pBaseDlg->OnMessagesDeleted();
    }
    ReportTask(*job);
}

// Shows one message box per result, except for a finished deletion and for a rich edit that could
// not be made.
void CQorMsgTitleExDlg::ReportTask(const CContactHistoryJob& job)
{
    const int done = job.done.load();
    const CString caption = Text(IDS_MSGBOX_CAPTION);
    CString text;
    switch (job.result.load()) {
    case CContactHistoryJob::kDone:
        if (job.kind == CContactHistoryJob::kDelete)
            return; // a finished deletion speaks for itself: its rows are gone
        AfxFormatCount(text, IDS_EXPORT_DONE_ONE, IDS_EXPORT_DONE, done, job.strPath);
        CMsgTaskWaiting::ShowBox(this, ManagerWindow(), text, caption, MB_ICONINFORMATION);
        return;
    case CContactHistoryJob::kCancelled:
        if (job.kind == CContactHistoryJob::kDelete)
            AfxFormatString2(text, IDS_HISTORY_DELETE_CANCELLED, Number(done),
                             Number(static_cast<int>(job.rows.size())));
        else
            AfxFormatCount(text, IDS_HISTORY_EXPORT_CANCELLED_ONE, IDS_HISTORY_EXPORT_CANCELLED, done, job.strPath);
        CMsgTaskWaiting::ShowBox(this, ManagerWindow(), text, caption, MB_ICONINFORMATION);
        return;
    case CContactHistoryJob::kDbFailed:
        // done is reported against the rows that had an id, not against every selected row.
        AfxFormatString2(text, IDS_CONTACT_HISTORY_DELETE_STOPPED, Number(done), Number(static_cast<int>(job.rows.size())));
        CMsgTaskWaiting::ShowBox(this, ManagerWindow(), text, caption, MB_ICONWARNING);
        return;
    case CContactHistoryJob::kOpenFailed:
        AfxFormatString1(text, IDS_EXPORT_OPEN_FAILED, job.strPath);
        // An open failure uses IDS_LOGIN_CAPTION as its caption, unlike the other boxes.
        CMsgTaskWaiting::ShowBox(this, ManagerWindow(), text, Text(IDS_LOGIN_CAPTION), MB_ICONWARNING);
        return;
    case CContactHistoryJob::kTooLarge:
        AfxFormatCount(text, IDS_EXPORT_TOO_LARGE_ONE, IDS_EXPORT_TOO_LARGE, done);
        CMsgTaskWaiting::ShowBox(this, ManagerWindow(), text, caption, MB_ICONWARNING);
        return;
    case CContactHistoryJob::kWriteFailed:
        AfxFormatString1(text, job.bHadFile ? IDS_EXPORT_WRITE_FAILED_KEPT : IDS_EXPORT_WRITE_FAILED, job.strPath);
        CMsgTaskWaiting::ShowBox(this, ManagerWindow(), text, caption, MB_ICONWARNING);
        return;
    default:
        return; // the hidden rich edit could not be made: nothing to say
    }
}

void CQorMsgTitleExDlg::OnDestroy()
{
    // Never destroyed under a running worker: it is stopped and waited for first. It needs
    // nothing from this thread, so the wait handles no messages in the middle of destruction.
    if (m_pWorker) {
        m_bCancel = 1;
        if (m_pJob)
            m_pJob->cancel = true;
        // FinishTask(false) waits without pumping and leaves the wait dialog open, so it is
        // destroyed just below.
        FinishTask(false);
    }
    // After destroying a wait dialog that is still shown, the manager window is enabled again.
    if (m_wait.Get()) {
        m_wait.Destroy();
        if (CWnd* pManager = ManagerWindow())
            pManager->EnableWindow(TRUE);
    }
    // The base class runs last, after the worker has ended and the wait dialog is gone.
    CDialog::OnDestroy();
}
