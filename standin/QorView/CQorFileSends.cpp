/*
 * Holds the messages the core is sending with files, each under its id with one reference taken in
 * Add, until OnNotice brings the outcome. On kQorFilesSent the message goes to CQorMsgInbox as
 * sent; on any other result FailureText builds the explanation, which is logged and shown in a
 * warning box over the main window. Either way the entry and its reference are given up. Clear
 * logs and releases what is still pending when the session ends.
 */
#include "standin/QorView/CQorFileSends.h"
#include "platform/FileClient/FileClientTransfer.h"
#include "platform/QorCore/QorContactNotices.h"
#include "platform/QorCore/QorSharedFiles.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorMessageBox.h"
#include "standin/QorView/CQorMsgInbox.h"
#include "standin/QorView/CQorMsgStore.h"
#include "standin/QorView/QorViewRes.h"
#include "standin/QorView/QorViewState.h"

using namespace qorview_detail;

CQorFileSends& CQorFileSends::Instance()
{
    // Never destroyed, like the view manager: a notice may still come while the process ends.
    static CQorFileSends* sends = new CQorFileSends;
    return *sends;
}

CQorFileSends::~CQorFileSends()
{
    for (auto& entry : m_pending)
        entry.second->Release();
}

void CQorFileSends::Add(IQorMsg* pMsg)
{
    if (!pMsg)
        return;
    const CString id = CQorMsgStore::Text(pMsg, &IQorMsg::get_MsgID);
    // AddRef comes before the old entry's Release, so adding the same message twice still leaves
    // one held reference; a new message under a known id replaces the old one.
    pMsg->AddRef();
    auto it = m_pending.find(id);
    if (it != m_pending.end()) {
        it->second->Release();
        it->second = pMsg;
    } else {
        m_pending[id] = pMsg;
    }
}

CString CQorFileSends::FailureText(long nResult, const CString& strFile, const CString& strDetail, long nHow, long nStatus)
{
    // Any result not listed below, known or not, gets the session-ended text.
    UINT reason = IDS_QORVIEW_FILE_SESSION_ENDED;
    switch (nResult) {
    case kQorFileNoService: reason = IDS_QORVIEW_FILE_NO_SERVICE; break;
    case kQorFileTooLarge: reason = IDS_QORVIEW_FILE_TOO_LARGE; break;
    case kQorFileRefused: reason = IDS_QORVIEW_FILE_REFUSED; break;
    case kQorFileUnreadable: reason = IDS_QORVIEW_FILE_UNREADABLE; break;
    case kQorFileBacklogFull: reason = IDS_QORVIEW_FILE_BACKLOG; break;
    case kQorFileUploadFailed:
        switch (nHow) {
        case FCR_BAD_ADDRESS: reason = IDS_QORVIEW_FILE_UPLOAD_ADDRESS; break;
        case FCR_REDIRECT_REFUSED: reason = IDS_QORVIEW_FILE_UPLOAD_REDIRECT; break;
        case FCR_CERT_UNTRUSTED: reason = IDS_QORVIEW_FILE_UPLOAD_UNTRUSTED; break;
        case FCR_CERT_WRONG_NAME: reason = IDS_QORVIEW_FILE_UPLOAD_WRONG_NAME; break;
        case FCR_CERT_EXPIRED: reason = IDS_QORVIEW_FILE_UPLOAD_EXPIRED; break;
        case FCR_CERT_INVALID: reason = IDS_QORVIEW_FILE_UPLOAD_CERTIFICATE; break;
        case FCR_HTTP_STATUS: reason = IDS_QORVIEW_FILE_UPLOAD_STATUS; break;
        // When the manager has text for the nHow code, that text goes into the BECAUSE string;
        // otherwise the unreachable string is used.
        default:
            // The proxy's refusals name the proxy, in the words a download's would have.
            reason = CQorViewMgr::Instance()->GetFileErrorText(static_cast<DWORD>(nHow)).IsEmpty()
                         ? IDS_QORVIEW_FILE_UPLOAD_UNREACHABLE
                         : IDS_QORVIEW_FILE_UPLOAD_BECAUSE;
            break;
        }
        break;
    default: break;
    }
    CString because;
    // The STATUS string takes the file and the status as an int, BECAUSE the file and the
    // manager's text, every other one the file and the detail. Example: an upload failed with
    // FCR_HTTP_STATUS and status 413 gives the STATUS string with the file name and 413, then
    // wrapped in FILES_NOT_SENT.
    if (reason == IDS_QORVIEW_FILE_UPLOAD_STATUS)
        because.Format(OwnString(reason), strFile.GetString(), static_cast<int>(nStatus));
    else if (reason == IDS_QORVIEW_FILE_UPLOAD_BECAUSE)
        because.Format(OwnString(reason), strFile.GetString(),
                       CQorViewMgr::Instance()->GetFileErrorText(static_cast<DWORD>(nHow)).GetString());
    else
        because.Format(OwnString(reason), strFile.GetString(), strDetail.GetString());
    CString text;
    text.Format(OwnString(IDS_QORVIEW_FILES_NOT_SENT), because.GetString());
    return text;
}

bool CQorFileSends::OnNotice(IQorCmd* pNotice)
{
    // An id that nothing waits for returns false and shows nothing.
    auto it = m_pending.find(CmdField(pNotice, kQorFieldMsgId));
    if (it == m_pending.end())
        return false;
    IQorMsg* pMsg = it->second;
    m_pending.erase(it);
    // Integer argument 0 is the result; string arguments 0 and 1 are the file and detail, integer
    // arguments 1 and 2 how the upload failed and the status.
    const long result = CmdInt(pNotice, 0);
    if (result == kQorFilesSent) {
        // Kept as the user sent it: with the files where the user has them.
        CQorMsgInbox::Instance().Add(pMsg, true);
    } else {
        const CString text = FailureText(result, CmdStr(pNotice, 0), CmdStr(pNotice, 1), CmdInt(pNotice, 1),
                                         CmdInt(pNotice, 2));
        CQorViewBaseFun::WriteErrorLogFile(text + L"\r\n");
        QorMessageBoxHwnd(text, OwnString(IDS_QORVIEW_FILES_CAPTION), MainWindow(), MB_OK, MB_ICONWARNING, 0, 0);
    }
    // Gives up Add's reference; CQorMsgInbox::Add takes its own before this.
    pMsg->Release();
    return true;
}

void CQorFileSends::Clear()
{
    if (!m_pending.empty()) {
        CString line;
        line.Format(L"%d messages with files were not sent: the session ended while their files went to the server\r\n",
                    static_cast<int>(m_pending.size()));
        CQorViewBaseFun::WriteErrorLogFile(line);
    }
    for (auto& entry : m_pending)
        entry.second->Release();
    m_pending.clear();
}
