#pragma once
// The view library's rich edit: RTF in and out, pictures and emoticons, a border colour, and
// the pieces the message centre appends a message from: coloured text runs, links, mentions
// and tags, pictures, and a list of the objects it placed.
//
// It has no menu of its own: a right-click, Shift+F10 or the Menu key asks its owner (the
// parent unless SetOwner named another window) for one with WM_QORVIEW_RICHEDIT_MENU, wParam
// the edit's window and lParam the menu's place on the screen (a POINT lent for the call): the
// click's point, or for a key the caret's (the edit's top-left corner when the caret is out of
// sight). A right-click first gives the edit the focus, so that the menu's commands act on it.
//
// Chinese, Japanese and Korean text that comes in, by whatever road, shows in a face that has its
// glyphs (CRichEditFontBinding), as the rich edit of Windows binds such text by itself, at a cost
// that depends on the text that came in and not on the text already there. An edit that nobody
// sees (hidden, as the exports' and the print's are) binds once at the end: its RTF streams out
// with the faces bound, and whoever looks at its formats or shows it finds them bound.
#include "framework/CRichEditCtrl.h"
#include "framework/CString.h"
#include "framework/MessageMap.h"
#include <vector>

// One object placed in the text (kind 1: a picture from a file), at [start, end).
struct CWqREObjItem {
    int nKind = 0;
    long nStart = -1;
    long nEnd = -1;
    CString strPath;
};

class CASRichEdit : public CRichEditCtrl {
public:
    void SetBorderColor(COLORREF cr) { m_crBorder = cr; }
    COLORREF GetBorderColor() const { return m_crBorder; }
    // Replaces the content by the RTF text; bEmoticons lets the emoticon codes show as faces.
    BOOL SetRTFEx(const CString& strRtf, bool bEmoticons);
    BOOL AppendRTF(const CString& strRtf);
    // Appends at the end. With bContent set and "Text/Rtf" as the third argument the text is
    // streamed in as RTF; anything else is plain text in the format set for the caret
    // (SetSelectionTextColor, SetFontSize, SetFontName), whatever its first characters. A third
    // argument that is no content type is a face kept for emoticons.
    BOOL AppendRTF(const CString& strText, bool bContent, const CString& strContentType);
    CString GetRTF();
    BOOL InsertImgFile(const CString& strFile);
    // A picture from a file at the caret; FALSE (nothing inserted) when the file cannot be read.
    BOOL InsertThumbFile(const CString& strFile);
    // A bitmap at the caret (our library writes a marker in its place).
    BOOL InsertBitmap(HBITMAP hBitmap, int nReserved);
    // A mention "@second" / a tag "#second" at the caret, first being the person's or tag's key.
    void InsertAT(const CString& strFirst, const CString& strSecond);
    void InsertSharp(const CString& strFirst, const CString& strSecond);
    // Marks [start, end) as a link (CFE_LINK), or unmarks it.
    void SetLink(long nStart, long nEnd, bool bLink);
    // The format of the selection (or of what is typed at the caret).
    void SetSelectionTextColor(COLORREF cr);
    void SetFontSize(int nPoints);
    void SetFontName(const CString& strName);
    void SetShowEmoticons(bool bShow) { m_bShowEmoticons = bShow; }
    bool IsShowEmoticons() const { return m_bShowEmoticons; }
    // The objects placed in the text, in placing order.
    std::vector<CWqREObjItem>& GetObjectList() { return m_objects; }
    void ScroolToBottom(int nReserved = 0);
    void SetIndent(int nIndent);

protected:
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnKeyUpMessage(WPARAM wParam, LPARAM lParam);
    // Text put in by any road (WM_SETTEXT, EM_SETTEXTEX, EM_REPLACESEL, EM_STREAMIN): its Chinese,
    // Japanese and Korean runs take a face that has their glyphs, as the rich edit of Windows
    // binds them by itself.
    afx_msg LRESULT OnTextPutIn(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStreamIn(WPARAM wParam, LPARAM lParam);
    // An edit that bound nothing while nobody saw it writes its RTF with the faces bound.
    afx_msg LRESULT OnStreamOut(WPARAM wParam, LPARAM lParam);
    // Someone looks at the faces (EM_GETCHARFORMAT of the selection, EM_FORMATRANGE, WM_PRINT,
    // WM_PRINTCLIENT, EM_GETOLEINTERFACE) or the edit comes into sight (WM_SHOWWINDOW,
    // WM_WINDOWPOSCHANGING, WM_STYLECHANGING, WM_SETREDRAW): the text put in meanwhile is bound
    // first.
    afx_msg LRESULT OnFacesSeen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // A window made again for the same object starts with nothing left to bind.
    void PostNcDestroy() override;
    // Whether the edit is out of everybody's sight: hidden, and not merely drawing nothing while
    // its owner has its redraw switched off.
    bool IsUnseen() const;
    // Binds what a road put in (bSelection: in place of the selection, which was before), or
    // notes it for later when nobody sees the edit.
    void BindPutIn(bool bSelection, const CHARRANGE& before, bool bUnseen);
    // Notes that text from nFrom on came in unbound, while nobody saw the edit.
    void DeferBinding(long nFrom);
    // Binds what came in while nobody saw the edit.
    void BindDeferred();

    // A press of Shift+F10 or the Menu key asks for the menu: true when it was one of them.
    bool OnMenuKey(UINT nChar, UINT nFlags);
    // Sends WM_QORVIEW_RICHEDIT_MENU with the point (screen coordinates) to the owner.
    void AskForMenu(CPoint ptScreen);
    // Where a menu opened from the keyboard goes, in screen coordinates.
    CPoint CaretMenuPoint() const;

    COLORREF m_crBorder = RGB(255, 255, 255);
    bool m_bShowEmoticons = true;
    std::vector<CWqREObjItem> m_objects;
    // The key whose press opened the menu: its release is the edit's too (the default
    // processing would open a second menu, or the window's menu bar for F10).
    UINT m_nMenuKeyDown = 0;
    // The last menu was asked for by a key: a keyboard WM_CONTEXTMENU that the system makes of
    // the same press is not a second request.
    bool m_bKeyMenuAsked = false;
    // Text from m_nUnboundFrom on came in while nobody saw the edit and is not bound yet.
    bool m_bUnbound = false;
    long m_nUnboundFrom = 0;
    // The owner switched the edit's redraw off (which also takes WS_VISIBLE away).
    bool m_bRedrawOff = false;
};
