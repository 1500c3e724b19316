#pragma once
// The console's connection to the messaging server: one XMPP session at a time, and the
// translation of what happens on it into the core's events for the program.
//
// Connection states go to the core sink (the main window's handler): the stages of a sign-in,
// 12 when signed in, 8 (retry later) or 13 (refused) with an error number when not; once signed
// in, 17 when the connection drops. The view library answers 17 by asking for a repair: a quiet
// sign-in with the same account that reports 18 when it worked and 7 (the connection is lost)
// when it did not, so 17 always comes before 7. Where the server has stream management, the
// repair resumes the session that was lost: the server sends again what had not reached the
// program, the core what had not reached the server, and nothing is fetched or announced again;
// the user's status goes out only when it changed meanwhile. A server that no longer has the
// session gets a new one, as a sign-in makes it, and the user's messages it never acknowledged
// go out in it. A server that announces its shutdown gets no quiet sign-in: the repair reports 7
// at once, and the reconnect countdown waits for it. An account signed in elsewhere with our
// resource ends the session with the server's sign-out notice instead ("OUT", reason 223), and
// so does a server that ends the session on purpose (reason 224: its rules or its administrator);
// the notice carries the server's own text, when it gave one, as its string argument 0.
//
// The account's stream management (CXmppStreamManagement: what the server has not acknowledged,
// the session to resume, the counts) belongs to the sign-in, not to one connection: after 7 the
// program lets the connection go (Disconnect) and its countdown signs in again with the same
// account, which resumes where the server allows it, else binds afresh and sends what the server
// never acknowledged, once and in order. Only the user's sign-out (Logout), a sign-in of another
// account or the server ending the session discards it; the user's messages it still held then
// are named in the core's log and told to the view library (kQorNoticeNotDelivered), which takes
// them out of the sent messages: nothing shows as sent that did not reach the server. Signed in,
// Logout closes the stream properly first (CXmppSession::Stop), and what the server acknowledged
// or received before its closing tag is not among them.
//
// The status goes out as presence once per change: the first presence of a session is the
// sign-in's, and setting the status it already shows sends nothing. No lock is held while a
// stanza is being sent (a send can block for as long as the server does not read).
//
// Every event is raised from the session's thread through CQorEventHub, which hands it to the
// sinks on the program's user-interface thread. A session that was replaced or stopped raises
// nothing more. What the contacts' clients and the server say in standard XMPP (the roster,
// presence, receipts, markers, nudges) goes through CXmppContactEvents, which also answers an
// arriving message's receipt request and writes the read marker of a message the user opened.
#include "platform/QorCore/IQorMsg.h"
#include "standin/QorCore/CXmppContactEvents.h"
#include "standin/QorCore/CXmppFileSend.h"
#include "standin/QorCore/CXmppIqRouter.h"
#include "standin/QorCore/CXmppSession.h"
#include "standin/QorCore/CXmppStanzaMap.h"
#include <memory>
#include <mutex>
#include <string>

class CQorCoreClient {
public:
    // Connection states the core reports.
    enum {
        STATE_LOST = 7, STATE_RETRY = 8, STATE_SIGNED_IN = 12, STATE_REFUSED = 13,
        STATE_SOCKET_CLOSED = 17, STATE_REPAIRED = 18,
    };
    // The reasons of the server's sign-out notice: the account signed in elsewhere, and the
    // server (its rules or its administrator) signed the user out.
    enum { kSignedInElsewhere = 223, kSignedOutByServer = 224, kErrConnectionReset = 10054 };
    // The resource every sign-in binds: a second sign-in of the account replaces the first.
    static constexpr const char* kResource = "Korvel";

    CQorCoreClient();
    ~CQorCoreClient();
    CQorCoreClient(const CQorCoreClient&) = delete;
    CQorCoreClient& operator=(const CQorCoreClient&) = delete;

    // Starts a sign-in; its outcome arrives as connection states. A session still running is
    // ended first. A login name that cannot be an account is refused at once (13, 205).
    void Login(const std::wstring& strServer, long nPort, const std::wstring& strLoginName,
               const std::wstring& strPassword, long nStatus);
    // The proxy of the next sign-ins (a repair goes through the proxy of the sign-in it repairs).
    void SetProxy(const XmppProxy& proxy);
    // Signs out: the server sees the account go offline; no further events but the notice of
    // what never reached the server, once the stream is closed.
    void Logout();
    // Lets the connection go after the repair failed (7), keeping the account's stream
    // management for the countdown's sign-in of the same account; no further events.
    void Disconnect();
    // After 17: signs in again quietly with the last account (18 or 7).
    void Repair();
    // The user's status, sent at once when signed in and used by every later sign-in.
    void SetStatus(long nStatus, const std::wstring& strText);
    enum SendResult { SEND_REFUSED, SEND_DONE, SEND_SENDING, SEND_BACKLOG };
    // Sends a message to each of its receivers: SEND_DONE when it is taken (it goes out now, and
    // after a lost connection on the next one), SEND_REFUSED when not signed in or it has none,
    // SEND_BACKLOG when the account holds as many messages the server has not acknowledged as it
    // keeps (nothing of it goes). A message with files goes once they are on the server
    // (CXmppFileSend): SEND_SENDING, and the outcome comes as a notice.
    SendResult Send(IQorMsg* pMsg);
    // A message the user sent before: the read markers of its receivers count.
    void ExpectReceipts(IQorMsg* pMsg);
    // The user opened the message of this key (IQorMsg::MsgKey): its sender gets the read marker
    // it asked for. False when none is owed or the session is not signed in.
    bool MarkOpened(const std::wstring& strMsgKey);
    bool IsOnline();

private:
    // The events of one session, tagged with its generation so that a replaced session is
    // heard no more.
    class SessionEvents;
    friend class SessionEvents;

    void StartSession(bool bRepair);
    // Stops the current session. With bDiscard the account's stream management goes with it:
    // what it still held of the user's messages is reported once the stream is closed, and the
    // next sign-in starts from nothing.
    void StopSession(bool bDiscard);
    // Tells the core's log and the view library which of the account's messages never reached the
    // server (the notice kQorNoticeNotDelivered); nothing when there are none.
    static void ReportUndelivered(CXmppStreamManagement& management, const std::string& strAccount);
    static bool SameAccount(const XmppAccount& a, const XmppAccount& b);
    bool IsCurrent(unsigned nGeneration);
    void OnStage(unsigned nGeneration, bool bRepair, int nStage);
    void OnBound(unsigned nGeneration, bool bResumed);
    void OnOnline(unsigned nGeneration, bool bRepair);
    void OnFailed(unsigned nGeneration, bool bRepair, bool bRetry, int nError);
    void OnStanza(unsigned nGeneration, const CXmlElement& stanza);
    void OnEnded(unsigned nGeneration, CXmppSession::EndReason reason, const std::string& strServerText);
    std::string CurrentPresence();
    // Sends the user's status when the server has another one from this session.
    void SendStatusIfChanged();
    // Sends a stanza on the current session, when there is one; false otherwise.
    bool SendOnSession(const std::string& xml);

    std::mutex m_lock;
    unsigned m_nGeneration = 0;
    std::shared_ptr<CXmppSession> m_pSession;
    std::unique_ptr<SessionEvents> m_pEvents;
    std::string m_strSessionPresence; // the presence the current session has given the server
    std::string m_strStartPresence;   // the presence a session bound afresh gives it
    bool m_bResumed = false;          // the current session resumed the one before
    // The connection is still handing over what the server kept for the account (until the
    // answer to m_strDeliveriesEnd): a delay stamp of the server's counts only then.
    bool m_bServerDeliveries = false;
    std::string m_strDeliveriesEnd;
    // Stream management of the account signed in, handed from each connection to the next.
    std::shared_ptr<CXmppStreamManagement> m_pManagement = std::make_shared<CXmppStreamManagement>();
    // Disconnect kept it for the countdown's sign-in of the same account.
    bool m_bKeptForReconnect = false;
    bool m_bServerShutDown = false;   // the last session ended with the server's shutdown
    XmppAccount m_account;       // the last account signed in to (or being signed in to)
    XmppProxy m_proxy;           // the proxy the next sign-in goes through
    bool m_bHaveAccount = false;
    long m_nStatus = 3;
    std::wstring m_strStatusText;
    unsigned m_nMessageId = 0;
    CXmppContactEvents m_contacts;
    // The answers to the requests of the messages with files, and what those share with the
    // current session (stopped with it).
    std::shared_ptr<CXmppIqRouter> m_pRouter = std::make_shared<CXmppIqRouter>();
    std::shared_ptr<CXmppFileSend::Link> m_pFileLink;
};
