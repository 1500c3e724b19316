/*
 * Worker-thread bodies for the contact-history pane's export and deletion, and the two job methods
 * the workers use to report. Each body gets its job through the pane pointer that StartWorker
 * passed to AfxBeginThread. It reads only the rows copied into the job, posts progress through
 * ReportProgress and ends with End, which every path reaches once a job was found. The export
 * feeds each message's stored content into a CRtfExportWriter and writes the file at the end. The
 * deletion commits its messages in transactions of nBatch messages each.
 */
#include "msgcenter/contacthistory/CContactHistoryTasks.h"
#include "msgcenter/contacthistory/CContactHistoryJob.h"
#include "msgcenter/contacthistory/CQorMsgTitleExDlg.h"
#include "msgcenter/titlelist/CRtfExportWriter.h"
#include "msgcenter/MsgCenterMessages.h"
#include "msgcenter/MsgDb.h"
#include "platform/QorDB/CQorDBBaseFun.h"
#include "platform/QorDB/CYqConnect.h"
#include "platform/QorResource/MsgReadResourceIds.h"
#include <objbase.h>
#include <algorithm>

// done is stored before the flag is tested. The pane clears the flag and then reads done, so a
// count that changes while a message is already queued reaches the pane through that message and
// needs no post of its own.
void CContactHistoryJob::ReportProgress(int nDone)
{
    done.store(nDone);
    if (!progressQueued.exchange(true))
        ::PostMessageW(hPane, WM_HISTORY_TASK_PROGRESS, nSerial, 0);
}

// The result is stored before the post, so the pane's handler for the end message reads the final
// value.
void CContactHistoryJob::End(Result r)
{
    result.store(r);
    ::PostMessageW(hPane, WM_MSGCENTER_TASK_DONE, nSerial, 0);
}

namespace {

// The job of the pane that started the thread; the pane keeps it until the thread has ended.
CContactHistoryJob* JobOf(LPVOID pParam)
{
    // pParam is the pane itself, as StartWorker passes it.
    auto* pPane = static_cast<CQorMsgTitleExDlg*>(pParam);
    return pPane ? pPane->GetJob() : nullptr;
}

} // namespace

UINT CContactHistoryTasks::ExportHistoryThreadProc(LPVOID pParam)
{
    CContactHistoryJob* job = JobOf(pParam);
    if (!job)
        return 0;
    // A cancel that came before the thread ran opens no file and starts no COM.
    if (job->cancel.load()) {
        job->End(CContactHistoryJob::kCancelled);
        return 0;
    }
    // SUCCEEDED also covers S_FALSE (COM already initialised on this thread), which needs a
    // balancing CoUninitialize as well.
    const HRESULT hrCom = ::CoInitialize(nullptr);
    CContactHistoryJob::Result result = CContactHistoryJob::kDone;
    {
        CRtfExportWriter writer;
        writer.m_llWriteLimit = job->llWriteLimit;
        if (!writer.OpenFile(job->strPath)) {
            result = CContactHistoryJob::kOpenFailed;
        } else if (!writer.CreateEdit(HWND_MESSAGE, IDC_HIDDEN_RICHEDIT, job->hFont, job->nTextLimit)) {
            // Kept on this thread (a child of no window of the pane's), so the export never
            // waits for the user-interface thread.
            result = CContactHistoryJob::kEditFailed;
        } else {
            for (const ContactHistoryRow& row : job->rows) {
                if (job->cancel.load()) {
                    result = CContactHistoryJob::kCancelled;
                    break;
                }
                CString content, type;
                CQorDBBaseFun::GetMsgContentInfo(job->pConnect, row.strID, content, type);
                // A refusal from AddMessage ends the loop as kTooLarge; the header promises that
                // nothing is written then.
                if (!writer.AddMessage(row.strSender, row.strReceiver, row.strDate, type, content)) {
                    result = CContactHistoryJob::kTooLarge;
                    break;
                }
                // Progress counts the messages the writer holds, not the rows visited.
                job->ReportProgress(writer.GetCount());
            }
            // A cancelled export still writes what it collected.
            const bool written = writer.Finish(result != CContactHistoryJob::kTooLarge);
            // kTooLarge is kept over kWriteFailed, so the user hears about the size and not about
            // a file that was never meant to be written.
            if (!written && result != CContactHistoryJob::kTooLarge)
                result = CContactHistoryJob::kWriteFailed;
            job->bHadFile = writer.HadFileAtPath();
            // A file that was not written reports 0 exported messages.
            job->done.store(written ? writer.GetCount() : 0);
        }
    }
    if (SUCCEEDED(hrCom))
        ::CoUninitialize();
    job->End(result);
    return 0;
}

UINT CContactHistoryTasks::DeleteMsgThreadProc(LPVOID pParam)
{
    CContactHistoryJob* job = JobOf(pParam);
    if (!job)
        return 1;
    CYqConnect* pConnect = job->pConnect;
    const size_t total = job->rows.size();
    // A batch size of 0 or below becomes 1, so each turn of the loop moves forward.
    const size_t batch = static_cast<size_t>(std::max(1, job->nBatch));
    size_t next = 0;
    CContactHistoryJob::Result result = CContactHistoryJob::kDone;
    while (next < total) {
        if (job->cancel.load()) {
            result = CContactHistoryJob::kCancelled;
            break;
        }
        // One batch: its messages leave whole (every table, their unread marks too) or, when any
        // statement fails, not at all. The connection is this thread's only from here to the
        // batch's end.
        if (!pConnect || !pConnect->BeginTrans()) {
            job->strFailure = pConnect ? pConnect->GetLastError() : CString(L"no database connection");
            result = CContactHistoryJob::kDbFailed;
            break;
        }
        // With 600 rows and batches of 250, the transactions cover rows 0 to 249, 250 to 499 and
        // 500 to 599.
        const size_t end = std::min(total, next + batch);
        size_t k = next;
        bool ok = true;
        // A cancel inside a batch leaves ok true, so the messages deleted so far are committed and
        // k marks where it stopped; the next turn of the outer loop sees the flag and ends as
        // kCancelled.
        for (; k < end && !job->cancel.load(); ++k) {
            const CString& id = job->rows[k].strID;
            if (!MsgDb::DeleteMessageRows(pConnect, id)) {
                ok = false;
                break;
            }
        }
        if (ok) {
            ok = pConnect->CommitTrans();
            if (!ok)
                job->strFailure = pConnect->GetLastError();
        } else {
            // The database's error is read before the rollback, so the rollback's own status
            // cannot replace it.
            job->strFailure = pConnect->GetLastError();
            pConnect->RollbackTrans();
        }
        if (!ok) {
            result = CContactHistoryJob::kDbFailed;
            break;
        }
        // Progress is reported only after the commit, so the pane removes only rows whose deletion
        // is final.
        next = k;
        job->ReportProgress(static_cast<int>(next));
    }
    if (result == CContactHistoryJob::kDone && next < total)
        result = CContactHistoryJob::kCancelled;
    // done counts committed messages only, the same number the pane uses to remove rows and clear
    // the shown content.
    job->done.store(static_cast<int>(next));
    job->End(result);
    return 1;
}
