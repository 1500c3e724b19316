// Stream management's counts and decisions, without a connection: what the client keeps of its
// own stanzas until the server acknowledges them, what it reports of the server's, when the next
// connection asks to resume, and what goes out again after a resumption or in a fresh session.
#include "standin/QorCore/CXmppStreamManagement.h"
#include "standin/QorCore/CXmppStreamParser.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One element of the server's, parsed as the session gets it.
class Parsed : private CXmppStreamParser::IHandler {
public:
    explicit Parsed(const std::string& xml) : m_parser(*this)
    {
        const std::string stream = "<stream:stream xmlns='jabber:client' "
                                   "xmlns:stream='http://etherx.jabber.org/streams'>" + xml;
        m_parser.Feed(stream.data(), stream.size());
    }
    const CXmlElement& operator*() const { return *m_pElement; }
    const CXmlElement* get() const { return m_pElement.get(); }

private:
    void OnStreamOpen(const CXmlElement&) override {}
    void OnStanza(std::unique_ptr<CXmlElement> stanza) override { m_pElement = std::move(stanza); }
    void OnStanzaDropped(const std::string&) override {}
    void OnStreamClose() override {}

    CXmppStreamParser m_parser;
    std::unique_ptr<CXmlElement> m_pElement;
};

const char kEnabled[] = "<enabled xmlns='urn:xmpp:sm:3' id='s1' resume='true' max='300'/>";
const std::string kMsg1 = "<message to='bob@localhost' id='m1'><body>one</body></message>";
const std::string kMsg2 = "<message to='bob@localhost' id='m2'><body>two</body></message>";
const std::string kIq = "<iq type='result' id='p1'/>";

std::string Ack(const std::string& h) { return "<a xmlns='urn:xmpp:sm:3' h='" + h + "'/>"; }

TEST(XmppStreamManagement, KeepsWhatTheServerHasNotAcknowledgedAndReportsWhatWasHandled)
{
    CXmppStreamManagement sm;
    // Nothing counts before the server enabled it.
    EXPECT_FALSE(sm.OnSending(kMsg1));
    sm.OnHandled();
    sm.OnEnabled(*Parsed(kEnabled));
    ASSERT_TRUE(sm.IsEnabled());
    EXPECT_EQ(sm.AckAnswer(), "<a xmlns='urn:xmpp:sm:3' h='0'/>");

    for (const std::string& xml : {kMsg1, kIq, kMsg2})
        EXPECT_TRUE(sm.OnSending(xml));
    sm.OnHandled();
    sm.OnHandled();
    EXPECT_EQ(sm.AckAnswer(), "<a xmlns='urn:xmpp:sm:3' h='2'/>");
    EXPECT_EQ(sm.ResumeRequest(), "<resume xmlns='urn:xmpp:sm:3' previd='s1' h='2'/>");

    // The server has the first; a late answer with an older count changes nothing.
    EXPECT_TRUE(sm.OnAck(*Parsed(Ack("1"))));
    EXPECT_TRUE(sm.OnAck(*Parsed(Ack("0"))));
    sm.OnConnectionLost(1000);
    EXPECT_EQ(sm.OnResumed(*Parsed("<resumed xmlns='urn:xmpp:sm:3' previd='s1' h='1'/>")),
              (std::vector<std::string>{kIq, kMsg2}));
    // What went out again stays kept until acknowledged.
    EXPECT_EQ(sm.OnResumed(*Parsed("<resumed xmlns='urn:xmpp:sm:3' previd='s1' h='2'/>")),
              (std::vector<std::string>{kMsg2}));

    // An acknowledgement of more than was sent, or of no number, is refused; the first leaves
    // nothing owed.
    EXPECT_FALSE(sm.OnAck(*Parsed(Ack("x"))));
    EXPECT_FALSE(sm.OnAck(*Parsed(Ack("9"))));
    EXPECT_TRUE(sm.OnResumed(*Parsed("<resumed xmlns='urn:xmpp:sm:3' previd='s1' h='3'/>")).empty());
}

TEST(XmppStreamManagement, TheNextConnectionResumesOnlyASessionTheServerKeepsForIt)
{
    const ULONGLONG kLost = 50000;
    const struct {
        const char* what;
        const char* enabled; // the server's answer to the request to enable
        bool lost;
        ULONGLONG later;     // ms after the loss that the next connection starts
        bool resume;
    } kCases[] = {
        {"lost a moment ago", kEnabled, true, 10, true},
        {"lost just within the server's max", kEnabled, true, 300000, true},
        {"lost longer ago than the server keeps it", kEnabled, true, 300001, false},
        {"no max: the server keeps it as it likes", "<enabled xmlns='urn:xmpp:sm:3' id='s1' resume='1'/>", true,
         3600000, true},
        {"the connection never dropped", kEnabled, false, 10, false},
        {"enabled without resumption", "<enabled xmlns='urn:xmpp:sm:3' id='s1'/>", true, 10, false},
        {"resumption without an id", "<enabled xmlns='urn:xmpp:sm:3' resume='true'/>", true, 10, false},
        {"the server refused to enable it", "<failed xmlns='urn:xmpp:sm:3'/>", true, 10, false},
    };
    for (const auto& c : kCases) {
        CXmppStreamManagement sm;
        sm.OnEnabled(*Parsed(c.enabled));
        if (c.lost)
            sm.OnConnectionLost(kLost);
        EXPECT_EQ(sm.CanResume(kLost + c.later), c.resume) << c.what;
    }

    // A resumed connection that handled something may be resumed again when it is lost; one
    // lost before it handled anything is not.
    CXmppStreamManagement sm;
    sm.OnEnabled(*Parsed(kEnabled));
    for (int handled : {1, 0}) {
        sm.OnConnectionLost(kLost);
        ASSERT_TRUE(sm.CanResume(kLost + 10)) << handled;
        sm.OnResumed(*Parsed("<resumed xmlns='urn:xmpp:sm:3' previd='s1' h='0'/>"));
        for (int i = 0; i < handled; ++i)
            sm.OnHandled();
    }
    sm.OnConnectionLost(kLost);
    EXPECT_FALSE(sm.CanResume(kLost + 10));
}

TEST(XmppStreamManagement, ASessionNotResumedHandsBackTheUnacknowledgedMessagesAndStartsAgain)
{
    const struct {
        const char* failed; // the server's answer to the request to resume; null: none was asked
        std::vector<std::string> messages;
    } kCases[] = {
        {nullptr, {kMsg1, kMsg2}},
        {"<failed xmlns='urn:xmpp:sm:3'><item-not-found xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></failed>",
         {kMsg1, kMsg2}},
        // The server tells what it had of the old session: that is not sent again.
        {"<failed xmlns='urn:xmpp:sm:3' h='1'/>", {kMsg2}},
    };
    for (const auto& c : kCases) {
        CXmppStreamManagement sm;
        sm.OnEnabled(*Parsed(kEnabled));
        for (const std::string& xml : {kMsg1, kIq, kMsg2})
            sm.OnSending(xml);
        sm.OnHandled();
        sm.OnConnectionLost(1000);
        std::unique_ptr<Parsed> failed(c.failed ? new Parsed(c.failed) : nullptr);
        // Only messages: the answers and requests of the old session mean nothing in a new one.
        EXPECT_EQ(sm.TakeUnackedMessages(failed ? failed->get() : nullptr), c.messages) << (c.failed ? c.failed : "");
        EXPECT_FALSE(sm.IsEnabled());
        EXPECT_FALSE(sm.CanResume(1001));
        EXPECT_FALSE(sm.OnSending(kMsg1));
        EXPECT_TRUE(sm.TakeUnackedMessages(nullptr).empty());
        // Enabled in the new session, the counts start from zero.
        sm.OnEnabled(*Parsed("<enabled xmlns='urn:xmpp:sm:3' id='s2' resume='true'/>"));
        EXPECT_EQ(sm.ResumeRequest(), "<resume xmlns='urn:xmpp:sm:3' previd='s2' h='0'/>");
    }
}

TEST(XmppStreamManagement, AServerThatNeverAcknowledgesDoesNotMakeTheKeptStanzasGrowWithoutEnd)
{
    CXmppStreamManagement sm;
    sm.OnEnabled(*Parsed(kEnabled));
    const int sent = CXmppStreamManagement::kMaxUnacked + 5;
    for (int i = 0; i < sent; ++i)
        sm.OnSending("<message id='" + std::to_string(i) + "'/>");
    // The oldest five were given up: the server's count of all of them leaves nothing kept, and
    // one of the first five kept ones acknowledges up to there.
    EXPECT_EQ(sm.OnResumed(*Parsed("<resumed xmlns='urn:xmpp:sm:3' h='6'/>")).front(), "<message id='6'/>");
    EXPECT_TRUE(sm.OnAck(*Parsed(Ack(std::to_string(sent)))));
    EXPECT_TRUE(sm.OnResumed(*Parsed("<resumed xmlns='urn:xmpp:sm:3' h='" + std::to_string(sent) + "'/>")).empty());
}

TEST(XmppStreamManagement, HandledCountsAreDecimalNumbersBelowTwoToTheThirtySecond)
{
    const struct {
        const char* text;
        bool ok;
        uint32_t n;
    } kCases[] = {
        {"0", true, 0},          {"42", true, 42},        {"4294967295", true, 4294967295u},
        {"4294967296", false, 0}, {"99999999999", false, 0}, {"", false, 0},
        {"-1", false, 0},         {"1a", false, 0},         {" 1", false, 0},
    };
    for (const auto& c : kCases) {
        uint32_t n = 7;
        EXPECT_EQ(CXmppStreamManagement::ParseCount(c.text, n), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(n, c.n) << c.text;
        }
    }
}

} // namespace
