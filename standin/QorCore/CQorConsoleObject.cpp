/*
 * Implements the console's calls by recording each one and forwarding it to a CQorCoreClient that
 * the console creates when first needed. Login, SetProxy, Repair and ExpectReceipts create the
 * client when it is absent. Logout, Disconnect, SetStatus and OpenMsg skip a missing client, and
 * SendMsg and IsOnline treat it as refused or offline. Event sinks live in the shared CQorEventHub
 * under this object's pointer, and the destructor has the hub forget them.
 */
#include "standin/QorCore/CQorConsoleObject.h"
#include "platform/QorCore/QorDelivery.h"
#include "platform/QorCore/QorSharedFiles.h"
#include "standin/QorCore/CQorEventHub.h"
#include <string>

CQorConsoleObject::~CQorConsoleObject()
{
    // The client is released first, then the hub drops the sinks SetCallbacks registered for this
    // console.
    m_pClient.reset();
    CQorEventHub::Instance().ForgetOwner(this);
}

HRESULT CQorConsoleObject::get_Version(BSTR* pVal)
{
    QorCoreRecord(L"Console.get_Version", L"");
    return OutBstr(pVal, L"1.0");
}

HRESULT CQorConsoleObject::Login(BSTR server, long port, BSTR loginName, BSTR password, long passwordType,
                                 long status, long flags, long reserved)
{
    // The password is not recorded: the call log may end up in test output.
    QorCoreRecord(L"Console.Login", BstrText(server) + L"|" + std::to_wstring(port) + L"|" + BstrText(loginName) +
                                        L"|" + std::to_wstring(passwordType) + L"|" + std::to_wstring(status) +
                                        L"|" + std::to_wstring(flags) + L"|" + std::to_wstring(reserved));
    // The same client that a SetProxy call made earlier is reused, so the proxy set there applies
    // to this sign-in.
    if (!m_pClient)
        m_pClient = std::make_unique<CQorCoreClient>();
    m_pClient->Login(BstrText(server), port, BstrText(loginName), BstrText(password), status);
    return S_OK;
}

HRESULT CQorConsoleObject::SetProxy(long type, long kind, BSTR host, long port, BSTR user, BSTR password)
{
    // The password is not recorded.
    QorCoreRecord(L"Console.SetProxy", std::to_wstring(type) + L"|" + std::to_wstring(kind) + L"|" + BstrText(host) +
                                           L"|" + std::to_wstring(port) + L"|" + BstrText(user));
    if (!m_pClient)
        m_pClient = std::make_unique<CQorCoreClient>();
    // With type 0 the client receives a record whose use is false, whatever host or port were
    // passed.
    m_pClient->SetProxy(CProxyConnector::FromSetting(type, kind, BstrText(host), port, BstrText(user), BstrText(password)));
    return S_OK;
}

HRESULT CQorConsoleObject::Logout()
{
    QorCoreRecord(L"Console.Logout", L"");
    if (m_pClient)
        m_pClient->Logout();
    return S_OK;
}

HRESULT CQorConsoleObject::Disconnect()
{
    QorCoreRecord(L"Console.Disconnect", L"");
    if (m_pClient)
        m_pClient->Disconnect();
    return S_OK;
}

HRESULT CQorConsoleObject::FinishSignOut(long nWaitMs)
{
    QorCoreRecord(L"Console.FinishSignOut", std::to_wstring(nWaitMs));
    // A negative wait is clamped to 0 rather than cast; -1 would otherwise become 4294967295 ms.
    const bool closed = CXmppSession::WaitForClosings(nWaitMs < 0 ? 0 : static_cast<DWORD>(nWaitMs));
    // Queued events are delivered here even when the wait ran out before all closings finished.
    CQorEventHub::Instance().DeliverNow();
    // S_FALSE means sessions were still closing when nWaitMs ran out.
    return closed ? S_OK : S_FALSE;
}

HRESULT CQorConsoleObject::Repair()
{
    QorCoreRecord(L"Console.Repair", L"");
    if (!m_pClient)
        m_pClient = std::make_unique<CQorCoreClient>();
    m_pClient->Repair();
    return S_OK;
}

HRESULT CQorConsoleObject::SetStatus(long status, BSTR text)
{
    QorCoreRecord(L"Console.SetStatus", std::to_wstring(status) + L"|" + BstrText(text));
    if (m_pClient)
        m_pClient->SetStatus(status, BstrText(text));
    return S_OK;
}

HRESULT CQorConsoleObject::SetCallbacks(IQorCallback* pCore, IQorCallback* pApp)
{
    // Only whether each sink is present is recorded, as "core|app", "core|", "|app" or "|".
    QorCoreRecord(L"Console.SetCallbacks", std::wstring(pCore ? L"core" : L"") + L"|" + (pApp ? L"app" : L""));
    // The calling thread is the program's user-interface thread: events are delivered there.
    CQorEventHub::Instance().SetSinks(this, pCore, pApp);
    return S_OK;
}

// Recorded as "id|subject|account:name,...|file,...|type", so that a test sees what went out.
HRESULT CQorConsoleObject::SendMsg(IQorMsg* pMsg)
{
    if (!pMsg) {
        QorCoreRecord(L"Console.SendMsg", L"");
        return E_POINTER;
    }
    // Reads one string property through a member pointer and frees the BSTR once it has been
    // copied; the getter's HRESULT is not checked.
    auto text = [&](HRESULT (STDMETHODCALLTYPE IQorMsg::*getter)(BSTR*)) {
        BSTR b = nullptr;
        (pMsg->*getter)(&b);
        std::wstring s = BstrText(b);
        ::SysFreeString(b);
        return s;
    };
    std::wstring receivers, files;
    long n = 0;
    // n starts at 0, so a count getter that writes nothing yields no entries.
    pMsg->get_ReceiverCount(&n);
    for (long i = 0; i < n; ++i) {
        BSTR account = nullptr, name = nullptr;
        pMsg->GetReceiver(i, &account, &name);
        // A comma goes before every entry after the first, so two receivers record as "x:y,z:w".
        receivers += (i ? L"," : L"") + BstrText(account) + L":" + BstrText(name);
        ::SysFreeString(account);
        ::SysFreeString(name);
    }
    // Reset so the file count also starts from 0 and not from the receiver count.
    n = 0;
    pMsg->get_FileCount(&n);
    for (long i = 0; i < n; ++i) {
        BSTR path = nullptr;
        pMsg->GetFile(i, &path);
        files += (i ? L"," : L"") + BstrText(path);
        ::SysFreeString(path);
    }
    long type = 0;
    pMsg->get_MsgType(&type);
    QorCoreRecord(L"Console.SendMsg", text(&IQorMsg::get_MsgID) + L"|" + text(&IQorMsg::get_Subject) + L"|" +
                                          receivers + L"|" + files + L"|" + std::to_wstring(type));
    // Not signed in: the message cannot go out (S_FALSE tells the caller so). A message with
    // files goes once they are on the server; its outcome comes as a notice.
    switch (m_pClient ? m_pClient->Send(pMsg) : CQorCoreClient::SEND_REFUSED) {
    case CQorCoreClient::SEND_DONE: return S_OK;
    case CQorCoreClient::SEND_BACKLOG: return kQorSendBacklogFull;
    case CQorCoreClient::SEND_SENDING: return kQorSendingFiles;
    default: return S_FALSE;
    }
}

HRESULT CQorConsoleObject::IsOnline(long* pOnline)
{
    if (!pOnline)
        return E_POINTER;
    *pOnline = m_pClient && m_pClient->IsOnline() ? 1 : 0;
    return S_OK;
}

// Recorded as "id|account,...".
HRESULT CQorConsoleObject::ExpectReceipts(IQorMsg* pMsg)
{
    if (!pMsg) {
        QorCoreRecord(L"Console.ExpectReceipts", L"");
        return E_POINTER;
    }
    BSTR id = nullptr;
    pMsg->get_MsgID(&id);
    std::wstring receivers;
    long n = 0;
    pMsg->get_ReceiverCount(&n);
    for (long i = 0; i < n; ++i) {
        BSTR account = nullptr, name = nullptr;
        pMsg->GetReceiver(i, &account, &name);
        // Only the account is recorded here, unlike SendMsg's account:name pairs.
        receivers += (i ? L"," : L"") + BstrText(account);
        ::SysFreeString(account);
        ::SysFreeString(name);
    }
    QorCoreRecord(L"Console.ExpectReceipts", BstrText(id) + L"|" + receivers);
    ::SysFreeString(id);
    // The client holds what the core knows of the user's messages for as long as the console lives.
    if (!m_pClient)
        m_pClient = std::make_unique<CQorCoreClient>();
    // Created above if needed, so receipts can be expected before any sign-in.
    m_pClient->ExpectReceipts(pMsg);
    return S_OK;
}

HRESULT CQorConsoleObject::OpenMsg(BSTR noticeId, BSTR msgKey, BSTR* pResult)
{
    QorCoreRecord(L"Console.OpenMsg", BstrText(noticeId) + L"|" + BstrText(msgKey));
    // The user has the message before them: its sender gets the read marker it asked for.
    if (m_pClient)
        m_pClient->MarkOpened(BstrText(msgKey));
    // pResult is optional; when given, it receives an empty string.
    if (pResult)
        return OutBstr(pResult, std::wstring());
    return S_OK;
}

HRESULT CQorConsoleObject::UnreadLoaded(long value)
{
    QorCoreRecord(L"Console.UnreadLoaded", std::to_wstring(value));
    return S_OK;
}
