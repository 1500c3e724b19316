/*
 * Extends the platform list view with a subclassed header, owned per-row text, row colours and
 * column widths kept in a profile file. InitHeader subclasses the header from PreSubclassWindow,
 * OnCreate or InsertColumns, and most column work does nothing until it exists. Widths pass
 * through ReadProfileString and WriteProfileString, which use one profile path shared by every
 * list. Each row's text sits on the heap behind its item data and is freed on every deletion path;
 * in-place sorting exchanges whole rows through ListViewRows, so text, images and item data move
 * together.
 */
#include "controls/CWqListCtrl.h"
#include "controls/CColumnWidthList.h"
#include "controls/CListRowSorter.h"
#include "controls/CWqListAttribItem.h"
#include "framework/CBitmap.h"
#include "framework/CWindowDC.h"
#include "framework/ModuleState.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include <vector>

IMPLEMENT_DYNAMIC(CWqListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CWqListCtrl, CListCtrl)
    ON_NOTIFY(HDN_ITEMCLICKW, 0, &CWqListCtrl::OnColumnClick)
    ON_NOTIFY(HDN_ITEMCLICKA, 0, &CWqListCtrl::OnColumnClick)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CWqListCtrl::OnCustomDraw)
    ON_NOTIFY_REFLECT_EX(LVN_DELETEITEM, &CWqListCtrl::OnDeleteItemNotify)
    ON_WM_NCPAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Shared by every CWqListCtrl; empty means GetProfilePath answers the view library's option file
// instead.
CString g_profilePath;

// The rows of a list view as the quicksort sees them.
class ListViewRows : public IListRowAccess {
public:
    ListViewRows(CListCtrl& list, int columns) : m_list(list), m_columns(columns) {}
    int GetRowCount() const override { return m_list.GetItemCount(); }
    CString GetRowText(int nRow, int nColumn) const override { return m_list.GetItemText(nRow, nColumn); }
    int GetRowImage(int nRow, int nColumn) const override
    {
        LVITEMW item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = nRow;
        item.iSubItem = nColumn;
        m_list.GetItem(&item);
        return item.iImage;
    }
    // Swaps each cell's text and image column by column, then the item data, so a row's owned text
    // pointer moves with its row and is still held by exactly one row.
    void ExchangeRows(int a, int b) override
    {
        for (int column = 0; column < m_columns; ++column) {
            const CString textA = m_list.GetItemText(a, column);
            const CString textB = m_list.GetItemText(b, column);
            const int imageA = GetRowImage(a, column);
            const int imageB = GetRowImage(b, column);
            SetCell(a, column, textB, imageB);
            SetCell(b, column, textA, imageA);
        }
        const DWORD_PTR dataA = m_list.GetItemData(a);
        m_list.SetItemData(a, m_list.GetItemData(b));
        m_list.SetItemData(b, dataA);
    }

private:
    void SetCell(int nRow, int nColumn, const CString& text, int nImage)
    {
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = nRow;
        item.iSubItem = nColumn;
        // The list view copies the text during SetItem, so pointing at the CString's buffer for
        // the call is enough.
        item.pszText = const_cast<LPWSTR>(text.GetString());
        item.iImage = nImage;
        m_list.SetItem(&item);
    }

    CListCtrl& m_list;
    int m_columns;
};

// Resources come from the resource module, then from the program itself.
HBITMAP LoadBitmapResource(UINT nId)
{
    HBITMAP hBitmap = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nId));
    if (!hBitmap)
        hBitmap = ::LoadBitmapW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(nId));
    return hBitmap;
}

} // namespace

CWqListCtrl::CWqListCtrl() = default;

// Both lists own their pointers; the header bitmaps live this long because header items use their
// handles.
CWqListCtrl::~CWqListCtrl()
{
    for (POSITION pos = m_listHeaderBitmaps.GetHeadPosition(); pos;)
        delete static_cast<CBitmap*>(m_listHeaderBitmaps.GetNext(pos));
    m_listHeaderBitmaps.RemoveAll();
    for (POSITION pos = m_listAttribs.GetHeadPosition(); pos;)
        delete static_cast<CWqListAttribItem*>(m_listAttribs.GetNext(pos));
    m_listAttribs.RemoveAll();
}

void CWqListCtrl::SetProfilePath(LPCWSTR lpszPath)
{
    // A null path stores an empty one, which brings back the default.
    g_profilePath = lpszPath ? lpszPath : L"";
}

CString CWqListCtrl::GetProfilePath()
{
    return g_profilePath.IsEmpty() ? CQorViewBaseFun::GetKorvelOptionFile() : g_profilePath;
}

CString CWqListCtrl::GetEarlierProfilePath()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString text(path);
    const int dot = text.ReverseFind(L'.');
    // The dot must come after the last backslash, so a dot in a folder is not cut: "C:\a.b\app"
    // becomes "C:\a.b\app.ini", while "C:\p\app.exe" becomes "C:\p\app.ini".
    if (dot > text.ReverseFind(L'\\'))
        text.Truncate(dot);
    return text + L".ini";
}

CString CWqListCtrl::ReadProfileString(LPCWSTR lpszSection, LPCWSTR lpszKey) const
{
    wchar_t buffer[1024] = {};
    const CString profile = GetProfilePath();
    if (!profile.IsEmpty())
        ::GetPrivateProfileStringW(lpszSection, lpszKey, L"", buffer, 1024, profile);
    const CString earlier = GetEarlierProfilePath();
    // An empty value counts as absent (as does an empty profile path, which leaves the buffer
    // zeroed), so the earlier file is read next, unless it is the same file by a case-blind
    // comparison.
    if (!buffer[0] && earlier.CompareNoCase(profile) != 0)
        ::GetPrivateProfileStringW(lpszSection, lpszKey, L"", buffer, 1024, earlier);
    return buffer;
}

void CWqListCtrl::WriteProfileString(LPCWSTR lpszSection, LPCWSTR lpszKey, LPCWSTR lpszValue) const
{
    // Writes go only to the profile, so widths read from the earlier file are stored in the
    // profile at the next save.
    const CString profile = GetProfilePath();
    if (!profile.IsEmpty())
        ::WritePrivateProfileStringW(lpszSection, lpszKey, lpszValue, profile);
}

// ---------------------------------------------------------------------------------------------
// Set-up

void CWqListCtrl::SetColumnSettingKey(LPCWSTR lpszSection, LPCWSTR lpszKey)
{
    m_strSection = lpszSection;
    m_strKey = lpszKey;
    // From now on OnDestroy saves the widths, and InsertColumns with bRestore reads them back.
    m_bSaveWidths = TRUE;
}

void CWqListCtrl::AddExtendedStyle(DWORD dwBits)
{
    SetExtendedStyle(GetExtendedStyle() | dwBits);
}

void CWqListCtrl::SetFullRowSelect(BOOL bOn)
{
    const DWORD style = GetExtendedStyle();
    SetExtendedStyle(bOn ? (style | LVS_EX_FULLROWSELECT) : (style & ~LVS_EX_FULLROWSELECT));
}

void CWqListCtrl::SetHeaderBkColor(COLORREF color)
{
    m_header.SetBkColor(color);
}

BOOL CWqListCtrl::InitHeader()
{
    // PreSubclassWindow, OnCreate and InsertColumns may all call this; the header is subclassed
    // only once.
    if (m_header.m_hWnd)
        return TRUE;
    HWND hHeader = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0));
    // No header yet (a view other than report before its first column): m_header stays unset so a
    // later call can try again.
    if (!hHeader)
        return FALSE;
    if (!m_header.SubclassWindow(hHeader))
        return FALSE;
    if (m_bNormalHeaderFont)
        m_header.SetHeaderFont(FALSE);
    // Gives the list the default Settings/Control key and turns saving on when the header is first
    // subclassed.
    SetColumnSettingKey(L"Settings", L"Control");
    return TRUE;
}

void CWqListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    // A list attached to an existing dialog control gets no WM_CREATE through this class, so the
    // header is taken here.
    InitHeader();
}

int CWqListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A list created in report view has its header now; other views make it later, when the
    // first column arrives, and InsertColumns subclasses it then.
    if (!InitHeader() && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT)
        return -1;
    return 0;
}

void CWqListCtrl::OnDestroy()
{
    // Widths are saved while the header still exists; then each row's text is freed and its item
    // data zeroed, so the deletion notifications of destruction find no pointer.
    if (m_bSaveWidths)
        SaveColumnWidths();
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row)
        FreeItemData(row);
    CListCtrl::OnDestroy();
}

// ---------------------------------------------------------------------------------------------
// Columns

BOOL CWqListCtrl::InsertColumns(const CUIntArray& widths, const CStringArray& titles, const CUIntArray& bitmaps,
                                BOOL bRestore)
{
    for (INT_PTR i = 0; i < titles.GetSize(); ++i) {
        // A title with no width gets 100 pixels; the column index also serves as the subitem.
        const int width = i < widths.GetSize() ? static_cast<int>(widths[i]) : 100;
        InsertColumn(static_cast<int>(i), titles[i], LVCFMT_LEFT, width, static_cast<int>(i));
    }
    // The columns exist now, so a header not made at creation is subclassed here, before the
    // bitmaps that need it.
    InitHeader();
    for (INT_PTR i = 0; i < titles.GetSize(); ++i) {
        // Id 0 keeps the title; otherwise HDF_STRING is cleared so the bitmap shows alone.
        if (i < bitmaps.GetSize() && bitmaps[i] > 0)
            SetHeaderBitmap(static_cast<int>(i), bitmaps[i], HDF_STRING);
    }
    if (bRestore && m_bSaveWidths)
        RestoreColumnWidths();
    return TRUE;
}

BOOL CWqListCtrl::InsertColumnsFromResources(int nCount, const UINT* pWidths, const UINT* pStringIds, BOOL bRestore)
{
    CUIntArray widths, bitmaps;
    CStringArray titles;
    // Both arrays must hold nCount entries; a null array inserts no column, and the empty bitmap
    // array leaves every title shown.
    for (int i = 0; i < nCount && pWidths && pStringIds; ++i) {
        CString title;
        title.LoadString(pStringIds[i]);
        titles.Add(title);
        widths.Add(pWidths[i]);
    }
    return InsertColumns(widths, titles, bitmaps, bRestore);
}

void CWqListCtrl::AddColumnDef(LPCWSTR lpszTitle, UINT nWidth, UINT nBitmapId, LPCWSTR lpszKey)
{
    m_arrColumnTitles.Add(lpszTitle ? lpszTitle : L"");
    m_arrColumnWidths.Add(nWidth);
    m_arrHeaderBitmapIds.Add(nBitmapId);
    m_arrColumnKeys.Add(lpszKey ? lpszKey : L"");
}

void CWqListCtrl::CreateColumns()
{
    if (m_nImageBitmapId) {
        HBITMAP hBitmap = LoadBitmapResource(m_nImageBitmapId);
        if (hBitmap) {
            CBitmap bitmap;
            bitmap.Attach(hBitmap);
            m_imageList.DeleteImageList();
            // The image list starts empty and grows by one; the strip is cut into images
            // m_nImageWidth wide, and pixels of m_crImageMask become transparent.
            if (m_imageList.Create(m_nImageWidth, m_nImageHeight, ILC_COLOR24 | ILC_MASK, 0, 1)) {
                m_imageList.Add(&bitmap, m_crImageMask);
                SetImageList(&m_imageList, LVSIL_SMALL);
            }
        }
    }
    // FALSE: saved widths are not applied by this call.
    InsertColumns(m_arrColumnWidths, m_arrColumnTitles, m_arrHeaderBitmapIds, FALSE);
}

BOOL CWqListCtrl::SetHeaderBitmap(int nColumn, UINT nBitmapId, int nFormatClear)
{
    // Without a subclassed header the bitmap is not even loaded.
    if (!m_header.m_hWnd)
        return FALSE;
    HBITMAP hBitmap = LoadBitmapResource(nBitmapId);
    if (!hBitmap)
        return FALSE;
    CBitmap* pBitmap = new CBitmap;
    pBitmap->Attach(hBitmap);
    // Each call adds another CBitmap, even for a column that already has one.
    m_listHeaderBitmaps.AddTail(pBitmap);

    // The present format is read first so alignment bits survive; HDF_BITMAP is added and
    // nFormatClear removed.
    HDITEMW item = {};
    item.mask = HDI_FORMAT;
    m_header.GetItem(nColumn, &item);
    item.mask = HDI_FORMAT | HDI_BITMAP;
    item.fmt = (item.fmt | HDF_BITMAP) & ~nFormatClear;
    item.hbm = hBitmap;
    return m_header.SetItem(nColumn, &item);
}

void CWqListCtrl::SaveColumnWidths()
{
    if (!m_header.m_hWnd)
        return;
    std::vector<int> widths;
    // One width per header column, in order, written as a single value through
    // CColumnWidthList::Format.
    const int count = m_header.GetItemCount();
    for (int i = 0; i < count; ++i)
        widths.push_back(GetColumnWidth(i));
    WriteProfileString(m_strSection, m_strKey, CColumnWidthList::Format(widths));
}

void CWqListCtrl::RestoreColumnWidths()
{
    const int count = m_header.m_hWnd ? m_header.GetItemCount() : 0;
    for (int i = 0; i < count; ++i)
        RestoreColumnWidth(i);
}

void CWqListCtrl::RestoreColumnWidth(int nColumn)
{
    // The saved list is read again for each column. A width of 0 leaves the column alone, 1 to 6
    // asks for an automatic size, 7 or more is applied as saved.
    const int width = CColumnWidthList::GetWidth(ReadProfileString(m_strSection, m_strKey), nColumn);
    if (width == 0)
        return;
    if (width < 7)
        AutoSizeColumn(nColumn);
    else
        SetColumnWidth(nColumn, width);
}

void CWqListCtrl::AutoSizeColumn(int nColumn)
{
    // With redraw off, two widths are measured: LVSCW_AUTOSIZE fits the cells,
    // LVSCW_AUTOSIZE_USEHEADER the title too. The wider is kept, clamped to 7..700: 40 and 85 give
    // 85, and 900 gives 700.
    SetRedraw(FALSE);
    SetColumnWidth(nColumn, LVSCW_AUTOSIZE);
    const int content = GetColumnWidth(nColumn);
    SetColumnWidth(nColumn, LVSCW_AUTOSIZE_USEHEADER);
    const int withTitle = GetColumnWidth(nColumn);
    int width = content > withTitle ? content : withTitle;
    if (width < 7)
        width = 7;
    if (width > 700)
        width = 700;
    SetColumnWidth(nColumn, width);
    SetRedraw(TRUE);
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Rows

void CWqListCtrl::FreeItemData(int nRow)
{
    // Item data is read as an owned wide string, or 0 for none.
    wchar_t* pText = reinterpret_cast<wchar_t*>(GetItemData(nRow));
    if (pText) {
        // Cleared first, so that the deletion notification that may follow finds nothing.
        SetItemData(nRow, 0);
        delete[] pText;
    }
}

BOOL CWqListCtrl::SetItemDataString(int nRow, LPCWSTR lpszText)
{
    if (nRow < 0 || nRow >= GetItemCount())
        return FALSE;
    const size_t length = lpszText ? wcslen(lpszText) : 0;
    // A null or empty text still gets a one-character buffer, so a successful call always leaves
    // non-zero item data.
    wchar_t* pCopy = new wchar_t[length + 1];
    if (length)
        wmemcpy(pCopy, lpszText, length);
    pCopy[length] = 0;
    wchar_t* pOld = reinterpret_cast<wchar_t*>(GetItemData(nRow));
    // The old text is freed only once the new pointer is in place; on failure the row keeps its
    // old text and the copy is released.
    if (!SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pCopy))) {
        delete[] pCopy;
        return FALSE;
    }
    delete[] pOld;
    return TRUE;
}

CString CWqListCtrl::GetItemDataText(int nRow) const
{
    if (nRow < 0 || nRow >= GetItemCount())
        return CString();
    const wchar_t* pText = reinterpret_cast<const wchar_t*>(GetItemData(nRow));
    return pText ? CString(pText) : CString();
}

BOOL CWqListCtrl::DeleteItem(int nRow)
{
    // An out-of-range row skips the freeing but is still passed to the base call.
    if (nRow >= 0 && nRow < GetItemCount())
        FreeItemData(nRow);
    return CListCtrl::DeleteItem(nRow);
}

BOOL CWqListCtrl::DeleteAllItems()
{
    // Every row is freed and zeroed first, so the base deletion's notifications carry lParam 0.
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row)
        FreeItemData(row);
    return CListCtrl::DeleteAllItems();
}

BOOL CWqListCtrl::OnDeleteItemNotify(NMHDR* pNMHDR, LRESULT* pResult)
{
    // Rows deleted past DeleteItem (by a plain LVM_DELETEITEM) still give their text back.
    NMLISTVIEW* pInfo = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    if (pInfo && pInfo->lParam)
        delete[] reinterpret_cast<wchar_t*>(pInfo->lParam);
    *pResult = 0;
    // FALSE lets the reflected notification go on to the parent as well; lParam is 0 for rows
    // FreeItemData already cleared.
    return FALSE;
}

int CWqListCtrl::AppendItem(LPCWSTR lpszText)
{
    return InsertItem(GetItemCount(), lpszText);
}

CString CWqListCtrl::GetItemTextByKey(int nRow, LPCWSTR lpszKey) const
{
    // Keys from AddColumnDef map to columns by position; the first equal key wins, and no match
    // answers an empty text.
    for (INT_PTR i = 0; i < m_arrColumnKeys.GetSize(); ++i) {
        if (m_arrColumnKeys[i] == lpszKey)
            return GetItemText(nRow, static_cast<int>(i));
    }
    return CString();
}

void CWqListCtrl::SelectAndShow(int nRow)
{
    if (nRow < 0 || nRow >= GetItemCount())
        return;
    SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(nRow, FALSE);
}

int CWqListCtrl::GetSelectedItem() const
{
    return GetNextItem(-1, LVNI_SELECTED);
}

void CWqListCtrl::ClearSelection()
{
    // Each selected row loses selection and focus; searching on from the row just cleared still
    // reaches the next selected one.
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
        SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

void CWqListCtrl::AddRowBkColor(int nRow, COLORREF color)
{
    m_listAttribs.AddTail(new CWqListAttribItem(CWqListAttribItem::kRowBkColor, nRow, color));
    // Only background colours need OnEraseBkgnd to paint row bands.
    m_bRowColors = TRUE;
}

void CWqListCtrl::AddRowTextColor(int nRow, COLORREF color)
{
    m_listAttribs.AddTail(new CWqListAttribItem(CWqListAttribItem::kRowTextColor, nRow, color));
}

COLORREF CWqListCtrl::GetRowColor(int nKind, int nRow, COLORREF crDefault) const
{
    // Entries are searched in insertion order, so the first one whose Matches accepts the kind and
    // row decides the colour.
    for (POSITION pos = m_listAttribs.GetHeadPosition(); pos;) {
        const CWqListAttribItem* pItem = static_cast<const CWqListAttribItem*>(m_listAttribs.GetNext(pos));
        if (pItem->Matches(nKind, nRow))
            return pItem->GetColor();
    }
    return crDefault;
}

// ---------------------------------------------------------------------------------------------
// Sorting

BOOL CWqListCtrl::SortItemsByText(int nColumn, BOOL bAscending, int nLow, int nHigh)
{
    // Sorting needs the header's column count; with no header, or a column outside it, nothing is
    // sorted.
    const int columns = m_header.m_hWnd ? m_header.GetItemCount() : 0;
    if (nColumn < 0 || nColumn >= columns)
        return FALSE;
    ListViewRows rows(*this, columns);
    return CListRowSorter::SortByText(rows, nColumn, bAscending, nLow, nHigh);
}

BOOL CWqListCtrl::SortItemsByImage(int nColumn, BOOL bAscending, int nLow, int nHigh)
{
    const int columns = m_header.m_hWnd ? m_header.GetItemCount() : 0;
    if (nColumn < 0 || nColumn >= columns)
        return FALSE;
    ListViewRows rows(*this, columns);
    return CListRowSorter::SortByImage(rows, nColumn, bAscending, nLow, nHigh);
}

void CWqListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMHEADERW* pHeader = reinterpret_cast<const NMHEADERW*>(pNMHDR);
    // Only a left click (iButton 0) sorts, and only with sorting enabled.
    if (!pHeader || pHeader->iButton != 0 || !m_bSortingEnabled)
        return;
    const int column = pHeader->iItem;
    // The sorted column clicked again flips the order; another column starts ascending. Column 2
    // clicked twice sorts ascending, then descending.
    m_bAscending = column == m_nSortColumn ? !m_bAscending : TRUE;
    m_nSortColumn = column;

    if (m_bOwnerSorted) {
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(WM_LIST_SORT_COLUMN, static_cast<WPARAM>(column), m_bAscending ? 0 : 1);
    } else {
        wchar_t title[257] = {};
        HDITEMW item = {};
        item.mask = HDI_TEXT;
        item.pszText = title;
        item.cchTextMax = 256;
        m_header.GetItem(column, &item);
        // A column with no title text is treated as an image column and sorted by image index.
        if (title[0])
            SortItemsByText(column, m_bAscending, 0, -1);
        else
            SortItemsByImage(column, m_bAscending, 0, -1);
    }
    // The arrow follows the new order whether the list or its parent does the sorting.
    m_header.SetSortArrow(column, m_bAscending);
}

// ---------------------------------------------------------------------------------------------
// Painting

void CWqListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    // Item and then subitem notifications are requested so the text colour is set per row and the
    // background per cell; a row with no entry gets black text and a white background.
    switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        pDraw->clrText = GetRowColor(CWqListAttribItem::kRowTextColor, static_cast<int>(pDraw->nmcd.dwItemSpec), 0);
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        pDraw->clrTextBk =
            GetRowColor(CWqListAttribItem::kRowBkColor, static_cast<int>(pDraw->nmcd.dwItemSpec), 0xFFFFFF);
        *pResult = CDRF_DODEFAULT;
        break;
    default:
        break;
    }
}

BOOL CWqListCtrl::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // The client area is whitened; with row colours, each visible row's band spans the client
    // width and reaches the next row's top, so the gap between rows takes the row's colour.
    pDC->FillSolidRect(&client, 0xFFFFFF);
    if (m_bRowColors) {
        const int top = GetTopIndex();
        const int count = GetItemCount();
        // Going up to GetCountPerPage inclusive also covers a partly visible last row.
        for (int i = 0; i <= GetCountPerPage() && top + i < count; ++i) {
            const int row = top + i;
            CRect rc, next;
            if (!GetItemRect(row, &rc, LVIR_BOUNDS))
                continue;
            int bottom = rc.bottom;
            if (row + 1 < count && GetItemRect(row + 1, &next, LVIR_BOUNDS))
                bottom = next.top;
            CRect band(client.left, rc.top, client.right, bottom);
            pDC->FillSolidRect(&band, GetRowColor(CWqListAttribItem::kRowBkColor, row, 0xFFFFFF));
        }
    }
    return FALSE;
}

void CWqListCtrl::OnNcPaint()
{
    // Default draws the usual frame first. The client rectangle is then turned into window
    // coordinates (to screen, then minus the window origin): a window at (100,100) with its client
    // at screen (102,102) gives (2,2), and the frame starts one pixel outside at (1,1).
    Default();
    CWindowDC dc(this);
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    ClientToScreen(&client);
    client.OffsetRect(-window.left, -window.top);
    CRect frame(client.left - 1, client.top - 1, client.right + 1, client.bottom + 1);
    CBrush brush(m_crFrame);
    dc.FrameRect(&frame, &brush);
}
