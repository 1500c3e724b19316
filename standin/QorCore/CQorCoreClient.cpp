#include "standin/QorCore/CQorCoreClient.h"
#include "platform/QorCore/QorContactNotices.h"
#include "platform/QorCore/QorDelivery.h"
#include "standin/QorCore/CQorEventHub.h"
#include "standin/QorCore/QorComObject.h"
#include "standin/QorCore/CQorCmdObject.h"
#include "standin/QorCore/CQorCoreLog.h"

namespace {

void RaiseState(long state, long detail)
{
    // The error number travels as both the detail and the parameter: the program reads the one,
    // the view library the other.
    CQorEventHub::Instance().RaiseConnectState(QorSinkCore, state, detail, detail);
}

// Raises the core's events of an inbound stanza.
class HubTarget : public CXmppStanzaMap::ITarget {
public:
    void OnMessage(int nSink, IQorMsg* pMsg) override
    {
        CQorEventHub::Instance().RaiseMessage(nSink ? QorSinkApp : QorSinkCore, pMsg);
    }
    void OnCommand(int nSink, bool bNotice, IQorCmd* pCmd) override
    {
        const QorSink sink = nSink ? QorSinkApp : QorSinkCore;
        if (bNotice)
            CQorEventHub::Instance().RaiseNotice(sink, pCmd);
        else
            CQorEventHub::Instance().RaiseCommand(sink, pCmd);
    }
};

} // namespace

class CQorCoreClient::SessionEvents : public CXmppSession::IEvents {
public:
    SessionEvents(CQorCoreClient& owner, unsigned nGeneration, bool bRepair)
        : m_owner(owner), m_nGeneration(nGeneration), m_bRepair(bRepair)
    {
    }
    void OnStage(int nStage) override { m_owner.OnStage(m_nGeneration, m_bRepair, nStage); }
    void OnBound(bool bResumed) override { m_owner.OnBound(m_nGeneration, bResumed); }
    void OnOnline(const std::string&) override { m_owner.OnOnline(m_nGeneration, m_bRepair); }
    void OnFailed(bool bRetry, int nError) override { m_owner.OnFailed(m_nGeneration, m_bRepair, bRetry, nError); }
    void OnStanza(const CXmlElement& stanza) override { m_owner.OnStanza(m_nGeneration, stanza); }
    void OnEnded(CXmppSession::EndReason reason, const std::string& strServerText) override
    {
        m_owner.OnEnded(m_nGeneration, reason, strServerText);
    }

private:
    CQorCoreClient& m_owner;
    unsigned m_nGeneration;
    bool m_bRepair;
};

CQorCoreClient::CQorCoreClient()
{
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    // The session threads run code of this module: it stays loaded while the client lives.
    QorCoreLockModule(true);
}

CQorCoreClient::~CQorCoreClient()
{
    StopSession(true);
    ::WSACleanup();
    QorCoreLockModule(false);
}

bool CQorCoreClient::SameAccount(const XmppAccount& a, const XmppAccount& b)
{
    return a.host == b.host && a.port == b.port && a.user == b.user && a.domain == b.domain;
}

void CQorCoreClient::Login(const std::wstring& strServer, long nPort, const std::wstring& strLoginName,
                           const std::wstring& strPassword, long nStatus)
{
    XmppAccount account;
    account.host = CXmppStanzaMap::Utf8(strServer);
    account.port = static_cast<int>(nPort);
    account.password = CXmppStanzaMap::Utf8(strPassword);
    account.resource = kResource;
    std::string login = CXmppStanzaMap::Utf8(strLoginName);
    bool ok = CXmppSession::SplitLoginName(login, account.host, account.user, account.domain) && nPort > 0 &&
              nPort < 65536;
    bool keep;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The countdown's sign-in of the account whose connection was let go goes on from its
        // stream management; any other sign-in starts from nothing.
        keep = ok && m_bKeptForReconnect && SameAccount(account, m_account);
    }
    StopSession(!keep);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        account.proxy = m_proxy;
        m_nStatus = nStatus;
        m_account = account;
        m_bHaveAccount = ok;
        m_bServerShutDown = false;
        m_bKeptForReconnect = keep;
    }
    m_contacts.SetInvisible(CXmppStanzaMap::IsInvisible(nStatus));
    if (!ok) {
        RaiseState(STATE_REFUSED, CXmppSession::ERR_LOGIN_NAME);
        return;
    }
    StartSession(false);
}

void CQorCoreClient::SetProxy(const XmppProxy& proxy)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_proxy = proxy;
}

void CQorCoreClient::Logout()
{
    StopSession(true);
    std::lock_guard<std::mutex> lock(m_lock);
    m_bHaveAccount = false;
    m_bKeptForReconnect = false;
    m_account.password.clear();
    m_account.proxy.password.clear();
}

void CQorCoreClient::Disconnect()
{
    StopSession(false);
    std::lock_guard<std::mutex> lock(m_lock);
    m_bKeptForReconnect = m_bHaveAccount;
}

void CQorCoreClient::ReportUndelivered(CXmppStreamManagement& management, const std::string& strAccount)
{
    const std::vector<std::string> ids = management.TakeUndelivered();
    if (ids.empty())
        return;
    CQorCmdObject* pCmd = new CQorCmdObject;
    BSTR name = ::SysAllocString(kQorNoticeNotDelivered);
    pCmd->put_Name(name);
    ::SysFreeString(name);
    BSTR field = ::SysAllocString(kQorFieldAccount);
    BSTR account = ::SysAllocString(CXmppStanzaMap::Wide(strAccount).c_str());
    pCmd->SetField(field, account);
    ::SysFreeString(field);
    ::SysFreeString(account);
    for (const std::string& id : ids) {
        CQorCoreLog::Write("the message " + CQorCoreLog::Quote(id) + " of " + CQorCoreLog::Quote(strAccount) +
                           " never reached the server: it is given up");
        const std::wstring wide = CXmppStanzaMap::Wide(id);
        BSTR b = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        pCmd->AddStrArg(b);
        ::SysFreeString(b);
    }
    CQorEventHub::Instance().RaiseNotice(QorSinkCore, pCmd);
    pCmd->Release();
}

void CQorCoreClient::Repair()
{
    bool have, shutDown;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        have = m_bHaveAccount;
        shutDown = m_bServerShutDown;
        m_bServerShutDown = false;
    }
    StopSession(false);
    // A server that said it is shutting down is not asked again at once (it would still be
    // going, or gone): the connection is lost, and the countdown decides when to try.
    if (!have || shutDown) {
        RaiseState(STATE_LOST, kErrConnectionReset);
        return;
    }
    StartSession(true);
}

void CQorCoreClient::SetStatus(long nStatus, const std::wstring& strText)
{
    m_contacts.SetInvisible(CXmppStanzaMap::IsInvisible(nStatus));
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_nStatus = nStatus;
        m_strStatusText = strText;
    }
    SendStatusIfChanged();
}

void CQorCoreClient::SendStatusIfChanged()
{
    std::shared_ptr<CXmppSession> session;
    std::string presence;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        presence = CurrentPresence();
        if (!m_pSession || presence == m_strSessionPresence)
            return;
        session = m_pSession;
    }
    // A session that is not signed in sends nothing: it gives its presence once it is.
    if (!session->Send(presence))
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (session == m_pSession)
        m_strSessionPresence = presence;
}

CQorCoreClient::SendResult CQorCoreClient::Send(IQorMsg* pMsg)
{
    std::shared_ptr<CXmppSession> session;
    std::vector<std::string> stanzas;
    std::string id;
    long files = 0;
    if (pMsg)
        pMsg->get_FileCount(&files);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_pSession || !m_pSession->IsOnline())
            return SEND_REFUSED;
        session = m_pSession;
        const std::string fallback = "m" + std::to_string(++m_nMessageId);
        id = CXmppStanzaMap::StanzaId(pMsg, fallback);
        if (files > 0) {
            long receivers = 0;
            pMsg->get_ReceiverCount(&receivers);
            CXmppFileSend::Job job;
            job.session = session;
            job.router = m_pRouter;
            job.link = m_pFileLink;
            job.domain = m_account.domain;
            job.id = id;
            job.answerMs = m_account.answerMs;
            return receivers > 0 && CXmppFileSend::Start(job, pMsg) ? SEND_SENDING : SEND_REFUSED;
        }
        stanzas = CXmppStanzaMap::MessageStanzas(pMsg, m_account.domain, fallback);
    }
    if (stanzas.empty())
        return SEND_REFUSED;
    // Tracked before it goes: a quick receiver's receipt may come back before the send returns.
    m_contacts.OnSent(pMsg, id);
    // All of it is taken, or none: a message half sent would reach some receivers while the
    // sender's history has it as not sent.
    if (session->SendUsersMessage(stanzas, id))
        return SEND_DONE;
    return session->IsOnline() ? SEND_BACKLOG : SEND_REFUSED;
}

void CQorCoreClient::ExpectReceipts(IQorMsg* pMsg)
{
    HubTarget target;
    m_contacts.OnSentBefore(pMsg, target);
}

bool CQorCoreClient::MarkOpened(const std::wstring& strMsgKey)
{
    const std::string marker = m_contacts.MarkerFor(CXmppStanzaMap::Utf8(strMsgKey));
    if (marker.empty())
        return false;
    if (SendOnSession(marker))
        return true;
    CQorCoreLog::Write("a read marker was not sent: the session is not signed in");
    return false;
}

bool CQorCoreClient::SendOnSession(const std::string& xml)
{
    std::shared_ptr<CXmppSession> session;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        session = m_pSession;
    }
    return session && session->Send(xml);
}

bool CQorCoreClient::IsOnline()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pSession && m_pSession->IsOnline();
}

std::string CQorCoreClient::CurrentPresence()
{
    return CXmppStanzaMap::PresenceStanza(m_nStatus, m_strStatusText);
}

void CQorCoreClient::StartSession(bool bRepair)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const unsigned generation = ++m_nGeneration;
    XmppAccount account = m_account;
    // Invisible signs in without the first presence: the server never tells anyone the user
    // came online. A resumed session gives none at all: the server still has the one it had.
    m_strStartPresence = CurrentPresence();
    if (!CXmppStanzaMap::IsInvisible(m_nStatus))
        account.presence = m_strStartPresence;
    m_bResumed = false;
    m_pEvents = std::make_unique<SessionEvents>(*this, generation, bRepair);
    m_pSession = std::make_shared<CXmppSession>(account, *m_pEvents, m_pManagement);
    m_pFileLink = std::make_shared<CXmppFileSend::Link>();
    m_pFileLink->contacts = &m_contacts;
    if (!m_pSession->Start()) {
        m_pSession.reset();
        RaiseState(bRepair ? STATE_LOST : STATE_RETRY, CXmppSession::ERR_UNREACHABLE);
    }
}

// Stopping waits for an event the session's thread may be telling, which may need the lock: the
// session is taken out under the lock and stopped outside it. Its events object goes only after
// Stop, which tells nothing more; the thread itself is not waited for.
void CQorCoreClient::StopSession(bool bDiscard)
{
    std::shared_ptr<CXmppSession> session;
    std::unique_ptr<SessionEvents> events;
    std::shared_ptr<CXmppFileSend::Link> files;
    std::shared_ptr<CXmppStreamManagement> discarded;
    std::string account;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_nGeneration;
        session = std::move(m_pSession);
        events = std::move(m_pEvents);
        files = std::move(m_pFileLink);
        if (bDiscard) {
            // The next sign-in starts from nothing; what this one held is reported once its
            // stream is closed (and the server has had its last chance to acknowledge).
            discarded = std::move(m_pManagement);
            m_pManagement = std::make_shared<CXmppStreamManagement>();
            m_bKeptForReconnect = false;
            account = m_account.user + "@" + m_account.domain;
        }
    }
    if (files) {
        // The messages with files of this session go no further; their threads may outlive us.
        std::lock_guard<std::mutex> lock(files->lock);
        files->cancelled = 1;
        files->contacts = nullptr;
    }
    std::function<void()> onClosed;
    if (discarded)
        onClosed = [discarded, account] { ReportUndelivered(*discarded, account); };
    if (session)
        session->Stop(std::move(onClosed));
    else if (onClosed)
        onClosed();
}

bool CQorCoreClient::IsCurrent(unsigned nGeneration)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return nGeneration == m_nGeneration;
}

void CQorCoreClient::OnStage(unsigned nGeneration, bool bRepair, int nStage)
{
    // A repair is quiet: the user is still signed in and sees no progress panel.
    if (!bRepair && IsCurrent(nGeneration))
        RaiseState(nStage, 0);
}

void CQorCoreClient::OnBound(unsigned nGeneration, bool bResumed)
{
    std::string user, domain;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (nGeneration != m_nGeneration)
            return;
        m_bResumed = bResumed;
        // What the server kept for the account (its offline storage, what it sends again after a
        // resumption) comes first on a new connection, until the answer to the request sent once
        // signed in: only then is a delay stamp the server's own.
        m_bServerDeliveries = true;
        m_strDeliveriesEnd.clear();
        if (bResumed)
            return; // the roster, who is online and the presence given stay as they were
        m_strSessionPresence = m_strStartPresence;
        user = m_account.user;
        domain = m_account.domain;
    }
    m_contacts.OnSessionStart(user, domain);
}

void CQorCoreClient::OnOnline(unsigned nGeneration, bool bRepair)
{
    bool resumed;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (nGeneration != m_nGeneration)
            return;
        RaiseState(bRepair ? STATE_REPAIRED : STATE_SIGNED_IN, 0);
        resumed = m_bResumed;
        m_bKeptForReconnect = false; // signed in again: a later sign-in is a sign-in of its own
    }
    // The server has the first presence: its answer to this comes after the presences of those
    // already online. A resumed session had them long ago.
    if (!resumed)
        SendOnSession(m_contacts.BurstEndRequest());
    // The answer to this comes after what the server kept for the account.
    std::string request;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_strDeliveriesEnd = "kept-" + std::to_string(++m_nMessageId);
        request = CXmppStanzaMap::PingRequest(m_strDeliveriesEnd, m_account.domain);
    }
    if (!SendOnSession(request)) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bServerDeliveries = false;
    }
    // The user may have changed the status while the session was being made.
    SendStatusIfChanged();
}

void CQorCoreClient::OnFailed(unsigned nGeneration, bool bRepair, bool bRetry, int nError)
{
    if (!IsCurrent(nGeneration))
        return;
    if (bRepair)
        RaiseState(STATE_LOST, nError);
    else
        RaiseState(bRetry ? STATE_RETRY : STATE_REFUSED, nError);
}

void CQorCoreClient::OnStanza(unsigned nGeneration, const CXmlElement& stanza)
{
    std::string domain;
    bool serverDelivery;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (nGeneration != m_nGeneration)
            return;
        domain = m_account.domain;
        serverDelivery = m_bServerDeliveries;
        if (serverDelivery && !m_strDeliveriesEnd.empty() && stanza.Is("iq", "jabber:client") &&
            stanza.Attr("id") == m_strDeliveriesEnd && CXmppStanzaMap::IsFromServer(stanza, domain)) {
            m_bServerDeliveries = false; // everything kept has come: what follows is live
            return;
        }
    }
    // The answer to a request of a message with files is that message's alone.
    if (m_pRouter->OnStanza(stanza))
        return;
    HubTarget target;
    if (m_contacts.OnStanza(stanza, target))
        return;
    if (!CXmppStanzaMap::MapInbound(stanza, domain, m_contacts, target, serverDelivery))
        return;
    // Delivered to the program: the receipt the sender asked for.
    const std::string receipt = m_contacts.ReceiptFor(stanza);
    if (!receipt.empty())
        SendOnSession(receipt);
}

void CQorCoreClient::OnEnded(unsigned nGeneration, CXmppSession::EndReason reason, const std::string& strServerText)
{
    if (!IsCurrent(nGeneration))
        return;
    if (reason == CXmppSession::END_CONFLICT || reason == CXmppSession::END_SIGNED_OUT) {
        // Signed in elsewhere, or signed out by the server: its sign-out notice with its own
        // words, and no repair (signing in again at once would undo what the server did). The
        // session is over for the server: what it never acknowledged will not reach it.
        std::shared_ptr<CXmppStreamManagement> discarded;
        std::string account;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_bHaveAccount = false;
            m_bKeptForReconnect = false;
            discarded = std::move(m_pManagement);
            m_pManagement = std::make_shared<CXmppStreamManagement>();
            account = m_account.user + "@" + m_account.domain;
        }
        ReportUndelivered(*discarded, account);
        CQorCmdObject* pCmd = new CQorCmdObject;
        BSTR name = ::SysAllocString(L"OUT");
        pCmd->put_Name(name);
        ::SysFreeString(name);
        pCmd->AddIntArg(reason == CXmppSession::END_CONFLICT ? kSignedInElsewhere : kSignedOutByServer);
        const std::wstring text = CXmppStanzaMap::Wide(strServerText);
        BSTR bstrText = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        pCmd->AddStrArg(bstrText);
        ::SysFreeString(bstrText);
        CQorCoreLog::Write("the server ended the session" +
                           (strServerText.empty() ? std::string() : ": " + CQorCoreLog::Quote(strServerText)));
        CQorEventHub::Instance().RaiseNotice(QorSinkApp, pCmd);
        pCmd->Release();
        return;
    }
    if (reason == CXmppSession::END_SHUTDOWN) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bServerShutDown = true;
    }
    RaiseState(STATE_SOCKET_CLOSED, kErrConnectionReset);
}
