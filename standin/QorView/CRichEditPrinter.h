#pragma once
// Prints the text of a rich edit on a printer, page by page, within margins of three quarters of
// an inch kept inside the printable area.
//
// The edit lays its text out for the printer itself (EM_FORMATRANGE), in every format it shows.
// An edit that lays out nothing for a device (Wine's rich edit answers EM_FORMATRANGE with 0,
// whatever it is asked) has its plain text printed instead: each paragraph broken into lines of
// the page's width in the edit's default font.
// https://learn.microsoft.com/windows/win32/controls/em-formatrange
#include "framework/Platform.h"

class CRichEditPrinter {
public:
    // Prints the edit's whole text as one document named pszDocName; pszOutput names a file (or
    // "FILE:", for which the system asks the user) that takes the output in place of the
    // printer's port, or is null. Answers the number of pages printed; 0 when the document could
    // not be started or finished (GetLastError tells why: ERROR_CANCELLED when the user gave up).
    static int Print(HWND hEdit, HDC hPrinter, LPCWSTR pszDocName, LPCWSTR pszOutput);

private:
    CRichEditPrinter() = delete;
};
