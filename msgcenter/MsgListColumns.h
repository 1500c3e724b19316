#pragma once
// Columns of the centre's lists that must show their contents whole at the list's own font:
// a date (a fixed form, measured as a date of the widest digits would be) and a person's name
// (room for a name of ten letters). A column already wider, as the user or the saved widths made
// it, stays as it is; a narrower one, as an earlier version left it saved, is widened.
#include "framework/Platform.h"

class CListCtrl;

namespace MsgListColumns {

// The width a text needs in a cell of the list (the list's cell margins included).
int TextWidth(const CListCtrl& list, LPCWSTR pszText);
void FitDate(CListCtrl& list, int nColumn);
void FitName(CListCtrl& list, int nColumn);

} // namespace MsgListColumns
