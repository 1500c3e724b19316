#include "standin/QorView/CQorBulletinDlg.h"
#include "framework/ModuleState.h"
#include "standin/QorView/QorViewRes.h"
#include "standin/QorView/QorViewState.h"

using qorview_detail::OwnModule;

BEGIN_MESSAGE_MAP(CQorBulletinDlg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// An edit control breaks lines at "\r\n" only; a bulletin's text comes with "\n" alone.
CString WithWindowsLineBreaks(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r'))
            out += L'\r';
        out += text[i];
    }
    return out;
}

} // namespace

// The template lives in QorView.dll itself, whatever the resource module is.
CQorBulletinDlg::CQorBulletinDlg() : CDialog(IDD_QORVIEW_BULLETIN, nullptr) {}

CQorBulletinDlg::~CQorBulletinDlg()
{
    Close();
}

BOOL CQorBulletinDlg::ShowBulletin(const QorBulletinRecord& bulletin, CWnd* pOwner)
{
    m_bulletin = bulletin;
    if (!m_hWnd) {
        HINSTANCE old = AfxGetResourceHandle();
        AfxSetResourceHandle(OwnModule());
        const BOOL created = Create(IDD_QORVIEW_BULLETIN, pOwner && pOwner->GetSafeHwnd() ? pOwner : nullptr);
        AfxSetResourceHandle(old);
        if (!created)
            return FALSE;
    } else {
        Fill();
    }
    ShowWindow(SW_SHOWNORMAL);
    BringWindowToTop();
    SetForegroundWindow();
    return TRUE;
}

BOOL CQorBulletinDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The title stands out: the dialog's own font, bold and a size larger.
    LOGFONTW lf = {};
    HFONT hFont = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    if (hFont && ::GetObjectW(hFont, sizeof(lf), &lf)) {
        lf.lfWeight = FW_BOLD;
        lf.lfHeight = lf.lfHeight * 5 / 4;
        m_hTitleFont = ::CreateFontIndirectW(&lf);
        if (m_hTitleFont)
            ::SendDlgItemMessageW(m_hWnd, IDC_QORVIEW_BULLETIN_TITLE, WM_SETFONT,
                                  reinterpret_cast<WPARAM>(m_hTitleFont), FALSE);
    }
    // No limit of its own to what the text box shows.
    ::SendDlgItemMessageW(m_hWnd, IDC_QORVIEW_BULLETIN_TEXT, EM_SETLIMITTEXT, 0, 0);
    Fill();
    // The button has the focus, not the text (which would show all of it selected).
    ::SetFocus(::GetDlgItem(m_hWnd, IDCANCEL));
    return FALSE;
}

void CQorBulletinDlg::Fill()
{
    ::SetDlgItemTextW(m_hWnd, IDC_QORVIEW_BULLETIN_TITLE, m_bulletin.subject);
    ::SetDlgItemTextW(m_hWnd, IDC_QORVIEW_BULLETIN_SENDER,
                      m_bulletin.senderName.IsEmpty() ? m_bulletin.sender : m_bulletin.senderName);
    ::SetDlgItemTextW(m_hWnd, IDC_QORVIEW_BULLETIN_TIME, m_bulletin.sendDate);
    ::SetDlgItemTextW(m_hWnd, IDC_QORVIEW_BULLETIN_TEXT, WithWindowsLineBreaks(m_bulletin.text));
}

void CQorBulletinDlg::Close()
{
    if (m_hWnd)
        DestroyWindow();
}

void CQorBulletinDlg::OnDestroy()
{
    CDialog::OnDestroy();
    if (m_hTitleFont) {
        ::DeleteObject(m_hTitleFont);
        m_hTitleFont = nullptr;
    }
}
