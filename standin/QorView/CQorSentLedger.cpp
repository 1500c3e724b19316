/*
 * Remembers, by the id the core sent it under, where each sent message was stored, and takes it
 * out again when the core reports that it never reached the server. OnKept records a message and
 * keeps at most kMaxKept of them, dropping the oldest ids through m_order, which must change in
 * step with m_kept. OnNotDelivered reads the ids from the notice's string arguments and runs
 * TakeOutAll either now or once the thread's transaction ends. For each id, TakeOutAll first asks
 * the inbox to let go of a message it has not written yet; otherwise it removes the kept rows with
 * TakeOut. Every id that is not empty gets one line in the error log.
 */
#include "standin/QorView/CQorSentLedger.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorDB/CYqConnect.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "standin/QorView/CQorMsgInbox.h"
#include "standin/QorView/CQorMsgStore.h"
#include "standin/QorView/QorViewState.h"

using namespace qorview_detail;

CQorSentLedger& CQorSentLedger::Instance()
{
    // A function-local static is initialised once, so every caller gets the same heap object.
    static CQorSentLedger* ledger = new CQorSentLedger; // never destroyed, like the view manager
    return *ledger;
}

CString CQorSentLedger::ReceiverList(IQorMsg* pMsg)
{
    CString list;
    long n = 0;
    // For a null message n stays 0 and the list is empty.
    if (pMsg)
        pMsg->get_ReceiverCount(&n);
    for (long i = 0; i < n; ++i) {
        BSTR account = nullptr, name = nullptr;
        // A receiver that cannot be read is left out, but both strings are freed either way.
        // Example output: "a@x (Ann), b@y", where the second receiver has no name.
        if (SUCCEEDED(pMsg->GetReceiver(i, &account, &name))) {
            if (!list.IsEmpty())
                list += L", ";
            // The texts are built from the BSTR lengths. A null account adds an empty text but
            // still takes its ", " separator.
            list += account ? CString(account, static_cast<int>(::SysStringLen(account))) : CString();
            if (name && ::SysStringLen(name))
                list += L" (" + CString(name, static_cast<int>(::SysStringLen(name))) + L")";
        }
        ::SysFreeString(account);
        ::SysFreeString(name);
    }
    return list;
}

void CQorSentLedger::OnKept(IQorMsg* pMsg, const CString& strDbPath, const CString& strStoredId, bool bTalk)
{
    const CString id = CQorMsgStore::Text(pMsg, &IQorMsg::get_MsgID);
    // Nothing is recorded without the core's id, a database path and a stored id, so such a
    // message can never be taken out later.
    if (id.IsEmpty() || strDbPath.IsEmpty() || strStoredId.IsEmpty())
        return;
    // Keeping an id again updates its entry but leaves its place in m_order. Its age is therefore
    // counted from when it was first kept.
    if (m_kept.find(id) == m_kept.end())
        m_order.push_back(id);
    Kept& kept = m_kept[id];
    kept.dbPath = strDbPath;
    kept.storedId = strStoredId;
    kept.receivers = ReceiverList(pMsg);
    kept.talk = bTalk;
    // With kMaxKept at 5000, the 5001st distinct id evicts the oldest one from both containers.
    while (m_order.size() > kMaxKept) {
        m_kept.erase(m_order.front());
        m_order.pop_front();
    }
}

bool CQorSentLedger::TakeOut(CQorViewMgr& mgr, const Kept& kept)
{
    // The user's database as the library has it open, when it is that file; else the file by a
    // connection of its own (the sign-out closed it before the core had its last word).
    CQorMsgDBMgr* pDB = mgr.m_pDBMgr;
    // The paths are compared without regard to case. A match reuses the library's open connection,
    // so the removal shares its transactions.
    if (pDB && pDB->IsConnected() && pDB->GetConnect()->GetPath().CompareNoCase(kept.dbPath) == 0)
        return CQorMsgStore::RemoveSent(pDB->GetConnect(), kept.storedId, kept.talk);
    if (::GetFileAttributesW(kept.dbPath) == INVALID_FILE_ATTRIBUTES)
        return false; // nothing to open: a file that is gone holds nothing to take out
    CYqConnect own;
    // If Open fails the result is false; Close is called in every case.
    const bool removed = own.Open(kept.dbPath) && CQorMsgStore::RemoveSent(&own, kept.storedId, kept.talk);
    own.Close();
    return removed;
}

int CQorSentLedger::OnNotDelivered(CQorViewMgr& mgr, IQorCmd* pNotice)
{
    long n = 0;
    // A null notice, or a failure to count its arguments, takes nothing out and returns 0.
    if (!pNotice || FAILED(pNotice->get_StrArgCount(&n)))
        return 0;
    std::vector<CString> ids;
    for (long i = 0; i < n; ++i)
        ids.push_back(CmdStr(pNotice, i));
    // Inside a transaction of the thread's own the rows would go or stay with it: they are taken
    // out right after it ends.
    CQorMsgDBMgr* pDB = mgr.m_pDBMgr;
    // Taking the rows out inside the thread's own transaction would tie them to its commit or
    // rollback.
    if (pDB && pDB->IsConnected() && pDB->GetConnect()->GetTransDepth() > 0) {
        // The deferred call returns 0 here, even though the messages may be taken out later. The
        // ids are captured by value.
        pDB->GetConnect()->AfterTrans([this, &mgr, ids] { TakeOutAll(mgr, ids); });
        return 0;
    }
    return TakeOutAll(mgr, ids);
}

int CQorSentLedger::TakeOutAll(CQorViewMgr& mgr, const std::vector<CString>& ids)
{
    int taken = 0;
    for (const CString& id : ids) {
        // An empty id is skipped without a log line and does not count.
        if (id.IsEmpty())
            continue;
        CString line;
        CString receivers;
        // The inbox is asked first: a message it still holds was never written, so there are no
        // rows to remove and it still counts as taken.
        if (CQorMsgInbox::Instance().ForgetSent(id, &receivers)) {
            ++taken;
            line.Format(L"The message %s to %s never reached the server: it was not kept among the sent messages\r\n",
                        id.GetString(), receivers.GetString());
        } else {
            // An id that is not in the ledger, because it was evicted or never kept in this
            // process, is only logged.
            auto it = m_kept.find(id);
            if (it == m_kept.end()) {
                line.Format(L"The message %s never reached the server\r\n", id.GetString());
            } else if (TakeOut(mgr, it->second)) {
                ++taken;
                line.Format(L"The message %s to %s never reached the server: it is no longer among the sent messages\r\n",
                            id.GetString(), it->second.receivers.GetString());
            } else {
                line.Format(L"The message %s to %s never reached the server, and could not be taken out of the sent "
                            L"messages\r\n",
                            id.GetString(), it->second.receivers.GetString());
            }
        }
        CQorViewBaseFun::WriteErrorLogFile(line);
    }
    return taken;
}
