#include "msgcenter/MsgListColumns.h"
#include "framework/CListCtrl.h"
#include "framework/CString.h"
#include "platform/QorView/CQorViewBaseFun.h"

namespace MsgListColumns {

namespace {

// The list draws a cell's text with a margin on either side, and the header its sort mark.
const int kCellMargins = 16;

void Widen(CListCtrl& list, int nColumn, int nWidth)
{
    if (list.GetSafeHwnd() && list.GetColumnWidth(nColumn) < nWidth)
        list.SetColumnWidth(nColumn, nWidth);
}

} // namespace

int TextWidth(const CListCtrl& list, LPCWSTR pszText)
{
    return list.GetStringWidth(pszText) + kCellMargins;
}

void FitDate(CListCtrl& list, int nColumn)
{
    // Dates are shown in one form with a fixed number of digits; "0" and "8" are as wide as any.
    const CString sample = CQorViewBaseFun::ToDefaultLocalTime(L"2000-08-28 20:08:08");
    Widen(list, nColumn, TextWidth(list, sample));
}

void FitName(CListCtrl& list, int nColumn)
{
    // Ten letters of a common width: "Alice Wong" or "Zhou Xiaoyu" fit.
    Widen(list, nColumn, TextWidth(list, L"nnnnnnnnnn"));
}

} // namespace MsgListColumns
