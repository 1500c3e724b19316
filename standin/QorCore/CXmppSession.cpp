#include "standin/QorCore/CXmppSession.h"
#include "common/CModuleThread.h"
#include "standin/QorCore/CQorCoreLog.h"
#include "standin/QorCore/CSocketIo.h"
#include "standin/QorCore/CXmppStreamError.h"
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <new>

namespace {

const char kClientNs[] = "jabber:client";
const char kRosterNs[] = "jabber:iq:roster";
const char kPingNs[] = "urn:xmpp:ping";
const char kStanzaErrNs[] = "urn:ietf:params:xml:ns:xmpp-stanzas";
const char kStreamErrNs[] = "urn:ietf:params:xml:ns:xmpp-streams";

ULONGLONG Now() { return ::GetTickCount64(); }

// The sessions of the process that are closing their streams: the process may wait for them
// before it ends (WaitForClosings).
struct Closings {
    std::mutex lock;
    std::condition_variable none;
    int count = 0;
};

Closings& TheClosings()
{
    static Closings* closings = new Closings; // never destroyed: a thread may end after the statics
    return *closings;
}

} // namespace

CXmppSession::CXmppSession(const XmppAccount& account, IEvents& events,
                           std::shared_ptr<CXmppStreamManagement> pManagement)
    : m_account(account), m_events(events),
      m_pManagement(pManagement ? std::move(pManagement) : std::make_shared<CXmppStreamManagement>()),
      m_parser(*this)
{
}

CXmppSession::~CXmppSession()
{
    // The last holder is the thread when it ran, and it has closed the connection; a session
    // that never started may still hold one.
    CloseSocket();
    if (m_hWriterDone)
        ::CloseHandle(m_hWriterDone);
}

bool CXmppSession::Start()
{
    std::shared_ptr<CXmppSession> self = weak_from_this().lock();
    if (!self)
        return false;
    // The thread runs this module's code and may outlive everything that holds the module (a
    // name look-up that takes its time after the program has let the core go): it holds the
    // module itself, and lets it go as it ends.
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              reinterpret_cast<LPCWSTR>(&CXmppSession::ThreadProc), &module))
        return false;
    auto* held = new (std::nothrow) std::shared_ptr<CXmppSession>(std::move(self));
    HANDLE thread = held ? ::CreateThread(nullptr, 0, &CXmppSession::ThreadProc, held, 0, nullptr) : nullptr;
    if (!thread) {
        delete held;
        ::FreeLibrary(module);
        std::lock_guard<std::mutex> lock(m_finishLock);
        m_bFinished = true; // nothing runs that could close anything
        return false;
    }
    ::CloseHandle(thread);
    return true;
}

void CXmppSession::Stop(std::function<void()> onClosed)
{
    {
        std::unique_lock<std::mutex> lock(m_finishLock);
        if (m_bFinished) {
            lock.unlock();
            {
                std::lock_guard<std::mutex> events(m_eventLock);
                m_bStop = true;
            }
            if (onClosed)
                onClosed();
            return;
        }
        m_onClosed = std::move(onClosed);
    }
    bool closing = false;
    {
        std::lock_guard<std::mutex> posting(m_postLock);
        // Signed in, the stream ends as it should: the server hears what was handled (so that it
        // keeps none of it to deliver again), the user going offline and the closing tag, after
        // everything handed over before; the thread then waits a little for the server's own.
        if (m_bOnline.exchange(false) && m_pWriter) {
            std::string bye;
            if (m_pManagement->IsEnabled())
                bye = m_pManagement->AckAnswer();
            bye += "<presence type='unavailable'/></stream:stream>";
            m_closeDeadline = Now() + kCloseWaitMs;
            {
                std::lock_guard<std::mutex> lock(TheClosings().lock);
                ++TheClosings().count; // the thread counts it off as it ends
            }
            m_bClosing = true;
            closing = m_pWriter->Post(bye, kByeTag, true);
        }
    }
    {
        // An event being told is finished first; none is told after this.
        std::lock_guard<std::mutex> events(m_eventLock);
        m_bStop = true;
    }
    if (!closing) {
        WakeUp();
        return;
    }
    // The thread may sit in a wait that nothing on the network ends (a server that answers
    // nothing): it is woken at the deadline, whoever else waits.
    std::weak_ptr<CXmppSession> weak = weak_from_this();
    const ULONGLONG deadline = m_closeDeadline;
    const bool watched = CModuleThread::Start([weak, deadline] {
        for (;;) {
            std::shared_ptr<CXmppSession> self = weak.lock();
            if (!self)
                return;
            {
                std::lock_guard<std::mutex> lock(self->m_finishLock);
                if (self->m_bFinished)
                    return;
            }
            const ULONGLONG now = Now();
            if (now >= deadline) {
                self->WakeUp();
                return;
            }
            self.reset();
            ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 100)));
        }
    });
    if (!watched)
        WakeUp();
}

bool CXmppSession::WaitForClosings(DWORD nWaitMs)
{
    Closings& closings = TheClosings();
    std::unique_lock<std::mutex> lock(closings.lock);
    return closings.none.wait_for(lock, std::chrono::milliseconds(nWaitMs), [&] { return closings.count == 0; });
}

void CXmppSession::WakeUp()
{
    std::lock_guard<std::mutex> lock(m_socketLock);
    const SOCKET s = m_socket;
    // Ends a wait for data and a send that blocks, on the reading and the writing thread alike.
    if (s != INVALID_SOCKET)
        ::shutdown(s, SD_BOTH);
}

void CXmppSession::CloseSocket()
{
    std::lock_guard<std::mutex> lock(m_socketLock);
    const SOCKET s = m_socket.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET)
        ::closesocket(s);
}

// Sending

bool CXmppSession::Send(const std::string& xml)
{
    std::lock_guard<std::mutex> lock(m_postLock);
    if (!m_bOnline || m_bStop || !m_pWriter)
        return false;
    const CXmppStreamManagement::Outgoing out = m_pManagement->TakeStanza(xml);
    return m_pWriter->Post(out.xml, out.tag);
}

bool CXmppSession::SendUsersMessage(const std::vector<std::string>& copies, const std::string& strId)
{
    std::lock_guard<std::mutex> lock(m_postLock);
    if (!m_bOnline || m_bStop || !m_pWriter)
        return false;
    std::vector<CXmppStreamManagement::Outgoing> out;
    if (!m_pManagement->TakeMessage(copies, strId, out))
        return false;
    // Taken: should the writer take nothing more now (its connection just failed), the message
    // stays with stream management and goes out on the next connection.
    for (const auto& o : out)
        m_pWriter->Post(o.xml, o.tag);
    return true;
}

bool CXmppSession::SendRaw(const std::string& data)
{
    return SendOut({data, 0});
}

bool CXmppSession::SendStanza(const std::string& xml)
{
    return SendOut(m_pManagement->TakeStanza(xml));
}

bool CXmppSession::SendOut(const CXmppStreamManagement::Outgoing& out)
{
    {
        // The writer's queue keeps the order stream management counted in.
        std::lock_guard<std::mutex> lock(m_postLock);
        if (m_pWriter)
            return m_pWriter->Post(out.xml, out.tag);
    }
    // Before the writer runs only the session's thread writes, holding nothing that anybody
    // else waits for.
    return WriteNow(out.xml);
}

bool CXmppSession::WriteNow(const std::string& data)
{
    const SOCKET s = m_socket;
    if (s == INVALID_SOCKET)
        return false;
    if (m_pTls)
        return m_pTls->Send(data.data(), data.size());
    return CSocketIo::SendAll(s, data.data(), data.size());
}

bool CXmppSession::Write(const std::string& data)
{
    return WriteNow(data);
}

void CXmppSession::OnWritten(uint64_t tag)
{
    if (tag == kByeTag)
        m_bByeWritten = true;
    else
        m_pManagement->OnWritten(tag);
}

void CXmppSession::OnWriteFailed()
{
    // Nothing more may follow a write that broke off (part of a record may be on the wire): the
    // connection closes, and the repair begins. What the account owes stays with stream
    // management.
    CQorCoreLog::Write("a write to the server failed: the connection is closed");
    WakeUp();
}

bool CXmppSession::StartWriter()
{
    auto writer = std::make_shared<CXmppWriter>();
    m_hWriterDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_hWriterDone)
        return false;
    std::shared_ptr<CXmppSession> self = shared_from_this();
    const HANDLE done = m_hWriterDone;
    const bool started = CModuleThread::Start([self, writer, done] {
        writer->Run(*self);
        ::SetEvent(done);
    });
    if (!started)
        return false;
    std::lock_guard<std::mutex> lock(m_postLock);
    m_pWriter = writer;
    return true;
}

std::string CXmppSession::NextId()
{
    return "k" + std::to_string(++m_nId);
}

// The thread

DWORD WINAPI CXmppSession::ThreadProc(void* p)
{
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&CXmppSession::ThreadProc), &module);
    {
        // WinSock stays up for this thread however early its owner cleans up its own use.
        WSADATA data;
        const bool winsock = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
        std::unique_ptr<std::shared_ptr<CXmppSession>> held(static_cast<std::shared_ptr<CXmppSession>*>(p));
        (*held)->Run();
        held.reset(); // the session may end here, on its own thread
        if (winsock)
            ::WSACleanup();
    }
    ::FreeLibraryAndExitThread(module, 0);
    return 0;
}

void CXmppSession::Fail(bool bRetry, int nError)
{
    Tell([&] { m_events.OnFailed(bRetry, nError); });
}

// Nothing thrown in the session (memory that ran out while a stanza was mapped, say) may leave
// the thread, which would end the program: the session ends as a lost connection instead.
void CXmppSession::Run()
{
    bool failed = false;
    try {
        RunSteps();
    } catch (const std::bad_alloc&) {
        CQorCoreLog::Write("the session ended: it ran out of memory");
        failed = true;
    } catch (...) {
        CQorCoreLog::Write("the session ended: it failed");
        failed = true;
    }
    if (failed) {
        const bool online = m_bOnline.exchange(false);
        try {
            if (online)
                Tell([&] { m_events.OnEnded(END_LOST, std::string()); });
            else
                Fail(true, ERR_PROTOCOL);
        } catch (...) {
        }
    }
    m_bOnline = false;
    // A connection that stood and dropped may be resumed by the next; one stopped on purpose is
    // not (the owner decides what becomes of the account's stream management then).
    if (m_bStreamStood && !m_bStop)
        m_pManagement->OnConnectionLost(Now());
    // The writer ends first: nothing may be written on a handle being closed.
    std::shared_ptr<CXmppWriter> writer;
    {
        std::lock_guard<std::mutex> lock(m_postLock);
        writer = m_pWriter;
    }
    if (writer) {
        writer->Abandon();
        WakeUp(); // a write that blocks fails now
        ::WaitForSingleObject(m_hWriterDone, INFINITE);
    }
    if (m_pTls && m_bClosing && m_bStreamClosed)
        m_pTls->Close(); // the server's TLS hears the end as well
    CloseSocket();
    Finished();
}

void CXmppSession::Finished()
{
    std::function<void()> onClosed;
    {
        std::lock_guard<std::mutex> lock(m_finishLock);
        m_bFinished = true;
        onClosed = std::move(m_onClosed);
    }
    if (onClosed) {
        try {
            onClosed();
        } catch (...) {
        }
    }
    if (m_bClosing) {
        Closings& closings = TheClosings();
        {
            std::lock_guard<std::mutex> lock(closings.lock);
            --closings.count;
        }
        closings.none.notify_all();
    }
}

void CXmppSession::RunSteps()
{
    if (!Connect() || !OpenStream() || !SecureStream() || !Authenticate())
        return;
    if (!StartWriter()) {
        Fail(true, ERR_PROTOCOL);
        return;
    }
    bool resumed = false;
    if (!Resume(&resumed))
        return;
    if (resumed) {
        m_bStreamStood = true;
        Tell([&] { m_events.OnBound(true); });
    } else {
        if (!Bind())
            return;
        m_bStreamStood = true;
        Tell([&] { m_events.OnBound(false); });
        if (!EnableManagement() || !FetchRoster())
            return;
        if (!m_account.presence.empty() && !SendStanza(m_account.presence)) {
            Fail(true, ERR_PROTOCOL);
            return;
        }
    }
    {
        // Online in the same step as what the connection owes is handed over: nothing the program
        // sends can come between. (Handing over never waits for the network.)
        std::lock_guard<std::mutex> lock(m_postLock);
        if (!SendOwed()) {
            Fail(true, ERR_PROTOCOL);
            return;
        }
        if (m_bStop)
            return;
        m_bOnline = true;
    }
    Tell([&] { m_events.OnOnline(m_account.user + "@" + m_account.domain + "/" + m_account.resource); });
    ReadLoop();
}

void CXmppSession::ReadLoop()
{
    ULONGLONG lastHeard = Now();
    ULONGLONG pingSent = 0;
    EndReason reason = END_LOST;
    std::string serverText;
    while (!m_bStop) {
        // What waited while the sign-in took its answers comes first, in the order it came.
        std::unique_ptr<CXmlElement> next;
        bool counts = false;
        if (!m_deferred.empty()) {
            next = std::move(m_deferred.front().first);
            counts = m_deferred.front().second;
            m_deferred.pop_front();
        } else if (!m_queue.empty()) {
            next = std::move(m_queue.front());
            m_queue.pop_front();
            counts = true;
        }
        if (counts || next) {
            if (!next) {
                if (counts)
                    Handled(nullptr); // a stanza the parser dropped: handled all the same
                continue;
            }
            const CXmlElement& st = *next;
            if (st.Is("error", CXmppStreamParser::kStreamNs)) {
                const std::string condition = CXmppStreamError::Condition(st);
                reason = condition == "conflict"                    ? END_CONFLICT
                         : condition == "system-shutdown"           ? END_SHUTDOWN
                         : CXmppStreamError::IsSignOut(condition)   ? END_SIGNED_OUT
                                                                    : END_LOST;
                serverText = CXmppStreamError::Text(st);
                break;
            }
            if (OnManagement(st))
                continue;
            // An iq the session answers is told as well: the owner keeps the roster its pushes
            // change, and hears the answers to its own requests.
            if (st.Name() == "iq" && st.Ns() == kClientNs)
                AnswerIq(st);
            Tell([&] { m_events.OnStanza(st); });
            if (counts)
                Handled(&st);
            continue;
        }
        if (m_bStreamClosed)
            break;
        const ULONGLONG now = Now();
        DWORD wait;
        if (pingSent) {
            if (now - pingSent >= kPingAnswerMs)
                break; // the server went quiet: the connection is as good as lost
            wait = static_cast<DWORD>(kPingAnswerMs - (now - pingSent));
        } else if (now - lastHeard >= kPingAfterMs) {
            CXmlElement ping("iq", kClientNs);
            ping.SetAttr("type", "get").SetAttr("id", NextId()).SetAttr("to", m_account.domain);
            ping.AddChild("ping", kPingNs);
            if (!SendStanza(ping.ToXml(kClientNs)))
                break;
            pingSent = now;
            continue;
        } else {
            wait = static_cast<DWORD>(kPingAfterMs - (now - lastHeard));
        }
        const int r = ReadSome(wait);
        if (r < 0)
            break;
        if (r > 0) {
            lastHeard = Now();
            pingSent = 0;
        }
    }
    if (m_bClosing) {
        AwaitServerClose();
        return;
    }
    m_bOnline = false;
    Tell([&] { m_events.OnEnded(reason, serverText); });
}

void CXmppSession::AwaitServerClose()
{
    // Only the server's acknowledgements matter now: what else it sends goes unread, as the
    // user has signed out.
    for (;;) {
        while (!m_queue.empty()) {
            std::unique_ptr<CXmlElement> st = std::move(m_queue.front());
            m_queue.pop_front();
            if (st && st->Is("a", CXmppStreamManagement::kNs))
                m_pManagement->OnAck(*st);
        }
        if (m_bStreamClosed) {
            // Its closing tag answers ours, which followed everything written: the server has it.
            if (m_bByeWritten)
                m_pManagement->OnClosedByServer();
            return;
        }
        const ULONGLONG now = Now();
        if (now >= m_closeDeadline || ReadSome(static_cast<DWORD>(m_closeDeadline - now)) < 0)
            return;
    }
}

bool CXmppSession::OnManagement(const CXmlElement& element)
{
    if (element.Ns() != CXmppStreamManagement::kNs)
        return false;
    if (element.Name() == "r")
        SendRaw(m_pManagement->AckAnswer()); // everything before it has been handled
    else if (element.Name() == "a")
        m_pManagement->OnAck(element);
    return true;
}

void CXmppSession::Handled(const CXmlElement* stanza)
{
    if (!stanza) {
        m_pManagement->OnHandled();
        return;
    }
    const std::string& name = stanza->Name();
    if (stanza->Ns() == kClientNs && (name == "message" || name == "presence" || name == "iq"))
        m_pManagement->OnHandled();
}

bool CXmppSession::AnswerIq(const CXmlElement& iq)
{
    const std::string& type = iq.Attr("type");
    if (type != "get" && type != "set")
        return false;
    CXmlElement answer("iq", kClientNs);
    answer.SetAttr("id", iq.Attr("id"));
    if (iq.HasAttr("from"))
        answer.SetAttr("to", iq.Attr("from"));
    if (iq.Child("ping", kPingNs)) {
        answer.SetAttr("type", "result");
    } else if (iq.Child("query", kRosterNs) && type == "set") {
        answer.SetAttr("type", "result"); // roster pushes are acknowledged; the owner keeps the roster
    } else {
        answer.SetAttr("type", "error");
        CXmlElement& err = answer.AddChild("error");
        err.SetAttr("type", "cancel");
        err.AddChild("service-unavailable", kStanzaErrNs);
    }
    SendStanza(answer.ToXml(kClientNs));
    return true;
}

int CXmppSession::NoAnswerError() const
{
    if (m_bTimedOut)
        return ERR_NO_ANSWER;
    // The stream's "to" named a domain this server has not (or no longer) got.
    const bool unknownDomain =
        m_pStanza && m_pStanza->Is("error", CXmppStreamParser::kStreamNs) &&
        (m_pStanza->Child("host-unknown", kStreamErrNs) || m_pStanza->Child("host-gone", kStreamErrNs));
    return unknownDomain ? ERR_UNKNOWN_DOMAIN : ERR_PROTOCOL;
}

bool CXmppSession::NextStanza(DWORD nTimeoutMs)
{
    m_bTimedOut = false;
    const ULONGLONG deadline = Now() + nTimeoutMs;
    while (!m_bStop) {
        if (!m_queue.empty()) {
            std::unique_ptr<CXmlElement> st = std::move(m_queue.front());
            m_queue.pop_front();
            if (!st) {
                // A stanza the parser dropped while the sign-in waits: it counts in its turn.
                if (m_pManagement->IsEnabled())
                    m_deferred.emplace_back(nullptr, true);
                continue;
            }
            // The server's requests for acknowledgements are answered while signing in too.
            if (st->Is("r", CXmppStreamManagement::kNs) || st->Is("a", CXmppStreamManagement::kNs)) {
                OnManagement(*st);
                continue;
            }
            m_pStanza = std::move(st);
            // A stream error during the sign-in ends it like a dropped connection.
            return !m_pStanza->Is("error", CXmppStreamParser::kStreamNs);
        }
        if (m_bStreamClosed)
            return false;
        const ULONGLONG now = Now();
        if (now >= deadline) {
            m_bTimedOut = true;
            return false;
        }
        if (ReadSome(static_cast<DWORD>(deadline - now)) < 0)
            return false;
    }
    return false;
}

bool CXmppSession::NextAnswer(DWORD nTimeoutMs, const std::function<bool(const CXmlElement&)>& isAnswer)
{
    const ULONGLONG deadline = Now() + nTimeoutMs;
    for (;;) {
        const ULONGLONG now = Now();
        if (!NextStanza(now >= deadline ? 0 : static_cast<DWORD>(deadline - now)))
            return false;
        if (isAnswer(*m_pStanza))
            return true;
        // Not the answer: it waits for the read loop, and counts once told if it came after
        // stream management was enabled (everything taken so far came before what comes next).
        m_deferred.emplace_back(std::move(m_pStanza), m_pManagement->IsEnabled());
    }
}

int CXmppSession::ReadSome(DWORD nTimeoutMs)
{
    // Only this thread closes the connection, so the handle stays good while it reads.
    const SOCKET s = m_socket;
    if (s == INVALID_SOCKET)
        return -1;
    std::string xml;
    const int r = m_pTls ? m_pTls->Receive(nTimeoutMs, xml) : CSocketIo::Receive(s, nTimeoutMs, xml);
    if (r > 0 && !xml.empty() && !m_parser.Feed(xml.data(), xml.size())) {
        CQorCoreLog::Write("the stream from the server was refused: " + m_parser.Error());
        return -1;
    }
    return r;
}

void CXmppSession::OnStreamOpen(const CXmlElement&)
{
    m_bHeaderSeen = true;
}

void CXmppSession::OnStanza(std::unique_ptr<CXmlElement> stanza)
{
    m_queue.push_back(std::move(stanza));
}

void CXmppSession::OnStanzaDropped(const std::string& why)
{
    CQorCoreLog::Write("a stanza was dropped: " + why);
    // Handled all the same, in its turn: the server must not send it again after a resumption.
    m_queue.push_back(nullptr);
}

void CXmppSession::OnStreamClose()
{
    m_bStreamClosed = true;
}
