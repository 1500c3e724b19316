/*
 * Runs one waiting dialog, made on first use and reused for later tasks, and a report box held
 * back until the task ends. Show creates the window or refreshes its text and disables the
 * manager; SetRange and SetPos reach the dialog only while its window exists. Close destroys the
 * dialog and shows, enables and focuses the manager again, after which ShowReport shows the kept
 * report once. Destroy alone serves an owner that is being torn down.
 */
#include "msgcenter/titlelist/CMsgTaskWaiting.h"
#include "framework/CFileDialog.h"
#include "controls/CWaitingDlg.h"
#include "platform/QorResource/MsgReadResourceIds.h"
#include "platform/QorResource/ResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/QorMessageBox.h"

CMsgTaskWaiting::~CMsgTaskWaiting()
{
    delete m_pDlg;
}

void CMsgTaskWaiting::Show(CWnd* pPane, CWnd* pManager, const CString& strText)
{
    // The dialog object is made once; later calls reuse it with new text.
    if (!m_pDlg) {
        m_pDlg = new CWaitingDlg(pPane);
        m_pDlg->SetOwner(pPane);
    }
    m_pDlg->SetText(strText);
    // The first show creates the window from its template; afterwards UpdateData(FALSE) pushes the
    // new text into the existing controls.
    if (!m_pDlg->GetSafeHwnd())
        m_pDlg->Create(IDD_WAITING, pPane);
    else
        m_pDlg->UpdateData(FALSE);
    m_pDlg->ShowWindow(SW_SHOW);
    // The manager stays disabled for the whole task; Close enables it again.
    if (pManager)
        pManager->EnableWindow(FALSE);
}

void CMsgTaskWaiting::SetRange(int nCount)
{
    if (m_pDlg && m_pDlg->GetSafeHwnd())
        m_pDlg->SetRange(nCount);
}

void CMsgTaskWaiting::SetPos(int nPos)
{
    if (m_pDlg && m_pDlg->GetSafeHwnd())
        m_pDlg->SetPos(nPos);
}

void CMsgTaskWaiting::Destroy()
{
    if (!m_pDlg)
        return;
    if (m_pDlg->GetSafeHwnd())
        m_pDlg->DestroyWindow();
    delete m_pDlg;
    m_pDlg = nullptr;
}

void CMsgTaskWaiting::Close(CWnd* pManager)
{
    Destroy();
    if (pManager) {
        // A minimised manager is restored, not just shown.
        pManager->ShowWindow(pManager->IsIconic() ? SW_RESTORE : SW_SHOW);
        pManager->EnableWindow(TRUE);
        pManager->SetFocus();
    }
}

void CMsgTaskWaiting::SetReport(const CString& strText, const CString& strCaption, UINT nIcon)
{
    m_bReport = true;
    m_strReportText = strText;
    m_strReportCaption = strCaption;
    m_nReportIcon = nIcon;
}

void CMsgTaskWaiting::ShowReport(CWnd* pPane, CWnd* pManager)
{
    if (!m_bReport)
        return;
    m_bReport = false;
    // The texts are copied before the modal box runs, so a SetReport made while it is up changes
    // neither text shown.
    const CString text = m_strReportText, caption = m_strReportCaption;
    ShowBox(pPane, pManager, text, caption, m_nReportIcon);
}

void CMsgTaskWaiting::ShowBox(CWnd* pPane, CWnd* pManager, const CString& strText, const CString& strCaption,
                              UINT nIcon)
{
    // A box owned by a pane (a child window) would leave the centre usable behind it, and the
    // centre, brought forward as the task ended, could cover it.
    HWND hOwner = pManager ? pManager->GetSafeHwnd() : nullptr;
    // Without a manager window the pane's top-level window owns the box; with neither, the box has
    // no owner.
    if (!::IsWindow(hOwner) && pPane && ::IsWindow(pPane->GetSafeHwnd()))
        hOwner = ::GetAncestor(pPane->GetSafeHwnd(), GA_ROOT);
    QorMessageBoxHwnd(strText, strCaption, ::IsWindow(hOwner) ? hOwner : nullptr, MB_OK, nIcon);
}

bool CMsgTaskWaiting::AskExportPath(CWnd* pParent, CString& strPath)
{
    // FALSE makes this a save dialog; ".rtf" is the extension added when the user types none.
    CFileDialog dlg(FALSE, L".rtf", nullptr, 0x8080E, CQorViewBaseFun::LoadStringW(IDS_EXPORT_FILTER), pParent);
    CString title = CQorViewBaseFun::LoadStringW(IDS_EXPORT_TITLE);
    // lpstrTitle points into title, which lives until after DoModal returns.
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK)
        return false;
    strPath = dlg.GetPathName();
    return true;
}
