#include "standin/QorView/CRichEditPrinter.h"
#include "framework/CString.h"
#include "framework/CStringArray.h"
#include "framework/CTextFit.h"
#include <richedit.h>
#include <algorithm>
#include <climits>

namespace {

const int kMarginTwips = 1080; // three quarters of an inch (1,440 twips to the inch)
const int kDefaultHeightTwips = 200; // 10 points, for an edit that tells no font size

// Where the text goes on a page, in the printer's device units (the origin is the corner of
// the printable area), and the printer's dots per inch.
struct PageArea {
    RECT rc = {};
    int dpiX = 1;
    int dpiY = 1;
};

PageArea MeasurePage(HDC hdc)
{
    PageArea page;
    page.dpiX = std::max(1, ::GetDeviceCaps(hdc, LOGPIXELSX));
    page.dpiY = std::max(1, ::GetDeviceCaps(hdc, LOGPIXELSY));
    const int printableW = ::GetDeviceCaps(hdc, HORZRES), printableH = ::GetDeviceCaps(hdc, VERTRES);
    int paperW = ::GetDeviceCaps(hdc, PHYSICALWIDTH), paperH = ::GetDeviceCaps(hdc, PHYSICALHEIGHT);
    int offsetX = ::GetDeviceCaps(hdc, PHYSICALOFFSETX), offsetY = ::GetDeviceCaps(hdc, PHYSICALOFFSETY);
    if (paperW <= 0 || paperH <= 0) { // a device without paper: its printable area is the page
        paperW = printableW;
        paperH = printableH;
        offsetX = offsetY = 0;
    }
    const int marginX = ::MulDiv(kMarginTwips, page.dpiX, 1440), marginY = ::MulDiv(kMarginTwips, page.dpiY, 1440);
    page.rc.left = std::max(0, marginX - offsetX);
    page.rc.top = std::max(0, marginY - offsetY);
    page.rc.right = std::min(printableW, paperW - marginX - offsetX);
    page.rc.bottom = std::min(printableH, paperH - marginY - offsetY);
    if (page.rc.right <= page.rc.left || page.rc.bottom <= page.rc.top)
        page.rc = {0, 0, printableW, printableH}; // paper too small for the margins
    return page;
}

RECT ToTwips(const RECT& rc, const PageArea& page)
{
    return {::MulDiv(rc.left, 1440, page.dpiX), ::MulDiv(rc.top, 1440, page.dpiY), ::MulDiv(rc.right, 1440, page.dpiX),
            ::MulDiv(rc.bottom, 1440, page.dpiY)};
}

// Characters as EM_FORMATRANGE counts them (a paragraph break is one).
long TextLength(HWND hEdit)
{
    GETTEXTLENGTHEX gtl = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    return static_cast<long>(::SendMessageW(hEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0));
}

FORMATRANGE RangeFor(HDC hdc, const PageArea& page)
{
    FORMATRANGE fr = {};
    fr.hdc = fr.hdcTarget = hdc;
    fr.rcPage = ToTwips({0, 0, ::GetDeviceCaps(hdc, HORZRES), ::GetDeviceCaps(hdc, VERTRES)}, page);
    fr.rc = ToTwips(page.rc, page);
    fr.chrg.cpMin = 0;
    fr.chrg.cpMax = -1;
    return fr;
}

// Whether the edit lays its text out for the printer: measured, not drawn.
bool LaysOutForDevice(HWND hEdit, HDC hdc, const PageArea& page, long length)
{
    if (length <= 0)
        return true;
    FORMATRANGE fr = RangeFor(hdc, page);
    const LRESULT next = ::SendMessageW(hEdit, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&fr));
    ::SendMessageW(hEdit, EM_FORMATRANGE, FALSE, 0); // frees what the edit kept for the device
    return next > 0;
}

int PrintFormatted(HWND hEdit, HDC hdc, const PageArea& page, long length)
{
    FORMATRANGE fr = RangeFor(hdc, page);
    const RECT rcText = fr.rc;
    int pages = 0;
    bool ok = true;
    do {
        if (::StartPage(hdc) <= 0) {
            ok = false;
            break;
        }
        fr.rc = rcText; // the edit sets the bottom to what it filled
        const long next = static_cast<long>(::SendMessageW(hEdit, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&fr)));
        ++pages;
        if (::EndPage(hdc) <= 0) {
            ok = false;
            break;
        }
        if (next <= fr.chrg.cpMin)
            break; // nothing more fits on a page (an object taller than one): no empty pages for ever
        fr.chrg.cpMin = next;
    } while (fr.chrg.cpMin < length);
    ::SendMessageW(hEdit, EM_FORMATRANGE, FALSE, 0);
    return ok ? pages : 0;
}

CString PlainText(HWND hEdit)
{
    GETTEXTLENGTHEX gtl = {GTL_NUMCHARS | GTL_PRECISE | GTL_USECRLF, 1200};
    const long length = static_cast<long>(::SendMessageW(hEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0));
    if (length <= 0)
        return CString();
    CString text;
    GETTEXTEX gt = {};
    gt.cb = static_cast<DWORD>((length + 1) * sizeof(wchar_t));
    gt.flags = GT_USECRLF;
    gt.codepage = 1200;
    const LRESULT got = ::SendMessageW(hEdit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&gt),
                                       reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
    text.ReleaseBuffer(static_cast<int>(std::max<LRESULT>(0, std::min<LRESULT>(got, length))));
    return text;
}

// The edit's default font, sized for the printer.
HFONT CreatePrintFont(HWND hEdit, const PageArea& page)
{
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    ::SendMessageW(hEdit, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
    const LONG twips = cf.yHeight > 0 ? cf.yHeight : kDefaultHeightTwips;
    LOGFONTW lf = {};
    lf.lfHeight = -::MulDiv(twips, page.dpiY, 1440);
    lf.lfWeight = (cf.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (cf.dwEffects & CFE_ITALIC) ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, cf.szFaceName, LF_FACESIZE);
    return ::CreateFontIndirectW(&lf);
}

// The rows of the text: each paragraph broken to the width; an empty paragraph is an empty row.
void BreakIntoRows(HDC hdc, const CString& text, int width, CStringArray& rows)
{
    int start = 0;
    const int length = text.GetLength();
    while (start <= length) {
        int end = start;
        while (end < length && text[end] != L'\r' && text[end] != L'\n')
            ++end;
        if (end == length && start == length && start > 0)
            break; // a break at the very end starts no further row
        CStringArray wrapped;
        CTextFit::Wrap(hdc, text.Mid(start, end - start), width, INT_MAX, wrapped);
        if (wrapped.GetSize() == 0)
            rows.Add(CString());
        for (int i = 0; i < wrapped.GetSize(); ++i)
            rows.Add(wrapped[i]);
        if (end < length && text[end] == L'\r' && end + 1 < length && text[end + 1] == L'\n')
            ++end;
        start = end + 1;
    }
}

int PrintPlainText(HWND hEdit, HDC hdc, const PageArea& page)
{
    HFONT font = CreatePrintFont(hEdit, page);
    HGDIOBJ old = ::SelectObject(hdc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hdc, &tm);
    const int lineHeight = std::max(1L, tm.tmHeight + tm.tmExternalLeading);
    CStringArray rows;
    BreakIntoRows(hdc, PlainText(hEdit), page.rc.right - page.rc.left, rows);

    int pages = 0;
    bool ok = true;
    int row = 0;
    do {
        if (::StartPage(hdc) <= 0) {
            ok = false;
            break;
        }
        ++pages;
        ::SelectObject(hdc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT)); // a page may start afresh
        ::SetBkMode(hdc, TRANSPARENT);
        // At least one row a page, however tall the font.
        for (int y = page.rc.top; row < rows.GetSize() && (y == page.rc.top || y + lineHeight <= page.rc.bottom);
             y += lineHeight, ++row)
            ::TextOutW(hdc, page.rc.left, y, rows[row], rows[row].GetLength());
        if (::EndPage(hdc) <= 0) {
            ok = false;
            break;
        }
    } while (row < rows.GetSize());
    ::SelectObject(hdc, old);
    if (font)
        ::DeleteObject(font);
    return ok ? pages : 0;
}

} // namespace

int CRichEditPrinter::Print(HWND hEdit, HDC hPrinter, LPCWSTR pszDocName, LPCWSTR pszOutput)
{
    if (!::IsWindow(hEdit) || !hPrinter) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const PageArea page = MeasurePage(hPrinter);
    const long length = TextLength(hEdit);
    const bool formatted = LaysOutForDevice(hEdit, hPrinter, page, length);

    DOCINFOW doc = {};
    doc.cbSize = sizeof(doc);
    doc.lpszDocName = pszDocName;
    doc.lpszOutput = pszOutput;
    if (::StartDocW(hPrinter, &doc) <= 0)
        return 0;
    const int pages = formatted ? PrintFormatted(hEdit, hPrinter, page, length) : PrintPlainText(hEdit, hPrinter, page);
    if (pages <= 0) {
        const DWORD error = ::GetLastError();
        ::AbortDoc(hPrinter);
        ::SetLastError(error ? error : ERROR_PRINT_CANCELLED);
        return 0;
    }
    if (::EndDoc(hPrinter) <= 0)
        return 0;
    return pages;
}
