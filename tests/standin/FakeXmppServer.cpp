/*
 * Each socket the loopback server accepts runs Handle, which plays the server side of an XMPP
 * sign-in in fixed steps. The steps are: a stream header with the PLAIN offer, SASL success, a
 * second stream offering bind (and stream management when asked), the bind result, and then the
 * roster result unless management is on. Each step waits for a known closing text from the client
 * before it replies, and any failed read or write ends the handler without running the script.
 * After the steps, the socket goes to the test's script through a Session, whose received text is
 * stored for LastReceived.
 */
#include "tests/standin/FakeXmppServer.h"

namespace {

// The id of the request the client sent last ("k1" in <iq type='set' id='k1'>).
std::string IdOf(const std::string& iq)
{
    // rfind picks the last " id='" in the buffer. For "<iq type='set' id='k1'>", at is the space,
    // at + 5 is the 'k', end is the next quote, and the result is "k1". The result is empty when
    // there is no id or its quote never closes.
    const size_t at = iq.rfind(" id='");
    if (at == std::string::npos)
        return std::string();
    const size_t end = iq.find('\'', at + 5);
    return end == std::string::npos ? std::string() : iq.substr(at + 5, end - at - 5);
}

} // namespace

const char* const FakeXmppServer::kHeader =
    "<?xml version='1.0'?><stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'"
    " from='localhost' id='s1' version='1.0'>";

// m_server is the last member, so its handler lambda can only run after the script, roster and
// flag are in place.
FakeXmppServer::FakeXmppServer(Script script, std::string rosterItems, bool bManagement)
    : m_script(std::move(script)), m_strRosterItems(std::move(rosterItems)), m_bManagement(bManagement),
      m_server([this](SOCKET s) { Handle(s); })
{
}

XmppAccount FakeXmppServer::Account(int port)
{
    XmppAccount account;
    account.host = "127.0.0.1";
    account.port = port;
    account.user = "ann";
    account.domain = "localhost";
    account.password = "secret";
    account.resource = "Korvel";
    return account;
}

std::string FakeXmppServer::LastReceived() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strLastReceived;
}

void FakeXmppServer::Handle(SOCKET s)
{
    using testsupport::RecvUntil;
    using testsupport::SendAll;
    const std::string header = kHeader;
    std::string in;
    // The client's header ends with its last attribute's quote.
    if (!RecvUntil(s, in, "'>") ||
        !SendAll(s, header + "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>"
                             "<mechanism>PLAIN</mechanism></mechanisms></stream:features>"))
        return;
    // Each step clears the buffer, so text matched in one step cannot satisfy the wait of the
    // next.
    in.clear();
    if (!RecvUntil(s, in, "</auth>") || !SendAll(s, "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>"))
        return;
    in.clear();
    // With management on, the roster step below is skipped, leaving the client's enable request
    // and roster request to the script.
    const std::string sm = m_bManagement ? "<sm xmlns='urn:xmpp:sm:3'/>" : "";
    // The client's second stream header, sent after SASL success, also ends with "'>".
    if (!RecvUntil(s, in, "'>") ||
        !SendAll(s, header + "<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/>" + sm +
                        "</stream:features>"))
        return;
    in.clear();
    // The bind result repeats the client's request id; a bind sent as <iq type='set' id='b1'> is
    // answered with id='b1'.
    if (!RecvUntil(s, in, "</iq>") ||
        !SendAll(s, "<iq type='result' id='" + IdOf(in) +
                        "'><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'><jid>ann@localhost/Korvel</jid></bind></iq>"))
        return;
    in.clear();
    // The && short-circuits, so with management on no roster request is read or answered.
    if (!m_bManagement && (!RecvUntil(s, in, "</iq>") ||
        !SendAll(s, "<iq type='result' id='" + IdOf(in) + "'><query xmlns='jabber:iq:roster'>" + m_strRosterItems +
                        "</query></iq>")))
        return;
    // The session starts with an empty buffer, so the script sees only what the client sends after
    // sign-in.
    Session session(s);
    if (m_script)
        m_script(session);
    {
        // Locked because LastReceived is read from the test's thread while Handle runs on the
        // server's thread.
        std::lock_guard<std::mutex> lock(m_lock);
        m_strLastReceived = session.Received();
    }
    // Counted only after the text is stored, so a test that sees Done rise finds this session's
    // text in LastReceived.
    ++m_nDone;
}

bool FakeXmppServer::Session::Send(const std::string& xml)
{
    return testsupport::SendAll(m_socket, xml);
}

bool FakeXmppServer::Session::ReadSome()
{
    char ch[4096];
    fd_set set;
    FD_ZERO(&set);
    FD_SET(m_socket, &set);
    timeval wait = {10, 0};
    // Winsock ignores select's first argument. A result other than 1 means a 10-second silence (0)
    // or an error (-1), and either one stops reading.
    if (::select(0, &set, nullptr, nullptr, &wait) != 1)
        return false;
    const int n = ::recv(m_socket, ch, sizeof(ch), 0);
    // 0 means the client closed the connection and a negative value means an error; neither adds
    // bytes.
    if (n <= 0)
        return false;
    m_received.append(ch, static_cast<size_t>(n));
    return true;
}

bool FakeXmppServer::Session::ReadUntil(const std::string& text)
{
    // The search covers the whole buffer, so text received before this call counts as well.
    while (m_received.find(text) == std::string::npos) {
        if (!ReadSome())
            return false;
    }
    return true;
}

void FakeXmppServer::Session::ReadToEnd(bool bAnswerClose)
{
    // As a server does, the client's closing tag is answered with the server's own.
    bool answered = !bAnswerClose;
    do {
        // The closing tag is sent at most once; if Send fails, answered stays false and the send
        // is tried again after the next read. Reading goes on until the client closes or stays
        // silent for 10 seconds.
        if (!answered && m_received.find("</stream:stream>") != std::string::npos)
            answered = Send("</stream:stream>");
    } while (ReadSome());
}
