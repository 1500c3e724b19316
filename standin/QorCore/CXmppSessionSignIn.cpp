// The sign-in steps of a session: the connection (through the proxy when one is set), the stream,
// TLS, SASL, and the binding or resumption of the session with stream management enabled.
#include "standin/QorCore/CXmppSession.h"
#include "standin/QorCore/CQorCoreLog.h"
#include "standin/QorCore/CScramClient.h"
#include "standin/QorCore/CXmppStanzaMap.h"

namespace {

const char kClientNs[] = "jabber:client";
const char kSaslNs[] = "urn:ietf:params:xml:ns:xmpp-sasl";
const char kTlsNs[] = "urn:ietf:params:xml:ns:xmpp-tls";
const char kBindNs[] = "urn:ietf:params:xml:ns:xmpp-bind";
const char kSessionNs[] = "urn:ietf:params:xml:ns:xmpp-session";
const char kRosterNs[] = "jabber:iq:roster";

// The slice in which a connect attempt looks at the stop flag.
const DWORD kSliceMs = 200;

ULONGLONG Now() { return ::GetTickCount64(); }

bool IsLoopbackAddress(const sockaddr* sa)
{
    if (sa->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr) >> 24) == 127;
    if (sa->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr;
        static const unsigned char kLoop[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        return memcmp(a.s6_addr, kLoop, 16) == 0;
    }
    return false;
}

addrinfo* ResolveHost(const std::string& host, int port)
{
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0)
        return nullptr;
    return list;
}

std::string StreamHeader(const std::string& domain)
{
    return "<?xml version='1.0'?><stream:stream to='" + CXmlElement::Escape(domain) +
           "' version='1.0' xml:lang='en' xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>";
}

bool IsResultOf(const CXmlElement& st, const std::string& id)
{
    return st.Name() == "iq" && st.Attr("id") == id && (st.Attr("type") == "result" || st.Attr("type") == "error");
}

} // namespace

addrinfo* CXmppSession::Resolve(const std::string& host, int port)
{
    return ResolveHost(host, port);
}

bool CXmppSession::SplitLoginName(const std::string& login, const std::string& server, std::string& user,
                                  std::string& domain)
{
    const size_t at = login.find('@');
    user = at == std::string::npos ? login : login.substr(0, at);
    domain = at == std::string::npos ? server : login.substr(at + 1);
    if (user.empty() || domain.empty())
        return false;
    // Characters a local part may not hold, and the separators of an address.
    for (char c : user) {
        if (static_cast<unsigned char>(c) <= 0x20 || std::string("\"&'/:<>@").find(c) != std::string::npos)
            return false;
    }
    for (char c : domain) {
        if (static_cast<unsigned char>(c) <= 0x20 || std::string("\"&'/:<>@\\").find(c) != std::string::npos)
            return false;
    }
    return true;
}

bool CXmppSession::IsLoopbackHost(const std::string& host, int port)
{
    addrinfo* list = ResolveHost(host, port);
    if (!list)
        return false;
    bool all = true;
    for (addrinfo* a = list; a; a = a->ai_next)
        all = all && IsLoopbackAddress(a->ai_addr);
    ::freeaddrinfo(list);
    return all;
}

bool CXmppSession::Connect()
{
    Tell([&] { m_events.OnStage(STAGE_CONNECTING); });
    // While a proxy is set the socket connects to it, and nowhere else.
    const XmppProxy& proxy = m_account.proxy;
    if (CProxyConnector::CheckSetting(proxy)) {
        Fail(false, QorErrProxySetting);
        return false;
    }
    const int unreachable = proxy.use ? QorErrProxyUnreachable : QorErrUnreachable;
    addrinfo* list = proxy.use ? Resolve(proxy.host, proxy.port) : Resolve(m_account.host, m_account.port);
    if (!list) {
        Fail(true, unreachable);
        return false;
    }
    if (m_bStop) {
        ::freeaddrinfo(list);
        return false;
    }
    SOCKET connected = INVALID_SOCKET;
    for (addrinfo* a = list; a && connected == INVALID_SOCKET && !m_bStop; a = a->ai_next) {
        SOCKET s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == INVALID_SOCKET)
            continue;
        u_long nonBlocking = 1;
        ::ioctlsocket(s, FIONBIO, &nonBlocking);
        bool ok = ::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0;
        if (!ok && ::WSAGetLastError() == WSAEWOULDBLOCK) {
            const ULONGLONG deadline = Now() + kConnectMs;
            while (!ok && !m_bStop && Now() < deadline) {
                fd_set wr, ex;
                FD_ZERO(&wr);
                FD_ZERO(&ex);
                FD_SET(s, &wr);
                FD_SET(s, &ex);
                timeval tv = {0, static_cast<long>(kSliceMs * 1000)};
                const int r = ::select(0, nullptr, &wr, &ex, &tv);
                if (r < 0 || FD_ISSET(s, &ex))
                    break;
                if (FD_ISSET(s, &wr)) {
                    int err = 0;
                    int len = sizeof(err);
                    ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len);
                    ok = err == 0;
                    break;
                }
            }
        }
        if (ok) {
            nonBlocking = 0;
            ::ioctlsocket(s, FIONBIO, &nonBlocking);
            DWORD sendTimeout = kXmppAnswerMs;
            ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendTimeout), sizeof(sendTimeout));
            connected = s;
            // Only the address actually reached counts: a name may resolve to this machine and
            // to others.
            m_bPlainAllowed = IsLoopbackAddress(a->ai_addr);
        } else {
            ::closesocket(s);
        }
    }
    ::freeaddrinfo(list);
    if (connected == INVALID_SOCKET) {
        Fail(true, unreachable);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_socketLock);
        if (m_bStop) {
            ::closesocket(connected);
            return false;
        }
        // Published before the proxy is asked for the tunnel, so that Stop wakes that wait too.
        m_socket = connected;
    }
    if (!proxy.use)
        return true;
    const int error = CProxyConnector::OpenTunnel(connected, proxy, m_account.host, m_account.port, m_account.answerMs);
    if (error)
        Fail(CProxyConnector::IsWorthRetrying(error), error);
    return error == 0;
}

bool CXmppSession::OpenStream()
{
    m_bHeaderSeen = false;
    m_bStreamClosed = false;
    m_pFeatures.reset();
    if (!SendRaw(StreamHeader(m_account.domain))) {
        Fail(true, ERR_PROTOCOL);
        return false;
    }
    if (!NextStanza(m_account.answerMs)) {
        // A domain the server does not serve stays unserved: trying again would not help.
        const int error = NoAnswerError();
        Fail(error != ERR_UNKNOWN_DOMAIN, error);
        return false;
    }
    if (!m_pStanza->Is("features", CXmppStreamParser::kStreamNs)) {
        Fail(true, ERR_PROTOCOL);
        return false;
    }
    m_pFeatures = std::move(m_pStanza);
    // The stream starts again after TLS and after the sign-in: the connection stood at the first.
    if (!m_bConnectedTold)
        Tell([&] { m_events.OnStage(STAGE_CONNECTED); });
    m_bConnectedTold = true;
    return true;
}

bool CXmppSession::SecureStream()
{
    if (!m_pFeatures->Child("starttls", kTlsNs)) {
        // Through a proxy, the address reached is the proxy's: the server's own must be on this
        // machine as well (asked only now, as the server's name may be one only the proxy knows).
        if (m_bPlainAllowed && (!m_account.proxy.use || IsLoopbackHost(m_account.host, m_account.port)))
            return true;
        Fail(false, ERR_NEEDS_TLS);
        return false;
    }
    if (!SendRaw(CXmlElement("starttls", kTlsNs).ToXml(kClientNs))) {
        Fail(true, ERR_TLS_HANDSHAKE);
        return false;
    }
    if (!NextStanza(m_account.answerMs)) {
        Fail(true, m_bTimedOut ? ERR_NO_ANSWER : ERR_TLS_HANDSHAKE);
        return false;
    }
    if (!m_pStanza->Is("proceed", kTlsNs)) {
        Fail(false, ERR_TLS_HANDSHAKE); // the server's <failure/>: it closes the stream
        return false;
    }
    // From here on only what the TLS channel carries counts: anything that came after <proceed/>
    // in the clear was not the server's to say, and goes with the parser's state.
    m_parser.Reset();
    m_queue.clear();
    auto channel = std::make_unique<CTlsChannel>(m_socket);
    const CTlsChannel::Result result = channel->Handshake(CXmppStanzaMap::Wide(m_account.domain), m_account.answerMs);
    if (result != CTlsChannel::TLS_OK) {
        Fail(result == CTlsChannel::TLS_LOST, ERR_TLS_HANDSHAKE);
        return false;
    }
    int error = 0;
    switch (channel->CheckServer()) {
    case CTlsCertCheck::CERT_OK: break;
    case CTlsCertCheck::CERT_UNTRUSTED: error = ERR_TLS_UNTRUSTED; break;
    case CTlsCertCheck::CERT_PARTIAL_CHAIN: error = ERR_TLS_PARTIAL_CHAIN; break;
    case CTlsCertCheck::CERT_WRONG_NAME: error = ERR_TLS_WRONG_NAME; break;
    case CTlsCertCheck::CERT_EXPIRED: error = ERR_TLS_EXPIRED; break;
    default: error = ERR_TLS_CERTIFICATE; break;
    }
    if (error) {
        channel->Close();
        Fail(false, error);
        return false;
    }
    m_pTls = std::move(channel); // the writer starts later: only this thread writes until then
    m_bPlainAllowed = true; // whatever goes now goes encrypted, to the account's own server
    return OpenStream();
}

bool CXmppSession::Authenticate()
{
    bool sha1 = false, sha256 = false, plain = false;
    if (const CXmlElement* mechs = m_pFeatures->Child("mechanisms", kSaslNs)) {
        for (const auto& m : mechs->Children()) {
            sha1 = sha1 || m->Text() == "SCRAM-SHA-1";
            sha256 = sha256 || m->Text() == "SCRAM-SHA-256";
            plain = plain || m->Text() == "PLAIN";
        }
    }
    if (!sha1 && !sha256 && !(plain && m_bPlainAllowed)) {
        Fail(false, ERR_NO_MECHANISM);
        return false;
    }
    Tell([&] { m_events.OnStage(STAGE_SIGNING_IN); });

    CXmlElement auth("auth", kSaslNs);
    std::unique_ptr<CScramClient> scram;
    if (sha1 || sha256) {
        const CQorCrypto::Hash hash = sha256 ? CQorCrypto::SHA256 : CQorCrypto::SHA1;
        scram = std::make_unique<CScramClient>(hash, m_account.user);
        auth.SetAttr("mechanism", CScramClient::MechanismName(hash));
        auth.SetText(CQorCrypto::Base64Encode(scram->ClientFirst()));
    } else {
        auth.SetAttr("mechanism", "PLAIN");
        auth.SetText(CQorCrypto::Base64Encode(std::string(1, '\0') + m_account.user + std::string(1, '\0') +
                                              m_account.password));
    }
    if (!SendRaw(auth.ToXml(kClientNs))) {
        Fail(true, ERR_PROTOCOL);
        return false;
    }
    bool serverVerified = !scram;
    bool finalSent = false;
    for (;;) {
        if (!NextStanza(m_account.answerMs)) {
            Fail(true, NoAnswerError());
            return false;
        }
        const CXmlElement& st = *m_pStanza;
        std::string data;
        if (st.Is("failure", kSaslNs)) {
            const bool refused = st.Child("not-authorized") || st.Child("credentials-expired") ||
                                 st.Child("account-disabled") || st.Child("invalid-authzid");
            Fail(false, refused ? ERR_PASSWORD : ERR_PROTOCOL);
            return false;
        }
        if (!CQorCrypto::Base64Decode(st.Text() == "=" ? std::string() : st.Text(), data)) {
            Fail(false, ERR_PROTOCOL);
            return false;
        }
        if (st.Is("challenge", kSaslNs) && scram && !finalSent) {
            std::string final;
            if (!scram->ClientFinal(data, m_account.password, final)) {
                Fail(false, ERR_PROTOCOL);
                return false;
            }
            CXmlElement response("response", kSaslNs);
            response.SetText(CQorCrypto::Base64Encode(final));
            finalSent = SendRaw(response.ToXml(kClientNs));
            if (!finalSent) {
                Fail(true, ERR_PROTOCOL);
                return false;
            }
        } else if (st.Is("challenge", kSaslNs) && scram && finalSent && !serverVerified) {
            // The server's signature may come as a last challenge, answered by an empty response.
            serverVerified = scram->VerifyServerFinal(data);
            if (!serverVerified || !SendRaw(CXmlElement("response", kSaslNs).ToXml(kClientNs))) {
                Fail(false, ERR_PROTOCOL);
                return false;
            }
        } else if (st.Is("success", kSaslNs)) {
            if (!serverVerified && !(finalSent && scram->VerifyServerFinal(data))) {
                // A server that cannot prove it knows the password is not the account's server.
                Fail(false, ERR_PROTOCOL);
                return false;
            }
            break;
        } else {
            Fail(false, ERR_PROTOCOL);
            return false;
        }
    }
    // A new stream starts on the same connection; the old parser state is of no use.
    m_parser.Reset();
    m_queue.clear();
    return OpenStream();
}

bool CXmppSession::Resume(bool* pbResumed)
{
    *pbResumed = false;
    if (!CXmppStreamManagement::IsOffered(*m_pFeatures) || !m_pManagement->CanResume(Now())) {
        m_pManagement->StartAfresh(nullptr);
        return true;
    }
    if (!SendRaw(m_pManagement->ResumeRequest())) {
        Fail(true, ERR_PROTOCOL);
        return false;
    }
    if (!NextAnswer(m_account.answerMs, &CXmppStreamManagement::IsResumeAnswer)) {
        Fail(true, NoAnswerError());
        return false;
    }
    if (m_pStanza->Is("resumed", CXmppStreamManagement::kNs)) {
        if (!m_pManagement->OnResumed(*m_pStanza)) {
            Fail(true, ERR_PROTOCOL);
            return false;
        }
        *pbResumed = true;
        return true;
    }
    // The server no longer has the session (<failed/>): it is bound afresh on this stream.
    CQorCoreLog::Write("the server did not resume the session; a new one is bound");
    m_pManagement->StartAfresh(m_pStanza.get());
    return true;
}

bool CXmppSession::EnableManagement()
{
    if (!CXmppStreamManagement::IsOffered(*m_pFeatures))
        return true;
    if (!SendRaw(CXmppStreamManagement::EnableRequest())) {
        Fail(true, ERR_PROTOCOL);
        return false;
    }
    // The answer is the element of stream management's own; a stanza that reaches the bound
    // resource first waits, and counts as the server counts it: not, as it came before.
    if (!NextAnswer(m_account.answerMs, &CXmppStreamManagement::IsEnableAnswer)) {
        Fail(true, NoAnswerError());
        return false;
    }
    m_pManagement->OnEnabled(*m_pStanza);
    if (!m_pManagement->IsEnabled())
        CQorCoreLog::Write("the server offered stream management and did not enable it");
    return true;
}

bool CXmppSession::SendOwed()
{
    // After a resumption what the server did not acknowledge goes again as it was counted; after
    // a fresh binding the user's messages the old session never had acknowledged, counted anew.
    for (const CXmppStreamManagement::Outgoing& out : m_pManagement->TakeOwed()) {
        if (!m_pWriter->Post(out.xml, out.tag))
            return false;
    }
    return true;
}

bool CXmppSession::Bind()
{
    if (!m_pFeatures->Child("bind", kBindNs)) {
        Fail(false, ERR_PROTOCOL);
        return false;
    }
    Tell([&] { m_events.OnStage(STAGE_CHECKING); });
    CXmlElement iq("iq", kClientNs);
    iq.SetAttr("type", "set");
    iq.AddChild("bind", kBindNs).AddChild("resource").SetText(m_account.resource);
    if (!Request(iq))
        return false;
    const CXmlElement* bind = m_pStanza->Child("bind", kBindNs);
    const std::string jid = bind ? bind->ChildText("jid") : std::string();
    if (m_pStanza->Attr("type") != "result" || jid.empty()) {
        Fail(false, ERR_PROTOCOL);
        return false;
    }
    const size_t slash = jid.find('/');
    if (slash != std::string::npos)
        m_account.resource = jid.substr(slash + 1);

    // Older servers want a session established; newer ones mark it optional.
    const CXmlElement* session = m_pFeatures->Child("session", kSessionNs);
    if (session && !session->Child("optional")) {
        CXmlElement req("iq", kClientNs);
        req.SetAttr("type", "set");
        req.AddChild("session", kSessionNs);
        if (!Request(req))
            return false;
    }
    return true;
}

bool CXmppSession::Request(CXmlElement& iq)
{
    const std::string id = NextId();
    iq.SetAttr("id", id);
    if (!SendStanza(iq.ToXml(kClientNs))) {
        Fail(true, ERR_PROTOCOL);
        return false;
    }
    // Only the server's answer (or the account's own) counts: whoever else sends an iq of that id
    // to the bound resource is told in its turn, as any other stanza.
    const std::string bare = m_account.user + "@" + m_account.domain;
    const bool answered = NextAnswer(m_account.answerMs, [&](const CXmlElement& st) {
        const std::string& from = st.Attr("from");
        return IsResultOf(st, id) && (from.empty() || from == bare || from == m_account.domain);
    });
    if (!answered) {
        Fail(true, NoAnswerError());
        return false;
    }
    return true;
}

bool CXmppSession::FetchRoster()
{
    Tell([&] { m_events.OnStage(STAGE_LOADING); });
    // Asking for the roster makes this an interested resource: the server then hands it the
    // presence of the account's contacts.
    CXmlElement iq("iq", kClientNs);
    iq.SetAttr("type", "get");
    iq.AddChild("query", kRosterNs);
    if (!Request(iq))
        return false;
    // The roster itself is the owner's to keep; told, it is handled.
    Tell([&] {
        m_events.OnStanza(*m_pStanza);
        m_events.OnStage(STAGE_CONTACTS);
        m_events.OnStage(STAGE_ALMOST);
    });
    Handled(m_pStanza.get());
    return true;
}

