/*
 * Runs one message with files on a thread of its own: Start takes a reference to the message and
 * hands a copy of the job to Run, which calls Send and then Tell once, whatever Send did. Send
 * checks every file locally, finds the upload service through FindService, asks it for a slot for
 * each file and puts the file there, and only then tracks the message with the contacts and hands
 * its stanzas to the session. Each failure returns at once as an Outcome made by Failed, and Tell
 * turns the outcome into the core's notice and logs failures. The Link's lock and cancelled flag
 * are what this thread shares with the client that started it.
 */
#include "standin/QorCore/CXmppFileSend.h"
#include "common/CModuleThread.h"
#include "platform/FileClient/FileClientTransfer.h"
#include "platform/QorCore/QorContactNotices.h"
#include "platform/QorCore/QorSharedFiles.h"
#include "standin/QorCore/CQorCmdObject.h"
#include "standin/QorCore/CQorCoreLog.h"
#include "standin/QorCore/CQorEventHub.h"
#include "standin/QorCore/CXmppContactEvents.h"
#include "standin/QorCore/CXmppUploadService.h"

namespace {

const char kClientNs[] = "jabber:client";

// Copies the text into a BSTR of its explicit length, so characters after an embedded null
// survive, and frees it once it is added.
void AddStr(CQorCmdObject* pCmd, const std::wstring& text)
{
    BSTR b = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    pCmd->AddStrArg(b);
    ::SysFreeString(b);
}

} // namespace

// how and status stay zero; only a failed upload fills them in.
CXmppFileSend::Outcome CXmppFileSend::Failed(int result, const std::wstring& file, const std::wstring& detail)
{
    Outcome outcome;
    outcome.result = result;
    outcome.file = file;
    outcome.detail = detail;
    return outcome;
}

bool CXmppFileSend::Start(const Job& job, IQorMsg* pMsg)
{
    // Nothing starts without the message, session, router and link; the caller then gets false,
    // and no notice comes.
    if (!pMsg || !job.session || !job.router || !job.link)
        return false;
    // The thread holds its own reference, so the message outlives the caller; the lambda copies
    // the job, whose shared pointers keep the session, router and link alive for the thread.
    pMsg->AddRef();
    if (CModuleThread::Start([job, pMsg] { Run(job, pMsg); }))
        return true;
    // The thread never started, so the reference taken for it is given back here.
    pMsg->Release();
    return false;
}

void CXmppFileSend::Run(const Job& job, IQorMsg* pMsg)
{
    Outcome outcome;
    // Any exception out of Send becomes a plain not-sent outcome with no file named, so the notice
    // is still raised.
    try {
        outcome = Send(job, pMsg);
    } catch (...) {
        outcome = Failed(kQorFileNotSent, std::wstring());
    }
    Tell(job, outcome);
    // Balances the AddRef in Start.
    pMsg->Release();
}

bool CXmppFileSend::FindService(const Job& job, std::string& service, long long& maxSize)
{
    // Asks an entity for its service discovery info; true only when an answer came and ReadInfo
    // found the upload service in it, which also writes maxSize.
    auto offers = [&](const std::string& entity) {
        bool upload = false;
        CXmlElement iq("iq", kClientNs);
        CXmppUploadService::InfoQuery(iq);
        return job.router->Request(*job.session, iq, entity, job.domain, job.answerMs,
                                   [&](const CXmlElement& answer) {
                                       upload = CXmppUploadService::ReadInfo(answer, maxSize);
                                   }) &&
               upload;
    };
    if (offers(job.domain)) {
        service = job.domain;
        return true;
    }
    std::vector<std::string> items;
    CXmlElement iq("iq", kClientNs);
    CXmppUploadService::ItemsQuery(iq);
    // The domain's items; with no answer, items stays empty and the search ends in false.
    job.router->Request(*job.session, iq, job.domain, job.domain, job.answerMs,
                        [&](const CXmlElement& answer) { items = CXmppUploadService::ReadItems(answer); });
    // Items are tried in the order the answer lists them, and the first that offers upload is
    // taken.
    for (const std::string& item : items) {
        if (offers(item)) {
            service = item;
            return true;
        }
    }
    return false;
}

CXmppFileSend::Outcome CXmppFileSend::Send(const Job& job, IQorMsg* pMsg)
{
    // The files as the user has them: each must be there to be read, and its size is what the
    // service is asked for.
    std::vector<Local> locals;
    long count = 0;
    pMsg->get_FileCount(&count);
    for (long i = 0; i < count; ++i) {
        BSTR b = nullptr;
        pMsg->GetFile(i, &b);
        Local local;
        local.path = b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
        ::SysFreeString(b);
        // The name is the part after the last slash or backslash: for C:\docs\a.txt it is a.txt; a
        // path ending in a separator leaves the name empty, which counts as unreadable.
        const size_t slash = local.path.find_last_of(L"\\/");
        local.name = slash == std::wstring::npos ? local.path : local.path.substr(slash + 1);
        // Opened only to prove the file can be read and to get its size, then closed at once;
        // FILE_SHARE_WRITE lets this succeed while another program is writing the file.
        HANDLE file = ::CreateFileW(local.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        LARGE_INTEGER size = {};
        const bool readable = file != INVALID_HANDLE_VALUE && ::GetFileSizeEx(file, &size) && !local.name.empty();
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        // Every file is checked before any service is asked, so one unreadable file stops the
        // message before anything is uploaded.
        if (!readable)
            return Failed(kQorFileUnreadable, local.name.empty() ? local.path : local.name);
        local.size = size.QuadPart;
        locals.push_back(local);
    }

    std::string service;
    long long maxSize = -1;
    // With the session gone, the failure is told as not sent rather than as a missing service.
    if (!FindService(job, service, maxSize))
        return Failed(job.session->IsOnline() ? kQorFileNoService : kQorFileNotSent, locals.front().name);

    std::vector<CXmppStanzaMap::SharedFile> shared;
    for (const Local& local : locals) {
        // A limit of -1 means none; with maxSize 1000, a file of 1500 bytes ends the send, and the
        // limit goes in the detail. A failure at a later file leaves the earlier files on the
        // server, but the message never goes.
        if (maxSize >= 0 && local.size > maxSize)
            return Failed(kQorFileTooLarge, local.name, std::to_wstring(maxSize));
        CXmlElement iq("iq", kClientNs);
        CXmppUploadService::SlotRequest(iq, CXmppStanzaMap::Utf8(local.name), local.size);
        CXmppUploadService::Slot slot;
        bool granted = false;
        // Left as the detail when the request gets no answer, since ReadSlot then never runs.
        std::string why = "no answer";
        long long limit = -1;
        job.router->Request(*job.session, iq, service, job.domain, job.answerMs, [&](const CXmlElement& answer) {
            granted = CXmppUploadService::ReadSlot(answer, slot, why, limit);
        });
        // Checked before the answer is judged, so a refusal that comes while the session drops is
        // told as not sent.
        if (!job.session->IsOnline())
            return Failed(kQorFileNotSent, local.name);
        // A refusal that names a size limit is told as too large, with that limit.
        if (!granted && limit >= 0)
            return Failed(kQorFileTooLarge, local.name, std::to_wstring(limit));
        if (!granted)
            return Failed(kQorFileRefused, local.name, CXmppStanzaMap::Wide(why));
        DWORD status = 0;
        const FileClientResult put = FileClient_PutFile(CXmppStanzaMap::Wide(slot.put).c_str(), local.path.c_str(),
                                                        CXmppStanzaMap::Wide(slot.headers).c_str(),
                                                        &job.link->cancelled, &status);
        // The cancelled flag is read during the upload, so a stopped session ends the upload here.
        if (put == FCR_CANCELLED)
            return Failed(kQorFileNotSent, local.name);
        // The local file failed during the upload, though it was readable when checked.
        if (put == FCR_LOCAL_FILE)
            return Failed(kQorFileUnreadable, local.name);
        if (put != FCR_OK) {
            Outcome outcome = Failed(kQorFileUploadFailed, local.name);
            outcome.how = put;
            outcome.status = static_cast<long>(status);
            return outcome;
        }
        // Kept in file order, so the notice's URLs follow the order of the message's files.
        shared.push_back({local.name, local.size, slot.get});
    }

    const std::vector<std::string> stanzas = CXmppStanzaMap::MessageStanzas(pMsg, job.domain, job.id, shared);
    {
        // Tracked before it goes: a quick receiver's receipt may come back before the send returns.
        std::lock_guard<std::mutex> lock(job.link->lock);
        // Holding the lock keeps the client from going away between this check and OnSent; a
        // cancelled session, a client already gone, or no stanzas means nothing goes.
        if (job.link->cancelled || !job.link->contacts || stanzas.empty())
            return Failed(kQorFileNotSent, locals.front().name);
        job.link->contacts->OnSent(pMsg, job.id);
    }
    // All of it is taken, or none: once taken it is the account's to deliver, whatever becomes
    // of this connection.
    if (!job.session->SendUsersMessage(stanzas, job.id))
        return Failed(job.session->IsOnline() ? kQorFileBacklogFull : kQorFileNotSent, locals.front().name);
    Outcome outcome;
    outcome.result = kQorFilesSent;
    for (const auto& file : shared)
        outcome.urls.push_back(file.url);
    return outcome;
}

void CXmppFileSend::Tell(const Job& job, const Outcome& outcome)
{
    // Only failures are logged; the notice goes out for success and failure alike.
    if (outcome.result != kQorFilesSent) {
        CQorCoreLog::Write("the message " + CQorCoreLog::Quote(job.id) + " with files was not sent (" +
                           std::to_string(outcome.result) + "): the file " +
                           CQorCoreLog::Quote(CXmppStanzaMap::Utf8(outcome.file)) + ", " +
                           CQorCoreLog::Quote(CXmppStanzaMap::Utf8(outcome.detail)) + ", upload " +
                           std::to_string(outcome.how) + ", status " + std::to_string(outcome.status));
    }
    CQorCmdObject* pCmd = new CQorCmdObject;
    BSTR name = ::SysAllocString(kQorNoticeFilesSent);
    pCmd->put_Name(name);
    ::SysFreeString(name);
    BSTR field = ::SysAllocString(kQorFieldMsgId);
    BSTR id = ::SysAllocString(CXmppStanzaMap::Wide(job.id).c_str());
    pCmd->SetField(field, id);
    ::SysFreeString(field);
    ::SysFreeString(id);
    // The arguments are the result, then on success each file's URL, or else the file, the detail,
    // the upload result and the upload status, in that order.
    pCmd->AddIntArg(outcome.result);
    if (outcome.result == kQorFilesSent) {
        for (const std::string& url : outcome.urls)
            AddStr(pCmd, CXmppStanzaMap::Wide(url));
    } else {
        AddStr(pCmd, outcome.file);
        AddStr(pCmd, outcome.detail);
        pCmd->AddIntArg(outcome.how);
        pCmd->AddIntArg(outcome.status);
    }
    CQorEventHub::Instance().RaiseNotice(QorSinkCore, pCmd);
    // Drops the reference this function holds from new.
    pCmd->Release();
}
