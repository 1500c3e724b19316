/*
 * A modal dialog that deletes a conversation's old history, either all of it or everything older
 * than a number of days. OnOK reads the days edit unless the "all" box is checked, and ParseDays
 * checks the text. DeleteHistoryBefore then asks the user to confirm and turns the day count into
 * a cutoff through CHistoryDeleter. It deletes from the person's or the talk's messages, whichever
 * mode the viewer passed to SetViewer is in. Only a successful deletion closes the dialog with
 * IDOK, which the viewer takes as its signal to reopen the history.
 */
#include "msgcenter/historyviewer/CQorMsgGroupDelDlg.h"
#include "framework/CPaintDC.h"
#include "msgcenter/historyviewer/CHistoryDeleter.h"
#include "msgcenter/historyviewer/CQorMsgGroupDisDlg.h"
#include "platform/QorResource/HistoryResourceIds.h"
#include "platform/QorResource/ResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/QorMessageBox.h"

BEGIN_MESSAGE_MAP(CQorMsgGroupDelDlg, CQorDlg)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Beyond this the cutoff lies before any stored message; the count is only kept from overflowing.
const int kMaxDays = 36500;

} // namespace

CQorMsgGroupDelDlg::CQorMsgGroupDelDlg(CWnd* pParent) : CQorDlg(IDD_HISTORY_DELETE, pParent) {}

BOOL CQorMsgGroupDelDlg::OnInitDialog()
{
    _Init(this);
    CQorDlg::OnInitDialog();
    m_btnOk.SubclassDlgItem(IDOK, this);
    m_btnCancel.SubclassDlgItem(IDCANCEL, this);
    m_label1.SubclassDlgItem(IDC_HISTORY_DELETE_LABEL1, this);
    m_label2.SubclassDlgItem(IDC_HISTORY_DELETE_LABEL2, this);
    m_btnOk.SetSkin(L"xButtonSetDlg");
    m_btnCancel.SetSkin(L"xButtonSetDlg");
    m_label1.SetTextAlign(10);
    m_label2.SetTextAlign(9);
    CString title;
    title.Format(L"%s", LoadText(IDS_HISTORY_DELETE).GetString());
    SetWindowTextW(title);
    SetCanResize(false);
    CString days;
    days.Format(L"%d", m_days);
    SetDlgItemText(IDC_HISTORY_DELETE_DAYS, days);
    // Its parent is the viewer, a pane inside the message centre: the template's place would put
    // it at the pane's corner. It belongs in the middle of the centre's window.
    if (HWND hCentre = m_pParentWnd ? ::GetAncestor(m_pParentWnd->GetSafeHwnd(), GA_ROOT) : nullptr)
        CenterWindow(CWnd::FromHandle(hCentre));
    Invalidate();
    return TRUE;
}

bool CQorMsgGroupDelDlg::ParseDays(const CString& strText, int& nDays)
{
    CString text = strText;
    text.Trim();
    // At most nine digits keeps _wtoi inside the int range: 999999999 is the largest count
    // accepted.
    if (text.IsEmpty() || text.GetLength() > 9)
        return false;
    // Only plain digits pass, so "+5", "-3" and "1.5" are refused rather than partly read. " 030 "
    // trims to "030" and yields 30.
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < L'0' || text[i] > L'9')
            return false;
    int n = _wtoi(text);
    // An all-zero text such as "000" passes the digit check and is caught here.
    if (n < 1)
        return false;
    nDays = n;
    return true;
}

void CQorMsgGroupDelDlg::OnOK()
{
    // With "all" checked, the days text is never read or checked, and the cutoff stays empty.
    bool all = IsDlgButtonChecked(IDC_HISTORY_DELETE_ALL) == BST_CHECKED;
    CString text;
    GetDlgItemText(IDC_HISTORY_DELETE_DAYS, text);
    if (!all) {
        text.Trim();
        if (text.IsEmpty()) {
            QorMessageBox(LoadText(IDS_HISTORY_DELETE_NO_DAYS), LoadText(IDS_MSGBOX_CAPTION), this, MB_OK,
                          MB_ICONWARNING, 0, 0);
            return;
        }
        int days = 0;
        if (!ParseDays(text, days)) {
            // Zero or a negative count would move the cutoff to now or into the future and take
            // the whole conversation with it.
            QorMessageBox(LoadText(IDS_HISTORY_DELETE_BAD_DAYS), LoadText(IDS_MSGBOX_CAPTION), this, MB_OK,
                          MB_ICONWARNING, 0, 0);
            return;
        }
        // m_days changes only after a valid parse, so a refused entry leaves the earlier count in
        // place.
        m_days = days;
    }
    if (DeleteHistoryBefore(all))
        EndDialog(IDOK);
}

// Returns false when there is no viewer, when the user does not confirm (Cancel is the default
// button), or when the deletion fails.
bool CQorMsgGroupDelDlg::DeleteHistoryBefore(bool bAll)
{
    if (!m_pViewer)
        return false;
    CString question;
    if (bAll) {
        question = LoadText(IDS_HISTORY_DELETE_ALL_CONFIRM);
    } else {
        question.Format(LoadText(IDS_HISTORY_DELETE_CONFIRM), m_days);
    }
    if (QorMessageBox(question, LoadText(IDS_MSGBOX_CAPTION), this, MB_OKCANCEL, MB_ICONQUESTION, MB_DEFBUTTON2, 0) != IDOK)
        return false;
    CString cutoff;
    if (!bAll) {
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        // Example: 100000 days is clamped to 36500 before the cutoff is computed from local time.
        cutoff = CHistoryDeleter::CutoffDaysAgo(m_days > kMaxDays ? kMaxDays : m_days, now);
    }
    CString error;
    // The mode is read from the viewer now, so deletion acts on the history the viewer has open.
    bool ok = m_pViewer->IsPeerMode()
                  ? CHistoryDeleter::DeletePeer(m_pViewer->GetMyLogin(), m_pViewer->GetPeerLogin(), cutoff, error)
                  : CHistoryDeleter::DeleteTalk(m_pViewer->GetTalkId(), cutoff, error);
    if (!ok) {
        CQorViewBaseFun::WriteErrorLogFileEx(L"History deletion failed: " + error + L"\r\n");
        QorMessageBox(LoadText(IDS_HISTORY_DELETE_FAILED), LoadText(IDS_MSGBOX_CAPTION), this, MB_OK, MB_ICONWARNING, 0, 0);
    }
    return ok;
}

void CQorMsgGroupDelDlg::OnPaint()
{
    CPaintDC dc(this);
    _PaintBk(&dc);
}

HBRUSH CQorMsgGroupDelDlg::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor)
{
    // Static labels are drawn transparently over the skinned background that OnPaint paints with
    // _PaintBk.
    if (nCtlColor == CTLCOLOR_STATIC && pDC) {
        ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return reinterpret_cast<HBRUSH>(Default());
}
