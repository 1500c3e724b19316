#pragma once
// One connection of the core to an XMPP server, run on its own thread: connect, open the
// stream, encrypt it with TLS whenever the server offers it (STARTTLS), sign in with SASL
// (SCRAM-SHA-256 or SCRAM-SHA-1; PLAIN only over TLS or to a server on this machine), bind a
// resource, fetch the roster, send the first presence, and then read stanzas until the
// connection ends, answering the server's pings and pinging a quiet server. What happens is told
// to the owner through IEvents, on the session's thread.
//
// Where the server offers stream management (XEP-0198) the session enables it once bound and
// counts both ways through the CXmppStreamManagement it was given, which belongs to the account
// and outlives the connection: a stanza counts as handled once it has been told to the owner. A
// session whose stream management lost its last connection asks the server to resume that
// session in place of binding a new one: the server then sends again what was not handled, the
// session what the server did not acknowledge, and there is no roster to fetch nor first presence
// to send. A session the server does not resume is bound afresh as any other, and the user's
// messages the old one never had acknowledged go out again in it once it is signed in; until then
// they stay with the account's stream management, whatever fails on the way. While the session
// is signing in, only the answer it waits for is taken: any other stanza the server sends
// meanwhile waits, and is told (and counted) in its turn once the session is signed in.
//
// What the session sends goes through its writer (CXmppWriter), on a thread of its own: nobody
// who sends waits for the network, and a write that fails closes the connection at once, so that
// the repair begins with nothing half written on it. The user's message is either taken (kept by
// stream management until the server has it) or refused, never half sent.
//
// Stop closes the stream as RFC 6120 (section 4.4) has it when the session is signed in: what
// was handled, the unavailable presence and the closing tag go after everything handed over
// before, and the session's thread waits a short while (kCloseWaitMs) for the server's own
// closing tag before the connection closes, so that the server ends the session at once rather
// than keep it for a resumption. The caller never waits for it; WaitForClosings lets the process
// wait before it ends.
//
// With a proxy set, the connection goes to the proxy and the server is reached through it alone
// (CProxyConnector); the server counts as on this machine only when its own address is (and the
// proxy is on this machine too).
//
// A server that is not on this machine must offer TLS, and its certificate must be good for the
// XMPP domain of the account (CTlsCertCheck): otherwise the sign-in is refused with the reason
// before anything of the account is sent, so no name or password ever goes to a server that
// cannot be told from an impostor, nor over the network in the clear. The same check holds on
// this machine whenever TLS is offered there: a certificate is never taken on trust.
//
// The session is held by shared pointers, and its thread holds one of them (and a reference to
// this module and to WinSock) until it ends: Stop never waits for the thread, which may sit in
// a name look-up for as long as the resolver likes, and whatever the thread still touches lives
// until it is done. Once Stop has returned, nothing more is told to IEvents.
#include "framework/Platform.h"
#include "platform/QorCore/QorCoreErrors.h"
#include "standin/QorCore/CProxyConnector.h"
#include "standin/QorCore/CTlsChannel.h"
#include "standin/QorCore/CXmlElement.h"
#include "standin/QorCore/CXmppStreamManagement.h"
#include "standin/QorCore/CXmppStreamParser.h"
#include "standin/QorCore/CXmppWriter.h"
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// How long the server may take over each answer while signing in, and how long one send may
// stay blocked.
constexpr DWORD kXmppAnswerMs = 20000;

struct XmppAccount {
    std::string host;     // the server's address as the user gave it
    int port = 0;
    std::string user;     // local part of the account
    std::string domain;   // the XMPP domain
    std::string password;
    std::string resource;
    std::string presence; // the first presence stanza, already written out; empty for none
    XmppProxy proxy;      // the way to the server: through this proxy only, while it is set
    // How long the server may take over each answer while signing in.
    DWORD answerMs = kXmppAnswerMs;
};

class CXmppSession : public std::enable_shared_from_this<CXmppSession>,
                     private CXmppStreamParser::IHandler,
                     private CXmppWriter::IConnection {
public:
    // Why a session that had signed in ended.
    enum EndReason {
        END_LOST,     // the connection dropped, the server closed the stream, or it went quiet
        END_CONFLICT, // the account signed in elsewhere with the same resource
        END_SIGNED_OUT, // the server ended the session on purpose (its rules, its administrator)
        END_SHUTDOWN, // the server is shutting down: signing in again at once would find it gone
        END_STOPPED,  // Stop was called
    };
    // Error numbers of a failed sign-in (the detail of its code).
    enum {
        ERR_LOGIN_NAME = QorErrLoginName,
        ERR_PASSWORD = QorErrPassword,
        ERR_NEEDS_TLS = QorErrNeedsTls,
        ERR_NO_MECHANISM = QorErrNoMechanism,
        ERR_PROTOCOL = QorErrProtocol,
        ERR_NO_ANSWER = QorErrNoAnswer,
        ERR_TLS_UNTRUSTED = QorErrTlsUntrusted,
        ERR_TLS_WRONG_NAME = QorErrTlsWrongName,
        ERR_TLS_EXPIRED = QorErrTlsExpired,
        ERR_TLS_HANDSHAKE = QorErrTlsHandshake,
        ERR_TLS_CERTIFICATE = QorErrTlsCertificate,
        ERR_TLS_PARTIAL_CHAIN = QorErrTlsPartialChain,
        ERR_UNKNOWN_DOMAIN = QorErrUnknownDomain,
        ERR_UNREACHABLE = QorErrUnreachable,
    };
    // Stages reported while signing in (the progress codes of the sign-in road).
    enum {
        STAGE_CONNECTING = 1, STAGE_CONNECTED = 2, STAGE_SIGNING_IN = 5, STAGE_CHECKING = 6,
        STAGE_LOADING = 9, STAGE_CONTACTS = 10, STAGE_ALMOST = 11,
    };

    class IEvents {
    public:
        virtual void OnStage(int nStage) = 0;
        // The session stands, before any stanza of it is told: bound afresh (nothing of an
        // earlier session remains with the server), or the earlier one resumed.
        virtual void OnBound(bool bResumed) = 0;
        virtual void OnOnline(const std::string& strFullJid) = 0;
        // The sign-in failed before OnOnline; bRetry when trying again later may help.
        virtual void OnFailed(bool bRetry, int nError) = 0;
        // A stanza of the server: the roster the sign-in fetched (before OnOnline), then every
        // stanza once signed in, the iqs the session answers itself included.
        virtual void OnStanza(const CXmlElement& stanza) = 0;
        // strServerText: the text the server gave with the error that ended the stream, one
        // line (CXmppStreamError::Text); empty when it gave none.
        virtual void OnEnded(EndReason reason, const std::string& strServerText) = 0;

    protected:
        ~IEvents() = default;
    };

    // Quiet time after which the server is pinged, and how long the answer may take; how long the
    // server has to answer the closing tag of a sign-out with its own.
    enum { kPingAfterMs = 60000, kPingAnswerMs = 30000, kConnectMs = 10000, kCloseWaitMs = 3000 };

    // Made with std::make_shared: the thread shares the session. events must outlive the
    // session's last event, that is until Stop has returned. pManagement carries stream
    // management over from the session before (to resume it); without one the session starts
    // its own.
    CXmppSession(const XmppAccount& account, IEvents& events,
                 std::shared_ptr<CXmppStreamManagement> pManagement = nullptr);
    virtual ~CXmppSession();
    CXmppSession(const CXmppSession&) = delete;
    CXmppSession& operator=(const CXmppSession&) = delete;

    // Starts the thread; false when it could not be started (or the session is not held by a
    // shared pointer).
    bool Start();
    // Ends the session without further events and without waiting for its thread. Signed in, it
    // closes the stream (the goodbye after everything handed over, then the server's closing tag
    // awaited by the thread for kCloseWaitMs at most); otherwise it wakes the thread, which closes
    // the connection and ends on its own. onClosed (may be empty) runs once the connection is
    // closed and the account's stream management knows what reached the server: on the session's
    // thread, or at once on the caller's when the thread has ended already.
    void Stop(std::function<void()> onClosed = nullptr);
    // Sends one stanza, already written out; false when the session is not signed in.
    bool Send(const std::string& xml);
    // Sends the user's message, one stanza per receiver, all under its id: true when it is taken
    // (it goes out, and stream management delivers it after a lost connection), false when the
    // session is not signed in or the account holds as many unacknowledged messages as it may;
    // then nothing of it goes.
    bool SendUsersMessage(const std::vector<std::string>& copies, const std::string& strId);
    bool IsOnline() const { return m_bOnline; }

    // Waits up to nWaitMs for the sessions of the process that are closing their streams; true
    // when none is left.
    static bool WaitForClosings(DWORD nWaitMs);

    // True when every address of the host is on this machine (127.0.0.0/8, ::1).
    static bool IsLoopbackHost(const std::string& host, int port);
    // The XMPP account of a login name: "name@domain" keeps its domain, a bare name takes the
    // server's address as its domain. False when the name is empty or holds characters an
    // account cannot have.
    static bool SplitLoginName(const std::string& login, const std::string& server, std::string& user,
                               std::string& domain);

protected:
    // The addresses of the host (getaddrinfo's list, freed by the caller); null when the name
    // cannot be resolved. A test may hold it to see that nothing waits for it.
    virtual addrinfo* Resolve(const std::string& host, int port);

private:
    static DWORD WINAPI ThreadProc(void* p);
    void Run();
    void RunSteps();
    // Tells the owner one event, unless Stop has been called; Stop waits for one being told.
    template <class Step>
    void Tell(Step step);
    void CloseSocket();
    // Wakes the thread out of a wait for the server, and a write that blocks.
    void WakeUp();
    // The sign-in, step by step; each false means the session failed (already reported).
    bool Connect();
    bool OpenStream();
    // STARTTLS when the server offers it: the handshake, the certificate's check and a new
    // stream over the encrypted channel; a server off this machine without it is refused.
    bool SecureStream();
    bool Authenticate();
    // Starts the writer's thread: from then on everything goes out through it.
    bool StartWriter();
    // Asks the server to resume the session stream management lost, else has stream management
    // start afresh; false when the connection failed meanwhile (reported). *pbResumed then says
    // whether it did.
    bool Resume(bool* pbResumed);
    bool Bind();
    // Enables stream management when the server offers it; false when the connection failed.
    bool EnableManagement();
    bool FetchRoster();
    // Hands the writer what the connection owes the server (stream management's TakeOwed);
    // false when it takes nothing more. m_postLock held.
    bool SendOwed();
    void ReadLoop();
    // What the thread does after Stop asked for a goodbye: takes the server's acknowledgements
    // until its closing tag (or the end of the connection, or the deadline).
    void AwaitServerClose();
    // Sends an iq (given an id here) and waits for its result or error in m_pStanza; false
    // (reported) when none came.
    bool Request(CXmlElement& iq);

    // Waits for the next stanza (or the stream's header after OpenStream) up to nTimeoutMs; false
    // when the connection ended, the time ran out (m_bTimedOut) or Stop was called.
    bool NextStanza(DWORD nTimeoutMs);
    // Waits up to nTimeoutMs for the element isAnswer accepts, in m_pStanza; every other stanza
    // that comes first waits for the read loop (m_deferred). False as NextStanza.
    bool NextAnswer(DWORD nTimeoutMs, const std::function<bool(const CXmlElement&)>& isAnswer);
    // The error of a sign-in step whose answer did not come: none in time, the server's stream
    // error that it serves no such domain, or another end.
    int NoAnswerError() const;
    // Reads what the socket has within nTimeoutMs into the parser. 1 data, 0 time out, -1 ended.
    int ReadSome(DWORD nTimeoutMs);
    // Writes data: through the writer once it runs, before that at once (the thread alone
    // writes then).
    bool SendRaw(const std::string& data);
    bool SendOut(const CXmppStreamManagement::Outgoing& out);
    // The writer's tag of the goodbye.
    static constexpr uint64_t kByeTag = ~0ull;
    // Sends one stanza, counted (and an acknowledgement asked for) while stream management is on.
    bool SendStanza(const std::string& xml);
    // Writes data on the connection now, blocking while the network does.
    bool WriteNow(const std::string& data);
    // Takes a stream management element of the server's (<r/>, <a/>); true when it was one.
    bool OnManagement(const CXmlElement& element);
    // Counts a stanza of the server's as handled, while stream management is on.
    void Handled(const CXmlElement* stanza);
    void Fail(bool bRetry, int nError);
    // Answers an iq the session handles itself (ping, unknown gets); true when it did.
    bool AnswerIq(const CXmlElement& iq);
    std::string NextId();
    // The thread is done with the connection: what Stop left to run, runs.
    void Finished();

    // CXmppStreamParser::IHandler
    void OnStreamOpen(const CXmlElement& header) override;
    void OnStanza(std::unique_ptr<CXmlElement> stanza) override;
    void OnStanzaDropped(const std::string& why) override;
    void OnStreamClose() override;
    // CXmppWriter::IConnection
    bool Write(const std::string& data) override;
    void OnWritten(uint64_t tag) override;
    void OnWriteFailed() override;

    XmppAccount m_account;
    IEvents& m_events;
    std::shared_ptr<CXmppStreamManagement> m_pManagement; // never null; the account's
    CXmppStreamParser m_parser;
    // The connection: published once connected, closed by the thread when it ends (after its
    // writer has ended). m_socketLock guards its publication, its closing and the wake-ups
    // (never held while waiting).
    std::atomic<SOCKET> m_socket{INVALID_SOCKET};
    // Set by the thread once the stream is encrypted, before the writer starts; every byte then
    // goes through it.
    std::unique_ptr<CTlsChannel> m_pTls;
    std::mutex m_socketLock;
    // Keeps the count of stream management in the order of the writer's queue; held only while
    // handing over, never while writing.
    std::mutex m_postLock;
    std::shared_ptr<CXmppWriter> m_pWriter; // set by the thread before it goes online
    HANDLE m_hWriterDone = nullptr;          // set once the writer's thread has ended
    std::mutex m_eventLock; // held while an event is told; Stop takes it to end them
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bOnline{false};
    // Stop asked for a goodbye (m_postLock): the thread awaits the server's closing tag until
    // m_closeDeadline; m_bByeWritten once the goodbye is on the wire.
    std::atomic<bool> m_bClosing{false};
    std::atomic<bool> m_bByeWritten{false};
    ULONGLONG m_closeDeadline = 0;
    std::mutex m_finishLock; // guards m_onClosed and m_bFinished
    std::function<void()> m_onClosed;
    bool m_bFinished = false;
    bool m_bTimedOut = false;
    bool m_bHeaderSeen = false;
    bool m_bStreamClosed = false;
    bool m_bPlainAllowed = false; // the password may go as it is: over TLS, or to this machine
    bool m_bConnectedTold = false; // STAGE_CONNECTED was told (once per session)
    bool m_bStreamStood = false;   // the session was resumed or bound on this connection
    // Stanzas parsed and not yet taken, in the order they came; null for one the parser dropped
    // (counted as handled in its turn).
    std::deque<std::unique_ptr<CXmlElement>> m_queue;
    // Stanzas that came while the sign-in waited for an answer, each with whether it counts as
    // handled once told (it came after stream management was enabled).
    std::deque<std::pair<std::unique_ptr<CXmlElement>, bool>> m_deferred;
    std::unique_ptr<CXmlElement> m_pStanza;           // the stanza NextStanza took
    std::unique_ptr<CXmlElement> m_pFeatures;
    unsigned m_nId = 0;
};

template <class Step>
void CXmppSession::Tell(Step step)
{
    std::lock_guard<std::mutex> lock(m_eventLock);
    if (!m_bStop)
        step();
}
