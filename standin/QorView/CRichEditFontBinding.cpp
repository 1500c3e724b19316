#include "standin/QorView/CRichEditFontBinding.h"
#include <richedit.h>
#include <string>
#include <vector>

bool CRichEditFontBinding::IsFarEast(wchar_t ch)
{
    return (ch >= 0x1100 && ch <= 0x11FF) ||  // hangul jamo
           (ch >= 0x2E80 && ch <= 0x9FFF) ||  // radicals, CJK punctuation, kana, bopomofo, ideographs
           (ch >= 0xA960 && ch <= 0xA97F) ||  // hangul jamo extended
           (ch >= 0xAC00 && ch <= 0xD7FF) ||  // hangul syllables
           (ch >= 0xD800 && ch <= 0xDFFF) ||  // the further planes' ideographs, as surrogate pairs
           (ch >= 0xF900 && ch <= 0xFAFF) ||  // compatibility ideographs
           (ch >= 0xFE30 && ch <= 0xFE4F) ||  // compatibility forms
           (ch >= 0xFF00 && ch <= 0xFFEF);    // full-width and half-width forms
}

bool CRichEditFontBinding::HasFarEast(const wchar_t* psz, size_t n)
{
    for (size_t i = 0; psz && i < n; ++i)
        if (IsFarEast(psz[i]))
            return true;
    return false;
}

namespace {

struct Run {
    long start;
    long end;
};

// The far-eastern runs of the text, in character positions of the edit (a paragraph break is
// one position, as EM_GETTEXTRANGE gives it).
std::vector<Run> FarEastRuns(const std::wstring& text, long offset)
{
    std::vector<Run> runs;
    for (size_t i = 0; i < text.size();) {
        if (!CRichEditFontBinding::IsFarEast(text[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && CRichEditFontBinding::IsFarEast(text[j]))
            ++j;
        runs.push_back({offset + static_cast<long>(i), offset + static_cast<long>(j)});
        i = j;
    }
    return runs;
}

} // namespace

void CRichEditFontBinding::Bind(HWND hEdit, long nStart, long nEnd)
{
    if (!::IsWindow(hEdit))
        return;
    GETTEXTLENGTHEX lengthOf = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    const long length = static_cast<long>(::SendMessageW(hEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthOf), 0));
    if (nEnd < 0 || nEnd > length)
        nEnd = length;
    if (nStart < 0)
        nStart = 0;
    if (nStart >= nEnd)
        return;
    std::wstring text(static_cast<size_t>(nEnd - nStart) + 1, L'\0');
    TEXTRANGEW range = {{nStart, nEnd}, &text[0]};
    text.resize(static_cast<size_t>(::SendMessageW(hEdit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range))));
    const std::vector<Run> runs = FarEastRuns(text, nStart);
    if (runs.empty())
        return;

    // The user's selection, the format at the caret and the scroll position come back after the
    // runs have their face; nothing of it is drawn until then. An edit that draws nothing now
    // (hidden, or its redraw switched off by its owner, who draws it again when it is done) is
    // left that way.
    const bool drawn = (::GetWindowLongW(hEdit, GWL_STYLE) & WS_VISIBLE) != 0;
    CHARRANGE saved = {};
    ::SendMessageW(hEdit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    CHARFORMAT2W caret = {};
    caret.cbSize = sizeof(caret);
    ::SendMessageW(hEdit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&caret));
    POINT scroll = {};
    ::SendMessageW(hEdit, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    const LRESULT events = ::SendMessageW(hEdit, EM_SETEVENTMASK, 0, 0);
    if (drawn)
        ::SendMessageW(hEdit, WM_SETREDRAW, FALSE, 0);

    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_FACE | CFM_CHARSET;
    cf.bCharSet = GB2312_CHARSET;
    lstrcpynW(cf.szFaceName, FarEastFace(), LF_FACESIZE);
    for (const Run& run : runs) {
        CHARRANGE cr = {run.start, run.end};
        ::SendMessageW(hEdit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
        ::SendMessageW(hEdit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    }

    ::SendMessageW(hEdit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    if (saved.cpMin == saved.cpMax)
        ::SendMessageW(hEdit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&caret));
    ::SendMessageW(hEdit, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    ::SendMessageW(hEdit, EM_SETEVENTMASK, 0, events);
    if (drawn) {
        ::SendMessageW(hEdit, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(hEdit, nullptr, TRUE);
    }
}
