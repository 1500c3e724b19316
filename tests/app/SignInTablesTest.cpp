// The sign-in road's decisions without a window: what each code does, the account lock's names
// and its behaviour between two holders, the order of a sign-out and of a reset, the remembered
// account, and the web sign-in's reply.
#include "app/CAccountLock.h"
#include "app/CSignInFlow.h"
#include "app/CSignOut.h"
#include "app/CWebSignIn.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Flow = CSignInFlow;

// Each row feeds one code and three panel flags to ClassifyLoginNotify in argument order, and
// checks the action and nResult together. The same code appears under different flags because the
// flags decide the outcome. For example, code 20 with only the sign-in panel up gives
// NOTIFY_FAILED, but gives NOTIFY_RETRY_LATER once resumed is true.
TEST(SignInCodesTest, LoginNotifyCodesTable)
{
    const struct {
        int code;
        bool loginPanel, reconnectPanel, resumed;
        Flow::NotifyAction action;
        int result;
    } cases[] = {
        {7, true, false, false, Flow::NOTIFY_CONNECTION_LOST, 1},
        {7, false, true, true, Flow::NOTIFY_CONNECTION_LOST, 1},
        // 8 and 20: the error on a first sign-in; the countdown again while reconnecting or after a resume
        {8, true, false, false, Flow::NOTIFY_FAILED, 1},
        {20, true, false, false, Flow::NOTIFY_FAILED, 1},
        {8, false, true, false, Flow::NOTIFY_RETRY_LATER, 1},
        {20, true, false, true, Flow::NOTIFY_RETRY_LATER, 1},
        {20, false, false, true, Flow::NOTIFY_RETRY_LATER, 1},
        {13, true, false, false, Flow::NOTIFY_FAILED, 1},
        {13, false, true, true, Flow::NOTIFY_FAILED, 1},
        {12, true, false, false, Flow::NOTIFY_SIGNED_IN, 1},
        {12, false, true, false, Flow::NOTIFY_IGNORED, -1},
        {1, true, false, false, Flow::NOTIFY_STAGE, 1},
        // Without a sign-in panel (a reconnect) the stages still reach the progress panel, so
        // that its final stages end the attempt.
        {3, false, true, false, Flow::NOTIFY_STAGE, -1},
        {17, true, false, false, Flow::NOTIFY_STAGE, 1},
    };
    // The loop keeps going after a failed row, so one run reports every row that disagrees rather
    // than only the first.
    for (const auto& c : cases) {
        const Flow::NotifyDecision d = Flow::ClassifyLoginNotify(c.code, c.loginPanel, c.reconnectPanel, c.resumed);
        // Bools stream as 0 or 1, so the three flags print back to back. A failing row reads, for
        // example, "panels 010": no sign-in panel, reconnect panel up, not resumed.
        EXPECT_EQ(d.action, c.action) << "code " << c.code << " panels " << c.loginPanel << c.reconnectPanel << c.resumed;
        // Most rows expect 1. Two rows expect -1: code 12 with only the reconnect panel up, which
        // is ignored, and code 3 during a reconnect, which is a stage.
        EXPECT_EQ(d.nResult, c.result) << "code " << c.code;
    }
}

// ClassifyConnectState and EndsAccountHold are checked on the same codes, so each row says both
// what a connection-state code does and whether it gives up the account hold. For example, 17
// closes the socket and ends the hold, while 12 signs in and keeps it.
TEST(SignInCodesTest, ConnectStateCodesTable)
{
    const struct {
        int code;
        Flow::StateAction action;
        // In this table the hold ends only for 17, 7, 8, 13 and 20.
        bool endsHold;
    } cases[] = {
        {12, Flow::STATE_SIGNED_IN, false}, {17, Flow::STATE_SOCKET_CLOSED, true}, {18, Flow::STATE_REPAIRED, false},
        {7, Flow::STATE_NOTIFY, true},      {8, Flow::STATE_NOTIFY, true},         {13, Flow::STATE_NOTIFY, true},
        {20, Flow::STATE_NOTIFY, true},     {1, Flow::STATE_NOTIFY, false},        {2, Flow::STATE_NOTIFY, false},
        {3, Flow::STATE_NOTIFY, false},     {11, Flow::STATE_NOTIFY, false},
    };
    // Every code outside 12, 17 and 18 in the table maps to STATE_NOTIFY, whether or not it ends
    // the hold.
    for (const auto& c : cases) {
        EXPECT_EQ(Flow::ClassifyConnectState(c.code), c.action) << c.code;
        EXPECT_EQ(Flow::EndsAccountHold(c.code), c.endsHold) << c.code;
    }
}

// ---------------------------------------------------------------------------------------------
// The account lock

TEST(AccountLockTest, MutexNamesTellAccountsApartButNotLetterCase)
{
    // The name is built from server, port and login. The next line requires that letter case is
    // folded, so one account typed in two ways maps to one mutex.
    const CString base = CAccountLock::MutexName(L"im.example.com", 5222, L"ann");
    EXPECT_EQ(CAccountLock::MutexName(L"IM.Example.COM", 5222, L"ANN"), base);
    // Windows reserves the backslash in kernel object names for namespace prefixes, so the built
    // name must contain none, whatever the parts hold.
    EXPECT_EQ(base.Find(L'\\'), -1);
    // Each pair would give the same text if the parts were joined with a plain '-'; for example,
    // "a-b" with "c" and "a" with "b-c". The names must differ, so the escaping must keep the
    // parts apart. That includes a login that already holds the escape text.
    const struct {
        const wchar_t *server1, *login1, *server2, *login2;
    } distinct[] = {
        {L"a-b", L"c", L"a", L"b-c"},         // the separator inside a part
        {L"a", L"b%2Dc", L"a", L"b-c"},       // an escape written by hand
        {L"srv\\x", L"ann", L"srv", L"x\\ann"},
    };
    for (const auto& d : distinct) {
        EXPECT_NE(CAccountLock::MutexName(d.server1, 6660, d.login1), CAccountLock::MutexName(d.server2, 6660, d.login2))
            << d.server1 << " " << d.login1;
    }
    // The port is part of the name: 6660 and 6661 give two different mutexes for the same server
    // and login.
    EXPECT_NE(CAccountLock::MutexName(L"a", 6660, L"b"), CAccountLock::MutexName(L"a", 6661, L"b"));
    // PropertyName keeps letter case and joins the parts with '-' as they are. Both of these
    // differ from MutexName.
    EXPECT_EQ(CAccountLock::PropertyName(L"Im.Example.com", 5222, L"Ann"), CString(L"Im.Example.com-5222-Ann"));
}

// Two locks over their own fields behave like two processes on the machine.
class AccountLocks : public ::testing::Test {
protected:
    // Each lock gets its own critical section and handle slot, standing in for a separate process.
    // The tick count in the login keeps this run's mutex apart from one held by another run of the
    // tests at the same time.
    void SetUp() override
    {
        ::InitializeCriticalSection(&cs1);
        ::InitializeCriticalSection(&cs2);
        name = CAccountLock::MutexName(L"lock.test", 6660, L"ann" + CString(std::to_wstring(::GetTickCount()).c_str()));
    }
    // Release on a lock that holds nothing just returns false, as the first test below checks, so
    // both are released here whether or not the test did so.
    void TearDown() override
    {
        first.Release();
        second.Release();
        ::DeleteCriticalSection(&cs1);
        ::DeleteCriticalSection(&cs2);
    }
    // The critical sections and handles are declared before first and second, so they exist when
    // the locks are built from them. The tests read h1 and h2 to see the handle that Take stored.
    CRITICAL_SECTION cs1, cs2;
    HANDLE h1 = nullptr, h2 = nullptr;
    CAccountLock first{cs1, h1};
    CAccountLock second{cs2, h2};
    CString name;
};

// The same lock taking the name twice gets ALREADY_HELD and keeps its one handle. A second lock
// gets SIGNED_IN_ELSEWHERE and stores no handle. Release reports true only the first time, and
// then the second lock can take the name.
TEST_F(AccountLocks, OneHolderAtATimeAndARepeatedTakeKeepsOneHandle)
{
    EXPECT_EQ(first.Take(name), CAccountLock::TAKEN);
    const HANDLE held = h1;
    EXPECT_EQ(first.Take(name), CAccountLock::ALREADY_HELD);
    EXPECT_EQ(h1, held);
    EXPECT_EQ(second.Take(name), CAccountLock::SIGNED_IN_ELSEWHERE);
    EXPECT_EQ(h2, nullptr);
    EXPECT_TRUE(first.Release());
    EXPECT_FALSE(first.Release());
    EXPECT_EQ(second.Take(name), CAccountLock::TAKEN);
}

TEST_F(AccountLocks, ABackslashInTheAccountStillLocks)
{
    // Backslashes in both server and login must still give a name CreateMutex accepts, and the two
    // locks still exclude each other on it.
    const CString odd = CAccountLock::MutexName(L"srv\\share", 6660, L"dom\\ann");
    EXPECT_EQ(first.Take(odd), CAccountLock::TAKEN);
    EXPECT_EQ(second.Take(odd), CAccountLock::SIGNED_IN_ELSEWHERE);
}

// Taking another name through the same lock gives the first one back, so a second lock can then
// take the first name.
TEST_F(AccountLocks, TakingAnotherAccountGivesTheFirstBack)
{
    const CString other = CAccountLock::MutexName(L"lock.test", 6660, L"bob" + CString(std::to_wstring(::GetTickCount()).c_str()));
    ASSERT_EQ(first.Take(name), CAccountLock::TAKEN);
    ASSERT_EQ(first.Take(other), CAccountLock::TAKEN);
    EXPECT_EQ(second.Take(name), CAccountLock::TAKEN);
}

TEST_F(AccountLocks, ThePropertyGoesWithTheMutex)
{
    // A hidden popup window is enough for SetProperty to mark. The test destroys it at the end.
    HWND hWnd = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    ASSERT_EQ(first.Take(name), CAccountLock::TAKEN);
    first.SetProperty(hWnd, L"lock.test-6660-ann");
    // While the mutex is held, the window property carries the value 1. Release removes the
    // property and forgets its name.
    EXPECT_EQ(::GetPropW(hWnd, L"lock.test-6660-ann"), reinterpret_cast<HANDLE>(1));
    first.Release();
    EXPECT_EQ(::GetPropW(hWnd, L"lock.test-6660-ann"), nullptr);
    EXPECT_TRUE(first.GetPropertyName().IsEmpty());
    ::DestroyWindow(hWnd);
}

// ---------------------------------------------------------------------------------------------
// The order of a sign-out and of a reset

class RecordingSteps : public ISignOutSteps {
public:
    // Each override appends its own tag, so the vector ends up with the exact order in which
    // CSignOut called the steps.
    std::vector<std::string> steps;
    void CloseAllMessageBoxes() override { steps.push_back("boxes"); }
    void ReleaseAccount() override { steps.push_back("account"); }
    void MarkSignedOut() override { steps.push_back("signed-out"); }
    void CloseWaitPanel() override { steps.push_back("wait-panel"); }
    void CloseReconnectPanel() override { steps.push_back("reconnect-panel"); }
    void CloseMessageCentre() override { steps.push_back("centre"); }
    void StopAutoAway() override { steps.push_back("auto-away"); }
    void RemoveSessionTips() override { steps.push_back("tips"); }
    // The flag is written into the tag, so the expected lists can tell a sign-out's clearing from
    // a reset's.
    void ClearViewData(bool bSignOut) override { steps.push_back(bSignOut ? "view-data" : "view-data-kept"); }
    void ForgetAccount() override { steps.push_back("forget"); }
    void CloseDatabase() override { steps.push_back("database"); }
    void ReleaseCallbacks() override { steps.push_back("release-callbacks"); }
    void ShowOfflineTrayIcon() override { steps.push_back("tray"); }
    void CreateCallbacks() override { steps.push_back("create-callbacks"); }
    void ShowLoginPanel() override { steps.push_back("login-panel"); }
    // The same applies here: "countdown" and "reconnect-idle" tell the two reconnect-panel modes
    // apart.
    void ShowReconnectPanel(bool bStart) override { steps.push_back(bStart ? "countdown" : "reconnect-idle"); }
};

TEST(SignOutOrderTest, DoLogoutRunsEveryStepInOrder)
{
    RecordingSteps r;
    CSignOut::DoLogout(r);
    // All fifteen steps run once, in order. The account is released second, right after the
    // message boxes close. The database is closed only after the account is forgotten, the
    // callbacks are recreated after the offline tray icon, and the sign-in panel comes last.
    const std::vector<std::string> expected = {
        "boxes",     "account", "signed-out",        "wait-panel", "reconnect-panel",  "centre",     "auto-away",
        "tips",      "view-data", "forget",          "database",   "release-callbacks", "tray", "create-callbacks",
        "login-panel"};
    EXPECT_EQ(r.steps, expected);
}

TEST(SignOutOrderTest, ResetKeepsTheDatabaseAndTheAccountAndCountsDown)
{
    // Both values of start run through the same list; only the last step differs.
    for (bool start : {true, false}) {
        RecordingSteps r;
        CSignOut::ResetForReconnect(r, start);
        // Unlike a sign-out, the reset leaves out the wait and reconnect panels, forgetting the
        // account, closing the database and the sign-in panel. It clears view data with false and
        // closes the message centre after the callbacks are recreated.
        const std::vector<std::string> expected = {
            "boxes", "account", "signed-out", "auto-away", "tips", "view-data-kept", "release-callbacks",
            "tray", "create-callbacks", "centre", start ? "countdown" : "reconnect-idle"};
        EXPECT_EQ(r.steps, expected);
    }
}

TEST(SignOutOrderTest, RememberedAccountFollowsTheSettings)
{
    const struct {
        bool rememberMe, savePassword, keepsLogin, keepsPassword;
    } cases[] = {
        {true, true, true, true}, {true, false, true, false}, {false, true, false, false}, {false, false, false, false}};
    for (const auto& c : cases) {
        CString login = L"ann", password = L"secret";
        // The two strings are changed in place.
        CSignOut::ApplyRememberedAccount(login, password, c.rememberMe, c.savePassword);
        EXPECT_EQ(!login.IsEmpty(), c.keepsLogin) << c.rememberMe << c.savePassword;
        EXPECT_EQ(!password.IsEmpty(), c.keepsPassword) << c.rememberMe << c.savePassword;
    }
}

// ---------------------------------------------------------------------------------------------
// The web sign-in's reply

TEST(WebSignInReplyTest, StateAndMessageOfTheReply)
{
    // Each row states what ParseReply must give. State is read only under a Result root. The
    // message is the Msg text only when Msg follows State; otherwise the whole reply is the
    // message. An empty Msg gives an empty message, and an empty reply gives empty state and
    // message.
    const struct {
        const char* reply;
        const wchar_t* state;
        const wchar_t* message;
    } cases[] = {
        {"<Result><State>0</State></Result>", L"0", L"<Result><State>0</State></Result>"},
        {"<?xml version=\"1.0\"?><Result><State>1</State><Other/><Msg>No such user</Msg></Result>", L"1", L"No such user"},
        // The text is UTF-8 ("Grüße").
        {"<Result><State>2</State><Msg>Gr\xC3\xBC\xC3\x9F" "e</Msg></Result>", L"2", L"Gr\u00FC\u00DFe"},
        {"<Result><State/><Msg/></Result>", L"", L""},
        {"<Result><Msg>before</Msg><State>5</State></Result>", L"5", L"<Result><Msg>before</Msg><State>5</State></Result>"},
        {"<Answer><State>0</State></Answer>", L"", L"<Answer><State>0</State></Answer>"},
        {"not xml at all", L"", L"not xml at all"},
        {"", L"", L""},
    };
    for (const auto& c : cases) {
        CString state, message;
        // The reply goes in as narrow bytes. The UTF-8 row checks that they are decoded as UTF-8
        // into the wide message.
        CWebSignIn::ParseReply(CStringA(c.reply), state, message);
        EXPECT_EQ(state, CString(c.state)) << c.reply;
        EXPECT_EQ(message, CString(c.message)) << c.reply;
    }
    // Only the exact text "0" is accepted; "00" and an empty state are refused.
    EXPECT_TRUE(CWebSignIn::IsAccepted(L"0"));
    EXPECT_FALSE(CWebSignIn::IsAccepted(L"00"));
    EXPECT_FALSE(CWebSignIn::IsAccepted(L""));
}

} // namespace
