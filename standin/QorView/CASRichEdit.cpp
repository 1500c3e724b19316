#include "platform/QorView/CASRichEdit.h"
#include "platform/QorView/QorViewMessages.h"
#include "standin/QorView/CRichEditFontBinding.h"
#include "standin/QorView/CRtfFontBinding.h"
#include <richedit.h>
#include <algorithm>
#include <cwchar>
#include <string>

BEGIN_MESSAGE_MAP(CASRichEdit, CRichEditCtrl)
    ON_WM_RBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_MESSAGE(WM_KEYUP, &CASRichEdit::OnKeyUpMessage)
    ON_MESSAGE(WM_SYSKEYUP, &CASRichEdit::OnKeyUpMessage)
    ON_MESSAGE(WM_SETTEXT, &CASRichEdit::OnTextPutIn)
    ON_MESSAGE(EM_SETTEXTEX, &CASRichEdit::OnTextPutIn)
    ON_MESSAGE(EM_REPLACESEL, &CASRichEdit::OnTextPutIn)
    ON_MESSAGE(EM_STREAMIN, &CASRichEdit::OnStreamIn)
    ON_MESSAGE(EM_STREAMOUT, &CASRichEdit::OnStreamOut)
    ON_MESSAGE(EM_GETCHARFORMAT, &CASRichEdit::OnFacesSeen)
    ON_MESSAGE(EM_FORMATRANGE, &CASRichEdit::OnFacesSeen)
    ON_MESSAGE(EM_GETOLEINTERFACE, &CASRichEdit::OnFacesSeen)
    ON_MESSAGE(WM_PRINT, &CASRichEdit::OnFacesSeen)
    ON_MESSAGE(WM_PRINTCLIENT, &CASRichEdit::OnFacesSeen)
    ON_MESSAGE(WM_SHOWWINDOW, &CASRichEdit::OnFacesSeen)
    ON_MESSAGE(WM_WINDOWPOSCHANGING, &CASRichEdit::OnFacesSeen)
    ON_MESSAGE(WM_STYLECHANGING, &CASRichEdit::OnFacesSeen)
    ON_MESSAGE(WM_SETREDRAW, &CASRichEdit::OnFacesSeen)
END_MESSAGE_MAP()

namespace {

struct RtfSource {
    std::string bytes;
    size_t pos = 0;
};

CHARRANGE SelectionOf(HWND hWnd)
{
    CHARRANGE cr = {};
    ::SendMessageW(hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    return cr;
}

DWORD CALLBACK ReadRtf(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
{
    RtfSource* src = reinterpret_cast<RtfSource*>(cookie);
    LONG n = static_cast<LONG>(std::min(static_cast<size_t>(cb), src->bytes.size() - src->pos));
    memcpy(buffer, src->bytes.data() + src->pos, n);
    src->pos += n;
    *pcb = n;
    return 0;
}

DWORD CALLBACK WriteRtf(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
{
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), cb);
    *pcb = cb;
    return 0;
}

// RTF is 7-bit text; the wide string carries it one character per byte.
std::string Narrow(const CString& s)
{
    std::string out;
    out.reserve(s.GetLength());
    for (int i = 0; i < s.GetLength(); ++i)
        out += static_cast<char>(s[i] & 0xFF);
    return out;
}

BOOL StreamRtfIn(HWND hWnd, const CString& rtf, WPARAM flags)
{
    if (!::IsWindow(hWnd))
        return FALSE;
    RtfSource src{Narrow(rtf)};
    EDITSTREAM es = {reinterpret_cast<DWORD_PTR>(&src), 0, ReadRtf};
    ::SendMessageW(hWnd, EM_STREAMIN, flags, reinterpret_cast<LPARAM>(&es));
    return es.dwError == 0;
}

} // namespace

BOOL CASRichEdit::SetRTFEx(const CString& strRtf, bool bEmoticons)
{
    m_objects.clear();
    if (strRtf.IsEmpty()) {
        if (::IsWindow(m_hWnd))
            ::SetWindowTextW(m_hWnd, L"");
        return ::IsWindow(m_hWnd);
    }
    return StreamRtfIn(m_hWnd, strRtf, SF_RTF);
}

BOOL CASRichEdit::AppendRTF(const CString& strRtf)
{
    if (!::IsWindow(m_hWnd))
        return FALSE;
    int end = ::GetWindowTextLengthW(m_hWnd);
    ::SendMessageW(m_hWnd, EM_SETSEL, end, end);
    return StreamRtfIn(m_hWnd, strRtf, SF_RTF | SFF_SELECTION);
}

CString CASRichEdit::GetRTF()
{
    if (!::IsWindow(m_hWnd))
        return CString();
    std::string out;
    EDITSTREAM es = {reinterpret_cast<DWORD_PTR>(&out), 0, WriteRtf};
    ::SendMessageW(m_hWnd, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&es));
    return CString(out.c_str());
}

// Our library shows the picture's file name where the picture would stand.
BOOL CASRichEdit::InsertImgFile(const CString& strFile)
{
    if (!::IsWindow(m_hWnd) || ::GetFileAttributesW(strFile) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    int end = ::GetWindowTextLengthW(m_hWnd);
    ::SendMessageW(m_hWnd, EM_SETSEL, end, end);
    CString text = L"[" + strFile + L"]";
    ::SendMessageW(m_hWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.GetString()));
    return TRUE;
}

void CASRichEdit::ScroolToBottom(int)
{
    if (::IsWindow(m_hWnd))
        ::SendMessageW(m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
}

void CASRichEdit::SetIndent(int nIndent)
{
    if (!::IsWindow(m_hWnd))
        return;
    PARAFORMAT2 pf = {};
    pf.cbSize = sizeof(pf);
    pf.dwMask = PFM_STARTINDENT;
    pf.dxStartIndent = nIndent;
    ::SendMessageW(m_hWnd, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
}

namespace {

void ReplaceAtEnd(HWND hWnd, const CString& text)
{
    ::SendMessageW(hWnd, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    ::SendMessageW(hWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.GetString()));
}

void SetCaretFormat(HWND hWnd, CHARFORMAT2W& cf)
{
    if (::IsWindow(hWnd))
        ::SendMessageW(hWnd, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

} // namespace

BOOL CASRichEdit::AppendRTF(const CString& strText, bool bContent, const CString& strContentType)
{
    if (!::IsWindow(m_hWnd))
        return FALSE;
    // Only the content type makes a body RTF: a plain text may well begin with "{\rtf".
    if (bContent && strContentType == L"Text/Rtf") {
        ::SendMessageW(m_hWnd, EM_SETSEL, static_cast<WPARAM>(-1), -1);
        return StreamRtfIn(m_hWnd, strText, SF_RTF | SFF_SELECTION);
    }
    ReplaceAtEnd(m_hWnd, strText);
    return TRUE;
}

// Our library does not draw pictures: a readable file shows as its name in brackets.
BOOL CASRichEdit::InsertThumbFile(const CString& strFile)
{
    if (!::IsWindow(m_hWnd) || strFile.IsEmpty())
        return FALSE;
    HANDLE h = ::CreateFileW(strFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    ::CloseHandle(h);
    int slash = strFile.ReverseFind(L'\\');
    ReplaceAtEnd(m_hWnd, L"[" + (slash >= 0 ? strFile.Mid(slash + 1) : strFile) + L"]");
    return TRUE;
}

BOOL CASRichEdit::InsertBitmap(HBITMAP hBitmap, int)
{
    if (!::IsWindow(m_hWnd) || !hBitmap)
        return FALSE;
    ReplaceAtEnd(m_hWnd, L"[picture]");
    return TRUE;
}

void CASRichEdit::InsertAT(const CString& strFirst, const CString& strSecond)
{
    if (::IsWindow(m_hWnd))
        ReplaceAtEnd(m_hWnd, L"@" + strSecond + L" ");
}

void CASRichEdit::InsertSharp(const CString& strFirst, const CString& strSecond)
{
    if (::IsWindow(m_hWnd))
        ReplaceAtEnd(m_hWnd, L"#" + strSecond + L" ");
}

void CASRichEdit::SetLink(long nStart, long nEnd, bool bLink)
{
    if (!::IsWindow(m_hWnd))
        return;
    CHARRANGE saved;
    ::SendMessageW(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    ::SendMessageW(m_hWnd, EM_SETSEL, nStart, nEnd);
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_LINK;
    cf.dwEffects = bLink ? CFE_LINK : 0;
    ::SendMessageW(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    ::SendMessageW(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
}

void CASRichEdit::SetSelectionTextColor(COLORREF cr)
{
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = cr;
    SetCaretFormat(m_hWnd, cf);
}

void CASRichEdit::SetFontSize(int nPoints)
{
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_SIZE;
    cf.yHeight = nPoints * 20;
    SetCaretFormat(m_hWnd, cf);
}

void CASRichEdit::SetFontName(const CString& strName)
{
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_FACE;
    lstrcpynW(cf.szFaceName, strName, LF_FACESIZE);
    SetCaretFormat(m_hWnd, cf);
}

// The text's menu

namespace {

// Shift+F10 and the Menu key ask for a context menu from the keyboard.
bool IsMenuKey(UINT nChar)
{
    return nChar == VK_APPS || (nChar == VK_F10 && ::GetKeyState(VK_SHIFT) < 0);
}

} // namespace

// The edit answers the right button itself rather than leave it to the default processing,
// which makes a WM_CONTEXTMENU of it on Windows but not under every rich edit (Wine's).
void CASRichEdit::OnRButtonUp(UINT, CPoint point)
{
    m_bKeyMenuAsked = false;
    if (::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
    ClientToScreen(&point);
    AskForMenu(point);
}

// A context menu asked some other way (a pen, the shell); (-1, -1) comes from the keyboard.
// Wine makes one of the Menu key's press on its own, after the edit answered the key itself.
void CASRichEdit::OnContextMenu(CWnd*, CPoint point)
{
    const bool bFromKeyboard = point.x == -1 && point.y == -1;
    const bool bAnswered = bFromKeyboard && m_bKeyMenuAsked;
    m_bKeyMenuAsked = false;
    if (!bAnswered)
        AskForMenu(bFromKeyboard ? CaretMenuPoint() : point);
}

void CASRichEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!OnMenuKey(nChar, nFlags))
        CRichEditCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

// F10 is a system key: Shift+F10 arrives here.
void CASRichEdit::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!OnMenuKey(nChar, nFlags))
        CRichEditCtrl::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

bool CASRichEdit::OnMenuKey(UINT nChar, UINT nFlags)
{
    m_bKeyMenuAsked = false;
    if (!IsMenuKey(nChar)) {
        m_nMenuKeyDown = 0;
        return false;
    }
    m_nMenuKeyDown = nChar;
    m_bKeyMenuAsked = true;
    // A held key repeats its press: one menu for it.
    if ((nFlags & KF_REPEAT) == 0)
        AskForMenu(CaretMenuPoint());
    return true;
}

LRESULT CASRichEdit::OnKeyUpMessage(WPARAM wParam, LPARAM)
{
    if (m_nMenuKeyDown != 0 && wParam == m_nMenuKeyDown) {
        m_nMenuKeyDown = 0;
        return 0;
    }
    return Default();
}

void CASRichEdit::AskForMenu(CPoint ptScreen)
{
    CWnd* pOwner = GetOwner();
    if (!pOwner || !::IsWindow(pOwner->GetSafeHwnd()))
        return;
    POINT pt = {ptScreen.x, ptScreen.y};
    ::SendMessageW(pOwner->GetSafeHwnd(), WM_QORVIEW_RICHEDIT_MENU, reinterpret_cast<WPARAM>(m_hWnd),
                   reinterpret_cast<LPARAM>(&pt));
}

CPoint CASRichEdit::CaretMenuPoint() const
{
    CHARRANGE sel = {};
    ::SendMessageW(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    POINTL at = {-1, -1};
    ::SendMessageW(m_hWnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), sel.cpMax);
    RECT rc = {};
    ::GetClientRect(m_hWnd, &rc);
    POINT pt = {at.x, at.y};
    if (!::PtInRect(&rc, pt))
        pt = {rc.left, rc.top};
    ::ClientToScreen(m_hWnd, &pt);
    return CPoint(pt.x, pt.y);
}

// Binding far-eastern runs

bool CASRichEdit::IsUnseen() const
{
    return (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VISIBLE) == 0 && !m_bRedrawOff;
}

void CASRichEdit::DeferBinding(long nFrom)
{
    m_nUnboundFrom = m_bUnbound ? std::min(m_nUnboundFrom, nFrom) : nFrom;
    m_bUnbound = true;
}

// What came in by a replacement of the selection lies between the selection's start before it
// and the caret after it; anything else replaced the whole text.
void CASRichEdit::BindPutIn(bool bSelection, const CHARRANGE& before, bool bUnseen)
{
    long from = 0, to = -1;
    if (bSelection) {
        const CHARRANGE after = SelectionOf(m_hWnd);
        from = std::min(before.cpMin, after.cpMin);
        to = after.cpMax;
    }
    if (bUnseen)
        DeferBinding(from);
    else
        CRichEditFontBinding::Bind(m_hWnd, from, to);
}

void CASRichEdit::PostNcDestroy()
{
    m_bUnbound = false;
    m_nUnboundFrom = 0;
    m_bRedrawOff = false;
    CRichEditCtrl::PostNcDestroy();
}

void CASRichEdit::BindDeferred()
{
    if (!m_bUnbound)
        return;
    m_bUnbound = false;
    CRichEditFontBinding::Bind(m_hWnd, m_nUnboundFrom, -1);
}

// Every road by which text comes in: what came in gets its far-eastern runs bound to a face that
// has their glyphs. Plain text without a far-eastern character needs nothing; RTF, and text in a
// code page, are looked at once they are in.
LRESULT CASRichEdit::OnTextPutIn(WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = GetCurrentMessage();
    const UINT message = msg ? msg->message : 0;
    const SETTEXTEX* pSetText = message == EM_SETTEXTEX ? reinterpret_cast<const SETTEXTEX*>(wParam) : nullptr;
    const bool bSelection = message == EM_REPLACESEL || (pSetText && (pSetText->flags & ST_SELECTION) != 0);
    const CHARRANGE before = SelectionOf(m_hWnd);
    if (lParam && (message != EM_SETTEXTEX || (pSetText && pSetText->codepage == 1200))) {
        const wchar_t* pszText = reinterpret_cast<const wchar_t*>(lParam);
        const size_t length = wcslen(pszText);
        const bool bRtf = wcsncmp(pszText, L"{\\rtf", 5) == 0 || wcsncmp(pszText, L"{\\urtf", 6) == 0;
        if (!bRtf && !CRichEditFontBinding::HasFarEast(pszText, length))
            return Default();
        // Text put in at the caret goes in as RTF with its runs bound, which the edit lays out
        // once, where binding it run by run would lay out its paragraph again for each run.
        RtfSource src;
        if (message == EM_REPLACESEL && !bRtf && before.cpMin == before.cpMax && !IsUnseen() &&
            CRtfFontBinding::FromText(pszText, length, src.bytes)) {
            CHARFORMAT2W caret = {};
            caret.cbSize = sizeof(caret);
            ::SendMessageW(m_hWnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&caret));
            EDITSTREAM bound = {reinterpret_cast<DWORD_PTR>(&src), 0, ReadRtf};
            DefWindowProc(EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&bound));
            // What comes next takes the caret's format, as after any text put in.
            ::SendMessageW(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&caret));
            return 0;
        }
    }
    const LRESULT result = Default();
    BindPutIn(bSelection, before, IsUnseen());
    return result;
}

// RTF takes its faces on its way in, in one pass over it (CRtfFontBinding); what the RTF cannot
// tell, and plain text streamed in, are bound once they are in.
LRESULT CASRichEdit::OnStreamIn(WPARAM wParam, LPARAM lParam)
{
    EDITSTREAM* pStream = reinterpret_cast<EDITSTREAM*>(lParam);
    const bool bSelection = (wParam & SFF_SELECTION) != 0;
    const CHARRANGE before = SelectionOf(m_hWnd);
    const bool bUnseen = IsUnseen();
    LRESULT result = 0;
    bool bTold = false;
    if (bUnseen || !pStream || !pStream->pfnCallback || (wParam & SF_RTF) == 0) {
        result = Default();
    } else {
        std::string rtf;
        DWORD readError = 0;
        for (;;) {
            char buffer[4096];
            LONG got = 0;
            readError = pStream->pfnCallback(pStream->dwCookie, reinterpret_cast<LPBYTE>(buffer), sizeof(buffer), &got);
            if (readError || got <= 0)
                break;
            rtf.append(buffer, static_cast<size_t>(std::min<LONG>(got, sizeof(buffer))));
        }
        RtfSource src;
        bTold = CRtfFontBinding::Bind(rtf, src.bytes);
        EDITSTREAM bound = {reinterpret_cast<DWORD_PTR>(&src), 0, ReadRtf};
        result = DefWindowProc(EM_STREAMIN, wParam, reinterpret_cast<LPARAM>(&bound));
        pStream->dwError = readError ? readError : bound.dwError;
    }
    if (!bTold)
        BindPutIn(bSelection, before, bUnseen);
    return result;
}

// The text of an edit that nobody saw is bound on its way out, in one pass over the RTF, and stays
// as it is in the edit (binding it there would cost a walk over the document for each run).
LRESULT CASRichEdit::OnStreamOut(WPARAM wParam, LPARAM lParam)
{
    EDITSTREAM* pStream = reinterpret_cast<EDITSTREAM*>(lParam);
    if (!m_bUnbound || !pStream || !pStream->pfnCallback || (wParam & SF_RTF) == 0)
        return Default();
    std::string rtf, bound;
    EDITSTREAM whole = {reinterpret_cast<DWORD_PTR>(&rtf), 0, WriteRtf};
    DefWindowProc(EM_STREAMOUT, wParam, reinterpret_cast<LPARAM>(&whole));
    if (whole.dwError != 0 || !CRtfFontBinding::Bind(rtf, bound)) {
        BindDeferred();
        return Default();
    }
    pStream->dwError = 0;
    size_t done = 0;
    while (done < bound.size()) {
        const LONG chunk = static_cast<LONG>(std::min<size_t>(bound.size() - done, 0x10000));
        LONG written = 0;
        const DWORD error = pStream->pfnCallback(pStream->dwCookie, reinterpret_cast<LPBYTE>(&bound[done]), chunk, &written);
        if (error) {
            pStream->dwError = error;
            break;
        }
        if (written <= 0)
            break;
        done += static_cast<size_t>(std::min(written, chunk));
    }
    return static_cast<LRESULT>(done);
}

LRESULT CASRichEdit::OnFacesSeen(WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = GetCurrentMessage();
    bool bSeen = true;
    switch (msg ? msg->message : 0) {
    case EM_GETCHARFORMAT:
        bSeen = wParam != SCF_DEFAULT;
        break;
    case WM_SHOWWINDOW:
        bSeen = wParam != FALSE;
        break;
    case WM_WINDOWPOSCHANGING:
        bSeen = lParam && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) != 0;
        break;
    case WM_STYLECHANGING:
        bSeen = wParam == static_cast<WPARAM>(GWL_STYLE) && lParam &&
                (reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew & WS_VISIBLE) != 0;
        break;
    case WM_SETREDRAW:
        m_bRedrawOff = wParam == FALSE;
        bSeen = wParam != FALSE;
        break;
    default:
        break;
    }
    if (bSeen)
        BindDeferred();
    return Default();
}
