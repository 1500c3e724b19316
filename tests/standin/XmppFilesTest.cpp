// Messages with files in the core's XMPP layer: what it reads of the server's upload service (the
// service, its limit, a slot and why one was refused), and how files travel in a stanza (their
// addresses, never a local path) and come back from any client. (A whole sending through the
// console is in XmppClientTest.)
#include "framework/Platform.h"
#include "platform/QorCore/QorSharedFiles.h"
#include "standin/QorCore/CQorMsgObject.h"
#include "standin/QorCore/CXmppStanzaMap.h"
#include "standin/QorCore/CXmppUploadService.h"
#include "tests/standin/CoreMsgBuilder.h"
#include "tests/standin/CoreTestObjects.h"
#include "tests/standin/XmppStanzaTools.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char kInfoResult[] = "<iq type='result' from='upload.localhost' id='1'><query xmlns='http://jabber.org/protocol/disco#info'>";

std::unique_ptr<CXmlElement> Answer(const std::string& xml) { return ParseStanza(xml); }

} // namespace

TEST(XmppUploadService, FindsTheServiceAndItsLimit)
{
    const std::string feature = "<feature var='urn:xmpp:http:upload:0'/>";
    const struct {
        std::string query;
        bool upload;
        long long max;
    } kCases[] = {
        {feature + UploadForm("urn:xmpp:http:upload:0", "1048576"), true, 1048576},
        {feature, true, -1},
        {feature + UploadForm("urn:example:other", "5"), true, -1}, // another form's field is not the limit
        {feature + UploadForm("urn:xmpp:http:upload:0", "-5"), true, -1},
        {UploadForm("urn:xmpp:http:upload:0", "10"), false, -1},    // a limit without the feature
        {"<feature var='urn:xmpp:ping'/>", false, -1},
    };
    for (const auto& c : kCases) {
        long long max = 0;
        auto answer = Answer(kInfoResult + c.query + "</query></iq>");
        ASSERT_TRUE(answer);
        EXPECT_EQ(c.upload, CXmppUploadService::ReadInfo(*answer, max)) << c.query;
        EXPECT_EQ(c.max, max) << c.query;
    }
    long long max = 0;
    auto error = Answer("<iq type='error' id='1'><query xmlns='http://jabber.org/protocol/disco#info'>" + feature +
                        "</query></iq>");
    EXPECT_FALSE(CXmppUploadService::ReadInfo(*error, max));

    std::string items = "<iq type='result' id='2'><query xmlns='http://jabber.org/protocol/disco#items'>";
    for (int i = 0; i < 20; ++i)
        items += "<item jid='s" + std::to_string(i) + ".localhost'/>";
    items += "<item/></query></iq>";
    const std::vector<std::string> found = CXmppUploadService::ReadItems(*Answer(items));
    ASSERT_EQ(found.size(), static_cast<size_t>(CXmppUploadService::kMaxItems)) << "a bounded number of items asked";
    EXPECT_EQ(found.front(), "s0.localhost");
}

TEST(XmppUploadService, TakesAUsableSlotAndTellsWhyOneWasRefused)
{
    auto slot = [](const std::string& put, const std::string& get, const std::string& headers = std::string()) {
        return Answer("<iq type='result' id='3'><slot xmlns='urn:xmpp:http:upload:0'><put url='" + put + "'>" + headers +
                      "</put><get url='" + get + "'/></slot></iq>");
    };
    CXmppUploadService::Slot s;
    std::string why;
    long long max = 0;
    // Only the headers the protocol allows go with the PUT, and none that would add a line of its own.
    ASSERT_TRUE(CXmppUploadService::ReadSlot(
        *slot("https://up.example.com/a/r%C3%A9sum%C3%A9.pdf", "https://dl.example.com/a/r%C3%A9sum%C3%A9.pdf",
              "<header name='Authorization'>Bearer t0k</header><header name='X-Evil'>1</header>"
              "<header name='cookie'>a=b&#10;Evil: 1</header><header name='Expires'>Fri</header>"),
        s, why, max));
    EXPECT_EQ(s.put, "https://up.example.com/a/r%C3%A9sum%C3%A9.pdf");
    EXPECT_EQ(s.get, "https://dl.example.com/a/r%C3%A9sum%C3%A9.pdf");
    EXPECT_EQ(s.headers, "Authorization: Bearer t0k\r\nExpires: Fri\r\n");

    const struct {
        std::string put, get;
    } kUnusable[] = {
        {"http://up.example.com/a", "https://dl.example.com/a"}, // a file in the clear across the network
        {"https://up.example.com/a", "ftp://dl.example.com/a"},
        {"https://up.example.com/a", ""},
    };
    for (const auto& c : kUnusable) {
        EXPECT_FALSE(CXmppUploadService::ReadSlot(*slot(c.put, c.get), s, why, max)) << c.put << " " << c.get;
        EXPECT_EQ(why, "bad slot");
    }
    EXPECT_TRUE(CXmppUploadService::ReadSlot(*slot("http://127.0.0.1:81/a", "http://localhost:81/a"), s, why, max))
        << "plain HTTP to this machine";

    const struct {
        const char* error;
        const char* why;
        long long max;
    } kRefusals[] = {
        {"<error type='modify'><not-acceptable xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/>"
         "<text xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'>File too large</text>"
         "<file-too-large xmlns='urn:xmpp:http:upload:0'><max-file-size>2048</max-file-size></file-too-large></error>",
         "File too large", 2048},
        {"<error type='wait'><resource-constraint xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error>",
         "resource-constraint", -1},
        {"<error type='cancel'/>", "refused", -1},
    };
    for (const auto& c : kRefusals) {
        EXPECT_FALSE(CXmppUploadService::ReadSlot(*Answer(std::string("<iq type='error' id='3'>") + c.error + "</iq>"),
                                                  s, why, max));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(max, c.max);
    }
}

TEST(XmppStanzaMap, FilesTravelAsTheirAddressesAndNeverAsLocalPaths)
{
    for (const wchar_t* subject : {L"", L"the report"}) {
        Msg m;
        m.Set(&IQorMsg::put_Subject, subject).Set(&IQorMsg::put_MsgID, L"f1").Receiver(L"bob", L"Bob");
        m.File(L"C:\\Users\\ann\\Secret Plans\\r\u00e9sum\u00e9.pdf");
        const std::string url = "https://up.localhost:5281/share/x1/r%C3%A9sum%C3%A9.pdf";
        const std::vector<std::string> out =
            CXmppStanzaMap::MessageStanzas(m, "localhost", "fb", {{L"r\u00e9sum\u00e9.pdf", 1234, url}});
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].find("Secret Plans"), std::string::npos) << out[0];
        EXPECT_EQ(out[0].find("C:\\"), std::string::npos) << out[0];
        EXPECT_EQ(out[0].find("path"), std::string::npos) << out[0];
        auto st = ParseStanza(out[0]);
        ASSERT_TRUE(st);
        const CXmlElement* oob = st->Child("x", "jabber:x:oob");
        ASSERT_TRUE(oob);
        EXPECT_EQ(oob->ChildText("url", "jabber:x:oob"), url);
        const CXmlElement* file = st->Child("msg", CXmppStanzaMap::kNs)->Child("file");
        ASSERT_TRUE(file);
        EXPECT_EQ(file->Attr("name"), "r\xC3\xA9sum\xC3\xA9.pdf");
        EXPECT_EQ(file->Attr("size"), "1234");
        // Other clients show the address of a file sent alone.
        EXPECT_EQ(st->ChildText("body"), *subject ? std::string("the report") : url);

        st->SetAttr("from", "ann@localhost/Korvel");
        EventRecorder rec;
        ASSERT_TRUE(CXmppStanzaMap::MapInbound(*st, "localhost", NoRoster(), rec));
        IQorMsg* back = rec.msgs[1].second;
        EXPECT_EQ(Text(back, &IQorMsg::get_Subject), subject);
        ASSERT_EQ(Number(back, &IQorMsg::get_FileCount), 1);
        BSTR entry = nullptr;
        back->GetFile(0, &entry);
        EXPECT_EQ(Take(entry), QorRemoteFileEntry(CXmppStanzaMap::Wide(url), L"r\u00e9sum\u00e9.pdf", 1234));
    }
}

TEST(XmppStanzaMap, AnyClientsFileAddressesBecomeTheMessagesFiles)
{
    auto files = [](const std::string& children, std::wstring* subject = nullptr) {
        auto st = ParseStanza("<message from='dave@other.org/phone' id='d1' type='chat'>" + children + "</message>");
        EventRecorder rec;
        std::vector<std::wstring> out;
        if (!st || !CXmppStanzaMap::MapInbound(*st, "localhost", NoRoster(), rec))
            return out;
        IQorMsg* msg = rec.msgs[1].second;
        if (subject)
            *subject = Text(msg, &IQorMsg::get_Subject);
        for (long i = 0; i < Number(msg, &IQorMsg::get_FileCount); ++i) {
            BSTR b = nullptr;
            msg->GetFile(i, &b);
            out.push_back(Take(b));
        }
        return out;
    };
    auto oob = [](const std::string& url) { return "<x xmlns='jabber:x:oob'><url>" + url + "</url></x>"; };
    const std::string photo = "https://share.other.org/u/9f/holiday%20photo%20%E2%9C%93.jpg";

    // A file sent alone: the address is its body, which is no text of the message's.
    std::wstring subject = L"?";
    EXPECT_EQ(files("<body>" + photo + "</body>" + oob(photo), &subject),
              std::vector<std::wstring>({QorRemoteFileEntry(CXmppStanzaMap::Wide(photo), L"holiday photo \u2713.jpg", 0)}));
    EXPECT_EQ(subject, L"");
    // With words of its own the body stays.
    files("<body>look " + photo + "</body>" + oob(photo), &subject);
    EXPECT_EQ(subject, CXmppStanzaMap::Wide("look " + photo));
    // No address that is not HTTPS (or plain HTTP to this machine) becomes a file; the message's
    // text still arrives.
    EXPECT_TRUE(files("<body>x</body>" + oob("file:///C:/Windows/win.ini") + oob("http://share.other.org/a.txt") +
                      oob("javascript:alert(1)") + oob("https://user@share.other.org/a") + oob(""), &subject)
                    .empty());
    EXPECT_EQ(subject, L"x");
    // An address without a file name, and one whose name would climb out of a folder.
    EXPECT_EQ(files(oob("https://share.other.org") + oob("https://share.other.org/a/..%2F..%2Fevil.exe")),
              std::vector<std::wstring>({QorRemoteFileEntry(L"https://share.other.org", L"file", 0),
                                         QorRemoteFileEntry(L"https://share.other.org/a/..%2F..%2Fevil.exe", L"evil.exe", 0)}));
    // Our own element names a file only for its own address; its name loses control characters.
    const std::string ext = "<msg xmlns='urn:korvel:core:0'><file url='" + photo + "' name='a&#9;&#x9B;b.jpg' size='77'/>"
                            "<file url='https://share.other.org/other' name='wrong.jpg' size='1'/></msg>";
    EXPECT_EQ(files(oob(photo) + ext),
              std::vector<std::wstring>({QorRemoteFileEntry(CXmppStanzaMap::Wide(photo), L"ab.jpg", 77)}));
    // A bounded number of files.
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += oob("https://share.other.org/f" + std::to_string(i));
    EXPECT_EQ(files(many).size(), static_cast<size_t>(CXmppStanzaMap::kMaxFiles));
}

