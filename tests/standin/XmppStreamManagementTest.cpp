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
std::string Resumed(const std::string& h) { return "<resumed xmlns='urn:xmpp:sm:3' previd='s1' h='" + h + "'/>"; }

// What goes on the wire, without the request for an acknowledgement that follows a counted stanza.
std::vector<std::string> Texts(const std::vector<CXmppStreamManagement::Outgoing>& out)
{
    std::vector<std::string> texts;
    const std::string r = CXmppStreamManagement::AckRequest();
    for (const auto& o : out) {
        std::string xml = o.xml;
        if (xml.size() >= r.size() && xml.compare(xml.size() - r.size(), r.size(), r) == 0)
            xml.resize(xml.size() - r.size());
        texts.push_back(xml);
    }
    return texts;
}

// The user's message with one copy, taken as the session takes it; its tag.
uint64_t TakeOne(CXmppStreamManagement& sm, const std::string& xml, const std::string& id)
{
    std::vector<CXmppStreamManagement::Outgoing> out;
    EXPECT_TRUE(sm.TakeMessage({xml}, id, out));
    return out.empty() ? 0 : out.front().tag;
}

TEST(XmppStreamManagement, KeepsWhatTheServerHasNotAcknowledgedAndReportsWhatWasHandled)
{
    CXmppStreamManagement sm;
    // Nothing counts before the server enabled it, and only the user's messages are kept then.
    EXPECT_EQ(sm.TakeStanza(kIq).tag, 0u);
    sm.OnHandled();
    sm.OnEnabled(*Parsed(kEnabled));
    ASSERT_TRUE(sm.IsEnabled());
    EXPECT_EQ(sm.AckAnswer(), "<a xmlns='urn:xmpp:sm:3' h='0'/>");

    TakeOne(sm, kMsg1, "m1");
    const CXmppStreamManagement::Outgoing iq = sm.TakeStanza(kIq);
    EXPECT_EQ(iq.xml, kIq + CXmppStreamManagement::AckRequest());
    TakeOne(sm, kMsg2, "m2");
    sm.OnHandled();
    sm.OnHandled();
    EXPECT_EQ(sm.AckAnswer(), "<a xmlns='urn:xmpp:sm:3' h='2'/>");
    EXPECT_EQ(sm.ResumeRequest(), "<resume xmlns='urn:xmpp:sm:3' previd='s1' h='2'/>");

    // The server has the first; a late answer with an older count changes nothing.
    EXPECT_TRUE(sm.OnAck(*Parsed(Ack("1"))));
    EXPECT_TRUE(sm.OnAck(*Parsed(Ack("0"))));
    sm.OnConnectionLost(1000);
    ASSERT_TRUE(sm.OnResumed(*Parsed(Resumed("1"))));
    EXPECT_EQ(Texts(sm.TakeOwed()), (std::vector<std::string>{kIq, kMsg2}));
    // What went out again stays kept until acknowledged.
    sm.OnHandled();
    sm.OnConnectionLost(2000);
    ASSERT_TRUE(sm.OnResumed(*Parsed(Resumed("2"))));
    EXPECT_EQ(Texts(sm.TakeOwed()), (std::vector<std::string>{kMsg2}));

    // An acknowledgement of more than was sent, or of no number, is refused; the first leaves
    // nothing owed.
    EXPECT_FALSE(sm.OnAck(*Parsed(Ack("x"))));
    EXPECT_FALSE(sm.OnAck(*Parsed(Ack("9"))));
    EXPECT_TRUE(sm.HeldMessages().empty());
    // A resumption whose count is no number is no resumption.
    sm.OnHandled();
    sm.OnConnectionLost(3000);
    EXPECT_FALSE(sm.OnResumed(*Parsed("<resumed xmlns='urn:xmpp:sm:3' previd='s1'/>")));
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
        sm.OnResumed(*Parsed(Resumed("0")));
        for (int i = 0; i < handled; ++i)
            sm.OnHandled();
    }
    sm.OnConnectionLost(kLost);
    EXPECT_FALSE(sm.CanResume(kLost + 10));
}

TEST(XmppStreamManagement, ASessionNotResumedOwesTheUnacknowledgedMessagesToTheNextUntilItHasSentThem)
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
        SCOPED_TRACE(c.failed ? c.failed : "none asked");
        CXmppStreamManagement sm;
        sm.OnEnabled(*Parsed(kEnabled));
        TakeOne(sm, kMsg1, "m1");
        sm.TakeStanza(kIq);
        TakeOne(sm, kMsg2, "m2");
        sm.OnHandled();
        sm.OnConnectionLost(1000);
        std::unique_ptr<Parsed> failed(c.failed ? new Parsed(c.failed) : nullptr);
        sm.StartAfresh(failed ? failed->get() : nullptr);
        EXPECT_FALSE(sm.IsEnabled());
        EXPECT_FALSE(sm.CanResume(1001));
        // The new session's sign-in fails before they went: they are still owed to the next.
        sm.StartAfresh(nullptr);
        // Enabled in the new session, the counts start from zero, and the messages are counted
        // as they go; only messages: the answers and requests of the old session mean nothing.
        sm.OnEnabled(*Parsed("<enabled xmlns='urn:xmpp:sm:3' id='s2' resume='true'/>"));
        EXPECT_EQ(sm.ResumeRequest(), "<resume xmlns='urn:xmpp:sm:3' previd='s2' h='0'/>");
        sm.TakeStanza("<presence/>");
        EXPECT_EQ(Texts(sm.TakeOwed()), c.messages);
        // Kept until the new session acknowledges them.
        EXPECT_EQ(sm.HeldMessages().size(), c.messages.size());
        EXPECT_TRUE(sm.OnAck(*Parsed(Ack(std::to_string(1 + c.messages.size())))));
        EXPECT_TRUE(sm.HeldMessages().empty());
    }
}

TEST(XmppStreamManagement, WithoutStreamManagementAMessageIsKeptUntilWrittenAndOwedWhenItWasNot)
{
    CXmppStreamManagement sm;
    const uint64_t first = TakeOne(sm, kMsg1, "m1");
    TakeOne(sm, kMsg2, "m2");
    ASSERT_NE(first, 0u);
    sm.OnWritten(first);
    EXPECT_EQ(sm.HeldMessages(), (std::vector<std::string>{"m2"}));
    // The connection failed before the second was written: the next one sends it.
    sm.StartAfresh(nullptr);
    const std::vector<CXmppStreamManagement::Outgoing> owed = sm.TakeOwed();
    EXPECT_EQ(Texts(owed), (std::vector<std::string>{kMsg2}));
    sm.OnWritten(owed.front().tag);
    EXPECT_TRUE(sm.HeldMessages().empty());
}

TEST(XmppStreamManagement, TheBoundCountsMessagesNotCopiesAndTheCountsStayExactPastIt)
{
    CXmppStreamManagement sm;
    sm.OnEnabled(*Parsed(kEnabled));
    // One message to 300 people is one message, however many copies it goes as.
    std::vector<std::string> copies;
    for (int i = 0; i < 300; ++i)
        copies.push_back("<message to='p" + std::to_string(i) + "@localhost' id='big'><body>all</body></message>");
    std::vector<CXmppStreamManagement::Outgoing> out;
    ASSERT_TRUE(sm.TakeMessage(copies, "big", out));
    EXPECT_EQ(out.size(), copies.size());
    for (int i = 1; i < CXmppStreamManagement::kMaxMessages; ++i)
        TakeOne(sm, "<message id='" + std::to_string(i) + "'/>", std::to_string(i));
    // The next is not taken at all: nothing of it is counted or kept.
    EXPECT_FALSE(sm.TakeMessage({kMsg1}, "m1", out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(sm.HeldMessages().size(), static_cast<size_t>(CXmppStreamManagement::kMaxMessages));
    // The server's count of everything that went is exactly the client's: nothing is left owed,
    // and there is room again.
    EXPECT_TRUE(sm.OnAck(*Parsed(Ack(std::to_string(300 + CXmppStreamManagement::kMaxMessages - 1)))));
    EXPECT_TRUE(sm.HeldMessages().empty());
    EXPECT_TRUE(sm.TakeMessage({kMsg1}, "m1", out));

    // Of the other stanzas the oldest are given up past their bound; after a resumption the count
    // goes on from the server's, so that it still agrees with what goes again.
    CXmppStreamManagement others;
    others.OnEnabled(*Parsed(kEnabled));
    for (int i = 0; i < CXmppStreamManagement::kMaxOther + 5; ++i)
        others.TakeStanza("<iq type='result' id='r" + std::to_string(i) + "'/>");
    others.OnConnectionLost(1000);
    ASSERT_TRUE(others.OnResumed(*Parsed(Resumed("0"))));
    const std::vector<std::string> again = Texts(others.TakeOwed());
    ASSERT_EQ(again.size(), static_cast<size_t>(CXmppStreamManagement::kMaxOther));
    EXPECT_EQ(again.front(), "<iq type='result' id='r5'/>");
    EXPECT_TRUE(others.OnAck(*Parsed(Ack(std::to_string(CXmppStreamManagement::kMaxOther)))));
    EXPECT_FALSE(others.OnAck(*Parsed(Ack(std::to_string(CXmppStreamManagement::kMaxOther + 1)))));
}

TEST(XmppStreamManagement, WhatIsDiscardedIsWhatTheServerNeverHadAndNothingIsKeptAfterIt)
{
    CXmppStreamManagement sm;
    sm.OnEnabled(*Parsed(kEnabled));
    std::vector<CXmppStreamManagement::Outgoing> out;
    ASSERT_TRUE(sm.TakeMessage({kMsg1, kMsg1}, "m1", out));
    sm.OnWritten(out[0].tag);
    sm.OnWritten(out[1].tag);
    TakeOne(sm, kMsg2, "m2");
    // The server's closing tag answered ours, after which nothing was written but m2's copy
    // (which the writer never reached): m1 reached it.
    sm.OnClosedByServer();
    EXPECT_EQ(sm.TakeUndelivered(), (std::vector<std::string>{"m2"}));
    EXPECT_TRUE(sm.TakeUndelivered().empty());
    EXPECT_FALSE(sm.IsEnabled());
    EXPECT_FALSE(sm.CanResume(1));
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
