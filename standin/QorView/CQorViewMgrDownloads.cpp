// The view manager's attachment downloads: a file of a message is fetched from the address the
// message brought for it (kept with its attachment, Col_SourceUrl), and from no other: a
// message's body names its file by key, never by an address to be taken as it stands. The
// file-transfer client moves the bytes, for addresses the account may use alone, through the
// user's proxy where one is set, with the server checked; why it refused one is told in words.
#include "platform/QorView/AttachItem.h"
#include "common/CHttpAddress.h"
#include "framework/CWnd.h"
#include "platform/FileClient/FileClientApi.h"
#include "platform/FileClient/FileClientTransfer.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorView/QorViewTestHooks.h"
#include "platform/FileTransfer/Utilities.h"
#include "platform/QorView/CFileQueryID.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorFolderItem.h"
#include "platform/QorView/QorViewMessages.h"
#include "standin/QorView/QorViewRes.h"
#include "standin/QorView/QorViewState.h"
#include <map>
#include <string>

using namespace qorview_detail;

namespace {

DWORD TransferId(const CFileQueryID* pQueryId)
{
    if (!pQueryId || !pQueryId->IsSet())
        return 0;
    return static_cast<DWORD>(_wtoi(pQueryId->m_strTransferId));
}

// The library's own attachment downloads (a message's attachment fetched by its message id and
// name from its address): the file-transfer client's events arrive at a hidden window of the
// library, which records the saved path and tells the window that asked with
// WM_QORVIEW_ATTACH_DONE (an _ATTACH_ITEM*) or WM_QORVIEW_ATTACH_FAILED (failed or cancelled, a
// CString* name).

struct PendingAttach {
    _ATTACH_ITEM item;
    HWND hNotify = nullptr;
};
std::map<DWORD, PendingAttach> g_pendingAttach;
const wchar_t kAttachWindowClass[] = L"KorvelViewAttachDownloads";

LRESULT CALLBACK AttachWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const UINT notify = ::RegisterWindowMessageW(FILECLIENT_NOTIFY_MESSAGE);
    if (message != notify || !lParam)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    const int code = static_cast<int>(wParam);
    if (code != FCN_FILE_DONE && code != FCN_FILE_FAILED && code != FCN_CANCELLED)
        return 0;
    const auto* info = reinterpret_cast<const FiileItem_Info*>(lParam);
    // The record names its transfer by local path; each pending download has its own target.
    auto it = g_pendingAttach.begin();
    while (it != g_pendingAttach.end() && it->second.item.strLocalPath.CompareNoCase(info->strLocalPath.GetString()))
        ++it;
    if (it == g_pendingAttach.end())
        return 0;
    PendingAttach done = it->second;
    g_pendingAttach.erase(it);
    if (!::IsWindow(done.hNotify))
        return 0;
    if (code == FCN_FILE_DONE) {
        // The window may be pumping messages inside a transaction of its own (a deletion): the
        // path is written after it, never into it.
        if (CQorMsgDBMgr* pDB = CQorViewMgr::Instance()->m_pDBMgr) {
            const _ATTACH_ITEM item = done.item;
            pDB->GetConnect()->AfterTrans(
                [pDB, item] { pDB->UpdateAttachLocalPath(item.strMsgID, item.strFileName, item.strLocalPath); });
        }
        ::SendMessageW(done.hNotify, WM_QORVIEW_ATTACH_DONE, reinterpret_cast<WPARAM>(&done.item), 0);
    } else {
        CString name = done.item.strFileName;
        ::SendMessageW(done.hNotify, WM_QORVIEW_ATTACH_FAILED, reinterpret_cast<WPARAM>(&name),
                       static_cast<LPARAM>(info->dwErrorCode));
    }
    return 0;
}

HWND AttachWindow()
{
    static HWND s_hWnd = nullptr;
    if (s_hWnd && ::IsWindow(s_hWnd))
        return s_hWnd;
    HINSTANCE hInst = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&AttachWindowProc), &hInst);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = AttachWindowProc;
    wc.hInstance = hInst;
    wc.lpszClassName = kAttachWindowClass;
    ::RegisterClassW(&wc);
    s_hWnd = ::CreateWindowExW(0, kAttachWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, hInst, nullptr);
    return s_hWnd;
}

} // namespace

BOOL CQorViewMgr::DownloadAttach(_ATTACH_ITEM* pItem, int nKind, CWnd* pNotify)
{
    Record(L"CQorViewMgr::DownloadAttach", pItem ? Join({pItem->strMsgID, pItem->strFileName, pItem->strLocalPath,
                                                         Num(nKind)})
                                                 : Num(nKind));
    // Only files travel, never folders.
    if (!pItem || !pNotify || !pNotify->GetSafeHwnd() || pItem->strMsgID.IsEmpty() || pItem->strLocalPath.IsEmpty() ||
        pItem->dwWords[_ATTACH_ITEM::kFolderWord] != 0 || !m_pDBMgr || !m_pDBMgr->IsConnected())
        return FALSE;
    // A forwarded attachment is where the message it was first sent with brought it.
    CString url;
    if (!(!pItem->strSrcMsgID.IsEmpty() && m_pDBMgr->FindAttachSource(pItem->strSrcMsgID, pItem->strFileName, nullptr, url)) &&
        !m_pDBMgr->FindAttachSource(pItem->strMsgID, pItem->strFileName, nullptr, url))
        return FALSE;
    HWND hWindow = AttachWindow();
    if (!hWindow)
        return FALSE;
    const GUID guid = Utilities::TransferGuid(pItem->strMsgID);
    DWORD id = FileClient_StartDownload(url, pItem->strLocalPath, pItem->strFileName, guid, 1, hWindow);
    if (!id)
        return FALSE;
    PendingAttach pending;
    pending.item = *pItem;
    pending.hNotify = pNotify->GetSafeHwnd();
    g_pendingAttach[id] = pending;
    return TRUE;
}

BOOL CQorViewMgr::DownloadAttach(const CString& strHost, const CString& strKey, int nKind, HWND hNotify,
                                 const CString& strMsgId, const CString& strSavePath, CFileQueryID* pQueryId)
{
    Record(L"CQorViewMgr::DownloadAttach", Join({strHost, strKey, Num(nKind), strMsgId, strSavePath}));
    if (pQueryId)
        pQueryId->Clear();
    // Only files travel, never folders.
    if (!pQueryId || nKind != 1 || strHost.IsEmpty() || strKey.IsEmpty() || strSavePath.IsEmpty() || strMsgId.IsEmpty())
        return FALSE;
    // The file's address as its message brought it: the key is that address, or the end of it (a
    // message's body names a file by the last characters of a long key). The file host the body
    // names is where that address points. A key that is no file of the message is not fetched,
    // whatever it looks like.
    CString url;
    if (!m_pDBMgr || !m_pDBMgr->IsConnected() || !m_pDBMgr->FindAttachSource(strMsgId, nullptr, strKey, url))
        return FALSE;
    CHttpAddress address;
    if (!address.Parse(url.GetString()) || CString(address.Origin().c_str()).CompareNoCase(strHost) != 0)
        return FALSE;
    int slash = strSavePath.ReverseFind(L'\\');
    CString name = slash >= 0 ? strSavePath.Mid(slash + 1) : strSavePath;
    DWORD id = FileClient_StartDownload(url, strSavePath, name, Utilities::TransferGuid(strMsgId), nKind, hNotify);
    if (!id)
        return FALSE;
    pQueryId->m_strServer = strHost;
    pQueryId->m_strFileKey = strKey;
    pQueryId->m_strTransferId.Format(L"%lu", id);
    return TRUE;
}

CString CQorViewMgr::GetFileErrorText(DWORD dwResult)
{
    UINT id = 0;
    switch (dwResult) {
    case FCR_BAD_ADDRESS: return OwnString(IDS_QORVIEW_FILE_ADDRESS_REFUSED);
    case FCR_PROXY_SETTING: id = IDS_QORVIEW_FILE_PROXY_SETTING; break;
    case FCR_PROXY_UNREACHABLE: id = IDS_QORVIEW_FILE_PROXY_UNREACHABLE; break;
    case FCR_PROXY_BROKEN: id = IDS_QORVIEW_FILE_PROXY_BROKEN; break;
    case FCR_PROXY_AUTH_NEEDED: id = IDS_QORVIEW_FILE_PROXY_AUTH_NEEDED; break;
    case FCR_PROXY_AUTH_REFUSED: id = IDS_QORVIEW_FILE_PROXY_AUTH_REFUSED; break;
    case FCR_PROXY_DENIED: id = IDS_QORVIEW_FILE_PROXY_DENIED; break;
    case FCR_PROXY_TARGET_FAILED: id = IDS_QORVIEW_FILE_PROXY_TARGET_FAILED; break;
    default: return CString();
    }
    CString text;
    text.Format(OwnString(id).GetString(), ProxyName(m_proxy).GetString());
    return text;
}

int CQorViewMgr::GetDownloadFileInfo(CFileQueryID* pQueryId, FiileItem_Info* pInfo)
{
    DWORD id = TransferId(pQueryId);
    if (!id || !pInfo || !FileClient_QueryTransfer(id, pInfo))
        return -1;
    return 0;
}

int CQorViewMgr::GetDownloadFolderInfo(CFileQueryID* pQueryId, QorFolderItem& item)
{
    Record(L"CQorViewMgr::GetDownloadFolderInfo");
    return -1;
}

BOOL CQorViewMgr::CancelDownload(CFileQueryID* pQueryId, HWND hNotify, const GUID& guidTransfer, int nKind,
                                 int nReserved)
{
    Record(L"CQorViewMgr::CancelDownload", Join({pQueryId ? pQueryId->m_strTransferId : CString(), Num(nKind)}));
    DWORD id = TransferId(pQueryId);
    return id ? FileClient_CancelTransfer(id) : FALSE;
}
