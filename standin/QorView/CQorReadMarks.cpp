/*
 * Applies read markers in both directions between the user's message database and the core's
 * console. A receiver's receipt has its id made safe and its date put in stored form, and is then
 * handed to the contact database as a write queued through AfterTrans; a failed write goes to the
 * error log. When the user opens messages, they are marked read through CQorMsgStore, the keys
 * owed are taken from the database, keys handed over for ids the database does not know are added,
 * and each distinct key goes to the core once through OpenMsg. ExpectReceipts replays the waiting
 * sent messages into one reused IQorMsg for the core, and opening a conversation sends that
 * sender's unread ids down the same path.
 */
#include "standin/QorView/CQorReadMarks.h"
#include "platform/QorCore/QorContactNotices.h"
#include "platform/QorCore/QorCoreIds.h"
#include "platform/QorDB/CQorContactDB.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "standin/QorView/CQorMsgStore.h"
#include "standin/QorView/QorViewState.h"
#include <set>

using namespace qorview_detail;

namespace {

// Gives the connection only when the manager has a database manager and it is connected. Every
// entry point treats the null result as nothing to do.
CYqConnect* OpenConnection(CQorViewMgr& mgr)
{
    return mgr.m_pDBMgr && mgr.m_pDBMgr->IsConnected() ? mgr.m_pDBMgr->GetConnect() : nullptr;
}

// The core's open-message operation with the message's key; the notice id means nothing to it here.
void SendMarker(CQorViewMgr& mgr, const CString& strKey)
{
    if (!mgr.m_pQorConsole || strKey.IsEmpty())
        return;
    // OpenMsg's output string is never read, but it is freed together with the two inputs.
    BSTR id = ::SysAllocString(L""), key = ::SysAllocString(strKey), out = nullptr;
    mgr.m_pQorConsole->OpenMsg(id, key, &out);
    ::SysFreeString(id);
    ::SysFreeString(key);
    ::SysFreeString(out);
}

} // namespace

void CQorReadMarks::OnOpenedByReceiver(CQorViewMgr& mgr, IQorCmd* pCmd)
{
    // A null command gives no connection, so the method returns before reading any field.
    CYqConnect* pConnect = pCmd ? OpenConnection(mgr) : nullptr;
    if (!pConnect)
        return;
    // The core sent the message under this id; the database keeps it under the id's safe form.
    const CString id = CQorMsgStore::SafeKey(CmdField(pCmd, kQorFieldMsgId));
    const CString login = CmdField(pCmd, kQorFieldReceiver);
    const CString name = CmdField(pCmd, L"ContactName");
    SYSTEMTIME when = {};
    CString date = CmdField(pCmd, L"OpenDate");
    // An open date that is missing or cannot be parsed becomes the local time now. Either way the
    // stored text comes from FormatTime.
    if (!ParseTime(date, when)) {
        ::GetLocalTime(&when);
        date = FormatTime(when);
    } else {
        date = FormatTime(when); // the stored form, whatever the spacing it came in
    }
    Record(L"CQorReadMarks::OnOpenedByReceiver", Join({id, login, date}));
    // The lambda captures copies of the four strings and the raw connection pointer, so it does
    // not depend on this call's locals once it runs. A negative result from SetReceiptOpened
    // counts as failure and is logged with the connection's last error.
    pConnect->AfterTrans([pConnect, id, login, name, date] {
        if (CQorContactDB::SetReceiptOpened(pConnect, id, login, name, date) < 0) {
            CString line;
            line.Format(L"The receipt of %s by %s could not be written: %s\r\n", id.GetString(), login.GetString(),
                        pConnect->GetLastError().GetString());
            CQorViewBaseFun::WriteErrorLogFile(line);
        }
    });
}

int CQorReadMarks::OnUserOpened(CQorViewMgr& mgr, const CStringArray& arMsgKeys, const CStringArray& arMsgIds)
{
    int read = 0;
    CStringArray keys, unknown;
    CYqConnect* pConnect = OpenConnection(mgr);
    if (pConnect) {
        // The count returned is MarkRead's alone. The marker keys gathered afterwards do not
        // change it.
        read = CQorMsgStore::MarkRead(*mgr.m_pDBMgr, arMsgIds);
        // A stored message's key is owed until it is taken from the database, once.
        CQorContactDB::TakeMarkerKeys(pConnect, arMsgIds, keys, &unknown);
    } else {
        // With no database open, every id counts as unknown, so only the keys handed over by the
        // caller can be sent.
        unknown.Copy(arMsgIds);
    }
    // The key handed over counts for a message the database does not hold (yet).
    for (INT_PTR i = 0; i < arMsgKeys.GetSize() && i < arMsgIds.GetSize(); ++i) {
        for (INT_PTR j = 0; j < unknown.GetSize(); ++j) {
            if (unknown[j] == arMsgIds[i] && !arMsgKeys[i].IsEmpty()) {
                keys.Add(arMsgKeys[i]);
                break;
            }
        }
    }
    // A key that is both taken from the database and handed over, or that repeats, is sent only
    // once, the first time it is seen.
    std::set<CString> sent;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        if (sent.insert(keys[i]).second)
            SendMarker(mgr, keys[i]);
    }
    return read;
}

void CQorReadMarks::ExpectReceipts(CQorViewMgr& mgr)
{
    CYqConnect* pConnect = OpenConnection(mgr);
    std::vector<QorWaitingMsg> waiting;
    // When loading the waiting messages fails or finds none, the core is told nothing and no COM
    // object is made.
    if (!pConnect || !mgr.m_pQorConsole || !CQorContactDB::LoadWaitingSent(pConnect, kMaxWaiting, waiting) ||
        waiting.empty())
        return;
    CLSID clsid = {};
    IQorMsg* pMsg = nullptr;
    // The message object is made from its ProgID. If either step fails, the method gives up
    // without logging.
    if (FAILED(::CLSIDFromProgID(kProgIdQorMsg, &clsid)) ||
        FAILED(::CoCreateInstance(clsid, nullptr, kQorCoreClsCtx, IID_IQorMsg, reinterpret_cast<void**>(&pMsg))))
        return;
    // Each field is passed as a BSTR built with the text's explicit length and freed right after
    // its setter returns.
    const auto put = [&](HRESULT (STDMETHODCALLTYPE IQorMsg::*setter)(BSTR), const CString& text) {
        BSTR b = ::SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
        (pMsg->*setter)(b);
        ::SysFreeString(b);
    };
    for (const QorWaitingMsg& msg : waiting) {
        // The same object carries every message, so its receivers are cleared first. Without this,
        // each message would also list the receivers of all earlier ones.
        pMsg->ClearReceivers();
        put(&IQorMsg::put_MsgID, msg.id);
        put(&IQorMsg::put_Subject, msg.subject);
        put(&IQorMsg::put_SendTime, msg.sendDate);
        for (const auto& receiver : msg.receivers) {
            BSTR account = ::SysAllocString(receiver.first), name = ::SysAllocString(receiver.second);
            pMsg->AddReceiver(account, name);
            ::SysFreeString(account);
            ::SysFreeString(name);
        }
        mgr.m_pQorConsole->ExpectReceipts(pMsg);
    }
    // The single instance made above is released once, after the core has been told of every
    // message.
    pMsg->Release();
}

int CQorReadMarks::OnConversationOpened(CQorViewMgr& mgr, const CString& strSender)
{
    CYqConnect* pConnect = OpenConnection(mgr);
    CStringArray ids;
    // A missing connection, an empty sender, a failed load or no unread ids all return 0 without
    // touching anything.
    if (!pConnect || strSender.IsEmpty() || !CQorContactDB::LoadUnreadFrom(pConnect, strSender, ids) || ids.IsEmpty())
        return 0;
    // No keys are handed over, so every marker key comes from the database by id.
    return OnUserOpened(mgr, CStringArray(), ids);
}
