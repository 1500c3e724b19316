// The core's TLS against the test run's servers, below the windows: the verdicts on the test
// certificates (the test run trusts their authority in this Wine prefix), each refusal written to
// the core's log with the certificate's subject and issuer, and a session that signs in through
// a relay cutting the server's bytes into 7-byte pieces, so that records arrive in parts and
// several at once, and carries stanzas larger than a TLS record both ways.
#include "platform/QorCore/QorCoreErrors.h"
#include "standin/QorCore/CQorCoreLog.h"
#include "standin/QorCore/CTlsCertCheck.h"
#include "standin/QorCore/CXmppSession.h"
#include "tests/e2e/XmppRoad.h"
#include "tests/standin/XmppSessionRecorder.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// The certificates of a file of the test servers (the server's own first), as a server shows
// them: the first alone, or with those the file holds after it, which the check finds in the
// first one's store. Null when the file cannot be read.
PCCERT_CONTEXT LoadCertificate(const std::wstring& file, bool whole = false)
{
    std::ifstream in((Server().PkiFolder() + L"\\" + file + L".pem").c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string pem = text.str();
    HCERTSTORE store = ::CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr);
    if (!store)
        return nullptr;
    PCCERT_CONTEXT first = nullptr;
    const std::string begin = "-----BEGIN CERTIFICATE-----";
    for (size_t at = pem.find(begin); at != std::string::npos && (whole || !first); at = pem.find(begin, at + 1)) {
        const std::string block = pem.substr(at, pem.find(begin, at + 1) - at);
        DWORD size = 0;
        if (!::CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER,
                                    nullptr, &size, nullptr, nullptr))
            break;
        std::string der(size, '\0');
        ::CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER,
                               reinterpret_cast<BYTE*>(&der[0]), &size, nullptr, nullptr);
        PCCERT_CONTEXT added = nullptr;
        ::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), size,
                                           CERT_STORE_ADD_ALWAYS, first ? nullptr : &added);
        if (!first)
            first = added;
    }
    ::CertCloseStore(store, 0); // the certificate keeps its store open
    return first;
}

// The core's log lines written since the mark.
std::vector<std::string> LogSince(size_t mark)
{
    const std::vector<std::string> lines = CQorCoreLog::Lines();
    return std::vector<std::string>(lines.begin() + std::min(mark, lines.size()), lines.end());
}

TEST(XmppTlsCertificates, EachTestCertificateGetsItsVerdictForTheDomainAndEachRefusalOneLogLine)
{
    ASSERT_TRUE(Server().IsReady()) << std::string(Server().Error().begin(), Server().Error().end());
    const struct {
        const wchar_t* file;
        bool whole; // with the certificates the file holds after the first
        const wchar_t* domain;
        CTlsCertCheck::Verdict verdict;
        const char* issuer; // the issuer the log line names
    } kCases[] = {
        {L"localhost", false, L"localhost", CTlsCertCheck::CERT_OK, ""},
        {L"korvel.test", false, L"korvel.test", CTlsCertCheck::CERT_OK, ""},
        {L"korvel.test", false, L"KORVEL.test", CTlsCertCheck::CERT_OK, ""}, // names are compared without case
        {L"localhost", false, L"korvel.test", CTlsCertCheck::CERT_WRONG_NAME, "Korvel test authority"},
        {L"korvel.test", false, L"evil-korvel.test", CTlsCertCheck::CERT_WRONG_NAME, "Korvel test authority"},
        {L"wrong-name", false, L"localhost", CTlsCertCheck::CERT_WRONG_NAME, "Korvel test authority"},
        {L"expired", false, L"localhost", CTlsCertCheck::CERT_EXPIRED, "Korvel test authority"},
        // An unknown authority whose own certificate comes along: the chain ends at a root this
        // computer does not trust.
        {L"untrusted", true, L"localhost", CTlsCertCheck::CERT_UNTRUSTED, "Korvel unknown authority"},
        // The unknown authority's own certificate is no server's.
        {L"unknown-ca", false, L"localhost", CTlsCertCheck::CERT_UNTRUSTED, "Korvel unknown authority"},
        // Issued by an intermediate authority of the trusted one: sent alone, the chain stops
        // short of any root, which the SSL policy under Wine lets pass; with the intermediate
        // it is good. A certificate of an unknown authority sent alone looks the same.
        {L"partial-chain", false, L"localhost", CTlsCertCheck::CERT_PARTIAL_CHAIN, "Korvel test intermediate"},
        {L"whole-chain", true, L"localhost", CTlsCertCheck::CERT_OK, ""},
        {L"untrusted", false, L"localhost", CTlsCertCheck::CERT_PARTIAL_CHAIN, "Korvel unknown authority"},
        // A domain beyond ASCII is matched in its A-label form, which the certificate carries.
        {L"idn", false, L"b\u00FCcher.test", CTlsCertCheck::CERT_OK, ""},
        {L"idn", false, L"B\u00DCCHER.test", CTlsCertCheck::CERT_OK, ""},
        {L"idn", false, L"xn--bcher-kva.test", CTlsCertCheck::CERT_OK, ""},
        {L"idn", false, L"bucher.test", CTlsCertCheck::CERT_WRONG_NAME, "Korvel test authority"},
        {L"localhost", false, L"l\u00F6calhost", CTlsCertCheck::CERT_WRONG_NAME, "Korvel test authority"},
    };
    for (const auto& c : kCases) {
        PCCERT_CONTEXT cert = LoadCertificate(c.file, c.whole);
        const std::string what = Narrow(c.file) + (c.whole ? " with its chain" : "") + " for " + Narrow(c.domain);
        ASSERT_NE(cert, nullptr) << what;
        const size_t mark = CQorCoreLog::Lines().size();
        EXPECT_EQ(CTlsCertCheck::Verify(cert, c.domain), c.verdict) << what;
        ::CertFreeCertificateContext(cert);
        // A refusal is one line of the core's log, with its reason, the subject and the issuer.
        const std::vector<std::string> lines = LogSince(mark);
        if (c.verdict == CTlsCertCheck::CERT_OK) {
            EXPECT_TRUE(lines.empty()) << what;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << what;
        EXPECT_NE(lines[0].find(CTlsCertCheck::Reason(c.verdict)), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("subject 'CN="), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(std::string("issuer 'CN=") + c.issuer + "'"), std::string::npos) << lines[0];
    }
    EXPECT_EQ(CTlsCertCheck::Verify(nullptr, L"localhost"), CTlsCertCheck::CERT_INVALID);
}

TEST(XmppTlsSession, SignsInThroughRecordsCutIntoPiecesAndCarriesStanzasLargerThanARecordBothWays)
{
    ASSERT_TRUE(Server().IsReady()) << std::string(Server().Error().begin(), Server().Error().end());
    ASSERT_TRUE(Server().Ok("server-start"));
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    const std::string relay = Server().Command("relay-start 7");
    ASSERT_EQ(relay.rfind("ok ", 0), 0u) << relay;

    XmppAccount account;
    account.host = "127.0.0.1";
    account.port = std::stoi(relay.substr(3));
    account.user = "alice";
    account.domain = "localhost";
    account.password = "alice-pw";
    account.resource = "pieces";
    account.presence = "<presence/>";
    XmppSessionRecorder rec;
    auto session = std::make_shared<CXmppSession>(account, rec);
    ASSERT_TRUE(session->Start());
    ASSERT_TRUE(rec.WaitFor("online")) << ::testing::PrintToString(rec.Events());
    // The stream started three times (in the clear, over TLS, signed in): the connection stood
    // once, and the progress panel (which starts the updater's check at that stage) hears it once.
    const std::vector<std::string> events = rec.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "stage " + std::to_string(CXmppSession::STAGE_CONNECTED)), 1);

    // Larger than the largest TLS record (16 KB): it comes in several records, each in pieces.
    std::string big;
    for (int i = 0; big.size() < 40000; ++i)
        big += "chunk" + std::to_string(i) + "-";
    ASSERT_TRUE(Server().Ok("send-chat alice@localhost " + big));
    EXPECT_TRUE(rec.WaitFor("stanza " + big));

    ASSERT_TRUE(session->Send("<message to='bob@localhost' type='chat'><body>" + big + "</body></message>"));
    EXPECT_EQ(Server().Command("wait-message alice@localhost 60"), "ok " + big);
    EXPECT_FALSE(rec.Has("ended " + std::to_string(CXmppSession::END_LOST)));
    session->Stop();
    Server().Ok("relay-stop");
    Server().Ok("peer-stop");
}

// A server whose certificate is good only with its intermediate, or only for the A-label of the
// domain the user typed in letters beyond ASCII, is trusted: the client goes on to open its
// stream there (which the trap counts, and then hangs up on).
TEST_F(XmppRoad, AWholeChainAndADomainBeyondAsciiAreTrusted)
{
    const struct {
        const char* kind;
        const wchar_t* login;
    } kCases[] = {{"whole-chain", L"alice@localhost"}, {"idn", L"alice@b\u00FCcher.test"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.kind);
        const std::string trap = Server().Command(std::string("trap-start ") + c.kind);
        ASSERT_EQ(trap.rfind("ok ", 0), 0u) << trap;
        const int port = std::stoi(trap.substr(trap.rfind(' ') + 1));
        StartSignInTo(ServerAddr(), port, c.login);
        ASSERT_TRUE(WaitLoginError());
        // Not a verdict on the certificate: the trap broke off after the handshake.
        EXPECT_EQ(std::wstring(LoginPanelError()), std::wstring(CoreErrorText(QorErrProtocol)));
        const std::string report = Server().Command("trap-report");
        EXPECT_EQ(report.rfind("ok connections=1 handshakes=1 after=", 0), 0u) << report;
        EXPECT_NE(report, "ok connections=1 handshakes=1 after=0");
    }
    Server().Ok("trap-stop");
}

} // namespace
