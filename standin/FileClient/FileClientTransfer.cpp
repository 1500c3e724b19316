// The file-transfer client's transfers. A download's worker thread owns its partial file; a
// reader thread of its own runs the HTTP exchange (CHttpExchange, which may block for as long as
// the server is silent) and hands the worker the answer piece by piece, so that the worker sees a
// cancel at once: it then lets the reader go (it ends by itself once its exchange returns) and
// removes its partial file through its handle.
#include "platform/FileClient/FileClientTransfer.h"
#include "common/CModuleThread.h"
#include "platform/FileClient/FileClientApi.h"
#include "standin/FileClient/CFileNetwork.h"
#include "standin/FileClient/CHttpExchange.h"
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Transfer {
    std::wstring url;
    std::wstring localPath;
    std::wstring fileName;
    GUID guid = GUID_NULL;
    int transType = 1;
    CFileNetwork network; // as it stood when the transfer started
    HWND notify = nullptr;
    // Something was at the local path when the transfer started: the user agreed to replace it.
    bool replaceAgreed = false;
    // Guarded by g_lock.
    int state = FILEITEM_STATE_WAITING;
    LONGLONG done = 0;
    LONGLONG size = 0;
    DWORD result = FCR_OK;
    std::atomic<bool> cancel{false};
};

std::mutex g_lock;
std::map<DWORD, std::shared_ptr<Transfer>> g_transfers;
// Ended transfers, oldest first: kept for a late query (a window that asks how a transfer it
// cancelled ended), but only the last few, so that the client does not grow with every
// transfer the process ever made.
std::deque<std::pair<DWORD, std::shared_ptr<Transfer>>> g_ended;
const size_t kKeepEnded = 16;
DWORD g_nextId = 1;
std::atomic<int> g_running(0);

// How often a waiting worker looks at its cancel flag, the size of one piece of a file, and how
// much of an answer may wait for a slow disk before the reader holds back.
const std::chrono::milliseconds kSlice(100);
const DWORD kPiece = 64 * 1024;
const size_t kMaxQueued = 4 * 1024 * 1024;

void SetState(Transfer& t, int state, DWORD result = FCR_OK)
{
    std::lock_guard<std::mutex> guard(g_lock);
    t.state = state;
    t.result = result;
}

// Copies a transfer into a record; the caller holds g_lock.
void Fill(const Transfer& t, FiileItem_Info& info)
{
    info.strLocalPath = t.localPath.c_str();
    info.strFileName = t.fileName.c_str();
    info.nTransType = t.transType;
    info.nState = t.state;
    info.dwErrorCode = t.result;
    info.llFileSize = t.size;
    info.llBytesDone = t.done;
    info.guidTransfer = t.guid;
}

void Notify(Transfer& t, int code)
{
    if (!t.notify)
        return;
    static const UINT message = ::RegisterWindowMessageW(FILECLIENT_NOTIFY_MESSAGE);
    FiileItem_Info* info = AllocFileItem_Info();
    if (!info)
        return;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        Fill(t, *info);
    }
    // Sent, not posted: the record lives on while the window handles it. A window that is gone
    // or hangs does not hold the worker for ever.
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(t.notify, message, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(info),
                          SMTO_NORMAL, 120000, &answer);
    FreeFileItem_Info(info);
}

// What a download's reader hands its worker: the head of the answer, then its body.
struct Pipe {
    std::mutex lock;
    std::condition_variable changed;
    bool headed = false;
    FileClientResult result = FCR_OK;
    LONGLONG length = -1;
    std::deque<std::string> pieces;
    size_t queued = 0;
    bool ended = false;     // the body is whole, or the exchange broke (broken)
    bool broken = false;
    bool abandoned = false; // the worker has gone: nothing more is wanted
};

// The reader's thread: the exchange, and its answer into the pipe.
void ReadInto(const std::shared_ptr<Pipe>& pipe, const std::wstring& url, const CFileNetwork& network)
{
    CHttpExchange http;
    const FileClientResult result = http.Get(url, network);
    {
        std::lock_guard<std::mutex> guard(pipe->lock);
        pipe->headed = true;
        pipe->result = result;
        pipe->length = result == FCR_OK ? http.ContentLength() : -1;
        pipe->changed.notify_all();
        if (result != FCR_OK || pipe->abandoned)
            return;
    }
    std::vector<char> buffer(kPiece);
    for (;;) {
        const int n = http.Read(buffer.data(), kPiece);
        std::unique_lock<std::mutex> guard(pipe->lock);
        if (n <= 0 || pipe->abandoned) {
            pipe->ended = true;
            pipe->broken = n < 0;
            pipe->changed.notify_all();
            return;
        }
        pipe->changed.wait(guard, [&] { return pipe->abandoned || pipe->queued < kMaxQueued; });
        if (pipe->abandoned)
            return;
        pipe->pieces.emplace_back(buffer.data(), static_cast<size_t>(n));
        pipe->queued += static_cast<size_t>(n);
        pipe->changed.notify_all();
    }
}

// Runs the transfer into the open partial file; FCR_OK when the whole body is in it.
FileClientResult Download(Transfer& t, HANDLE file)
{
    auto pipe = std::make_shared<Pipe>();
    const std::wstring url = t.url;
    const CFileNetwork network = t.network;
    if (!CModuleThread::Start([pipe, url, network] { ReadInto(pipe, url, network); }))
        return FCR_UNREACHABLE;
    // However the worker leaves, the reader is let go.
    struct LetGo {
        Pipe& pipe;
        ~LetGo()
        {
            std::lock_guard<std::mutex> guard(pipe.lock);
            pipe.abandoned = true;
            pipe.changed.notify_all();
        }
    } letGo{*pipe};

    std::unique_lock<std::mutex> guard(pipe->lock);
    while (!pipe->headed) {
        if (t.cancel)
            return FCR_CANCELLED;
        pipe->changed.wait_for(guard, kSlice);
    }
    if (pipe->result != FCR_OK)
        return pipe->result;
    const LONGLONG announced = pipe->length;
    guard.unlock();
    {
        std::lock_guard<std::mutex> lock(g_lock);
        t.size = announced > 0 ? announced : 0;
    }
    SetState(t, FILEITEM_STATE_RUNNING);
    Notify(t, FCN_STARTED);

    LONGLONG done = 0;
    guard.lock();
    for (;;) {
        if (t.cancel)
            return FCR_CANCELLED;
        if (pipe->pieces.empty()) {
            if (pipe->ended)
                break;
            pipe->changed.wait_for(guard, kSlice);
            continue;
        }
        const std::string piece = std::move(pipe->pieces.front());
        pipe->pieces.pop_front();
        pipe->queued -= piece.size();
        pipe->changed.notify_all();
        guard.unlock();
        DWORD written = 0;
        if (!::WriteFile(file, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr) ||
            written != piece.size())
            return FCR_LOCAL_FILE;
        done += static_cast<LONGLONG>(piece.size());
        {
            std::lock_guard<std::mutex> lock(g_lock);
            t.done = done;
        }
        guard.lock();
    }
    // A connection that ends before the announced length was dropped, not finished.
    if (pipe->broken || (announced >= 0 && done != announced))
        return FCR_UNREACHABLE;
    return t.cancel ? FCR_CANCELLED : FCR_OK;
}

// The complete partial file takes the local path, through its own handle (so it is this file that
// moves, whatever happened to the name meanwhile); it replaces a file there only when the user
// agreed to that before the transfer started.
bool PutInPlace(HANDLE file, const std::wstring& target, bool replace)
{
    const size_t bytes = target.size() * sizeof(wchar_t);
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(bytes);
    memcpy(info->FileName, target.data(), bytes);
    return ::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != FALSE;
}

// Removes the partial file through its handle: this file and no other, whatever lies at its name.
void Discard(HANDLE file)
{
    FILE_DISPOSITION_INFO info = {TRUE};
    ::SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof(info));
}

// An ended transfer leaves the running ones for the short list of ended ones.
void Forget(DWORD id)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_transfers.find(id);
    if (it == g_transfers.end())
        return;
    g_ended.emplace_back(id, it->second);
    g_transfers.erase(it);
    while (g_ended.size() > kKeepEnded)
        g_ended.pop_front();
}

std::shared_ptr<Transfer> Find(DWORD id)
{
    auto it = g_transfers.find(id);
    if (it != g_transfers.end())
        return it->second;
    for (const auto& ended : g_ended)
        if (ended.first == id)
            return ended.second;
    return nullptr;
}

void Run(DWORD id, const std::shared_ptr<Transfer>& t)
{
    SetState(*t, FILEITEM_STATE_CONNECTING);
    // An address the account may not use is refused before anything is made or asked for.
    CHttpAddress address;
    const bool allowed = address.Parse(t->url) && t->network.Allows(address);
    // The partial file is the transfer's own from the first moment: made new here (a file of that
    // name that is already there is someone else's, and fails the transfer).
    const std::wstring part = t->localPath + FILECLIENT_PARTIAL_SUFFIX;
    HANDLE file = allowed ? ::CreateFileW(part.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr)
                          : INVALID_HANDLE_VALUE;
    FileClientResult result = !allowed ? FCR_BAD_ADDRESS : file == INVALID_HANDLE_VALUE ? FCR_LOCAL_FILE : Download(*t, file);
    if (result == FCR_OK && !PutInPlace(file, t->localPath, t->replaceAgreed))
        result = FCR_LOCAL_FILE;
    if (file != INVALID_HANDLE_VALUE) {
        if (result != FCR_OK)
            Discard(file);
        ::CloseHandle(file);
    }
    if (result == FCR_OK) {
        SetState(*t, FILEITEM_STATE_DONE);
        Notify(*t, FCN_FILE_DONE);
    } else if (result == FCR_CANCELLED) {
        SetState(*t, FILEITEM_STATE_CANCELLED, FCR_CANCELLED);
        Notify(*t, FCN_CANCELLED);
    } else {
        SetState(*t, FILEITEM_STATE_FAILED, result);
        Notify(*t, FCN_FILE_FAILED);
    }
    Forget(id);
    --g_running;
}

} // namespace

DWORD FileClient_StartDownload(LPCWSTR pszUrl, LPCWSTR pszLocalPath, LPCWSTR pszFileName, const GUID& guidTransfer,
                               int nTransType, HWND hNotify)
{
    if (!pszUrl || !pszLocalPath || !*pszLocalPath)
        return 0;
    CHttpAddress address;
    if (!address.Parse(pszUrl) || !address.IsAllowed())
        return 0;
    auto t = std::make_shared<Transfer>();
    t->url = pszUrl;
    t->localPath = pszLocalPath;
    t->fileName = pszFileName ? pszFileName : L"";
    t->guid = guidTransfer;
    t->transType = nTransType;
    t->notify = hNotify;
    t->network = CFileNetwork::Current();
    t->replaceAgreed = ::GetFileAttributesW(pszLocalPath) != INVALID_FILE_ATTRIBUTES;
    DWORD id;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        id = g_nextId++;
        g_transfers[id] = t;
    }
    ++g_running;
    if (!CModuleThread::Start([id, t] { Run(id, t); })) {
        --g_running;
        std::lock_guard<std::mutex> guard(g_lock);
        g_transfers.erase(id);
        return 0;
    }
    return id;
}

BOOL FileClient_QueryTransfer(DWORD dwId, FiileItem_Info* pInfo)
{
    if (!pInfo)
        return FALSE;
    std::lock_guard<std::mutex> guard(g_lock);
    std::shared_ptr<Transfer> t = Find(dwId);
    if (!t)
        return FALSE;
    Fill(*t, *pInfo);
    return TRUE;
}

BOOL FileClient_CancelTransfer(DWORD dwId)
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::shared_ptr<Transfer> found = Find(dwId);
    if (!found)
        return FALSE;
    Transfer& t = *found;
    if (t.state == FILEITEM_STATE_DONE || t.state == FILEITEM_STATE_FAILED || t.state == FILEITEM_STATE_CANCELLED)
        return FALSE;
    t.cancel = true;
    return TRUE;
}

int FileClient_GetRunningTransfers()
{
    return g_running.load();
}

int FileClient_GetKnownTransfers()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return static_cast<int>(g_transfers.size() + g_ended.size());
}

FileClientResult FileClient_PutFile(LPCWSTR pszUrl, LPCWSTR pszLocalPath, LPCWSTR pszHeaders, const volatile LONG* pCancel,
                                    DWORD* pdwHttpStatus)
{
    if (pdwHttpStatus)
        *pdwHttpStatus = 0;
    if (!pszUrl || !pszLocalPath)
        return FCR_BAD_ADDRESS;
    CHttpAddress address;
    if (!address.Parse(pszUrl) || !address.IsAllowed())
        return FCR_BAD_ADDRESS;
    HANDLE file = ::CreateFileW(pszLocalPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FCR_LOCAL_FILE;
    struct Closer {
        HANDLE h;
        ~Closer() { ::CloseHandle(h); }
    } closer{file};
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file, &size))
        return FCR_LOCAL_FILE;
    CHttpExchange http;
    FileClientResult result = http.BeginPut(pszUrl, pszHeaders ? pszHeaders : L"", size.QuadPart, CFileNetwork::Current());
    if (result != FCR_OK)
        return result;
    std::vector<char> buffer(kPiece);
    LONGLONG sent = 0;
    while (sent < size.QuadPart) {
        if (pCancel && *pCancel)
            return FCR_CANCELLED;
        DWORD got = 0;
        if (!::ReadFile(file, buffer.data(), kPiece, &got, nullptr) || got == 0)
            return FCR_LOCAL_FILE;
        if (sent + got > size.QuadPart)
            return FCR_LOCAL_FILE; // it grew while it was sent
        if (!http.Write(buffer.data(), got))
            return FCR_UNREACHABLE;
        sent += got;
    }
    result = http.EndPut();
    if (pdwHttpStatus)
        *pdwHttpStatus = http.Status();
    return result;
}
