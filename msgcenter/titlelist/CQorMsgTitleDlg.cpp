/*
 * Runs the message title list: an owner-data list view whose rows come from a paged cache over a
 * SQL view given by its count, base, tables and where statements, or, for a user folder, from rows
 * loaded whole. The Load and Search methods switch the view through LoadPagedView, and the list
 * pulls rows through cache hints and display-info requests. When messages are stored, RefreshRows
 * either places just the arrivals, carrying selection, focus, mark and scroll over by
 * CArrivedRows, or reads a new count. A row that becomes selected and focused is shown in the base
 * pane. Deletion and export run as long tasks in CTitleListTasks behind a CMsgTaskWaiting, and
 * while m_bBusy is set refreshes wait for EndLongTask.
 */
#include "msgcenter/titlelist/CQorMsgTitleDlg.h"
#include "common/ChildRect.h"
#include "msgcenter/CMenuAtCursor.h"
#include "msgcenter/CMsgListKeys.h"
#include "msgcenter/CSenderChat.h"
#include "framework/CBitmap.h"
#include "framework/CDataExchange.h"
#include "framework/CPaintDC.h"
#include "framework/CPen.h"
#include "framework/CUIntArray.h"
#include "controls/CWaitingDlg.h"
#include "controls/ScaleByDpi.h"
#include "msgcenter/titlelist/CArrivedRows.h"
#include "msgcenter/titlelist/CMsgReadStateDlg.h"
#include "msgcenter/titlelist/CTitleListQuery.h"
#include "msgcenter/titlelist/CTitleListTasks.h"
#include "msgcenter/MsgDb.h"
#include "msgcenter/MsgListColumns.h"
#include "msgcenter/titlelist/IMsgTitleOwner.h"
#include "msgcenter/MsgCenterMessages.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorResource/MsgReadResourceIds.h"
#include "platform/QorResource/ResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorMessageBox.h"

namespace {

// The row icon strip's image for the attachment column.
const int kAttachIcon = 5;

CYqConnect* Connection() { return CQorViewMgr::Instance()->m_pConnect; }

void LogLine(const CString& strLine) { CQorViewBaseFun::WriteErrorLogFileEx(strLine); }

} // namespace

BEGIN_MESSAGE_MAP(CQorMsgTitleDlg, CDialog)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_TITLE_LIST, &CQorMsgTitleDlg::OnItemChanged)
    ON_NOTIFY(NM_CLICK, IDC_TITLE_LIST, &CQorMsgTitleDlg::OnListClick)
    ON_NOTIFY(NM_DBLCLK, IDC_TITLE_LIST, &CQorMsgTitleDlg::OnListClick)
    ON_NOTIFY(NM_RCLICK, IDC_TITLE_LIST, &CQorMsgTitleDlg::OnListRClick)
    ON_NOTIFY(LVN_GETDISPINFOW, IDC_TITLE_LIST, &CQorMsgTitleDlg::OnGetDispInfo)
    ON_NOTIFY(LVN_ODCACHEHINT, IDC_TITLE_LIST, &CQorMsgTitleDlg::OnCacheHint)
    ON_COMMAND(ID_TITLE_REPLY_CHAT, &CQorMsgTitleDlg::OnReplyByChat)
    ON_COMMAND(ID_TITLE_READSTATE, &CQorMsgTitleDlg::OnReadState)
    ON_COMMAND(ID_TITLE_DELETE, &CQorMsgTitleDlg::OnDeleteCommand)
    ON_COMMAND(ID_TITLE_EXPORT, &CQorMsgTitleDlg::OnExportCommand)
    ON_MESSAGE(WM_WAITING_CANCEL, &CQorMsgTitleDlg::OnWaitingCancel)
    ON_MESSAGE(WM_MSGCENTER_TASK_DONE, &CQorMsgTitleDlg::OnLongTaskEnd)
    ON_MESSAGE(WM_LIST_SORT_COLUMN, &CQorMsgTitleDlg::OnSortColumn)
    ON_MESSAGE(WM_MSGCENTER_KEYDOWN, &CQorMsgTitleDlg::OnPostedKeyDown)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CQorMsgTitleDlg::CQorMsgTitleDlg(CWnd* pParent) : CDialog(IDD_MSG_TITLE, pParent) {}

CQorMsgTitleDlg::~CQorMsgTitleDlg() = default;

BOOL CQorMsgTitleDlg::DestroyWindow()
{
    // With a count of zero the list asks for no more rows while the dialog goes; the waiting
    // dialog owned by this pane is destroyed before its owner.
    if (m_list.GetSafeHwnd())
        m_list.SetItemCountEx(0, 0);
    m_wait.Destroy();
    return CDialog::DestroyWindow();
}

void CQorMsgTitleDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TITLE_LIST, m_list);
    DDX_Control(pDX, IDC_TITLE_LABEL, m_label);
}

BOOL CQorMsgTitleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    _Init(this);

    // Six columns: read state and attachment carry header bitmaps and no title, then sender,
    // subject, date and receiver; widths are scaled by DPI.
    static const int kWidths[] = {30, 30, 50, 250, 130, 100};
    static const UINT kTitles[] = {0, 0, IDS_COL_SENDER, IDS_COL_SUBJECT, IDS_COL_DATE, IDS_COL_RECEIVER};
    static const UINT kBitmaps[] = {IDB_HEADER_READSTATE, IDB_HEADER_ATTACH, 0, 0, 0, 0};
    CUIntArray widths, bitmaps;
    CStringArray titles;
    for (int i = 0; i < 6; ++i) {
        widths.Add(static_cast<UINT>(ScaleByDpi(kWidths[i])));
        titles.Add(kTitles[i] ? CQorViewBaseFun::LoadStringW(kTitles[i]) : CString());
        bitmaps.Add(kBitmaps[i]);
    }
    while (m_list.DeleteColumn(0)) {
    }
    m_imageList.Create(IDB_MSG_ROW_ICONS, 18, 4, RGB(255, 255, 255));
    m_list.SetImageList(&m_imageList, LVSIL_SMALL);
    m_list.SetColumnSettingKey(L"LCSeeting", L"NorWidth");
    // The list does not order its rows; OnSortColumn takes the column and direction and the cache
    // fetches in that order.
    m_list.SetOwnerSorted(TRUE);
    m_list.SetSortingEnabled(TRUE);
    m_list.InsertColumns(widths, titles, bitmaps, TRUE);
    // The sender (column 2) and date (column 4) widths are fitted to their contents.
    MsgListColumns::FitName(m_list, 2);
    MsgListColumns::FitDate(m_list, 4);
    m_list.SetListColor(0xEEDADE);
    m_list.AddExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_HEADERDRAGDROP);
    CQorViewMgr::Instance()->SinkWindowScrollbar(m_list.GetSafeHwnd());

    // Started once the controls exist, so the layout can measure them.
    m_layout.Start(*this);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Views

void CQorMsgTitleDlg::SetLabelText(const CString& strText)
{
    if (m_label.GetSafeHwnd())
        SetSeeThroughLabelText(m_label.GetSafeHwnd(), strText);
}

bool CQorMsgTitleDlg::LoadPagedView(UINT nLabelId, const CTitleListStatements& view, bool bKeepRange)
{
    if (nLabelId)
        SetLabelText(CQorViewBaseFun::LoadStringW(nLabelId));
    int total = 0;
    long long lastRowId = 0;
    // The latest message row id and the new view's count are read first; if either fails the
    // current view is left as it was and false is returned.
    if (!MsgDb::ReadLastMessageRowId(lastRowId) || !MsgDb::ReadCount(view.strCount, total))
        return false;
    // The cache's range is taken before the reset so that, with bKeepRange, the same window of
    // rows is fetched in the new view.
    int from = m_cache.GetFrom(), to = m_cache.GetTo();
    // Every view change starts from an empty cache and the new view's query, both before the
    // list hears of the change: the list asks for rows while it updates (the focused row, the
    // rows it repaints), and a row fetched then with the old query would stand in the new view
    // (shown, selected, deleted or exported there) until scrolled into view again.
    m_strBaseQuery = view.strBase;
    m_strCountQuery = view.strCount;
    m_strTables = view.strTables;
    m_strWhere = view.strWhere;
    m_llLastRowId = lastRowId;
    m_bStaticView = false;
    // The reset sets the new total and forgets every cached row.
    m_cache.Reset(total);
    if (bKeepRange)
        m_cache.SetRange(from, to);
    if (m_list.GetSafeHwnd()) {
        ClearSelection();
        m_list.SetItemCountEx(total, 0);
        // No row is marked, so the context menu and the reply and read-state commands wait for a
        // new choice.
        m_list.SetSelectionMark(-1);
    }
    return true;
}

bool CQorMsgTitleDlg::RefreshRows(bool bStatesChanged)
{
    if (m_bBusy) {
        // The task works from the rows as they were; its end reads the view again.
        m_bRefreshPending = true;
        // The flags accumulate: several refreshes during one task become one read at its end,
        // counting states as changed if any call said so.
        m_bStatesChanged = m_bStatesChanged || bStatesChanged;
        return false;
    }
    return ReadViewAgain(bStatesChanged);
}

bool CQorMsgTitleDlg::ReadViewAgain(bool bStatesChanged)
{
    int total = 0;
    long long lastRowId = 0;
    // A static view or an empty count query has nothing to count again, and false says nothing was
    // read.
    if (m_bStaticView || m_strCountQuery.IsEmpty() || !MsgDb::ReadLastMessageRowId(lastRowId) ||
        !MsgDb::ReadCount(m_strCountQuery, total))
        return false;
    std::vector<int> positions;
    const bool placed = ReadArrivedPositions(positions);
    // Only the messages stored since the count came: every row there was is still there, in its
    // order. Anything else (a read state that took a row out of the view, a deletion elsewhere,
    // read states changed in a list sorted by them) may have moved any row.
    const bool onlyArrivals = placed && total == m_cache.GetTotal() + static_cast<int>(positions.size()) &&
                              !(bStatesChanged && m_nSortColumn == 0);
    // Advanced only after ReadArrivedPositions used the old id, so the next refresh asks for
    // messages stored after this read.
    m_llLastRowId = lastRowId;
    if (onlyArrivals)
        TakeArrivals(CArrivedRows(std::move(positions)), total);
    else
        TakeNewCount(total);
    return true;
}

bool CQorMsgTitleDlg::ReadArrivedPositions(std::vector<int>& positions) const
{
    // Placing a row costs a count over the view; a larger burst is read as a new view.
    const size_t kMaxPlaced = 200;
    positions.clear();
    const CTitleListStatements view = {m_strCountQuery, m_strBaseQuery, m_strTables, m_strWhere};
    CYqRecordset rs;
    // The query lists the messages after m_llLastRowId that fall in the view, with their sort
    // keys.
    if (!rs.Open(CTitleListQuery::ArrivedRows(view, m_nSortColumn, m_llLastRowId), Connection()))
        return false;
    struct Arrived {
        long long rowId;
        CString value;
        bool null;
    };
    std::vector<Arrived> arrived;
    bool fits = true;
    for (rs.MoveFirst(); !rs.IsEOF() && fits; rs.MoveNext()) {
        Arrived a;
        ReadSortKey(rs, a.rowId, a.value, a.null);
        arrived.push_back(a);
        // The check comes after the push, so reading stops on the 201st arrival and the whole
        // burst is refused.
        fits = arrived.size() <= kMaxPlaced;
    }
    rs.Close();
    if (!fits)
        return false;
    // Each index is the number of rows that sort before that message; one failed count abandons
    // the placing.
    for (const Arrived& a : arrived) {
        int index = 0;
        if (!ReadRowIndex(a.value, a.null, a.rowId, index))
            return false;
        positions.push_back(index);
    }
    return true;
}

void CQorMsgTitleDlg::ReadSortKey(const CYqRecordset& rs, long long& llRowId, CString& strValue, bool& bNull) const
{
    // Column 0 is the row id, read as a double and truncated; column 1 is the sort value.
    double rowId = 0;
    rs.GetValue(0, rowId);
    llRowId = static_cast<long long>(rowId);
    bNull = rs.IsNull(1);
    // A numeric key is read as an int and formatted in decimal, so RowsBefore gets text for every
    // column; bNull records a NULL key.
    if (CTitleListQuery::SortsByNumber(m_nSortColumn)) {
        int number = 0;
        rs.GetValue(1, number);
        strValue.Format(L"%d", number);
    } else {
        rs.GetValue(1, strValue);
    }
}

bool CQorMsgTitleDlg::ReadRowIndex(const CString& strValue, bool bNull, long long llRowId, int& nIndex) const
{
    const CTitleListStatements view = {m_strCountQuery, m_strBaseQuery, m_strTables, m_strWhere};
    // The count of view rows ahead of the given key and row id is the row's index: 12 rows ahead
    // puts it at index 12.
    return MsgDb::ReadCount(CTitleListQuery::RowsBefore(view, m_nSortColumn, m_bDescending, strValue, bNull, llRowId),
                            nIndex);
}

int CQorMsgTitleDlg::FindMessageRow(const CString& strID)
{
    // An empty id, a static view or a view without a where clause has no row to find: -1.
    if (strID.IsEmpty() || m_bStaticView || m_strWhere.IsEmpty())
        return -1;
    CYqRecordset rs;
    if (!rs.Open(CTitleListQuery::SortKeyOf(m_nSortColumn, strID), Connection()))
        return -1;
    rs.MoveFirst();
    CString value;
    long long rowId = 0;
    bool found = !rs.IsEOF();
    bool null = false;
    if (found)
        ReadSortKey(rs, rowId, value, null);
    rs.Close();
    int index = -1;
    // An index at or past the cached total names a row the list does not have.
    if (!found || !ReadRowIndex(value, null, rowId, index) || index >= m_cache.GetTotal())
        return -1;
    // The count places any message among the rows: the row found must be that message.
    CacheMsgTitleData(index, index);
    const _MSGITEM* slot = m_cache.Slot(index);
    // The one row is fetched and its id compared, so a count that lands on another message gives
    // -1.
    return slot && slot->strID == strID ? index : -1;
}

void CQorMsgTitleDlg::TakeArrivals(const CArrivedRows& arrived, int nTotal)
{
    const int before = m_cache.GetTotal();
    // The old total and cached range, as old indexes, before the reset.
    const int from = m_cache.GetFrom(), to = m_cache.GetTo();
    // The rows fetched since the messages were stored (a task that ran meanwhile let the list
    // paint) already stand in the new order: every row is fetched again.
    m_cache.Reset(nTotal);
    if (!m_list.GetSafeHwnd()) {
        // Without a list window only the cache is refilled, around the old range mapped to its new
        // indexes.
        if (nTotal > 0)
            CacheMsgTitleData(arrived.MapOld(from), arrived.MapOld(to));
        return;
    }
    // Selection, focus, mark and top row are read as old indexes before the count changes.
    const std::vector<int> selected = GetSelectedRows();
    const int focus = m_list.GetNextItem(-1, LVNI_FOCUSED);
    const int mark = m_list.GetSelectionMark();
    const int top = m_list.GetTopIndex();
    // Moving the selection and the focus is no choice of the user's: nothing is shown for it.
    m_bTakingArrivals = true;
    // NOSCROLL keeps the top index; NOINVALIDATEALL leaves the repaint to the single Invalidate at
    // the end.
    m_list.SetItemCountEx(nTotal, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    if (arrived.GetCount() > 0) {
        // Example: all 40 rows selected and arrivals at 0, 5 and 9: all 43 are selected, then 0, 5
        // and 9 deselected.
        if (!selected.empty() && static_cast<int>(selected.size()) == before) {
            // Everything was selected: everything but the new rows is.
            m_list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
            for (int p : arrived.GetPositions())
                m_list.SetItemState(p, 0, LVIS_SELECTED);
        } else {
            ClearSelection();
            // Otherwise each old index is mapped: with arrivals at 0 and 5, old row 3 becomes 4
            // and old row 4 becomes 6.
            for (int i : selected)
                m_list.SetItemState(arrived.MapOld(i), LVIS_SELECTED, LVIS_SELECTED);
        }
        if (focus >= 0)
            m_list.SetItemState(arrived.MapOld(focus), LVIS_FOCUSED, LVIS_FOCUSED);
        // MapOld returns a negative index unchanged, so a mark of -1 stays -1.
        m_list.SetSelectionMark(arrived.MapOld(mark));
        // A list scrolled down keeps its rows in sight; at its top it shows the new ones.
        const int down = top > 0 ? arrived.MapOld(top) - top : 0;
        CRect row;
        // Scroll takes pixels: the row count times the height of the top row's rectangle.
        if (down > 0 && m_list.GetItemRect(top, &row, LVIR_BOUNDS))
            m_list.Scroll(CSize(0, down * row.Height()));
    }
    m_bTakingArrivals = false;
    // The cache is refilled around the old range, mapped to new indexes.
    if (nTotal > 0)
        CacheMsgTitleData(arrived.MapOld(from), arrived.MapOld(to));
    m_list.Invalidate();
}

void CQorMsgTitleDlg::TakeNewCount(int nTotal)
{
    const int from = m_cache.GetFrom(), to = m_cache.GetTo();
    // Any row may have moved, so the selection is dropped rather than mapped.
    m_cache.Reset(nTotal);
    if (m_list.GetSafeHwnd()) {
        ClearSelection();
        // NOSCROLL keeps the scroll position at the same indexes, which may now show other
        // messages.
        m_list.SetItemCountEx(nTotal, LVSICF_NOSCROLL);
    }
    if (nTotal > 0)
        CacheMsgTitleData(from, to);
    if (m_list.GetSafeHwnd())
        m_list.Invalidate();
}

bool CQorMsgTitleDlg::IsViewCurrent() const
{
    if (m_bStaticView || m_strCountQuery.IsEmpty())
        return true;
    int total = 0;
    long long lastRowId = 0;
    // A count that cannot be read says nothing of the rows; the work itself will tell.
    if (!MsgDb::ReadCount(m_strCountQuery, total) || !MsgDb::ReadLastMessageRowId(lastRowId))
        return true;
    // Current means the same count and no message stored since the view was read.
    return total == m_cache.GetTotal() && lastRowId == m_llLastRowId;
}

bool CQorMsgTitleDlg::LoadFolderMsg(int nFolder)
{
    CString line;
    DWORD start = ::GetTickCount();
    line.Format(L"CQorMsgTitleDlg::LoadFolderMsg FolderID_Start:%d_%d\r\n", nFolder, start);
    LogLine(line);
    // Only the received and sent folders have a label; any other folder clears it and passes 0,
    // which leaves the label alone.
    UINT label = nFolder == CTitleListQuery::kFolderReceived ? IDS_FOLDER_RECEIVED
               : nFolder == CTitleListQuery::kFolderSent     ? IDS_FOLDER_SENT
                                                             : 0;
    if (!label)
        SetLabelText(CString());
    CTitleListStatements s = CTitleListQuery::Folder(nFolder);
    // false: a new folder starts with an empty range rather than the last one.
    bool ok = LoadPagedView(label, s, false);
    DWORD end = ::GetTickCount();
    line.Format(L"CQorMsgTitleDlg::LoadFolderMsg End_Time:%d_%d\r\n", end, end - start);
    LogLine(line);
    return ok;
}

bool CQorMsgTitleDlg::LoadReadStateMsg()
{
    CTitleListStatements s = CTitleListQuery::ReadState();
    bool ok = LoadPagedView(IDS_VIEW_UNREAD_BY_RECEIVERS, s, false);
    // The count may be unchanged, so the rows are repainted from the new view.
    if (ok && m_list.GetSafeHwnd())
        m_list.Invalidate();
    return ok;
}

bool CQorMsgTitleDlg::SearchMessages(const CString& strText, const CString& strPersons, const CString& strFirstDay,
                                     const CString& strLastDay)
{
    CTitleListStatements s = CTitleListQuery::Search(strText, strPersons, strFirstDay, strLastDay);
    // The current queries are kept so that a search that finds nothing can put them back.
    const CTitleListStatements previous = {m_strCountQuery, m_strBaseQuery, m_strTables, m_strWhere};
    if (!LoadPagedView(IDS_VIEW_SEARCH, s, true))
        return false;
    // An empty result restores the previous view's queries and warns the user; false is returned.
    if (m_cache.GetTotal() <= 0) {
        m_strBaseQuery = previous.strBase;
        m_strCountQuery = previous.strCount;
        m_strTables = previous.strTables;
        m_strWhere = previous.strWhere;
        QorMessageBox(CQorViewBaseFun::LoadStringW(IDS_SEARCH_NOTHING), CQorViewBaseFun::LoadStringW(IDS_MSGBOX_CAPTION),
                      this, MB_OK, MB_ICONWARNING);
        return false;
    }
    return true;
}

bool CQorMsgTitleDlg::LoadTalkHistory(const CString& strPeer)
{
    CString line;
    DWORD start = ::GetTickCount();
    line.Format(L"CQorMsgTitleDlg::LoadTalkHistory Start:%d\r\n", start);
    LogLine(line);
    CTitleListStatements s = CTitleListQuery::TalkHistory(strPeer, CQorViewMgr::Instance()->m_strAccount);
    // GetTickCount differences give elapsed milliseconds for the log.
    line.Format(L"CQorMsgTitleDlg::LoadTalkHistory Process1_Time:%d_%d\r\n", ::GetTickCount(), ::GetTickCount() - start);
    LogLine(line);
    bool ok = LoadPagedView(IDS_VIEW_TALK_HISTORY, s, false);
    if (ok && m_list.GetSafeHwnd()) {
        m_list.Invalidate();
        // Row 0 is marked so the context menu and the reply and read-state commands work without a
        // click.
        m_list.SetSelectionMark(0);
    }
    DWORD end = ::GetTickCount();
    line.Format(L"CQorMsgTitleDlg::LoadTalkHistory End_Time:%d_%d\r\n", end, end - start);
    LogLine(line);
    return ok;
}

bool CQorMsgTitleDlg::LoadUserFolder(const CString& strName)
{
    // Redraw stays off while the folder is read and is turned on after the new count is set.
    if (m_list.GetSafeHwnd())
        m_list.SetRedraw(FALSE);
    CString label = CQorViewBaseFun::LoadStringW(IDS_VIEW_USER_FOLDER);
    if (!strName.IsEmpty())
        label += L"--" + strName;
    SetLabelText(label);

    // A user folder is small and listed whole: its rows go into the cache at once and the list
    // never asks the database again for them.
    std::vector<_MSGITEM> rows;
    bool ok = false;
    {
        CYqRecordset rs;
        // A query that cannot be opened leaves ok false and the folder shown empty.
        if (rs.Open(CTitleListQuery::UserFolder(strName), Connection())) {
            ok = true;
            const CString& userName = CQorViewMgr::Instance()->m_strUserName;
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
                _MSGITEM item;
                rs.GetValue(0, item.strID);
                rs.GetValue(1, item.nAttachCount);
                rs.GetValue(2, item.nReadState);
                rs.GetValue(4, item.strSenderName);
                rs.GetValue(5, item.strSubject);
                rs.GetValue(6, item.strSendDate);
                rs.GetValue(7, item.strRecvName);
                // A message without a receiver name shows the signed-in user's name.
                if (item.strRecvName.IsEmpty())
                    item.strRecvName = userName;
                rows.push_back(item);
            }
            rs.Close();
        }
    }
    m_cache.Reset(static_cast<int>(rows.size()));
    m_cache.Load(rows);
    // m_bStaticView and the emptied queries make cache fetches, refreshes and FindMessageRow leave
    // the loaded rows alone.
    m_bStaticView = true;
    m_strBaseQuery.Empty();
    m_strCountQuery.Empty();
    m_strTables.Empty();
    m_strWhere.Empty();
    if (m_list.GetSafeHwnd()) {
        ClearSelection();
        m_list.SetItemCountEx(static_cast<int>(rows.size()), 0);
        m_list.SetSelectionMark(-1);
        m_list.SetRedraw(TRUE);
        m_list.Invalidate();
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Rows

bool CQorMsgTitleDlg::CacheMsgTitleData(int nFrom, int nTo)
{
    // A static view or an empty query has nothing to fetch, which counts as success.
    if (m_bStaticView || m_strBaseQuery.IsEmpty())
        return true;
    CString line;
    DWORD start = ::GetTickCount();
    line.Format(L"CQorMsgTitleDlg::CacheMsgTitleData From_To_Start:%d_%d_%d\r\n", nFrom, nTo, start);
    LogLine(line);
    // Fetched with the sort column and direction, so the rows come in the list's order.
    bool ok = m_cache.Fetch(Connection(), m_strBaseQuery, m_nSortColumn, m_bDescending, nFrom, nTo);
    DWORD end = ::GetTickCount();
    line.Format(L"CQorMsgTitleDlg::CacheMsgTitleData End_Time:%d_%d\r\n", end, end - start);
    LogLine(line);
    return ok;
}

void CQorMsgTitleDlg::OnCacheHint(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* hint = reinterpret_cast<NMLVCACHEHINT*>(pNMHDR);
    // The list names the rows it is about to show; they are fetched before it asks for their
    // texts.
    CacheMsgTitleData(hint->iFrom, hint->iTo);
    *pResult = 0;
}

void CQorMsgTitleDlg::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(pNMHDR);
    LVITEMW& item = info->item;
    // Slot gives null for an index outside the cache.
    const _MSGITEM* slot = m_cache.Slot(item.iItem);
    if (!slot)
        return;
    if (slot->strID.IsEmpty() && !m_bStaticView) {
        // A row the list did not hint at (a list that paints without hinting first): fetch the
        // page it stands on rather than show an empty row.
        int page = m_list.GetSafeHwnd() ? m_list.GetCountPerPage() : 0;
        // Example: row 50 in a list showing 20 rows a page fetches rows 50 to 70.
        CacheMsgTitleData(item.iItem, item.iItem + (page > 0 ? page : 1));
        slot = m_cache.Slot(item.iItem);
        if (!slot)
            return;
    }
    _MSGITEM row = *slot;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const CString* text = nullptr;
        // Columns 0 and 1 have no text, only images; they get an empty string.
        switch (item.iSubItem) {
        case 2: text = &row.strSenderName; break;
        case 3: text = &row.strSubject; break;
        case 4: text = &row.strSendDate; break;
        case 5: text = &row.strRecvName; break;
        default: break;
        }
        // At most 260 characters, terminator included, whatever the list offers.
        int limit = item.cchTextMax < 260 ? item.cchTextMax : 260;
        if (text)
            lstrcpynW(item.pszText, text->GetString(), limit);
        else
            item.pszText[0] = 0;
    }
    if (item.mask & LVIF_IMAGE) {
        if (item.iSubItem == 0) {
            // The read-state icon comes from MsgDb::ReadStateIcon, which is also given the image
            // the list proposed.
            item.iImage = MsgDb::ReadStateIcon(row.nReadState, item.iImage);
        } else if (item.iSubItem == 1) {
            // The attachment icon shows only when the count is nonzero; -1 means no image.
            item.iImage = row.nAttachCount != 0 ? kAttachIcon : -1;
        } else {
            item.iImage = -1;
        }
    }
}

void CQorMsgTitleDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* change = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
    // Only a row that becomes both selected and focused is shown, and none while arrivals or a
    // sort move the selection.
    if (m_bTakingArrivals || change->iItem < 0 || (change->uNewState & both) != both)
        return;
    const _MSGITEM* slot = m_cache.Slot(change->iItem);
    if (!slot)
        return;
    if (slot->strID.IsEmpty() && !m_bStaticView) {
        CacheMsgTitleData(change->iItem, change->iItem);
        slot = m_cache.Slot(change->iItem);
    }
    _MSGITEM row = *slot;
    // The message is shown only when the row has an id and there is a base pane.
    if (!row.strID.IsEmpty() && m_pBasePane)
        m_pBasePane->ShowMessageContent(row.strID, row.strSenderName, row.strSendDate, row.strRecvName,
                                        row.nAttachCount > 0, row.nFlags, m_bSearch != 0);
}

// Clicks do nothing here; the selection change that follows shows the message.
void CQorMsgTitleDlg::OnListClick(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CQorMsgTitleDlg::OnListRClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // The menu appears only when a row is marked.
    if (m_list.GetSelectionMark() >= 0)
        CMenuAtCursor::Track(IDR_MENU_TITLE, this);
}

// ---------------------------------------------------------------------------------------------
// Selection

std::vector<int> CQorMsgTitleDlg::GetSelectedRows() const
{
    std::vector<int> rows;
    if (!m_list.GetSafeHwnd())
        return rows;
    int count = m_list.GetSelectedCount();
    if (count <= 0)
        return rows;
    rows.reserve(static_cast<size_t>(count));
    int total = m_list.GetItemCount();
    // With every row selected the indexes run 0 to count-1, with no walk through the list.
    if (count == total) {
        // Everything is selected: no need to ask the list row by row.
        for (int i = 0; i < total; ++i)
            rows.push_back(i);
        return rows;
    }
    // Starting from -1 gives the first selected row; the walk ends when GetNextItem returns -1.
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        rows.push_back(i);
    return rows;
}

void CQorMsgTitleDlg::SelectAll()
{
    if (m_list.GetSafeHwnd())
        m_list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
}

void CQorMsgTitleDlg::ClearSelection()
{
    // The selection is cleared only when there is one, so an empty selection sends nothing to the
    // list.
    if (m_list.GetSafeHwnd() && m_list.GetSelectedCount() > 0)
        m_list.SetItemState(-1, 0, LVIS_SELECTED);
}

bool CQorMsgTitleDlg::GetMarkedRow(_MSGITEM& item) const
{
    // A mark of -1 has no slot, so the result is false.
    return m_list.GetSafeHwnd() && GetRowAt(m_list.GetSelectionMark(), item);
}

bool CQorMsgTitleDlg::GetRowAt(int nIndex, _MSGITEM& item) const
{
    const _MSGITEM* slot = m_cache.Slot(nIndex);
    if (!slot)
        return false;
    if (slot->strID.IsEmpty() && !m_bStaticView) {
        // Filling the cache changes the dialog, though reading a row is const.
        const_cast<CQorMsgTitleDlg*>(this)->CacheMsgTitleData(nIndex, nIndex);
        slot = m_cache.Slot(nIndex);
    }
    item = *slot;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Commands

void CQorMsgTitleDlg::OnReplyByChat()
{
    _MSGITEM row;
    if (GetMarkedRow(row))
        CSenderChat::Open(row.strID);
}

void CQorMsgTitleDlg::OpenReadState(const CString& strID)
{
    // Modal on the stack with this dialog as parent; it reloads itself if a receipt arrives while
    // it is open.
    CMsgReadStateDlg dlg(this);
    dlg.SetMsgID(strID);
    dlg.DoModal();
}

void CQorMsgTitleDlg::OnReadState()
{
    _MSGITEM row;
    if (GetMarkedRow(row) && !row.strID.IsEmpty())
        OpenReadState(row.strID);
}

void CQorMsgTitleDlg::OnDeleteCommand() { DeleteSelected(true); }
// ExportSelected ignores its argument.
void CQorMsgTitleDlg::OnExportCommand() { ExportSelected(1); }

LRESULT CQorMsgTitleDlg::OnSortColumn(WPARAM wParam, LPARAM lParam)
{
    // The message the reading pane shows, when its row is the one selected.
    CString shown;
    // Captured before the sort changes anything: only a focused row that is also selected and is
    // the message the pane shows.
    const int focus = m_list.GetSafeHwnd() ? m_list.GetNextItem(-1, LVNI_FOCUSED) : -1;
    if (focus >= 0 && m_list.GetItemState(focus, LVIS_SELECTED) && m_pBasePane) {
        _MSGITEM row;
        if (GetRowAt(focus, row) && row.strID == m_pBasePane->GetShownMessageID())
            shown = row.strID;
    }
    m_nSortColumn = static_cast<int>(wParam);
    // A positive lParam means descending.
    m_bDescending = static_cast<int>(lParam) > 0;
    // In a static view only the column and direction are kept; the rows stay as loaded.
    if (m_bStaticView)
        return 0;
    // The rows now stand elsewhere: forget them (and the selection, which named rows by index).
    m_cache.Reset(m_cache.GetTotal());
    if (!m_list.GetSafeHwnd())
        return 0;
    ClearSelection();
    // The reading pane follows the selection: the message it shows stays selected at its new
    // place, in sight; without one it shows nothing.
    const int row = FindMessageRow(shown);
    if (row >= 0) {
        // The flag keeps OnItemChanged from showing again the message already shown.
        m_bTakingArrivals = true;
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetSelectionMark(row);
        m_bTakingArrivals = false;
        m_list.EnsureVisible(row, FALSE);
    } else if (m_pBasePane) {
        m_pBasePane->ClearMessageContent();
    }
    m_list.Invalidate();
    return 0;
}

BOOL CQorMsgTitleDlg::PreTranslateMessage(MSG* pMsg)
{
    // Each key press is posted back to this dialog, handled once the current message is done, and
    // still passes on to normal handling.
    if (pMsg->message == WM_KEYDOWN)
        PostMessage(WM_MSGCENTER_KEYDOWN, pMsg->wParam, pMsg->lParam);
    return CDialog::PreTranslateMessage(pMsg);
}

LRESULT CQorMsgTitleDlg::OnPostedKeyDown(WPARAM wParam, LPARAM)
{
    // CMsgListKeys::DecodeHeld turns the key into one of the list's commands; kNone does nothing.
    switch (CMsgListKeys::DecodeHeld(static_cast<UINT>(wParam))) {
    case CMsgListKeys::kReadState: OnReadState(); break;
    case CMsgListKeys::kDelete: DeleteSelected(true); break;
    case CMsgListKeys::kDeleteNoAsk: DeleteSelected(false); break;
    case CMsgListKeys::kSelectAll: SelectAll(); break;
    case CMsgListKeys::kSearch:
        if (m_pBasePane)
            m_pBasePane->SearchMessages();
        // Focus comes back to the list after the search.
        SetFocus();
        break;
    case CMsgListKeys::kRefresh:
        if (m_pBasePane)
            m_pBasePane->RefreshCurrentNode();
        break;
    case CMsgListKeys::kNone: break;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Deletion and export (the work is CTitleListTasks')

bool CQorMsgTitleDlg::DeleteSelected(bool bConfirm)
{
    // Nothing starts while a task runs, without a list window, or with no row selected.
    if (m_bBusy || !m_list.GetSafeHwnd() || m_list.GetSelectedCount() <= 0)
        return false;
    if (bConfirm &&
        QorMessageBox(CQorViewBaseFun::LoadStringW(IDS_DELETE_ASK), CQorViewBaseFun::LoadStringW(IDS_MSGBOX_CAPTION),
                      this, MB_OKCANCEL, MB_ICONQUESTION) != IDOK)
        return false;
    StartLongTask(CQorViewBaseFun::LoadStringW(IDS_DELETING));
    // The progress range is the number of rows selected.
    SetLongTaskRange(m_list.GetSelectedCount());
    // CTitleListTasks works from this dialog's selection; a nonzero return is success.
    return CTitleListTasks::DeleteSelectedTitles(this) != 0;
}

bool CQorMsgTitleDlg::ChooseExportPath(CString& strPath) { return CMsgTaskWaiting::AskExportPath(this, strPath); }

bool CQorMsgTitleDlg::ExportSelected(int)
{
    if (m_bBusy || !m_list.GetSafeHwnd() || m_list.GetSelectedCount() <= 0)
        return false;
    CString path;
    if (!ChooseExportPath(path))
        return false;
    m_strExportPath = path;
    StartLongTask(CQorViewBaseFun::LoadStringW(IDS_EXPORTING));
    SetLongTaskRange(m_list.GetSelectedCount());
    CTitleListTasks::ExportSelectedTitles(this);
    return true;
}

bool CQorMsgTitleDlg::CancelLongTask()
{
    // Only m_bCancel is set here; StartLongTask and EndLongTask reset it to 0.
    m_bCancel = 1;
    return true;
}

// The waiting dialog's Cancel arrives here as WM_WAITING_CANCEL.
LRESULT CQorMsgTitleDlg::OnWaitingCancel(WPARAM, LPARAM)
{
    CancelLongTask();
    return 0;
}

void CQorMsgTitleDlg::StartLongTask(const CString& strCaption)
{
    m_bCancel = 0;
    // While set, new deletions and exports are refused and refreshes are held for EndLongTask.
    m_bBusy = true;
    // Without a base pane no manager window is disabled.
    m_wait.Show(this, m_pBasePane ? m_pBasePane->GetManagerWindow() : nullptr, strCaption);
}

void CQorMsgTitleDlg::SetLongTaskRange(int nCount) { m_wait.SetRange(nCount); }

void CQorMsgTitleDlg::SetLongTaskPos(int nPos) { m_wait.SetPos(nPos); }

void CQorMsgTitleDlg::EndLongTask()
{
    CWnd* pManager = m_pBasePane ? m_pBasePane->GetManagerWindow() : nullptr;
    m_wait.Close(pManager);
    // Repaints what the waiting dialog covered.
    Invalidate();
    m_bCancel = 0;
    // Cleared before the held read and the report box, so a refresh during the box is read at
    // once.
    m_bBusy = false;
    // What was stored while the task ran shows now.
    if (m_bRefreshPending) {
        const bool statesChanged = m_bStatesChanged;
        // The flags are cleared before reading, so they do not stay set if the read fails.
        m_bRefreshPending = m_bStatesChanged = false;
        ReadViewAgain(statesChanged);
    }
    // Last, with the manager enabled again: the box then keeps it waiting until it is answered.
    m_wait.ShowReport(this, pManager);
}

// Posted when the task ends.
LRESULT CQorMsgTitleDlg::OnLongTaskEnd(WPARAM, LPARAM)
{
    EndLongTask();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Layout and drawing

void CQorMsgTitleDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A minimised window or a zero height gets no layout.
    if (nType == SIZE_MINIMIZED || cy == 0)
        return;
    int dx = 0;
    // Resize reports whether anything moved; dx is not used here.
    if (m_layout.Resize(*this, m_label, m_list, cx, cy, dx))
        Invalidate();
}

void CQorMsgTitleDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawParentBackground(this, &dc);
    if (!m_list.GetSafeHwnd())
        return;
    CRect list;
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    // The band runs from the top down to two pixels above the list, with a line one pixel above
    // it.
    CRect band(client.left, client.top, client.right, list.top - 2);
    // No band when the list starts at the top.
    if (band.bottom > band.top)
        CQorViewBaseFun::WqGradientFill(dc.GetSafeHdc(), band, 0xFEFEFC, 0xF4F1E9, TRUE);
    CPen pen(PS_SOLID, 1, 0xC0BAB3);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(client.left, list.top - 1);
    dc.LineTo(client.right, list.top - 1);
    // The old pen goes back before the local pen is destroyed.
    dc.SelectObject(old);
}

// Erasing is skipped: OnPaint paints the background.
BOOL CQorMsgTitleDlg::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CQorMsgTitleDlg::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor)
{
    // Static controls such as the label draw with no background over the painted band; everything
    // else gets white.
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
}
