#pragma once
// The files of the core's messages, as the core and the view library hand them to each other.
//
// A message the user sends holds the local paths of its files (IQorMsg::AddFile). The core puts
// each file on the server's upload service and sends the message with the files' addresses only:
// no local path leaves the computer. Such a message is not sent at once: the console's SendMsg
// answers kQorSendingFiles, and the outcome comes later as the notice kQorNoticeFilesSent.
//
// A received message's file is where the sender put it: "address<US>name<US>size" (US being
// U+001F, which XML cannot carry, so that no text of a stanza ever holds it); the size is 0 when
// the sender did not tell it.
#include "framework/Platform.h"
#include "platform/QorCore/IQorMsg.h"
#include <string>
#include <vector>

// SendMsg's answer for a message whose files are being put on the server first.
constexpr HRESULT kQorSendingFiles = MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_ITF, 0x201);

// The outcome of sending a message with files, on the core sink: field kQorFieldMsgId (QorContactNotices.h)
// names the message; integer argument 0 is a QorFileSendResult. When the message went out, string
// argument i is the address of its file i. When it did not, string argument 0 is the name of the
// file concerned and string argument 1 a detail (the server's limit in bytes, or its own text);
// integer argument 1 is, for a failed upload, how it failed (FileClientResult), and integer
// argument 2 the server's HTTP status.
constexpr wchar_t kQorNoticeFilesSent[] = L"C_SENDFILES";
enum QorFileSendResult {
    kQorFilesSent = 0,
    kQorFileNoService = 1,   // the server offers no upload service
    kQorFileTooLarge = 2,    // larger than the service takes (detail: its limit)
    kQorFileRefused = 3,     // the service gave no place for it (detail: its text or condition)
    kQorFileUploadFailed = 4,
    kQorFileUnreadable = 5,  // the local file cannot be read
    kQorFileNotSent = 6,     // the session ended before the message could go
    kQorFileBacklogFull = 7, // the server has not acknowledged as many messages as the account keeps
};

constexpr wchar_t kQorFileSeparator = L'\x1F';

inline std::wstring QorRemoteFileEntry(const std::wstring& url, const std::wstring& name, long long size)
{
    return url + kQorFileSeparator + name + kQorFileSeparator + std::to_wstring(size < 0 ? 0 : size);
}

// False for an entry that is not a received file's (a local path).
inline bool QorParseRemoteFile(const std::wstring& entry, std::wstring& url, std::wstring& name, long long& size)
{
    const size_t first = entry.find(kQorFileSeparator);
    const size_t second = first == std::wstring::npos ? first : entry.find(kQorFileSeparator, first + 1);
    if (second == std::wstring::npos || first == 0)
        return false;
    url = entry.substr(0, first);
    name = entry.substr(first + 1, second - first - 1);
    size = _wtoi64(entry.c_str() + second + 1);
    if (size < 0)
        size = 0;
    return true;
}

// The entries of a message's files (IQorMsg::GetFile), in order; one that cannot be read is left out.
inline std::vector<std::wstring> QorFileEntries(IQorMsg* pMsg)
{
    std::vector<std::wstring> entries;
    long count = 0;
    if (!pMsg || FAILED(pMsg->get_FileCount(&count)))
        return entries;
    for (long i = 0; i < count; ++i) {
        BSTR b = nullptr;
        if (SUCCEEDED(pMsg->GetFile(i, &b)) && b)
            entries.emplace_back(b, ::SysStringLen(b));
        ::SysFreeString(b);
    }
    return entries;
}

// The name of a file entry: a received file's as it came, one of the user's the last part of its
// path (never the place on this machine).
inline std::wstring QorFileEntryName(const std::wstring& entry)
{
    std::wstring url, name;
    long long size = 0;
    if (QorParseRemoteFile(entry, url, name, size))
        return name;
    return entry.substr(entry.find_last_of(L"\\/") + 1);
}

// What a message of files alone shows where its text would be (its tip, the message centre's
// lists): the names of its files joined by ", ". Empty for a message without files.
inline std::wstring QorFileNamesText(IQorMsg* pMsg)
{
    std::wstring text;
    for (const std::wstring& entry : QorFileEntries(pMsg)) {
        const std::wstring name = QorFileEntryName(entry);
        if (!name.empty())
            text += (text.empty() ? L"" : L", ") + name;
    }
    return text;
}
