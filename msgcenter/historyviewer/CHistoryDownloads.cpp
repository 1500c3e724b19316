/*
 * Fetches a history message's file attachment through the view library and follows the transfer.
 * OpenOrDownload finds the file item, records the pending download's fields and runs the progress
 * dialog modally while the poll timer feeds it progress. OnFileClientNotify routes end events to
 * Finished or Failed, which close the dialog only for the pending transfer and store the path of a
 * finished one. After a cancel, m_deletePending keeps the poll waiting for the cancelled transfer
 * to end. The fields are reset before the dialog starts, so ticks and notifications during DoModal
 * see the new download.
 */
#include "msgcenter/historyviewer/CHistoryDownloads.h"
#include "msgcenter/CDownloadFailure.h"
#include "common/CSafeFileName.h"
#include "common/CShellRun.h"
#include "framework/FormatString.h"
#include "msgcenter/content/CAttachTransfer.h"
#include "msgcenter/content/CDownloadAttachProcessDlg.h"
#include "msgcenter/historyviewer/CHistoryRenderer.h"
#include "msgcenter/historyviewer/CHistoryStore.h"
#include "msgcenter/ktf/CKTFFile.h"
#include "msgcenter/ktf/CKTFMgr.h"
#include "platform/FileClient/FileClientApi.h"
#include "platform/FileClient/FileClientTransfer.h"
#include "platform/FileTransfer/Utilities.h"
#include "platform/QorResource/HistoryResourceIds.h"
#include "platform/QorResource/ResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorFolderItem.h"
#include "platform/QorView/QorMessageBox.h"

namespace {

// A cancelled transfer that has not ended yet is waited for on later ticks, but not for ever.
const int kDeleteTries = 60;

// An empty path is false without asking the file system.
bool Exists(const CString& path)
{
    return !path.IsEmpty() && ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A transfer names its message by a GUID, which a message of another client's id is not.
bool SameGuid(const GUID& guid, const CString& strMsgId)
{
    // The message id is turned into its transfer GUID; an empty id never matches.
    return !strMsgId.IsEmpty() && ::IsEqualGUID(guid, Utilities::TransferGuid(strMsgId));
}

} // namespace

CHistoryDownloads::CHistoryDownloads(CWnd& viewer, IAttachDownloadOwner& owner) : m_viewer(viewer), m_owner(owner) {}

CHistoryDownloads::~CHistoryDownloads() = default;

CString CHistoryDownloads::DefaultSavePath(const CString& strFileName)
{
    return CSafeFileName::FreePath(CQorViewBaseFun::GetMyDataSavePathInfo(), CSafeFileName::Clean(strFileName),
                                   FILECLIENT_PARTIAL_SUFFIX);
}

bool CHistoryDownloads::OpenOrDownload(bool bPeer, const CString& strMsgId, const CString& strLocalPath,
                                       const CString& strFileName, int nIndex)
{
    // A file already on disk is opened by the shell, and no download starts.
    if (Exists(strLocalPath)) {
        CShellRun::Execute(m_viewer.GetSafeHwnd(), L"open", strLocalPath, nullptr, nullptr, SW_SHOWNORMAL);
        return true;
    }
    if (strMsgId.IsEmpty())
        return false;
    std::string body;
    if (!CHistoryStore::GetBody(bPeer, strMsgId, body))
        return false;
    CKTFMgr ktf;
    if (!ktf.Parse(CHistoryRenderer::DecodeBody(body), false))
        return false;
    // The file the link was drawn for: its place among the body's files, checked by its name.
    const CKTFFile* file = nullptr;
    // The index counts file items only, matching how the renderer numbered the links. A match
    // needs both the position and the name.
    int index = 0;
    for (CKTFItem* item : ktf.items) {
        if (item->kind != CKTFItem::KIND_FILE)
            continue;
        const CKTFFile* candidate = static_cast<const CKTFFile*>(item);
        if (index++ == nIndex && candidate->name == strFileName) {
            file = candidate;
            break;
        }
    }
    // The fallback takes the first file with that name. For example, with files a, b, a, a link of
    // index 2 named "a" finds the third file, while a stale index finds the first "a".
    if (!file)
        for (CKTFItem* item : ktf.items)
            if (item->kind == CKTFItem::KIND_FILE && static_cast<const CKTFFile*>(item)->name == strFileName) {
                file = static_cast<const CKTFFile*>(item);
                break;
            }
    if (!file)
        return false;
    // The key is the last 32 characters of the item's text. Type 1 downloads by this short key and
    // type 2 by the full text; any other type stops here.
    CString shortKey = file->text.GetLength() > 32 ? file->text.Right(32) : file->text;
    if (shortKey.IsEmpty() || (file->type != 1 && file->type != 2))
        return false;

    // A stored path is downloaded into again; otherwise the default save path is used, and its
    // folder is created first.
    CString target = strLocalPath.IsEmpty() ? DefaultSavePath(file->name) : strLocalPath;
    ::CreateDirectoryW(CQorViewBaseFun::GetPathName(target), nullptr);
    BOOL started = CQorViewMgr::Instance()->DownloadAttach(file->fshost, file->type == 1 ? shortKey : file->text,
                                                            file->type, m_viewer.GetSafeHwnd(), strMsgId, target,
                                                            &m_queryId);
    // A new download starts from a clean state: nothing of the last one is deleted or completed.
    m_downloadMsgId = strMsgId;
    m_downloadFileName = file->name;
    m_downloadKind = file->type;
    m_downloadTotal = file->size;
    m_downloadPath = target;
    m_downloadPeer = bPeer;
    m_deletePending = false;
    m_complete = false;
    m_deleteTries = 0;
    // A start that failed has no dialog to close, so Failed gets false, and 0 since no reason is
    // known.
    if (!started) {
        Failed(file->name, false, 0);
        return false;
    }

    // The new dialog replaces any earlier one. The timer starts before DoModal because DoModal
    // blocks, and the ticks arrive through its modal loop.
    m_pProgressDlg.reset(new CDownloadAttachProcessDlg(&m_viewer));
    m_pProgressDlg->SetViewer(&m_owner);
    StartPollTimer();
    INT_PTR result = m_pProgressDlg->DoModal();
    // A dialog that ended without OK, with no completion seen, is checked once. For kind 1, a
    // transfer found done or failed needs no waiting. Anything else sets m_deletePending, and for
    // kind 2 the next tick clears it again.
    if (result != IDOK && !m_complete) {
        // A transfer that finished while the dialog was closing keeps its file.
        FiileItem_Info* info = AllocFileItem_Info();
        bool done = info && m_downloadKind == 1 &&
                    CQorViewMgr::Instance()->GetDownloadFileInfo(&m_queryId, info) == 0 &&
                    info->nState == FILEITEM_STATE_DONE;
        bool failed = info && m_downloadKind == 1 && info->nState == FILEITEM_STATE_FAILED;
        FreeFileItem_Info(info);
        m_deletePending = !done && !failed;
    }
    return true;
}

void CHistoryDownloads::StartPollTimer()
{
    // Only one poll timer runs: a second call while it runs does nothing, and without a window no
    // timer is set.
    if (m_pollTimer == 0 && m_viewer.GetSafeHwnd())
        m_pollTimer = ::SetTimer(m_viewer.GetSafeHwnd(), kPollTimer, kPollMs, nullptr);
}

void CHistoryDownloads::Cancel()
{
    // Cancels the pending download, named by its query id and its message id's transfer GUID.
    CQorViewMgr::Instance()->CancelDownload(&m_queryId, m_viewer.GetSafeHwnd(), Utilities::TransferGuid(m_downloadMsgId),
                                            m_downloadKind, 0);
}

bool CHistoryDownloads::OnTimer(UINT_PTR nIDEvent)
{
    // Other timers return false so the caller handles them.
    if (nIDEvent != m_pollTimer || m_pollTimer == 0)
        return false;
    if (m_deletePending) {
        // The cancelled transfer removes its own partial file, through the handle it wrote it
        // with: nothing at that name is the viewer's to remove (it may be the user's own file, or a
        // later transfer's). The poll waits for that transfer's end, but not for ever.
        if (m_complete || m_downloadKind != 1 || ++m_deleteTries > kDeleteTries || CAttachTransfer::HasEnded(m_queryId))
            m_deletePending = false;
        return true;
    }
    // Before any download has started there is nothing to poll.
    if (!m_queryId.IsSet())
        return true;
    CDownloadAttachProcessDlg* dlg = m_pProgressDlg.get();
    if (m_downloadKind == 1) {
        FiileItem_Info* info = AllocFileItem_Info();
        if (info && CQorViewMgr::Instance()->GetDownloadFileInfo(&m_queryId, info) != -1 && dlg) {
            // The size the server announced is the truth; the message's own size stands in
            // while the server has not said.
            LONGLONG total = info->llFileSize > 0 ? info->llFileSize : m_downloadTotal;
            if (info->nState == FILEITEM_STATE_RUNNING)
                dlg->UpdateProgress(info->llBytesDone, total);
            // An end whose event came before the dialog could take it still closes the dialog.
            else if (info->nState == FILEITEM_STATE_DONE && m_complete)
                dlg->CompleteDownload();
            else if (info->nState == FILEITEM_STATE_FAILED && dlg->GetSafeHwnd())
                dlg->EndDialog(IDABORT);
        }
        FreeFileItem_Info(info);
    } else if (m_downloadKind == 2) {
        QorFolderItem item;
        if (CQorViewMgr::Instance()->GetDownloadFolderInfo(&m_queryId, item) != -1 && dlg &&
            item.nState == FILEITEM_STATE_RUNNING)
            dlg->UpdateProgress(item.llBytesDone, m_downloadTotal);
    }
    return true;
}

void CHistoryDownloads::Failed(const CString& strName, bool bPending, DWORD dwResult)
{
    // Only the pending transfer's dialog is closed, but the warning box is shown for any failed
    // transfer.
    if (bPending && m_pProgressDlg && m_pProgressDlg->GetSafeHwnd())
        m_pProgressDlg->EndDialog(IDABORT);
    const CString text = CDownloadFailure::Text(IDS_DOWNLOAD_FAILED, strName, dwResult);
    QorMessageBox(text, LoadText(IDS_MSGBOX_CAPTION), &m_viewer, MB_OK, MB_ICONWARNING, 0, 0);
}

void CHistoryDownloads::Finished(const CString& strMsgId, const CString& strName, const CString& strPath,
                                 LONGLONG llDone, bool bPending)
{
    if (bPending) {
        // m_complete is set before the dialog closes, so the check after DoModal does not treat
        // its return as a cancel. Progress is then shown full, with llDone as both done and total.
        m_complete = true;
        m_deletePending = false;
        if (m_pProgressDlg && m_pProgressDlg->GetSafeHwnd()) {
            m_pProgressDlg->UpdateProgress(llDone, llDone);
            m_pProgressDlg->CompleteDownload();
        }
    }
    // Only a file that is really there is recorded as the attachment's local copy.
    if (!Exists(strPath))
        return;
    CString text;
    AfxFormatString1(text, IDS_DOWNLOAD_DONE_OPEN, strName);
    // The lock on the attachment section is held to the end of the function: through the store
    // write, the callback and the question box.
    CWqCriticalSection::Owner lock(CQorViewMgr::Instance()->m_csAttach);
    // The path goes into the table m_downloadPeer names, that of the last download started.
    CHistoryStore::SetAttachLocalPath(m_downloadPeer, strMsgId, strName, strPath);
    if (m_pfnStored)
        m_pfnStored(m_pStoredContext, strMsgId, strName, strPath);
    if (QorMessageBox(text, LoadText(IDS_MSGBOX_CAPTION), &m_viewer, MB_OKCANCEL, MB_ICONQUESTION, 0, 0) == IDOK)
        CShellRun::Execute(nullptr, L"open", strPath, nullptr, nullptr, SW_SHOWNORMAL);
}

LRESULT CHistoryDownloads::OnFileClientNotify(WPARAM wParam, LPARAM lParam)
{
    // A notification without data is ignored.
    if (!lParam)
        return 0;
    const int code = static_cast<int>(wParam);
    if (code == FCN_FILE_DONE || code == FCN_FILE_FAILED) {
        const FiileItem_Info* info = reinterpret_cast<const FiileItem_Info*>(lParam);
        // Only an event whose kind and GUID match the pending download counts as pending. Any
        // other event uses its own name and its GUID's text as the message id.
        bool pending = m_downloadKind == 1 && SameGuid(info->guidTransfer, m_downloadMsgId);
        CString name = pending ? m_downloadFileName : CString(info->strFileName);
        if (code == FCN_FILE_DONE)
            Finished(pending ? m_downloadMsgId : Utilities::GuidToStr(info->guidTransfer), name,
                     CString(info->strLocalPath), info->llBytesDone, pending);
        else
            Failed(name, pending, info->dwErrorCode);
    } else if (code == FCN_FOLDER_DONE || code == FCN_FOLDER_FAILED) {
        const QorFolderItem* item = reinterpret_cast<const QorFolderItem*>(lParam);
        bool pending = m_downloadKind == 2 && SameGuid(item->guidTransfer, m_downloadMsgId);
        CString name = pending ? m_downloadFileName : item->strFolderName;
        if (code == FCN_FOLDER_DONE)
            Finished(pending ? m_downloadMsgId : Utilities::GuidToStr(item->guidTransfer), name, item->strLocalPath,
                     item->llBytesDone, pending);
        else
            Failed(name, pending, 0);
    }
    // Returns 0 for every notification, handled or not.
    return 0;
}
