/*
 * Keeps one message-centre object for the main window, made on first use in Open; the other calls
 * pass on to it only while it exists. OnCenterGone and Close clear the pointer, so later calls do
 * nothing until the next Open.
 */
#include "app/CMsgCenterHost.h"
#include "msgcenter/manager/IMsgCenter.h"
#include "platform/QorView/CQorViewMgr.h"

void CMsgCenterHost::Open(const CString& strRequest, CWnd* pParent, IMsgCenterOwner* pOwner, const CString& strServer)
{
    if (!m_pCenter)
        m_pCenter = IMsgCenter::NewCenter();
    if (!m_pCenter)
        return;
    CQorViewMgr* pMgr = CQorViewMgr::Instance();
    // The session is handed over on every Open, including when the existing centre is reused.
    m_pCenter->SetSession(pMgr->m_pDBMgr, strServer, pMgr->m_strAccount, pOwner);
    // A busy centre drops the request, and its window is not brought forward.
    if (!m_pCenter->EnsureWindow(pParent) || m_pCenter->IsBusy())
        return;
    HWND hCenter = m_pCenter->GetCenterHwnd();
    ::ShowWindow(hCenter, ::IsIconic(hCenter) ? SW_SHOWNORMAL : SW_SHOW);
    ::SetForegroundWindow(hCenter);
    m_pCenter->OpenWithRequest(strRequest);
}

void CMsgCenterHost::OnCenterGone(IMsgCenter* pCenter)
{
    // Cleared only on a match, so a notice from an older centre cannot forget the current one.
    if (m_pCenter == pCenter)
        m_pCenter = nullptr;
}

void CMsgCenterHost::CancelLongTasks()
{
    if (m_pCenter)
        m_pCenter->CancelLongTasks();
}

void CMsgCenterHost::RefreshReadStates()
{
    if (m_pCenter)
        m_pCenter->RefreshReadStates();
}

void CMsgCenterHost::ShowStoredMessages()
{
    if (m_pCenter)
        m_pCenter->ShowStoredMessages();
}

void CMsgCenterHost::Close()
{
    // The member is cleared before Destroy, so the host never keeps the pointer of a centre being
    // ended.
    IMsgCenter* pCenter = m_pCenter;
    m_pCenter = nullptr;
    if (pCenter)
        pCenter->Destroy();
}
