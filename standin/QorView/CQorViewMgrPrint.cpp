// The view manager's printing of a rich edit's text: the system's print dialog, then the
// printer helper.
#include "platform/QorView/CASRichEdit.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorMessageBox.h"
#include "standin/QorView/CRichEditPrinter.h"
#include "standin/QorView/QorViewRes.h"
#include "standin/QorView/QorViewState.h"
#include <commdlg.h>
#include <winspool.h>

using namespace qorview_detail;

namespace {

// The print dialog of a machine without printers offers nothing to print on (Wine's shows an
// empty list and refuses its OK), so the user is told before it.
bool HasPrinter()
{
    DWORD needed = 0, count = 0;
    ::EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count);
    return needed > 0;
}

} // namespace

BOOL CQorViewMgr::PrintRichEditContent(CASRichEdit* pEdit)
{
    Record(L"CQorViewMgr::PrintRichEditContent");
    if (!pEdit || !::IsWindow(pEdit->GetSafeHwnd()))
        return FALSE;
    // The dialog and the boxes belong to the window the view lies in (a print view is hidden).
    const HWND hOwner = ::GetAncestor(pEdit->GetSafeHwnd(), GA_ROOT);
    const CString caption = OwnString(IDS_QORVIEW_PRINT);
    if (!HasPrinter()) {
        QorMessageBoxHwnd(OwnString(IDS_QORVIEW_NO_PRINTER), caption, hOwner, MB_OK, MB_ICONINFORMATION);
        return FALSE;
    }

    PRINTDLGEXW pd = {};
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = hOwner;
    pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_NOCURRENTPAGE | PD_USEDEVMODECOPIESANDCOLLATE;
    pd.nStartPage = START_PAGE_GENERAL;
    const HRESULT hr = ::PrintDlgExW(&pd);
    BOOL bPrinted = FALSE;
    if (FAILED(hr)) {
        CString line;
        line.Format(L"Print: the print dialog failed (0x%08lX)\r\n", static_cast<unsigned long>(hr));
        CQorViewBaseFun::WriteErrorLogFileEx(line);
    } else if (pd.dwResultAction == PD_RESULT_PRINT && pd.hDC) {
        // "Print to file" leaves the file's name to the system, which asks the user for it.
        const LPCWSTR output = (pd.Flags & PD_PRINTTOFILE) ? L"FILE:" : nullptr;
        const int pages = CRichEditPrinter::Print(pEdit->GetSafeHwnd(), pd.hDC, OwnString(IDS_QORVIEW_PRINT_DOCUMENT),
                                                  output);
        const DWORD error = ::GetLastError();
        bPrinted = pages > 0;
        if (!bPrinted && error != ERROR_CANCELLED) {
            CString line;
            line.Format(L"Print: the printer did not print the text (error %lu)\r\n", error);
            CQorViewBaseFun::WriteErrorLogFileEx(line);
            CString text;
            text.Format(OwnString(IDS_QORVIEW_PRINT_FAILED), static_cast<int>(error));
            QorMessageBoxHwnd(text, caption, hOwner, MB_OK, MB_ICONWARNING);
        }
    }
    if (pd.hDC)
        ::DeleteDC(pd.hDC);
    if (pd.hDevMode)
        ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        ::GlobalFree(pd.hDevNames);
    return bPrinted;
}
