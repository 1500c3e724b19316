/*
 * Shows, for one sent message, each receiver with whether and when they opened it, in an
 * owner-data list filled from qor_Msg_Recv. Every dialog adds itself to a file-wide list when
 * constructed and removes itself when destroyed, so RefreshOpenDialogs can reach each live one and
 * reload it when a receipt arrives. LoadReceipts builds m_rows and gives the list only their
 * count; the list then asks for each cell through OnGetDispInfo. SetMsgID has to come before the
 * window is made, since OnInitDialog loads the receipts at once.
 */
#include "msgcenter/titlelist/CMsgReadStateDlg.h"
#include "framework/CBrush.h"
#include "framework/CDataExchange.h"
#include "framework/CPaintDC.h"
#include "framework/CUIntArray.h"
#include "msgcenter/MsgDb.h"
#include "msgcenter/titlelist/CTitleListQuery.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorResource/MsgReadResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include <algorithm>
#include <utility>
#include <vector>

BEGIN_MESSAGE_MAP(CMsgReadStateDlg, CQorDlg)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_NOTIFY(LVN_GETDISPINFOW, IDC_READSTATE_LIST, &CMsgReadStateDlg::OnGetDispInfo)
END_MESSAGE_MAP()

namespace {

// The dialogs that exist (a modal one on the stack of its opener): a receipt that arrives while
// one is on screen shows in it.
std::vector<CMsgReadStateDlg*>& Existing()
{
    // A function-local static, built on the first call; it holds pointers it does not own, and
    // each dialog adds and removes only itself.
    static std::vector<CMsgReadStateDlg*> dialogs;
    return dialogs;
}

} // namespace

CMsgReadStateDlg::CMsgReadStateDlg(CWnd* pParent) : CQorDlg(IDD_MSG_READSTATE, pParent)
{
    // Registered before any window exists; RefreshOpenDialogs skips an entry until its dialog and
    // list have windows.
    Existing().push_back(this);
}

CMsgReadStateDlg::~CMsgReadStateDlg()
{
    std::vector<CMsgReadStateDlg*>& dialogs = Existing();
    // Erase-remove drops every copy of this pointer, so the list never keeps a dialog that is
    // gone.
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
}

void CMsgReadStateDlg::RefreshOpenDialogs()
{
    for (CMsgReadStateDlg* pDlg : Existing()) {
        // A dialog constructed but not yet shown by DoModal, or already closed, has no window;
        // only dialogs on screen with their list made are reloaded.
        if (::IsWindow(pDlg->GetSafeHwnd()) && pDlg->m_list.GetSafeHwnd()) {
            pDlg->LoadReceipts();
            // The row count may be unchanged while the texts changed; the repaint makes the
            // owner-data list ask for every visible cell again.
            pDlg->m_list.Invalidate();
        }
    }
}

void CMsgReadStateDlg::DoDataExchange(CDataExchange* pDX)
{
    CQorDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_READSTATE_LIST, m_list);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
}

BOOL CMsgReadStateDlg::OnInitDialog()
{
    // The base class first: the controls bound in DoDataExchange then have their windows for the
    // setup below.
    CQorDlg::OnInitDialog();
    _Init(this);

    CQorViewMgr::Instance()->SinkWindowScrollbar(m_list.GetSafeHwnd());
    m_list.DeleteAllItems();
    // DeleteColumn fails once no column 0 is left, so this empties whatever columns the template
    // gave the list.
    while (m_list.DeleteColumn(0)) {
    }
    CUIntArray widths, bitmaps;
    CStringArray titles;
    // Three columns: the read state (header bitmap, title id 0 and so an empty title), the
    // receiver and the time.
    const UINT kWidths[] = {80, 100, 135};
    const UINT kTitles[] = {0, IDS_RECEIPT_RECEIVER, IDS_RECEIPT_TIME};
    for (int i = 0; i < 3; ++i) {
        widths.Add(kWidths[i]);
        titles.Add(kTitles[i] ? CQorViewBaseFun::LoadStringW(kTitles[i]) : CString());
        bitmaps.Add(i == 0 ? IDB_HEADER_READSTATE : 0);
    }
    m_imageList.Create(IDB_MSG_ROW_ICONS, 18, 4, RGB(0xEC, 0xE9, 0xD8));
    m_list.SetImageList(&m_imageList, LVSIL_SMALL);
    m_list.InsertColumns(widths, titles, bitmaps, FALSE);
    m_list.SetListColor(0xEEDADE);
    // Loaded last, after the image list and columns exist, because LoadReceipts sets the list's
    // item count.
    LoadReceipts();

    m_btnClose.SetSkin(L"xButtonLogin");
    EnableTitleIcon(false);
    EnableTitleText(true);
    SetCanResize(false);
    return TRUE;
}

void CMsgReadStateDlg::LoadReceipts()
{
    CString sql;
    // The id goes in quoted: an id is ours, but a quote in it must not end the text early.
    sql.Format(L"SELECT Col_RecvName, Col_OpenDate FROM qor_Msg_Recv WHERE Col_MSGID = '%s'",
               CTitleListQuery::Quote(m_strMsgID).GetString());
    CYqRecordset rs;
    // When the query cannot be opened, m_rows and the list's count stay as they were.
    if (!rs.Open(sql, CQorViewMgr::Instance()->m_pConnect))
        return;
    std::vector<std::pair<CString, CString>> receipts; // receiver, open date
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        CString name, date;
        rs.GetValue(0, name);
        rs.GetValue(1, date);
        receipts.emplace_back(name, date);
    }
    rs.Close();
    const CString read = CQorViewBaseFun::LoadStringW(IDS_RECEIPT_READ);
    const CString unread = CQorViewBaseFun::LoadStringW(IDS_RECEIPT_UNREAD);
    // The list shows the receipts in the reverse of their order (each one on top of the
    // earlier ones).
    m_rows.clear();
    // Walking the receipts backwards: receipts read as A, B, C become rows C, B, A.
    for (auto it = receipts.rbegin(); it != receipts.rend(); ++it) {
        // An unopened receipt gets the unread text, icon 2 and the local time of an empty string;
        // an opened one gets icon 1 and its open date converted to local time.
        bool opened = MsgDb::IsReceiptOpened(it->second);
        Row row;
        row.state = opened ? read : unread;
        row.icon = opened ? 1 : 2;
        row.name = it->first;
        row.time = CQorViewBaseFun::ToDefaultLocalTime(opened ? it->second : CString());
        m_rows.push_back(row);
    }
    // Only the count goes to the list; the texts stay in m_rows and are handed out on request.
    m_list.SetItemCountEx(static_cast<int>(m_rows.size()), 0);
}

void CMsgReadStateDlg::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(pNMHDR)->item;
    // Any index outside m_rows is answered with nothing.
    if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= m_rows.size())
        return;
    const Row& row = m_rows[static_cast<size_t>(item.iItem)];
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        // Sub-item 0 is the state, 1 the receiver, and any other the time.
        const CString& text = item.iSubItem == 0 ? row.state : item.iSubItem == 1 ? row.name : row.time;
        // lstrcpynW cuts the text to the buffer, terminator included.
        lstrcpynW(item.pszText, text, item.cchTextMax);
    }
    // Only the first column carries an image.
    if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0)
        item.iImage = row.icon;
}

// Erasing is skipped: OnPaint paints the whole background itself through _PaintBk.
BOOL CMsgReadStateDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CMsgReadStateDlg::OnPaint()
{
    CPaintDC dc(this);
    _PaintBk(&dc);
    if (!m_list.GetSafeHwnd())
        return;
    CRect rc;
    m_list.GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The frame is drawn one pixel outside the list's window rectangle, in the dialog's client
    // coordinates.
    rc.InflateRect(1, 1);
    CBrush frame(RGB(0xB3, 0xB3, 0xB3));
    dc.FrameRect(&rc, &frame);
}
