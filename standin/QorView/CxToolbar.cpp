/*
 * Draws a static control as a row of items, each an image part of its own width followed by its
 * text, and posts the id of a clicked item to its owner. Positions are never stored: GetItemRect
 * recomputes them with the window's font on each call, walking the items left to right with their
 * margins, and both OnPaint and OnLButtonUp ask it for every item. Items are only ever appended,
 * and AddItem repaints when the window already exists.
 */
#include "platform/QorView/CxToolbar.h"
#include "framework/CPaintDC.h"
#include "platform/QorView/QorViewMessages.h"
#include "platform/xDUI/CRenderEngine.h"
#include "platform/xDUI/CResourceManager.h"
#include "standin/QorView/QorViewState.h"
#include <algorithm>

BEGIN_MESSAGE_MAP(CxToolbar, CStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

// Each item is its image part (its width) and its text after a gap.
const int kTextGap = 4;

// An item's picture is the "icon" of the skin style its image names ("xToolbarRefresh"), drawn
// in a square as wide as the image part (no higher than the bar), in the middle of it. False
// when the skin has none (no skin loaded, or an unknown style).
bool DrawSkinIcon(HDC hdc, const CString& strStyle, const RECT& rcPart)
{
    // A null or empty attribute returns false, so OnPaint draws a grey frame in place of the icon.
    LPCWSTR icon = xDuiLib::UIGetResourceManager()->GetStyleAttribute(strStyle, L"icon");
    if (!icon || !*icon)
        return false;
    // A part 24 wide and 20 high gives a side of 20, a left offset of (24-20)/2 = 2 and a top
    // offset of 0.
    const int side = std::min(rcPart.right - rcPart.left, rcPart.bottom - rcPart.top);
    const int left = rcPart.left + (rcPart.right - rcPart.left - side) / 2;
    const int top = rcPart.top + (rcPart.bottom - rcPart.top - side) / 2;
    const RECT rcIcon = {left, top, left + side, top + side};
    return xDuiLib::CRenderEngine::DrawImageString(hdc, rcIcon, rcIcon, icon);
}

} // namespace

BOOL CxToolbar::AddItem(int nId, LPCWSTR lpszImage, const CString& strText, const CString& strTip, int nWidth,
                        bool bFlag, int nStyle, int nConst, int nLeft, int nTop, int nRight, int nBottom)
{
    // The call goes to the shared call log as id, image, text, width and style joined by "|".
    qorview_detail::Record(L"CxToolbar::AddItem",
                           qorview_detail::Join({qorview_detail::Num(nId), lpszImage ? lpszImage : L"", strText,
                                                 qorview_detail::Num(nWidth), qorview_detail::Num(nStyle)}));
    Item item;
    item.nId = nId;
    item.strImage = lpszImage ? lpszImage : L"";
    item.strText = strText;
    item.strTip = strTip;
    item.nWidth = nWidth;
    item.bFlag = bFlag;
    item.nStyle = nStyle;
    item.nConst = nConst;
    item.rcMargins = {nLeft, nTop, nRight, nBottom};
    m_items.push_back(item);
    // Before the window exists the item is only stored; the first paint draws it.
    if (::IsWindow(m_hWnd))
        Invalidate();
    return TRUE;
}

const CxToolbar::Item* CxToolbar::GetItemAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return nullptr;
    return &m_items[static_cast<size_t>(nIndex)];
}

BOOL CxToolbar::GetItemRect(int nId, RECT* pRect) const
{
    if (!pRect || !::IsWindow(m_hWnd))
        return FALSE;
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    HDC hdc = ::GetDC(m_hWnd);
    // The window's font is selected so that measured widths match what OnPaint draws with the same
    // font.
    HGDIOBJ old = ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    int x = 0;
    BOOL found = FALSE;
    for (const Item& item : m_items) {
        SIZE sz = {0, 0};
        ::GetTextExtentPoint32W(hdc, item.strText, item.strText.GetLength(), &sz);
        // A 16-wide image part with text 30 pixels wide gives 16 + 4 + 30 + 4 = 54.
        int width = item.nWidth + kTextGap + sz.cx + kTextGap;
        // The left margin comes before an item and its right margin after it, so with a left
        // margin of 2 the first item starts at x = 2.
        x += item.rcMargins.left;
        // The walk stops at the first item with this id, so a later item with a duplicate id gets
        // the same rectangle.
        if (item.nId == nId) {
            *pRect = {x, rcClient.top, x + width, rcClient.bottom};
            found = TRUE;
            break;
        }
        x += width + item.rcMargins.right;
    }
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
    return found;
}

void CxToolbar::OnPaint()
{
    CPaintDC dc(this);
    HDC hdc = dc.GetSafeHdc();
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    ::FillRect(hdc, &rcClient, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    HGDIOBJ old = ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    ::SetBkMode(hdc, TRANSPARENT);
    for (const Item& item : m_items) {
        RECT rc;
        // Each call takes a DC and measures every item before this one, so painting n items
        // measures about n²/2 texts.
        if (!GetItemRect(item.nId, &rc))
            continue;
        // The fallback frame is inset one pixel from the sides and two from the top and bottom of
        // the image part.
        RECT rcImage = {rc.left + 1, rc.top + 2, rc.left + item.nWidth - 1, rc.bottom - 2};
        if (!DrawSkinIcon(hdc, item.strImage, {rc.left, rc.top + 2, rc.left + item.nWidth, rc.bottom - 2}))
            ::FrameRect(hdc, &rcImage, reinterpret_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
        RECT rcText = {rc.left + item.nWidth + kTextGap, rc.top, rc.right, rc.bottom};
        ::DrawTextW(hdc, item.strText, item.strText.GetLength(), &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    ::SelectObject(hdc, old);
}

void CxToolbar::OnLButtonUp(UINT, CPoint point)
{
    for (const Item& item : m_items) {
        RECT rc;
        if (GetItemRect(item.nId, &rc) && ::PtInRect(&rc, point)) {
            // An owner set on the toolbar is preferred over the parent window; the message carries
            // the item's id in wParam.
            CWnd* pOwner = m_pOwner ? m_pOwner : GetParent();
            if (pOwner)
                ::PostMessageW(pOwner->GetSafeHwnd(), WM_QORVIEW_TOOLBAR, static_cast<WPARAM>(item.nId), 0);
            // Only the first item containing the point is reported.
            return;
        }
    }
}
