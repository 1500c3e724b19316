/*
 * Serves the content pane's attachment list: its right-click menu, opening a file or its folder,
 * saving, and sending a file on through the pane's owner. A file not on disk is fetched by the
 * first source kind recorded for its message. Kind 0 uses the view library's download, whose
 * outcome arrives through OnAttachDownloaded or OnAttachDownloadFailed. Kind 1 runs a transfer
 * named by the KTF body inside a modal progress dialog, which the poll timer and
 * OnFileClientNotify keep up to date. TransferBodyFile sets the single transfer state before
 * starting it, and the timer, cancel and notify handlers read it while the dialog is up.
 */
#include "msgcenter/content/CContentAttachments.h"
#include "msgcenter/CDownloadFailure.h"
#include "common/CSafeFileName.h"
#include "controls/CAttachListCtrl.h"
#include "framework/CFileDialog.h"
#include "framework/CMenu.h"
#include "framework/CUIntArray.h"
#include "framework/FormatString.h"
#include "platform/QorView/AttachItem.h"
#include "msgcenter/content/CAttachTransfer.h"
#include "msgcenter/content/CDownloadAttachProcessDlg.h"
#include "msgcenter/historyviewer/CHistoryStore.h"
#include "msgcenter/content/IAttachmentsPane.h"
#include "msgcenter/content/IMsgContentOwner.h"
#include "msgcenter/ktf/CKTFAt.h"
#include "msgcenter/ktf/CKTFFile.h"
#include "msgcenter/ktf/CKTFMgr.h"
#include "msgcenter/ktf/CKTFSharp.h"
#include "msgcenter/ktf/CKTFText.h"
#include "msgcenter/titlelist/CTitleListQuery.h"
#include "platform/FileClient/FileClientApi.h"
#include "platform/FileClient/FileClientTransfer.h"
#include "platform/FileTransfer/Utilities.h"
#include "platform/QorDB/CQorDBBaseFun.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorResource/MsgReadResourceIds.h"
#include "platform/QorResource/ResourceIds.h"
#include "platform/QorUtils/CQorStrUtils.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorFolderItem.h"
#include "platform/QorView/QorMessageBox.h"

namespace {

// Set only through SetSaveDialogHook; while it is non-null, ChooseSaveTarget calls it in place of
// the file dialog.
CContentAttachments::SaveDialogHook s_saveHook = nullptr;

CString Text(UINT nId) { return CQorViewBaseFun::LoadStringW(nId); }

// An empty path counts as missing without asking the file system.
bool FileExists(const CString& strPath)
{
    return !strPath.IsEmpty() && ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES;
}

// A name ending in a backslash marks a folder attachment in ChooseSaveTarget and
// DownloadAttachment.
bool EndsWithBackslash(const CString& s) { return !s.IsEmpty() && s[s.GetLength() - 1] == L'\\'; }

} // namespace

void CContentAttachments::SetSaveDialogHook(SaveDialogHook hook) { s_saveHook = hook; }

// The progress dialog is kept after its run, so it is freed here, or by TransferBodyFile when a
// new one replaces it.
CContentAttachments::~CContentAttachments()
{
    delete m_pProgressDlg;
}

const _ATTACH_ITEM* CContentAttachments::SelectedRow()
{
    CAttachListCtrl& list = m_pPane->GetAttachList();
    if (!list.GetSafeHwnd())
        return nullptr;
    // The mark is -1 when nothing is selected; an index past the array is treated the same way.
    int row = list.GetSelectionMark();
    if (row < 0 || row >= static_cast<int>(list.GetAttachments().GetSize()))
        return nullptr;
    // The pointer goes into the list's array and is only good until that array changes, so callers
    // that show boxes copy the row first.
    return &list.GetAttachments()[row];
}

int CContentAttachments::FindRow(const CString& strMsgID, const CString& strName) const
{
    const CAttachListCtrl& list = m_pPane->GetAttachList();
    for (INT_PTR i = 0; i < list.GetAttachments().GetSize(); ++i) {
        const _ATTACH_ITEM& item = list.GetAttachments()[i];
        if (item.strMsgID == strMsgID && item.strFileName.CompareNoCase(strName) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void CContentAttachments::Warn(const CString& strText)
{
    QorMessageBox(strText, Text(IDS_MSGBOX_CAPTION), m_pPane->GetPaneWnd(), MB_OK, MB_ICONWARNING);
}

// With an argument, the text is formatted around it. A question gets OK and Cancel, and the box's
// answer is returned for callers to compare with IDOK.
int CContentAttachments::Ask(UINT nTextId, const CString& strArg, UINT nCaptionId, bool bQuestion)
{
    CString text;
    if (strArg.IsEmpty())
        text = Text(nTextId);
    else
        AfxFormatString1(text, nTextId, strArg);
    return QorMessageBox(text, Text(nCaptionId), m_pPane->GetPaneWnd(), bQuestion ? MB_OKCANCEL : MB_OK,
                         bQuestion ? MB_ICONQUESTION : MB_ICONWARNING);
}

UINT CContentAttachments::FirstSourceKind(const CString& strMsgID, bool& bHaveKind)
{
    CUIntArray kinds;
    // Only the first recorded kind counts. bHaveKind is false when loading fails or nothing is
    // recorded, and the returned 0 then means nothing.
    bHaveKind = CQorDBBaseFun::LoadAttachFileSource(CQorViewMgr::Instance()->m_pConnect, strMsgID, kinds) &&
                kinds.GetSize() > 0;
    return bHaveKind ? kinds[0] : 0;
}

// ---------------------------------------------------------------------------------------------
// The menu

void CContentAttachments::FillRecentContacts(CMenu* pContacts, const CString& strText)
{
    // Both lists are rebuilt together, so position i in each matches command
    // ID_RECENT_CONTACT_FIRST + i, which OnSendAttachToContact relies on.
    m_arrRecentIds.RemoveAll();
    m_arrRecentNames.RemoveAll();
    // Removes whatever the template's pop-up has first before the contacts go in.
    pContacts->DeleteMenu(0, MF_BYPOSITION);
    CString rest(strText);
    CString entry;
    UINT id = ID_RECENT_CONTACT_FIRST;
    while (!rest.IsEmpty()) {
        int semi = rest.Find(L';');
        entry = semi < 0 ? rest : rest.Left(semi);
        // The rest is cut before the entry is checked, so a skipped entry still moves the loop on.
        rest = semi < 0 ? CString() : rest.Mid(semi + 1);
        int comma = entry.Find(L',');
        if (comma < 0)
            continue;
        CString contactId = entry.Left(comma), name = entry.Mid(comma + 1);
        contactId.Trim();
        name.Trim();
        // Entries past ID_RECENT_CONTACT_LAST are dropped rather than given ids outside the routed
        // command range.
        if (contactId.IsEmpty() || name.IsEmpty() || id > ID_RECENT_CONTACT_LAST)
            continue;
        m_arrRecentIds.Add(contactId);
        m_arrRecentNames.Add(name);
        // Each entry goes in at the top. For "7,Ann;8,Bo" the menu shows Bo (FIRST+1) above Ann
        // (FIRST).
        pContacts->InsertMenu(0, MF_BYPOSITION | MF_STRING, id++, name);
    }
}

void CContentAttachments::OnAttachRClick()
{
    CAttachListCtrl& list = m_pPane->GetAttachList();
    CPoint screen;
    ::GetCursorPos(&screen);
    CPoint pt = screen;
    list.ScreenToClient(&pt);
    CMenu menu;
    if (!menu.LoadMenu(IDR_MENU_ATTACH))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    // The row under the cursor decides which items stay, not the selection. A click outside any
    // row shows no menu.
    int row = list.HitTest(pt);
    if (!pPopup || row < 0 || row >= static_cast<int>(list.GetAttachments().GetSize()))
        return;
    const _ATTACH_ITEM& item = list.GetAttachments()[row];
    // A file not on disk cannot be opened, shown in its folder or sent on. Those items go, then an
    // item of command id 0, then whatever is now at the top.
    if (!FileExists(item.strLocalPath)) {
        pPopup->DeleteMenu(ID_ATTACH_OPEN, MF_BYCOMMAND);
        pPopup->DeleteMenu(ID_ATTACH_OPEN_FOLDER, MF_BYCOMMAND);
        pPopup->DeleteMenu(ID_ATTACH_FORWARD, MF_BYCOMMAND);
        pPopup->DeleteMenu(0, MF_BYCOMMAND);
        pPopup->DeleteMenu(0, MF_BYPOSITION);
    } else {
        // A file on disk needs no saving. The contacts pop-up is the fifth item of what remains,
        // and it is dropped when the view library knows no recent contacts.
        pPopup->DeleteMenu(ID_ATTACH_SAVE_AS, MF_BYCOMMAND);
        if (CMenu* pContacts = pPopup->GetSubMenu(4)) {
            CString text = CQorViewMgr::Instance()->GetRecentContacts();
            if (text.IsEmpty())
                pPopup->DeleteMenu(4, MF_BYPOSITION);
            else
                FillRecentContacts(pContacts, text);
        }
    }
    // Commands go to the pane's window, whose message map hands them back to this class.
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, m_pPane->GetPaneWnd());
}

// ---------------------------------------------------------------------------------------------
// Sending on

void CContentAttachments::SendSelectedFile(const CStringArray& arIds, const CStringArray& arNames, WPARAM wQuickSend)
{
    const _ATTACH_ITEM* item = SelectedRow();
    IMsgContentOwner* owner = m_pPane->GetOwner();
    if (!item || !owner)
        return;
    CStringArray files;
    files.Add(item->strLocalPath);
    owner->SendFilesToUsers(arIds, arNames, files);
    owner->QuickSend(wQuickSend);
}

void CContentAttachments::OnSendAttachToContact(UINT nID)
{
    // Command ids map back to list positions: ID_RECENT_CONTACT_FIRST + 2 picks the third id and
    // name.
    INT_PTR index = static_cast<INT_PTR>(nID) - ID_RECENT_CONTACT_FIRST;
    // The menu may be older than the lists behind it: an item without its entry does nothing.
    if (index < 0 || index >= m_arrRecentIds.GetSize() || index >= m_arrRecentNames.GetSize())
        return;
    CStringArray ids, names;
    ids.Add(m_arrRecentIds[index]);
    names.Add(m_arrRecentNames[index]);
    SendSelectedFile(ids, names, 0);
}

void CContentAttachments::OnForwardAttachment()
{
    CStringArray ids, names;
    // No recipients are given, and 0x1000 is passed to QuickSend as it stands.
    SendSelectedFile(ids, names, 0x1000);
}

// ---------------------------------------------------------------------------------------------
// Opening and saving

void CContentAttachments::OnAttachOpen()
{
    const _ATTACH_ITEM* item = SelectedRow();
    if (item) {
        // The row is copied because the boxes and downloads below may run messages that change the
        // list under the pointer.
        _ATTACH_ITEM copy = *item;
        OpenAttachment(copy.strMsgID, copy.strFileName, copy.strLocalPath);
    }
}

bool CContentAttachments::OpenAttachment(const CString& strMsgID, const CString& strFileName,
                                         const CString& strLocalPath)
{
    // A file on disk opens directly, whatever its source.
    if (FileExists(strLocalPath)) {
        m_pPane->ShellOpen(strLocalPath, CString());
        return true;
    }
    bool haveKind = false;
    UINT kind = FirstSourceKind(strMsgID, haveKind);
    if (!haveKind) {
        // No source recorded for the message: nothing can get the file.
        Ask(IDS_ATTACH_UNAVAILABLE, CString(), IDS_MSGBOX_CAPTION, false);
        return false;
    }
    // Nothing can fetch this file. The user is told, and the call still returns true.
    if (kind == kSourceUnavailable) {
        Ask(IDS_ATTACH_UNAVAILABLE, CString(), IDS_MSGBOX_CAPTION, false);
        return true;
    }
    // Both fetchable kinds ask first, and Cancel returns false without starting anything. Kind 1
    // runs the body's transfer; kind 0 runs the view library's download for the pane's shown
    // message.
    if (kind == kSourceDownload || kind == kSourceTransfer) {
        if (Ask(IDS_ATTACH_MISSING_ASK, CString(), IDS_MSGBOX_CAPTION, true) != IDOK)
            return false;
        if (kind == kSourceTransfer)
            return TransferBodyFile(strMsgID, strLocalPath, strFileName);
        return DownloadAttachment(m_pPane->GetMessageID(), strFileName);
    }
    // Any other recorded kind hands the path to the shell as it stands.
    m_pPane->ShellOpen(strLocalPath, CString());
    return true;
}

void CContentAttachments::OpenFolderOf(const CString& strPath)
{
    // Doubled separators collapse to one, but a leading "\\" (a network path) stays.
    bool unc = strPath.Left(2) == L"\\\\";
    CString path = unc ? strPath.Mid(2) : strPath;
    // Repeats until no pair is left, since one pass turns three backslashes into two: C:\a\\\b
    // becomes C:\a\b.
    while (path.Replace(L"\\\\", L"\\") > 0) {
    }
    if (unc)
        path = L"\\\\" + path;
    // /n opens a new Explorer window, and /select, highlights the file inside its folder.
    m_pPane->ShellOpen(L"Explorer.exe", L"/n,/select," + path);
}

void CContentAttachments::OnOpenAttachFolder()
{
    const _ATTACH_ITEM* item = SelectedRow();
    if (!item)
        return;
    _ATTACH_ITEM copy = *item;
    if (FileExists(copy.strLocalPath)) {
        OpenFolderOf(copy.strLocalPath);
        return;
    }
    if (Ask(IDS_ATTACH_MISSING_ASK, CString(), IDS_MSGBOX_CAPTION, true) != IDOK)
        return;
    // The folder is opened once the file has arrived, on the path it was saved to.
    m_strOpenFolderMsgID = copy.strMsgID;
    m_strOpenFolderName = copy.strFileName;
    // The request is remembered before the download starts and forgotten if it does not start.
    // That way OnAttachDownloaded opens the folder instead of asking to open the file.
    if (!DownloadAttachment(m_pPane->GetMessageID(), copy.strFileName)) {
        m_strOpenFolderMsgID.Empty();
        m_strOpenFolderName.Empty();
    }
}

void CContentAttachments::OnAttachSaveAs()
{
    CQorViewMgr* pMgr = CQorViewMgr::Instance();
    // Without the right to receive files nothing else is checked; the warning names the sender.
    if (!pMgr->HaveReceiveFileACE()) {
        CString text;
        AfxFormatString1(text, IDS_NO_RECEIVE_RIGHT, m_pPane->GetSenderName());
        QorMessageBox(text, Text(IDS_PROXY_CAPTION), m_pPane->GetPaneWnd(), MB_OK, MB_ICONWARNING);
        return;
    }
    const _ATTACH_ITEM* item = SelectedRow();
    if (!item)
        return;
    _ATTACH_ITEM copy = *item;
    bool haveKind = false;
    // Uses the source kind of the pane's shown message, not the row's id. Kind 2, or no kind, does
    // nothing here.
    UINT kind = FirstSourceKind(m_pPane->GetMessageID(), haveKind);
    if (!haveKind)
        return;
    if (kind == kSourceTransfer)
        TransferBodyFile(copy.strMsgID, copy.strLocalPath, copy.strFileName);
    else if (kind == kSourceDownload)
        DownloadAttachment(m_pPane->GetMessageID(), copy.strFileName);
}

bool CContentAttachments::ChooseSaveTarget(CString& strFolder, CString& strFileName)
{
    // The incoming folder is discarded: the result comes only from the folder picker or the save
    // dialog.
    strFolder.Empty();
    // The sender chose the name: it is made safe before the dialog proposes it or a folder takes it.
    strFileName = CSafeFileName::Clean(strFileName);
    // A folder attachment keeps its trailing backslash, and the user picks only a parent folder.
    // For example, "docs\" under D:\out means D:\out\docs.
    if (EndsWithBackslash(strFileName)) {
        if (!CQorViewBaseFun::GetSelectedFolder(m_pPane->GetPaneWnd()->GetSafeHwnd(), Text(IDS_CHOOSE_FOLDER), strFolder) ||
            strFolder.IsEmpty())
            return false;
        // The question is about the folder that would be written: the chosen folder plus the
        // attachment's own folder name.
        CString target = strFolder + L"\\" + strFileName.Left(strFileName.GetLength() - 1);
        if (CQorViewBaseFun::ExistDir(target))
            return Ask(IDS_FOLDER_EXISTS, target, IDS_PROXY_CAPTION, true) == IDOK;
        return true;
    }
    CString ext = CQorViewBaseFun::GetFileType(strFileName);
    // GetFileType's result may carry a leading dot; ".pdf" and "pdf" both become "pdf".
    if (!ext.IsEmpty() && ext[0] == L'.')
        ext = ext.Mid(1);
    CString filter;
    if (ext.IsEmpty()) {
        filter = Text(IDS_ALL_FILES_FILTER);
    } else {
        CString pattern = L"*." + ext;
        // For "a.pdf" the filter is "(*.pdf)|*.pdf|" followed by the all-files filter text.
        filter.Format(L"(%s)|%s|%s", pattern.GetString(), pattern.GetString(), Text(IDS_ALL_FILES_FILTER).GetString());
    }
    CString path;
    if (s_saveHook) {
        if (!s_saveHook(ext, strFileName, filter, path))
            return false;
    } else {
        // The default extension is the extension itself: the dialog adds a dot before it.
        CFileDialog dlg(FALSE, ext.IsEmpty() ? nullptr : ext.GetString(), strFileName, 0x8080E, filter, m_pPane->GetPaneWnd());
        // The title string must outlive DoModal, since lpstrTitle only points into its buffer.
        CString title = Text(IDS_SAVE_ATTACH_TITLE);
        dlg.m_ofn.lpstrTitle = title;
        if (dlg.DoModal() != IDOK)
            return false;
        path = dlg.GetPathName();
    }
    // The chosen path is split at its last backslash. D:\out\a.pdf gives the name "a.pdf" and the
    // folder from GetPathName.
    strFolder = CQorViewBaseFun::GetPathName(path);
    int slash = path.ReverseFind(L'\\');
    strFileName = slash < 0 ? path : path.Mid(slash + 1);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Getting a file

bool CContentAttachments::DownloadAttachment(const CString& strMsgID, const CString& strFileName)
{
    // This item exists only for the view library's call. OnAttachDownloaded finds the list row by
    // these same two fields.
    _ATTACH_ITEM item;
    item.strMsgID = strMsgID;
    item.strFileName = strFileName;
    CString folder, name(strFileName);
    if (!ChooseSaveTarget(folder, name))
        return false;
    CQorDBBaseFun::GetSourceMsgID(CQorViewMgr::Instance()->m_pConnect, strMsgID, item.strSrcMsgID);
    item.strLocalPath = folder + L"\\" + name;
    item.dwWords[_ATTACH_ITEM::kFolderWord] = EndsWithBackslash(name) ? 1 : 0;
    // True only when the view library accepts the request. The outcome arrives later as a message
    // to the pane's window.
    return CQorViewMgr::Instance()->DownloadAttach(&item, 9, m_pPane->GetPaneWnd()) != FALSE;
}

bool CContentAttachments::TransferBodyFile(const CString& strMsgID, CString strFolder, const CString& strFileName)
{
    CString sql;
    sql.Format(L"SELECT Col_Content FROM qor_Msg_Content \t\t\t\t\t  WHERE Col_MSGID = '%s'",
               CTitleListQuery::Quote(strMsgID).GetString());
    CYqRecordset rs;
    // A failed query stops before any save dialog is shown.
    if (!rs.Open(sql, CQorViewMgr::Instance()->m_pConnect))
        return false;
    CString name(strFileName);
    if (!ChooseSaveTarget(strFolder, name))
        return false;
    rs.MoveFirst();
    // With no row the body is empty, which yields no items and so a false return below.
    const char* body = rs.IsEOF() ? "" : rs.GetChunkAsciiChar(0);
    CKTFMgr ktf;
    ktf.Parse(CString(CQorStrUtils::UTF8ToString(body).GetString()), false);
    // The file of the row: the last File item of its name. A body whose items name no such file
    // gives its last one.
    const CKTFFile* file = nullptr;
    const CKTFFile* named = nullptr;
    for (const CKTFItem* item : ktf.items) {
        if (item->kind != 3)
            continue;
        file = static_cast<const CKTFFile*>(item);
        // Given items a.txt and b.txt, asking for "A.TXT" picks a.txt, while asking for "c.txt"
        // falls back to b.txt.
        if (file->name.CompareNoCase(strFileName) == 0)
            named = file;
    }
    if (named)
        file = named;
    rs.Close();
    // Only a body file that has text and a transfer type of 1 (file) or 2 (folder) is fetched.
    if (!file || file->text.IsEmpty() || (file->type != 1 && file->type != 2))
        return false;

    // A new transfer: whatever the last one left pending is its own business, not this one's.
    m_bDeletePending = 0;
    m_bTransferRunning = false;
    CString target = strFolder + L"\\" + name;
    // A file's key is at most the last 32 characters of its text. A 40-character text gives
    // characters 9 to 40, and a folder uses its whole text.
    CString key = file->type == 1 && file->text.GetLength() > 32 ? file->text.Right(32) : file->text;
    // Cleared first, so a failed start leaves no query id for OnTimer, which polls only a set one.
    m_queryId = CFileQueryID();
    // The message id is the GUID text. CancelAttachTransfer and OnFileClientNotify turn it into
    // the transfer's GUID the same way.
    m_strTransferGuid = strMsgID;
    m_nTransferKind = file->type;
    m_llTotalSize = file->size;
    m_strTargetPath = target;
    BOOL started = CQorViewMgr::Instance()->DownloadAttach(file->fshost, key, file->type, m_pPane->GetPaneWnd()->GetSafeHwnd(),
                                                           strMsgID, target, &m_queryId);
    if (!started) {
        // The failed start is recorded as IDABORT, so GetLastTransferResult reports it like a
        // failed dialog.
        m_nLastResult = IDABORT;
        Ask(IDS_ATTACH_FAILED, name, IDS_MSGBOX_CAPTION, false);
        return false;
    }
    // Set before the dialog runs, so ticks and notifications during DoModal treat this transfer as
    // running.
    m_bTransferRunning = true;

    if (m_pProgressDlg) {
        if (m_pProgressDlg->GetSafeHwnd())
            m_pProgressDlg->DestroyWindow();
        delete m_pProgressDlg;
    }
    m_pProgressDlg = new CDownloadAttachProcessDlg(m_pPane->GetPaneWnd());
    m_pProgressDlg->SetContentPane(m_pPane);
    // Started before DoModal, because the modal loop is where its ticks are handled.
    StartDownloadPoll();
    // Returns once EndProgress ends the dialog or the user closes it.
    INT_PTR result = m_pProgressDlg->DoModal();
    m_nLastResult = result;
    // Cleared after the dialog closes, so later events with this GUID no longer count as this
    // pane's.
    m_bTransferRunning = false;
    if (result == IDOK)
        return true;
    if (result == IDCANCEL) {
        // The cancelled transfer's partial file goes with it: the transfer removes it through the
        // handle it wrote it with, and the poll waits for that. Nothing at the target's name is
        // removed by name, which may by then be someone else's file (the user's own, or a later
        // transfer's).
        m_bDeletePending = 1;
        // The query is copied, so a later transfer that resets m_queryId leaves the awaited one
        // unchanged.
        m_deleteQuery = m_queryId;
        m_nDeleteKind = m_nTransferKind;
    }
    return false;
}

void CContentAttachments::StartDownloadPoll()
{
    // Started only once. SetTimer gives 0 on failure, which leaves the next call free to try
    // again.
    if (!m_nPollTimer)
        m_nPollTimer = m_pPane->GetPaneWnd()->SetTimer(kPollTimer, kPollMs, nullptr);
}

void CContentAttachments::CancelAttachTransfer()
{
    const GUID guid = Utilities::TransferGuid(m_strTransferGuid);
    CQorViewMgr::Instance()->CancelDownload(&m_queryId, m_pPane->GetPaneWnd()->GetSafeHwnd(), guid, m_nTransferKind, 0);
}

void CContentAttachments::EndProgress(INT_PTR nResult)
{
    if (!m_pProgressDlg || !m_pProgressDlg->GetSafeHwnd())
        return;
    // IDOK goes through CompleteDownload. Any other result ends the dialog with that code, which
    // DoModal hands back to TransferBodyFile.
    if (nResult == IDOK)
        m_pProgressDlg->CompleteDownload();
    else
        m_pProgressDlg->EndDialog(static_cast<int>(nResult));
}

bool CContentAttachments::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPollTimer)
        return false;
    // While a cancelled transfer is being waited for, no progress is polled and the tick is
    // reported as handled.
    if (m_bDeletePending) {
        // Done once the cancelled transfer has ended (and removed its partial file with it).
        if (m_nDeleteKind != 1 || CAttachTransfer::HasEnded(m_deleteQuery))
            m_bDeletePending = 0;
        return true;
    }
    if (!m_bTransferRunning || !m_queryId.IsSet())
        return false;
    CQorViewMgr* pMgr = CQorViewMgr::Instance();
    if (m_nTransferKind == 1) {
        FiileItem_Info* info = AllocFileItem_Info();
        if (info) {
            // The size the server announced is the truth; the size the message told stands in
            // while the server has not said.
            if (pMgr->GetDownloadFileInfo(&m_queryId, info) != -1 && info->nState == FILEITEM_STATE_RUNNING &&
                m_pProgressDlg)
                m_pProgressDlg->UpdateProgress(info->llBytesDone, info->llFileSize > 0 ? info->llFileSize : m_llTotalSize);
            FreeFileItem_Info(info);
        }
    } else if (m_nTransferKind == 2) {
        QorFolderItem folder;
        if (pMgr->GetDownloadFolderInfo(&m_queryId, folder) != -1 && folder.nState == FILEITEM_STATE_RUNNING &&
            m_pProgressDlg)
            m_pProgressDlg->UpdateProgress(folder.llBytesDone, m_llTotalSize);
    }
    // A progress tick still returns false, so the dialog also passes it on to CDialog::OnTimer.
    return false;
}

// ---------------------------------------------------------------------------------------------
// Results

void CContentAttachments::OnAttachDownloaded(const _ATTACH_ITEM* pItem)
{
    if (!pItem)
        return;
    int row = FindRow(pItem->strMsgID, pItem->strFileName);
    if (row >= 0)
        m_pPane->GetAttachList().SetAttachLocalPath(row, pItem->strLocalPath);
    CString path = pItem->strLocalPath;
    // A pending open-folder request for this very file is served instead of the question. It is
    // cleared first, so it fires once.
    if (!m_strOpenFolderName.IsEmpty() && m_strOpenFolderMsgID == pItem->strMsgID &&
        m_strOpenFolderName.CompareNoCase(pItem->strFileName) == 0) {
        m_strOpenFolderMsgID.Empty();
        m_strOpenFolderName.Empty();
        OpenFolderOf(path);
        return;
    }
    if (Ask(IDS_ATTACH_DONE_OPEN, pItem->strFileName, IDS_MSGBOX_CAPTION, true) == IDOK)
        m_pPane->ShellOpen(path, CString());
}

void CContentAttachments::OnAttachDownloadFailed(const CString* pName, DWORD dwResult)
{
    // A failure ends any pending open-folder request, so a later download of that file asks to
    // open it instead.
    m_strOpenFolderMsgID.Empty();
    m_strOpenFolderName.Empty();
    Warn(CDownloadFailure::Text(IDS_ATTACH_FAILED, pName ? *pName : CString(), dwResult));
}

void CContentAttachments::OnFileClientNotify(int nCode, void* pRecord)
{
    if (!pRecord)
        return;
    CString name, localPath, guidText;
    LONGLONG done = 0;
    // Which record type pRecord holds depends on the code; any other code is ignored.
    if (nCode == FCN_FILE_DONE || nCode == FCN_FILE_FAILED) {
        auto* info = static_cast<FiileItem_Info*>(pRecord);
        name = info->strFileName.GetString();
        localPath = info->strLocalPath.GetString();
        done = info->llBytesDone;
        guidText = Utilities::GuidToStr(info->guidTransfer);
    } else if (nCode == FCN_FOLDER_DONE || nCode == FCN_FOLDER_FAILED) {
        auto* folder = static_cast<QorFolderItem*>(pRecord);
        name = folder->strFolderName.GetString();
        localPath = folder->strLocalPath.GetString();
        done = folder->llBytesDone;
        guidText = Utilities::GuidToStr(folder->guidTransfer);
    } else {
        return;
    }
    // Only this pane's transfer moves its progress dialog; another window's event is not ours.
    // A transfer names its message by a GUID, which a message of another client's id is not.
    const bool ours = m_bTransferRunning && Utilities::GuidToStr(Utilities::TransferGuid(m_strTransferGuid)) == guidText;
    // Another transfer's path is recorded with its GUID text standing as the message id.
    const CString msgId = ours ? m_strTransferGuid : guidText;

    if (nCode == FCN_FILE_FAILED || nCode == FCN_FOLDER_FAILED) {
        // Only this pane's dialog is closed, with IDABORT; the warning is shown for any failure.
        if (ours)
            EndProgress(IDABORT);
        Warn(CDownloadFailure::Text(IDS_ATTACH_FAILED, name,
                                    nCode == FCN_FILE_FAILED ? static_cast<FiileItem_Info*>(pRecord)->dwErrorCode : 0));
        return;
    }
    if (ours && m_pProgressDlg && m_pProgressDlg->GetSafeHwnd())
        m_pProgressDlg->UpdateProgress(done, m_llTotalSize);
    {
        // The path is recorded under the attachment lock; the question comes after it is let
        // go, so a box waiting for the user never holds the lock.
        CWqCriticalSection::Owner lock(CQorViewMgr::Instance()->m_csAttach);
        CHistoryStore::SetAttachLocalPath(true, msgId, name, localPath);
        const int row = FindRow(msgId, name);
        if (row >= 0)
            m_pPane->GetAttachList().SetAttachLocalPath(row, localPath);
    }
    if (ours)
        EndProgress(IDOK);
    // The question is asked for every completed event, whether it is this pane's or not.
    if (Ask(IDS_ATTACH_DONE_OPEN, name, IDS_MSGBOX_CAPTION, true) == IDOK)
        m_pPane->ShellOpen(localPath, CString());
}
