/*
 * Runs the title list's two long tasks, deleting and exporting the selected messages, for a
 * CQorMsgTitleDlg pane whose members they read and update directly. Both turn the selection into
 * message rows through ReadSelection, which refuses to go on when the view no longer matches what
 * the list shows. Both pump the message queue every kPumpEvery rows, so the waiting dialog keeps
 * working and a cancel set while messages are dispatched is seen. Each path with a pane ends by
 * posting WM_MSGCENTER_TASK_DONE, after EndWithReport has stored any report. The return value is 1
 * on success and 0 otherwise.
 */
#include "msgcenter/titlelist/CTitleListTasks.h"
#include "framework/FormatString.h"
#include "controls/CWaitingDlg.h"
#include "msgcenter/titlelist/CQorMsgTitleDlg.h"
#include "msgcenter/titlelist/CRtfExportWriter.h"
#include "msgcenter/titlelist/IMsgTitleOwner.h"
#include "msgcenter/MsgCenterMessages.h"
#include "msgcenter/MsgDb.h"
#include "platform/QorDB/CQorDBBaseFun.h"
#include "platform/QorDB/CYqConnect.h"
#include "platform/QorResource/MsgReadResourceIds.h"
#include "platform/QorResource/ResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include <objbase.h>

namespace {

// Rows handled between two looks at the message queue.
const int kPumpEvery = 256;

CString Text(UINT nId) { return CQorViewBaseFun::LoadStringW(nId); }

} // namespace

void CTitleListTasks::PumpPending(CQorMsgTitleDlg* pPane)
{
    MSG msg;
    // A call handles at most 200 messages, so a steady stream of input cannot hold the task up
    // indefinitely.
    for (int n = 0; n < 200 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // The end of the task is posted by the task itself, after the work.
        if (msg.hwnd == pPane->GetSafeHwnd() && msg.message == WM_MSGCENTER_TASK_DONE) {
            ::PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            break;
        }
        CWaitingDlg* pWait = pPane->GetWaitingDlg();
        // This gives the waiting dialog its dialog keyboard handling (Tab, Enter, Esc) while the
        // task runs.
        if (pWait && pWait->GetSafeHwnd() && ::IsDialogMessageW(pWait->GetSafeHwnd(), &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void CTitleListTasks::EndWithReport(CQorMsgTitleDlg* pPane, const CString& strText, const CString& strCaption,
                                    UINT nIcon)
{
    // The report is stored before the done message is posted, so the handler of that message finds
    // it.
    pPane->m_wait.SetReport(strText, strCaption, nIcon);
    pPane->PostMessage(WM_MSGCENTER_TASK_DONE, 0, 0);
}

bool CTitleListTasks::TakeStoredMessages(CQorMsgTitleDlg* pPane)
{
    const int selected = pPane->m_list.GetSelectedCount();
    // The result is true only when the re-read worked, the view is now current, and the selected
    // count is the same as before the re-read.
    return pPane->ReadViewAgain() && pPane->IsViewCurrent() && pPane->m_list.GetSelectedCount() == selected;
}

bool CTitleListTasks::ReadSelection(CQorMsgTitleDlg* pPane, std::vector<_MSGITEM>& rows, bool& bReadOk)
{
    rows.clear();
    bReadOk = false;
    if (!pPane->IsViewCurrent() && !TakeStoredMessages(pPane)) {
        // The rows are no longer where the list shows them: whatever the selection names by its
        // place could be another message now. The user sees the view as it is and chooses again.
        if (pPane->m_pBasePane)
            pPane->m_pBasePane->RefreshCurrentNode();
        EndWithReport(pPane, Text(IDS_LIST_CHANGED), Text(IDS_MSGBOX_CAPTION), MB_ICONINFORMATION);
        return false;
    }
    const std::vector<int> indexes = pPane->GetSelectedRows();
    rows.reserve(indexes.size());
    // Reading the rows can fail and still return true; bReadOk carries that failure, and each
    // caller treats it as a failed task. Rows with an empty ID are left out, so rows may hold
    // fewer entries than indexes.
    bReadOk = pPane->m_cache.ForEachRow(CQorViewMgr::Instance()->m_pConnect, pPane->m_strBaseQuery,
                                     pPane->m_nSortColumn, pPane->m_bDescending, indexes,
                                     [&](int, const _MSGITEM& item) {
                                         if (!item.strID.IsEmpty())
                                             rows.push_back(item);
                                         return true;
                                     });
    return true;
}

unsigned CTitleListTasks::DeleteSelectedTitles(CQorMsgTitleDlg* pPane)
{
    pPane->m_nLastTaskCount = 0;
    // An empty selection, or a cancel before the start, ends the task with no report.
    if (pPane->m_bCancel || pPane->GetSelectedRows().empty()) {
        pPane->PostMessage(WM_MSGCENTER_TASK_DONE, 0, 0);
        return 0;
    }
    std::vector<_MSGITEM> rows;
    bool readOk = false;
    if (!ReadSelection(pPane, rows, readOk))
        return 0;
    // The shown message is captured before deleting, so the message pane can be cleared if that
    // message is among the deleted.
    CString shownID = pPane->m_pBasePane ? pPane->m_pBasePane->GetShownMessageID() : CString();
    CYqConnect* pConnect = CQorViewMgr::Instance()->m_pConnect;
    CString caption = Text(IDS_MSGBOX_CAPTION);

    // All of them or none: a failure or a cancel rolls the whole deletion back.
    bool ok = readOk && pConnect && pConnect->BeginTrans();
    bool shownDeleted = false;
    int done = 0;
    if (ok) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const CString& id = rows[i].strID;
            // Pumping starts at row 0, so a cancel pressed before the first deletion is honoured.
            // A cancel is only checked at these points, up to 256 rows apart.
            if (i % kPumpEvery == 0) {
                PumpPending(pPane);
                if (pPane->m_bCancel)
                    break;
            }
            if (!MsgDb::DeleteMessageRows(pConnect, id)) {
                ok = false;
                break;
            }
            ++done;
            pPane->SetLongTaskPos(done);
            if (id == shownID)
                shownDeleted = true;
        }
        // A failed commit also counts as failure. A cancel or a failed row rolls everything back,
        // so the rows counted in done are undone then.
        if (ok && !pPane->m_bCancel)
            ok = pConnect->CommitTrans();
        else
            pConnect->RollbackTrans();
    }
    bool cancelled = pPane->m_bCancel != 0;
    if (!ok || cancelled) {
        // A cancel with no error reports the cancel; an error, cancelled or not, reports a failed
        // deletion.
        EndWithReport(pPane, Text(cancelled && ok ? IDS_DELETE_CANCELLED : IDS_DELETE_FAILED), caption,
                      MB_ICONWARNING);
        return 0;
    }

    // The list loses what was deleted; every row after a deleted one moved, so the cache and the
    // selection (which named rows by index) start again. The view is counted anew: messages may
    // have been stored while the deletion ran.
    pPane->m_nLastTaskCount = done;
    int total = 0;
    long long lastRowId = 0;
    // For a static view, or when the count or the last row id cannot be read, the old total is
    // reduced by the number deleted.
    if (!pPane->m_bStaticView && MsgDb::ReadCount(pPane->m_strCountQuery, total) &&
        MsgDb::ReadLastMessageRowId(lastRowId)) {
        pPane->m_cache.Reset(total);
        pPane->m_llLastRowId = lastRowId;
    } else {
        pPane->m_cache.Shrink(done);
    }
    pPane->ClearSelection();
    pPane->m_list.SetItemCountEx(pPane->m_cache.GetTotal(), 0);
    pPane->m_list.SetSelectionMark(-1);
    pPane->PostMessage(WM_MSGCENTER_TASK_DONE, 0, 0);
    if (pPane->m_pBasePane && (pPane->m_cache.GetTotal() == 0 || shownDeleted))
        pPane->m_pBasePane->ClearMessageContent();
    if (pPane->m_pBasePane && done > 0)
        pPane->m_pBasePane->OnMessagesDeleted();
    CString line;
    line.Format(L"CQorMsgTitleDlg::DeleteSelectedTitles Deleted:%d\r\n", done);
    CQorViewBaseFun::WriteErrorLogFileEx(line);
    return 1;
}

unsigned CTitleListTasks::ExportSelectedTitles(CQorMsgTitleDlg* pPane)
{
    if (!pPane)
        return 0;
    pPane->m_nLastTaskCount = 0;
    if (pPane->m_bCancel) {
        pPane->PostMessage(WM_MSGCENTER_TASK_DONE, 0, 0);
        return 0;
    }
    std::vector<_MSGITEM> rows;
    bool readOk = false;
    if (!ReadSelection(pPane, rows, readOk))
        return 0;
    // SUCCEEDED also covers S_FALSE (COM already initialized on this thread), which still needs a
    // matching CoUninitialize. ComScope makes that call on every return from here on.
    HRESULT hrCom = ::CoInitialize(nullptr);
    struct ComScope {
        HRESULT hr;
        ~ComScope()
        {
            if (SUCCEEDED(hr))
                ::CoUninitialize();
        }
    } comScope{hrCom};

    const CString& path = pPane->m_strExportPath;
    CRtfExportWriter writer;
    writer.m_llWriteLimit = pPane->m_llExportWriteLimit;
    if (!writer.OpenFile(path)) {
        CString text;
        AfxFormatString1(text, IDS_EXPORT_OPEN_FAILED, path);
        EndWithReport(pPane, text, Text(IDS_LOGIN_CAPTION), MB_ICONWARNING);
        return 0;
    }
    HFONT hFont = reinterpret_cast<HFONT>(pPane->SendMessage(WM_GETFONT));
    // On failure the writer has already closed and removed its new file. Only the done message is
    // posted, with no report.
    if (!writer.CreateEdit(pPane->GetSafeHwnd(), IDC_HIDDEN_RICHEDIT, hFont, pPane->m_nExportTextLimit)) {
        pPane->PostMessage(WM_MSGCENTER_TASK_DONE, 0, 0);
        return 0;
    }

    CYqConnect* pConnect = CQorViewMgr::Instance()->m_pConnect;
    int done = 0;
    // A failed read skips the loop. Finish then writes nothing, and the report below is the write
    // failure.
    for (size_t i = 0; readOk && i < rows.size(); ++i) {
        if (i % kPumpEvery == 0)
            PumpPending(pPane);
        if (pPane->m_bCancel)
            break;
        const _MSGITEM& item = rows[i];
        CString content, type;
        CQorDBBaseFun::GetMsgContentInfo(pConnect, item.strID, content, type);
        // AddMessage refuses a message that would not fit. The loop stops there, and IsTooLarge
        // carries the reason.
        if (!writer.AddMessage(item.strSenderName, item.strRecvName, item.strSendDate, type, content))
            break;
        ++done;
        pPane->SetLongTaskPos(done);
    }

    // A cancelled export is no export: the part written so far would pass for the whole.
    const bool cancelled = pPane->m_bCancel != 0;
    const bool tooLarge = writer.IsTooLarge();
    // Finish is called even after a cancel, so the edit is destroyed and the new file removed; it
    // writes only when readOk && !cancelled.
    bool written = writer.Finish(readOk && !cancelled);

    CString caption = Text(IDS_MSGBOX_CAPTION), text;
    if (cancelled) {
        EndWithReport(pPane, Text(IDS_EXPORT_CANCELLED), caption, MB_ICONINFORMATION);
        return 0;
    }
    if (!written) {
        // done is the number of messages that fitted before the limit was reached.
        if (tooLarge)
            AfxFormatCount(text, IDS_EXPORT_TOO_LARGE_ONE, IDS_EXPORT_TOO_LARGE, done);
        else
            AfxFormatString1(text, writer.HadFileAtPath() ? IDS_EXPORT_WRITE_FAILED_KEPT : IDS_EXPORT_WRITE_FAILED,
                             path);
        EndWithReport(pPane, text, caption, MB_ICONWARNING);
        return 0;
    }
    // m_nLastTaskCount is set only for a completed export, so a failed or cancelled one leaves it
    // at 0.
    pPane->m_nLastTaskCount = done;
    AfxFormatCount(text, IDS_EXPORT_DONE_ONE, IDS_EXPORT_DONE, done, path);
    EndWithReport(pPane, text, caption, MB_ICONINFORMATION);
    return 1;
}
