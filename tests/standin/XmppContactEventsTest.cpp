// What the contacts' clients and the server say in standard XMPP, made into the core's notices
// without a server: the roster and who may speak for it, contacts coming online after the
// sign-in's presences, nudges, the receipts and read markers of the user's messages (never taken
// from anyone but a receiver of the message), and the receipts and markers the user's client
// owes. (The same over a connection: XmppClientTest; end to end: tests/e2e.)
#include "platform/QorCore/QorContactNotices.h"
#include "standin/QorCore/CQorCoreLog.h"
#include "standin/QorCore/CQorMsgObject.h"
#include "standin/QorCore/CXmppContactEvents.h"
#include "standin/QorCore/CXmppPresenceWatch.h"
#include "standin/QorCore/CXmppReceiptTracker.h"
#include "standin/QorCore/CXmppRoster.h"
#include "tests/standin/CoreMsgBuilder.h"
#include "tests/standin/CoreTestObjects.h"
#include "tests/standin/XmppStanzaTools.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char kRoster[] =
    "<iq type='result' id='r1'><query xmlns='jabber:iq:roster'>"
    "<item jid='bob@localhost' name='Bob' subscription='both'><group>Team</group></item>"
    "<item jid='carol@localhost' name='Carol' subscription='both'><group>Friends</group><group>Team</group></item>"
    "<item jid='dan@localhost' subscription='to'/>"
    "<item jid='eve@other.org' name='Eve' subscription='from'/>"
    "</query></iq>";

// The notices raised, as text, with the fields of the tips and of the view library.
std::vector<std::wstring> Notices(const EventRecorder& rec)
{
    std::vector<std::wstring> out;
    for (const auto& c : rec.cmds) {
        out.push_back(std::to_wstring(std::get<0>(c)) + L":" +
                      CommandText(std::get<2>(c), {L"ReceiverName", L"Subject", L"ContactName", L"MsgID", L"Receiver"}));
    }
    return out;
}

void Feed(CXmppContactEvents& contacts, const std::string& xml, EventRecorder& rec)
{
    auto st = ParseStanza(xml);
    ASSERT_TRUE(st) << xml;
    contacts.OnStanza(*st, rec);
}

// A session of ann@localhost with the roster above, its sign-in presences over.
class Contacts : public ::testing::Test {
protected:
    void SetUp() override
    {
        contacts.OnSessionStart("ann", "localhost");
        EventRecorder rec;
        Feed(contacts, kRoster, rec);
        auto burstEnd = ParseStanza(contacts.BurstEndRequest());
        ASSERT_TRUE(burstEnd);
        Feed(contacts, "<iq type='result' id='" + burstEnd->Attr("id") + "' from='localhost'/>", rec);
    }
    // The user's message to these receivers (account, name), sent under id.
    void Sent(const char* id, const wchar_t* subject, std::vector<std::pair<const wchar_t*, const wchar_t*>> to)
    {
        CQorMsgObject* msg = new CQorMsgObject;
        BSTR b = ::SysAllocString(subject);
        msg->put_Subject(b);
        ::SysFreeString(b);
        for (const auto& r : to) {
            BSTR a = ::SysAllocString(r.first), n = ::SysAllocString(r.second);
            msg->AddReceiver(a, n);
            ::SysFreeString(a);
            ::SysFreeString(n);
        }
        contacts.OnSent(msg, id);
        msg->Release();
    }
    std::vector<std::wstring> After(const std::string& xml)
    {
        EventRecorder rec;
        Feed(contacts, xml, rec);
        return Notices(rec);
    }

    CXmppContactEvents contacts;
};

std::string Marker(const char* from, const char* kind, const char* ns, const char* id)
{
    return std::string("<message from='") + from + "' type='chat'><" + kind + " xmlns='" + ns + "' id='" + id +
           "'/></message>";
}

const char kMarkers[] = "urn:xmpp:chat-markers:0";
const char kReceipts[] = "urn:xmpp:receipts";

TEST(XmppRoster, OnlyTheServerSpeaksForTheRosterAndAPushCarriesOneContact)
{
    const struct {
        const char* attrs;
        bool taken;
    } kCases[] = {
        {"type='set'", true},                            // the server, on the account's behalf
        {"type='set' from='ann@localhost'", true},       // the account's bare address
        {"type='set' from='Ann@LocalHost'", true},       // compared without case
        {"type='result'", true},                         // the answer to the roster request
        {"type='set' from='ann@localhost/Korvel'", false}, // a resource is not the account
        {"type='set' from='bob@localhost'", false},      // a contact forging a push
        {"type='set' from='localhost'", false},
        {"type='get'", false},
    };
    for (const auto& c : kCases) {
        auto iq = ParseStanza(std::string("<iq ") + c.attrs +
                              "><query xmlns='jabber:iq:roster'><item jid='x@localhost'/></query></iq>");
        ASSERT_TRUE(iq);
        EXPECT_EQ(CXmppRoster::RosterQuery(*iq, "ann@localhost") != nullptr, c.taken) << c.attrs;
    }

    CXmppRoster roster;
    std::vector<CXmppRoster::Item> changed;
    auto whole = ParseStanza(kRoster);
    roster.Apply(*CXmppRoster::RosterQuery(*whole, "ann@localhost"), true, &changed);
    EXPECT_EQ(roster.Size(), 4u);
    EXPECT_EQ(roster.Find("Carol@localhost/phone")->groups, (std::vector<std::string>{"Friends", "Team"}));
    // Who may learn from the user's client that the user is there.
    for (const auto& s : std::vector<std::pair<const char*, bool>>{
             {"bob@localhost", true}, {"dan@localhost", false}, {"eve@other.org", true}, {"zed@localhost", false}})
        EXPECT_EQ(roster.SharesPresenceWith(s.first), s.second) << s.first;

    // A push of two entries is no push; one that removes, removes.
    const char* kTwo = "<query xmlns='jabber:iq:roster'><item jid='f@localhost'/><item jid='g@localhost'/></query>";
    auto two = ParseStanza(std::string("<iq type='set'>") + kTwo + "</iq>");
    roster.Apply(*two->Child("query"), false, nullptr);
    EXPECT_EQ(roster.Size(), 4u);
    auto remove = ParseStanza("<iq type='set'><query xmlns='jabber:iq:roster'>"
                              "<item jid='dan@localhost' subscription='remove'/></query></iq>");
    changed.clear();
    roster.Apply(*remove->Child("query"), false, &changed);
    EXPECT_EQ(roster.Find("dan@localhost"), nullptr);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].subscription, "remove");
    // A new whole roster reports the contacts it no longer holds as removed.
    auto smaller = ParseStanza("<iq type='result'><query xmlns='jabber:iq:roster'>"
                               "<item jid='bob@localhost' subscription='both'/><item name='no address'/></query></iq>");
    changed.clear();
    roster.Apply(*smaller->Child("query"), true, &changed);
    EXPECT_EQ(roster.Size(), 1u);
    int removed = 0;
    for (const auto& item : changed)
        removed += item.subscription == "remove" ? 1 : 0;
    EXPECT_EQ(removed, 2);
}

TEST_F(Contacts, TheRosterReachesTheViewLibraryWholeAndThenByItsChanges)
{
    CXmppContactEvents fresh;
    fresh.OnSessionStart("ann", "localhost");
    EventRecorder rec;
    Feed(fresh, kRoster, rec);
    const std::wstring us(1, kQorRosterSeparator);
    ASSERT_EQ(Notices(rec).size(), 1u);
    EXPECT_EQ(std::get<0>(rec.cmds[0]), 0); // the core sink, for the view library
    EXPECT_EQ(CommandText(std::get<2>(rec.cmds[0])),
              L"C_ROSTER|1|bob" + us + L"Bob" + us + L"both" + us + L"Team" + L"|carol" + us + L"Carol" + us + L"both" +
                  us + L"Friends" + us + L"Team" + L"|dan" + us + us + L"to" + L"|eve@other.org" + us + L"Eve" + us +
                  L"from");

    EXPECT_EQ(After("<iq type='set' id='p1'><query xmlns='jabber:iq:roster'><item jid='bob@localhost' "
                    "subscription='remove'/></query></iq>"),
              std::vector<std::wstring>{L"0:C_ROSTER|0|bob" + us + us + L"remove|ReceiverName=|Subject=|ContactName=|MsgID=|Receiver="});
    // A push from a contact changes nothing and tells nothing.
    EXPECT_TRUE(After("<iq type='set' id='p2' from='carol@localhost/x'><query xmlns='jabber:iq:roster'>"
                      "<item jid='mallory@localhost' subscription='both'/></query></iq>")
                    .empty());
}

TEST_F(Contacts, AContactComingOnlineAfterTheSignInsPresencesRaisesOneTip)
{
    const std::wstring carolOnline = L"1:C_ONLINEINFORM|Carol|carol||ReceiverName=|Subject=|ContactName=|MsgID=|Receiver=";
    const struct {
        const char* presence;
        std::vector<std::wstring> notices;
    } kSteps[] = {
        {"<presence from='carol@localhost/phone'/>", {carolOnline}},
        {"<presence from='carol@localhost/phone'><show>away</show></presence>", {}}, // already online
        {"<presence from='carol@localhost/desk'/>", {}},                               // a second resource
        {"<presence from='carol@localhost/phone' type='unavailable'/>", {}},
        {"<presence from='carol@localhost/desk' type='unavailable'/>", {}},
        {"<presence from='carol@localhost/desk'/>", {carolOnline}}, // back after being away from all
        {"<presence from='ann@localhost/other'/>", {}},             // the user's own other resource
        {"<presence from='zed@localhost/x'/>", {}},                 // not a contact
        {"<presence from='bob@localhost/x' type='subscribe'/>", {}},
        {"<presence from='bob@localhost/x'><delay xmlns='urn:xmpp:delay' stamp='2026-01-01T00:00:00Z'/></presence>", {}},
    };
    for (const auto& step : kSteps)
        EXPECT_EQ(After(step.presence), step.notices) << step.presence;
}

TEST(XmppPresenceWatch, PresencesBeforeTheServersAnswerToTheSignInAreThoseAlreadyOnline)
{
    CXmppContactEvents contacts;
    contacts.OnSessionStart("ann", "localhost");
    EventRecorder rec;
    Feed(contacts, kRoster, rec);
    const std::string request = contacts.BurstEndRequest();
    Feed(contacts, "<presence from='bob@localhost/peer'/>", rec);
    // An answer to another request does not end them.
    Feed(contacts, "<iq type='result' id='other' from='localhost'/>", rec);
    Feed(contacts, "<presence from='carol@localhost/peer'/>", rec);
    EXPECT_TRUE(Notices(rec).size() == 1u); // the roster only
    Feed(contacts, "<iq type='result' id='" + ParseStanza(request)->Attr("id") + "' from='localhost'/>", rec);
    Feed(contacts, "<presence from='dan@localhost/x'/>", rec);
    ASSERT_EQ(Notices(rec).size(), 2u);
    EXPECT_EQ(CommandText(std::get<2>(rec.cmds[1])), L"C_ONLINEINFORM|dan|dan|");

    // A new session starts over: the contacts online then are not coming online.
    contacts.OnSessionStart("ann", "localhost");
    EventRecorder again;
    Feed(contacts, kRoster, again);
    Feed(contacts, "<presence from='dan@localhost/x'/>", again);
    EXPECT_EQ(Notices(again).size(), 1u);
}

TEST_F(Contacts, ANudgeComesFromContactsOnly)
{
    EXPECT_EQ(After("<message from='bob@localhost/peer' type='headline'><attention xmlns='urn:xmpp:attention:0'/></message>"),
              std::vector<std::wstring>{L"1:C_SHAKE|Bob|bob|||ReceiverName=|Subject=|ContactName=|MsgID=|Receiver="});
    CQorCoreLog::Clear();
    EXPECT_TRUE(After("<message from='zed@localhost/x'><attention xmlns='urn:xmpp:attention:0'/></message>").empty());
    ASSERT_EQ(CQorCoreLog::Lines().size(), 1u);
    EXPECT_NE(CQorCoreLog::Lines()[0].find("'zed@localhost/x'"), std::string::npos);
}

TEST_F(Contacts, AReceiptAndAMarkerOfAReceiverRaiseTheTipsOnceAndAnyoneElsesNothing)
{
    Sent("m1", L"Lunch at noon?", {{L"bob", L"Bob Baker"}, {L"carol", L""}});
    const std::wstring sentOk = L"1:C_SENDMSGOK|ReceiverName=Bob Baker|Subject=Lunch at noon?|ContactName=|MsgID=|Receiver=";
    const std::wstring opened = L"C_OPENMSGTIP|ReceiverName=|Subject=Lunch at noon?|ContactName=Bob Baker|MsgID=m1|Receiver=bob";
    const struct {
        std::string stanza;
        std::vector<std::wstring> notices;
        bool logged;
    } kSteps[] = {
        {Marker("bob@localhost/peer", "received", kReceipts, "m1"), {sentOk}, false},
        {Marker("bob@localhost/other", "received", kReceipts, "m1"), {}, true}, // counted once
        {Marker("bob@localhost/peer", "received", kReceipts, "m2"), {}, true},  // an id never sent
        // The receiver who read it: the view library first (core sink), then the tip.
        {Marker("bob@localhost/peer", "displayed", kMarkers, "m1"), {L"0:" + opened, L"1:" + opened}, false},
        {Marker("bob@localhost/peer", "displayed", kMarkers, "m1"), {}, true},
        // Someone the message never went to, even a contact, settles nothing.
        {Marker("dan@localhost/x", "displayed", kMarkers, "m1"), {}, true},
        {Marker("localhost", "received", kReceipts, "m1"), {}, true},
        // carol's name was not given: her account stands for it.
        {Marker("carol@localhost/x", "received", kMarkers, "m1"),
         {L"1:C_SENDMSGOK|ReceiverName=carol|Subject=Lunch at noon?|ContactName=|MsgID=|Receiver="}, false},
    };
    for (const auto& step : kSteps) {
        CQorCoreLog::Clear();
        EXPECT_EQ(After(step.stanza), step.notices) << step.stanza;
        EXPECT_EQ(CQorCoreLog::Lines().size(), step.logged ? 1u : 0u) << step.stanza;
    }
}

// The tips of a message of files alone name its files where its text would be.
TEST_F(Contacts, TheTipsOfAMessageOfFilesAloneNameTheFiles)
{
    Msg files = Chat(L"", L"", L"");
    files.Receiver(L"bob", L"Bob").File(L"C:\\docs\\plan.pdf").File(L"C:\\docs\\budget 2027.xls");
    contacts.OnSent(files, "f1");
    EXPECT_EQ(After(Marker("bob@localhost/peer", "received", kReceipts, "f1")),
              std::vector<std::wstring>{
                  L"1:C_SENDMSGOK|ReceiverName=Bob|Subject=plan.pdf, budget 2027.xls|ContactName=|MsgID=|Receiver="});
}

TEST_F(Contacts, AMarkerSettlesTheEarlierMessagesToThatReceiverForTheViewLibraryOnly)
{
    Sent("a", L"first", {{L"bob", L"Bob"}});
    Sent("b", L"second", {{L"bob", L"Bob"}, {L"carol", L"Carol"}});
    Sent("c", L"to carol", {{L"carol", L"Carol"}});
    Sent("d", L"third", {{L"bob", L"Bob"}});
    const auto notices = After(Marker("bob@localhost/peer", "displayed", kMarkers, "b"));
    // b is named: both sinks, last, so that the tip finds every open date written; a on the
    // core sink alone; c (not bob's) and d (later) untouched.
    EXPECT_EQ(notices, (std::vector<std::wstring>{
                           L"0:C_OPENMSGTIP|ReceiverName=|Subject=second|ContactName=Bob|MsgID=b|Receiver=bob",
                           L"0:C_OPENMSGTIP|ReceiverName=|Subject=first|ContactName=Bob|MsgID=a|Receiver=bob",
                           L"1:C_OPENMSGTIP|ReceiverName=|Subject=second|ContactName=Bob|MsgID=b|Receiver=bob"}));
    EXPECT_EQ(After(Marker("bob@localhost/peer", "displayed", kMarkers, "a")), std::vector<std::wstring>{});
    EXPECT_EQ(After(Marker("bob@localhost/peer", "displayed", kMarkers, "d")).size(), 2u);
}

// The server keeps a read marker for a user who is offline and hands it over right after the
// sign-in, before the program has told which messages of earlier runs wait for markers: a
// contact's marker waits for that, and then counts, dated when the contact sent it.
TEST_F(Contacts, AMarkerOfAMessageOfAnEarlierRunCountsOnceTheProgramTellsOfIt)
{
    const char kKept[] = "<message from='bob@localhost/peer' type='chat'><displayed xmlns='urn:xmpp:chat-markers:0'"
                         " id='old1'/><delay xmlns='urn:xmpp:delay' from='localhost' stamp='2026-01-02T03:04:05Z'/></message>";
    EXPECT_TRUE(After(kKept).empty());
    EXPECT_TRUE(After(Marker("dan@localhost/x", "displayed", kMarkers, "old1")).empty()); // a contact, no receiver
    EXPECT_TRUE(After(Marker("zed@localhost/x", "displayed", kMarkers, "old1")).empty()); // not even a contact

    Msg old = Chat(L"old1", L"", L"Minutes");
    old.Set(&IQorMsg::put_SendTime, L"2026-01-01 09:00:00").Receiver(L"bob", L"Bob").Receiver(L"carol", L"Carol");
    EventRecorder rec;
    contacts.OnSentBefore(old, rec);
    SYSTEMTIME utc = {2026, 1, 0, 2, 3, 4, 5, 0}, local = {};
    ASSERT_TRUE(::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
    const std::wstring opened = L"C_OPENMSGTIP|ReceiverName=|Subject=Minutes|ContactName=Bob|MsgID=old1|Receiver=bob";
    EXPECT_EQ(Notices(rec), (std::vector<std::wstring>{L"0:" + opened, L"1:" + opened}));
    BSTR name = ::SysAllocString(L"OpenDate"), date = nullptr;
    std::get<2>(rec.cmds[1])->GetField(name, &date);
    EXPECT_EQ(Take(date), CXmppStanzaMap::TimeText(local)) << "when bob read it, not when it arrived";
    ::SysFreeString(name);

    // Its delivery is long past: no sent confirmation; carol's marker counts from now on.
    EXPECT_TRUE(After(Marker("carol@localhost/x", "received", kReceipts, "old1")).empty());
    EXPECT_EQ(After(Marker("carol@localhost/x", "displayed", kMarkers, "old1")).size(), 2u);
}

// The roster names the people who write (the stanza map shows them by it), and a contact does not
// date his own read marker: only the server's stamp does.
TEST_F(Contacts, TheRosterNamesItsPeopleAndAContactDoesNotDateHisOwnMarker)
{
    EXPECT_EQ(contacts.RosterName("bob@localhost"), L"Bob");
    EXPECT_EQ(contacts.RosterName("BOB@LocalHost"), L"Bob");
    EXPECT_EQ(contacts.RosterName("dan@localhost"), L""); // a contact the user gave no name
    EXPECT_EQ(contacts.RosterName("zed@localhost"), L"");

    Sent("m1", L"Payroll", {{L"bob", L"Bob"}});
    EventRecorder rec;
    Feed(contacts,
         "<message from='bob@localhost/peer' type='chat'><displayed xmlns='urn:xmpp:chat-markers:0' id='m1'/>"
         "<delay xmlns='urn:xmpp:delay' from='bob@localhost' stamp='2020-01-02T03:04:05Z'/></message>",
         rec);
    ASSERT_EQ(rec.cmds.size(), 2u);
    BSTR name = ::SysAllocString(L"OpenDate"), date = nullptr;
    std::get<2>(rec.cmds[1])->GetField(name, &date);
    ::SysFreeString(name);
    const std::wstring opened = Take(date);
    EXPECT_EQ(opened.size(), 19u);
    EXPECT_NE(opened.substr(0, 5), L"2020-") << "when it came, not the date bob wrote";
}

TEST(XmppReceiptTracker, KeepsTheNewestMessagesAndLetsGoOfThoseEveryReceiverRead)
{
    CXmppReceiptTracker tracker;
    CXmppReceiptTracker::Receiver bob;
    bob.jid = "bob@localhost";
    for (int i = 0; i < CXmppReceiptTracker::kMaxTracked + 5; ++i)
        tracker.Track("m" + std::to_string(i), L"", L"", {bob});
    EXPECT_EQ(tracker.Size(), static_cast<size_t>(CXmppReceiptTracker::kMaxTracked));
    EXPECT_TRUE(tracker.Settle("bob@localhost", "m0", CXmppReceiptTracker::kReceived).empty()); // let go
    // The newest marker settles every message before it, and they are let go.
    EXPECT_EQ(tracker.Settle("bob@localhost", "m2004", CXmppReceiptTracker::kDisplayed).size(),
              static_cast<size_t>(CXmppReceiptTracker::kMaxTracked));
    EXPECT_EQ(tracker.Size(), 0u);
}

TEST_F(Contacts, ReceiptsAndMarkersGoOnlyToContactsWhoSeeThePresenceAndNeverWhileInvisible)
{
    const struct {
        std::string message;
        bool invisible;
        bool receipt;
    } kCases[] = {
        {"<message from='bob@localhost/peer' id='x1' type='chat'><body>hi</body><request xmlns='urn:xmpp:receipts'/></message>", false, true},
        {"<message from='bob@localhost/peer' id='x1'><body>hi</body><request xmlns='urn:xmpp:receipts'/></message>", false, true},
        {"<message from='bob@localhost/peer' id='x1' type='chat'><body>hi</body></message>", false, false},
        {"<message from='bob@localhost/peer' id='x1' type='chat'><body>hi</body><request xmlns='urn:xmpp:receipts'/></message>", true, false},
        {"<message from='bob@localhost/peer' type='chat'><body>hi</body><request xmlns='urn:xmpp:receipts'/></message>", false, false},
        {"<message from='bob@localhost/peer' id='" + std::string(300, 'i') +
             "' type='chat'><body>hi</body><request xmlns='urn:xmpp:receipts'/></message>", false, false},
        {"<message from='room@conf.localhost/bob' id='x1' type='groupchat'><body>hi</body><request xmlns='urn:xmpp:receipts'/></message>", false, false},
        // The server does not share the user's presence with dan, nor does it with a stranger.
        {"<message from='dan@localhost/x' id='x1' type='chat'><body>hi</body><request xmlns='urn:xmpp:receipts'/></message>", false, false},
        {"<message from='zed@localhost/x' id='x1' type='chat'><body>hi</body><request xmlns='urn:xmpp:receipts'/></message>", false, false},
    };
    for (const auto& c : kCases) {
        contacts.SetInvisible(c.invisible);
        auto st = ParseStanza(c.message);
        ASSERT_TRUE(st);
        const std::string receipt = contacts.ReceiptFor(*st);
        ASSERT_EQ(!receipt.empty(), c.receipt) << c.message;
        if (c.receipt) {
            auto back = ParseStanza(receipt);
            EXPECT_EQ(back->Attr("to"), "bob@localhost/peer");
            EXPECT_EQ(back->Child("received", kReceipts)->Attr("id"), "x1");
        }
    }
    contacts.SetInvisible(false);

    // A marker, by the key of the message it marks: to the bare address, with the message's id.
    auto markable = ParseStanza("<message from='bob@localhost/peer' id='a/b c' type='chat'><body>hi</body>"
                                "<markable xmlns='urn:xmpp:chat-markers:0'/></message>");
    const std::string key = CXmppContactEvents::MarkerKey(*markable);
    ASSERT_FALSE(key.empty());
    auto marker = ParseStanza(contacts.MarkerFor(key));
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->Attr("to"), "bob@localhost");
    EXPECT_EQ(marker->Attr("type"), "chat");
    EXPECT_EQ(marker->Child("displayed", kMarkers)->Attr("id"), "a/b c");
    contacts.SetInvisible(true);
    EXPECT_TRUE(contacts.MarkerFor(key).empty());
    contacts.SetInvisible(false);
    // No key for a message that asks for no marker; no marker for a key the core did not make or
    // for someone who does not see the user's presence.
    auto plain = ParseStanza("<message from='bob@localhost/peer' id='p' type='chat'><body>hi</body></message>");
    EXPECT_TRUE(CXmppContactEvents::MarkerKey(*plain).empty());
    auto fromDan = ParseStanza("<message from='dan@localhost/x' id='p' type='chat'><body>hi</body>"
                               "<markable xmlns='urn:xmpp:chat-markers:0'/></message>");
    EXPECT_TRUE(contacts.MarkerFor(CXmppContactEvents::MarkerKey(*fromDan)).empty());
    for (const char* bad : {"", "k9", "mark:", "mark:bob@localhost", "mark:/x", "bob@localhost/x"})
        EXPECT_TRUE(contacts.MarkerFor(bad).empty()) << bad;
}

TEST(XmppStanzaMap, APersonsMessageAsksForItsReceiptAndMarkerAndAGroupsDoesNot)
{
    for (long type : {0L, 3L, 11L, 14L}) {
        CQorMsgObject* msg = new CQorMsgObject;
        msg->put_MsgType(type);
        BSTR a = ::SysAllocString(L"bob"), n = ::SysAllocString(L"Bob");
        msg->AddReceiver(a, n);
        ::SysFreeString(a);
        ::SysFreeString(n);
        const auto out = CXmppStanzaMap::MessageStanzas(msg, "localhost", "f1");
        msg->Release();
        ASSERT_EQ(out.size(), 1u);
        auto st = ParseStanza(out[0]);
        const bool person = type != 11 && type != 14;
        EXPECT_EQ(st->Child("request", kReceipts) != nullptr, person) << type;
        EXPECT_EQ(st->Child("markable", kMarkers) != nullptr, person) << type;
        EXPECT_EQ(st->Attr("id"), "f1");
    }
}

} // namespace
