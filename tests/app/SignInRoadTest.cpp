// The sign-in road through the real main window under Wine, with the view library answering as a
// test scripts it: a sign-in and its signed-in set-up, refusals, the account held by another
// process, a lost connection with its countdown and reconnect, giving up, signing out, the
// socket closed and repaired, suspend and resume, the domain check and the web sign-in against a
// server on loopback.
#include "app/CAccountLock.h"
#include "app/CKorvelBaseDlg.h"
#include "app/CQorTipMgr.h"
#include "app/CTrayStatus.h"
#include "app/KorvelMessages.h"
#include "msgcenter/manager/CMsgFolderTree.h"
#include "msgcenter/manager/CQorMsgManagerDlg.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorDB/CYqConnect.h"
#include "platform/QorResource/ResourceIds.h"
#include "platform/QorResource/SignInResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorViewTestHooks.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/LoopbackServer.h"
#include <fstream>
#include <string>

namespace {

// These three values feed SetFields, the account property name and the account lock name, and the
// tests also spell them out as literals, as in "im.example.com|5222|ann|..." and the database path
// "...\\Data\\im.example.com\\User\\ann\\im.example.com.db". Changing one means changing those
// expected strings as well.
const wchar_t kServer[] = L"im.example.com";
const int kPort = 5222;
const wchar_t kLogin[] = L"ann";

// The buffer holds 511 characters plus the terminator, so a longer caption comes back cut short. A
// null or dead handle makes GetWindowTextW copy nothing, which leaves the zeroed buffer as an
// empty string.
CString WindowText(HWND hWnd)
{
    wchar_t buffer[512] = {};
    ::GetWindowTextW(hWnd, buffer, 512);
    return buffer;
}

// Expected texts are loaded through the view library's own loader, so each comparison uses the
// same string the window was given rather than a copy typed into the test.
CString ResourceText(UINT id) { return CQorViewBaseFun::LoadStringW(id); }

// Each test begins from the same state: a fresh work folder, no scripted login answer, domain
// checks that pass, muted sounds, no command-line receiver or view id, zero server options and no
// password-change prompt.
class SignInRoad : public MainWindowFixture {
protected:
    // The base fixture runs first. The work folder is then handed to the view library, which is
    // why the WebServiceUrl.ini files the tests write there change how the window signs in.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        work_ = testsupport::TempDir(L"korvel_signin_work");
        qorview_test::SetWorkDir(work_);
        qorview_test::ClearLoginResult();
        // By default the domain account exists and its password is accepted. The domain test
        // overrides this for each of its cases.
        qorview_test::SetDomainAccountCheck(true, true);
        qorview_test::SetMuteSounds(true);
        apptest::App().m_strReceiver.Empty();
        apptest::App().m_strReceiverName.Empty();
        apptest::App().m_strViewId.Empty();
        CQorViewMgr* pMgr = CQorViewMgr::Instance();
        // With both option words at zero, no sign-in status is turned into another one. The
        // forbidden-status test sets particular bits to make that happen.
        pMgr->m_dwServerOption1 = pMgr->m_dwServerOption2 = 0;
        pMgr->m_strChangePwdAccount = L"known"; // no password-change prompt after the sign-in
        ::InitializeCriticalSection(&otherGuard_);
    }
    // other_ gives back any lock it still holds before the window is destroyed and before the
    // critical section that was passed to it is deleted. The globals that SetUp changed are then
    // reset, so no later test inherits them.
    void TearDown() override
    {
        other_.Release();
        MainWindowFixture::TearDown();
        ::DeleteCriticalSection(&otherGuard_);
        qorview_test::ClearLoginResult();
        qorview_test::SetWorkDir(L"");
        qorview_test::SetMuteSounds(false);
        CQorViewMgr::Instance()->m_strChangePwdAccount.Empty();
        // The work folder goes last, after the view library has been told to stop using it.
        testsupport::RemoveTree(work_);
    }

    // This is the main dialog's handle, and it is null before CreateMain or after DestroyMain.
    HWND Wnd() const { return m_pDlg->GetSafeHwnd(); }
    // The current fields are read first, so members this helper does not set keep their values.
    // Status 3 written here shows up again as the "|3|" in the Login arguments and the "3||0"
    // passed to SetUserStatus.
    void SetFields(const wchar_t* login = kLogin)
    {
        LoginFields fields = m_pDlg->GetLoginFields();
        fields.strServerAddr = kServer;
        fields.nServerPort = kPort;
        fields.strLoginName = login;
        fields.strPassword = L"secret";
        fields.nLoginStatus = 3;
        fields.nLoginFlags = 0;
        m_pDlg->SetLoginFields(fields);
    }
    // Posts WM_LOGIN_START and pumps until the view library was asked to sign in.
    bool StartAndWaitForLogin()
    {
        // The count is taken before posting, so the wait spots a new Login call even when earlier
        // calls in the same test were never cleared.
        const int before = qorview_test::CountCalls(L"CQorViewMgr::Login");
        ::PostMessageW(Wnd(), WM_LOGIN_START, 0, 0);
        return testsupport::PumpUntil([&] { return qorview_test::CountCalls(L"CQorViewMgr::Login") > before; });
    }
    // A scripted answer of 12 makes the view library's Login report success. The extra pump after
    // IsSignedIn lets set-up work that was posted during the sign-in finish. Clearing the answer
    // afterwards stops a later Login in the test from succeeding without being asked to.
    bool SignIn()
    {
        SetFields();
        qorview_test::SetLoginResult(12, 0);
        if (!StartAndWaitForLogin())
            return false;
        // The result of the wait is ignored. The IsSignedIn check on return decides whether the
        // sign-in succeeded.
        testsupport::PumpUntil([&] { return m_pDlg->IsSignedIn(); });
        testsupport::PumpMessages();
        qorview_test::ClearLoginResult();
        return m_pDlg->IsSignedIn();
    }
    // The tests treat this handle as non-null exactly while this process holds the account: after
    // a sign-in and during an attempt, and null after a refusal, a failure, a sign-out or a closed
    // socket.
    HANDLE AccountMutex() const { return apptest::App().m_hAccountMutex; }
    bool HasAccountProperty() const
    {
        // The property's name is built from server, port and login. Only the value 1 counts as
        // present, so a property holding any other value reads as absent.
        return ::GetPropW(Wnd(), CAccountLock::PropertyName(kServer, kPort, kLogin)) == reinterpret_cast<HANDLE>(1);
    }
    // Another process's attempt at the same account.
    CAccountLock::TakeResult OtherProcessTakes(const wchar_t* login = kLogin)
    {
        // This uses the fixture's own lock object with a name built from the given login. That
        // lets a test probe another account ("bob") or another letter case ("ANN"). Whatever it
        // takes stays held in other_ until Release, which each test calls before probing again.
        CAccountLock::TakeResult result = other_.Take(CAccountLock::MutexName(kServer, kPort, login));
        return result;
    }
    CString LoginPanelError() const
    {
        // Without a sign-in panel the helper returns a marker text. The comparison then fails with
        // a readable value instead of dereferencing a null panel.
        return m_pDlg->GetPanels().GetLoginPanel() ? WindowText(::GetDlgItem(m_pDlg->GetPanels().GetLoginPanel()->GetSafeHwnd(), IDC_ERROR_TEXT))
                                   : CString(L"(no sign-in panel)");
    }
    void WriteWebServiceIni(const std::string& text)
    {
        // Binary mode writes the test's "\r\n" line ends unchanged. Each call truncates the file,
        // so it always holds only the latest text.
        std::ofstream out((work_ + L"\\WebServiceUrl.ini").c_str(), std::ios::binary);
        out << text;
    }
    // The result is built as "caption: core text", the form the sign-in panel shows. The extra
    // text from GetQorCoreErrorInfo is not used.
    static CString CoreErrorText(int error)
    {
        CString text, extra;
        CQorViewMgr::Instance()->GetQorCoreErrorInfo(error, text, extra);
        CString message;
        message.Format(L"%s: %s", ResourceText(IDS_LOGIN_ERROR_CAPTION).GetString(), text.GetString());
        return message;
    }

    std::wstring work_;
    CRITICAL_SECTION otherGuard_;
    HANDLE otherMutex_ = nullptr;
    // other_ is constructed along with the fixture, before SetUp initialises otherGuard_. It must
    // therefore not be used until SetUp has run.
    CAccountLock other_{otherGuard_, otherMutex_};
};

TEST_F(SignInRoad, SuccessSetsUpTheSignedInWindowOnce)
{
    ASSERT_TRUE(CreateMain());
    qorview_test::ClearCalls();
    ASSERT_TRUE(SignIn());
    // The argument string is the view library's record of the call, and the literal is compared
    // whole. The plain sign-in gives 2048 in the sixth place, while the domain and web tests
    // expect other values there.
    EXPECT_EQ(qorview_test::LastArgs(L"CQorViewMgr::Login"), L"im.example.com|5222|ann|0|3|2048|0");
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::SetProxy"), 1);
    EXPECT_NE(AccountMutex(), nullptr);
    EXPECT_TRUE(HasAccountProperty());
    EXPECT_EQ(m_pDlg->GetPanels().GetLoginPanel(), nullptr);
    EXPECT_EQ(m_pDlg->GetPanels().GetWaitPanel(), nullptr);
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::ShowKorvelDlg"), 1);
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::OnLoginIsOK"), 1);
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::SetUserStatus"), 1);
    EXPECT_EQ(qorview_test::LastArgs(L"CQorViewMgr::SetUserStatus"), L"3||0");
    // A non-zero timer id shows that loading of unread messages was scheduled by the signed-in
    // set-up.
    EXPECT_NE(m_pDlg->GetUnreadLoadTimer(), 0u);
    EXPECT_TRUE(m_pDlg->IsUpdaterDone());
    EXPECT_TRUE(::IsWindowVisible(Wnd()));

    // The core reports the same success as a connection state: nothing is set up twice.
    const HANDLE mutex = AccountMutex();
    const UINT_PTR timer = m_pDlg->GetUnreadLoadTimer();
    EXPECT_EQ(qorview_test::FireConnectState(12, 0, 0), 1);
    testsupport::PumpMessages();
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::SetUserStatus"), 1);
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::OnLoginIsOK"), 1);
    EXPECT_EQ(AccountMutex(), mutex);
    EXPECT_EQ(m_pDlg->GetUnreadLoadTimer(), timer);
    // After the sign-in the caption is the product name loaded from the resources.
    EXPECT_EQ(WindowText(Wnd()), ResourceText(IDS_PRODUCT_NAME));
    // A new sign-in while signed in does nothing.
    ::SendMessageW(Wnd(), WM_LOGIN_START, 0, 0);
    // WM_LOGIN_START was sent rather than posted, so it has been handled by the time this count
    // runs. The count staying at 1 shows nothing was started.
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::Login"), 1);
    EXPECT_EQ(AccountMutex(), mutex);
}

// The sign-in opens the user's message database in the user's data folder; the signed-in
// panel's "Messages" button opens the message centre on the received messages; the sign-out
// closes the database.
TEST_F(SignInRoad, TheSignedInUserHasHisDatabaseAndAButtonToTheMessageCentre)
{
    ASSERT_TRUE(CreateMain());
    ASSERT_TRUE(SignIn());
    CQorViewMgr* pMgr = CQorViewMgr::Instance();
    ASSERT_NE(nullptr, pMgr->m_pDBMgr);
    ASSERT_TRUE(pMgr->m_pDBMgr->IsConnected());
    // For login "ann" on server "im.example.com" the database sits at
    // <profile>\Data\im.example.com\User\ann\im.example.com.db. The path is compared without
    // regard to letter case.
    const std::wstring expected = m_profile + L"\\Data\\im.example.com\\User\\ann\\im.example.com.db";
    EXPECT_EQ(0, pMgr->m_pConnect->GetPath().CompareNoCase(expected.c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(expected.c_str()));

    ASSERT_NE(nullptr, pMgr->m_pKorvelDlg);
    HWND hButton = testsupport::FindChildByText(pMgr->m_pKorvelDlg->GetSafeHwnd(), L"Messages");
    ASSERT_NE(nullptr, hButton);
    EXPECT_TRUE(::IsWindowVisible(hButton));
    ::SendMessageW(hButton, BM_CLICK, 0, 0);
    // The click returns before the message centre is known to exist, so the test pumps until the
    // dialog reports one.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pDlg->GetMsgCenter() != nullptr; }));
    auto* pCenter = static_cast<CQorMsgManagerDlg*>(m_pDlg->GetMsgCenter());
    EXPECT_TRUE(::IsWindowVisible(pCenter->GetSafeHwnd()));
    CMsgFolderTree& folders = pCenter->GetFolders();
    EXPECT_EQ(CMsgFolderTree::kReceived, folders.GetImage(folders.Tree().GetSelectedItem()))
        << "a user without views of his own sees the received messages";

    ::SendMessageW(Wnd(), WM_LOGIN_CANCEL, 0, 0);
    // The sign-out is complete once the window reports it is not signed in and the sign-in panel
    // exists again. Only after that is the database expected to be closed.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_pDlg->IsSignedIn() && m_pDlg->GetPanels().GetLoginPanel(); }));
    EXPECT_FALSE(pMgr->m_pDBMgr->IsConnected());
}

TEST_F(SignInRoad, AnAccountSignedInByAnotherProcessIsRefusedInAnyLetterCase)
{
    ASSERT_TRUE(CreateMain());
    // Another holder takes the account under "ANN". The window's attempt for "ann" must then be
    // refused, which shows that the lock names match regardless of letter case.
    ASSERT_EQ(OtherProcessTakes(L"ANN"), CAccountLock::TAKEN);
    SetFields();
    qorview_test::ClearCalls();
    ::PostMessageW(Wnd(), WM_LOGIN_START, 0, 0);
    testsupport::PumpMessages();
    // The refusal is a single message box. It happens before Login is called and before a wait
    // panel appears, and the sign-in panel stays in place.
    EXPECT_EQ(qorview_test::CountCalls(L"QorMessageBox"), 1);
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::Login"), 0);
    EXPECT_EQ(m_pDlg->GetPanels().GetWaitPanel(), nullptr);
    EXPECT_NE(m_pDlg->GetPanels().GetLoginPanel(), nullptr);
    EXPECT_EQ(AccountMutex(), nullptr);

    // Another account of the same server is not refused, and holds its account while it signs in.
    SetFields(L"bob");
    // The lock held under "ANN" does not block "bob", and this process takes bob's lock while the
    // attempt is still running.
    ASSERT_TRUE(StartAndWaitForLogin());
    EXPECT_NE(AccountMutex(), nullptr);
    // The "ANN" lock is released first, so other_ holds at most one lock when it probes bob.
    other_.Release();
    EXPECT_EQ(OtherProcessTakes(L"bob"), CAccountLock::SIGNED_IN_ELSEWHERE)
        << "a second process starting now cannot sign in to the account being signed in";
}

TEST_F(SignInRoad, FailuresShowTheCoresTextOnTheSignInPanelAndGiveTheAccountBack)
{
    // Each failure code gets its own main window, created and destroyed in the loop, so the panels
    // and the lock from one code cannot affect the next.
    for (int code : {8, 13, 20}) {
        ASSERT_TRUE(CreateMain());
        SetFields();
        qorview_test::SetLoginResult(code, 10061);
        ASSERT_TRUE(StartAndWaitForLogin()) << code;
        // The wait panel closing shows that the failure answer has been handled.
        testsupport::PumpUntil([&] { return m_pDlg->GetPanels().GetWaitPanel() == nullptr; });
        testsupport::PumpMessages();
        EXPECT_FALSE(m_pDlg->IsSignedIn()) << code;
        EXPECT_EQ(m_pDlg->GetPanels().GetWaitPanel(), nullptr) << code;
        ASSERT_NE(m_pDlg->GetPanels().GetLoginPanel(), nullptr) << code;
        EXPECT_TRUE(::IsWindowVisible(m_pDlg->GetPanels().GetLoginPanel()->GetSafeHwnd())) << code;
        // The panel shows the core's text for the second number (10061), not for the failure code
        // itself.
        EXPECT_EQ(LoginPanelError(), CoreErrorText(10061)) << code;
        EXPECT_EQ(m_pDlg->GetPanels().GetReconnectPanel(), nullptr) << code;
        EXPECT_EQ(AccountMutex(), nullptr) << code;
        // Another holder can take the account as soon as the failure is handled. It is released so
        // the next code starts with the account free.
        EXPECT_EQ(OtherProcessTakes(), CAccountLock::TAKEN) << code;
        other_.Release();
        DestroyMain();
    }
}

TEST_F(SignInRoad, DomainAccountsAreCheckedBeforeTheSignIn)
{
    // With this [Domain] section, a login without an "@" has "@corp.example" appended for the
    // account check. A login that already has a domain is checked as it is.
    WriteWebServiceIni("[Domain]\r\nDomainDisable=1\r\nDomainValue=corp.example\r\n");
    const struct {
        const wchar_t* login;
        bool exists, passwordOk;
        const wchar_t* checkedAccount;
        int error; // 0: signed in with flags 0x200
    } cases[] = {
        {L"ann", true, true, L"ann@corp.example", 0},
        {L"ann@other.example", true, true, L"ann@other.example", 0},
        {L"ann", false, true, L"ann@corp.example", 929},
        {L"ann", true, false, L"ann@corp.example", 930},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(CreateMain());
        SetFields(c.login);
        // The scripted account check decides each case: an account that does not exist fails with
        // 929, and a wrong password fails with 930.
        qorview_test::SetDomainAccountCheck(c.exists, c.passwordOk);
        qorview_test::ClearCalls();
        ::PostMessageW(Wnd(), WM_LOGIN_START, 0, 0);
        testsupport::PumpMessages();
        EXPECT_EQ(qorview_test::LastArgs(L"CQorViewBaseFun::ExistADUserAccount"), c.checkedAccount) << c.login;
        if (c.exists) {
            // rfind(x, 0) == 0 tests for a prefix. The password check's arguments must begin with
            // the login as typed, without the appended domain.
            EXPECT_EQ(qorview_test::LastArgs(L"CQorViewBaseFun::CheckUserPassword").rfind(c.login, 0), 0u)
                << "the password is checked for the plain login name";
        }
        if (c.error == 0) {
            // A domain sign-in that passes reaches Login with 512 in the sixth place, where the
            // plain sign-in had 2048.
            EXPECT_EQ(qorview_test::LastArgs(L"CQorViewMgr::Login"),
                      L"im.example.com|5222|" + std::wstring(c.login) + L"|0|3|512|0");
        } else {
            EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::Login"), 0) << c.login;
            EXPECT_EQ(LoginPanelError(), CoreErrorText(c.error)) << c.login;
            // A domain refusal comes before the account is taken, so no lock is left to give back.
            EXPECT_EQ(AccountMutex(), nullptr);
        }
        DestroyMain();
    }
}

TEST_F(SignInRoad, WebSignInAcceptedSignsInWithoutEverWaitingOnTheServer)
{
    testsupport::HttpServer server("<Result><State>0</State><Msg>ok</Msg></Result>");
    // The [Info] Url points the web sign-in at the loopback server, which answers every request
    // with the fixed body above.
    WriteWebServiceIni("[Info]\r\nUrl=http://127.0.0.1:" + std::to_string(server.Port()) + "\r\n");
    ASSERT_TRUE(CreateMain());
    SetFields();
    qorview_test::ClearCalls();
    ::SendMessageW(Wnd(), WM_LOGIN_START, 0, 0);
    // The request runs on a worker; the window has returned before any reply.
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::Login"), 0);
    EXPECT_NE(m_pDlg->GetPanels().GetWaitPanel(), nullptr);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return qorview_test::CountCalls(L"CQorViewMgr::Login") == 1; }));
    // The accepted web sign-in reaches Login with 2560 in the sixth place, which is 2048 plus 512.
    EXPECT_EQ(qorview_test::LastArgs(L"CQorViewMgr::Login"), L"im.example.com|5222|ann|0|3|2560|0");
    ASSERT_EQ(server.Requests().size(), 1u);
    // Login name and password travel as query parameters of a GET to /Login. The password "secret"
    // comes from SetFields.
    EXPECT_EQ(server.Requests()[0].rfind("GET /Login?loginName=ann&password=secret HTTP/1.1\r\n", 0), 0u)
        << server.Requests()[0];
}

TEST_F(SignInRoad, WebSignInRefusedOrSilentTellsWhyAndReturnsToTheSignInPanel)
{
    // Three ways the web sign-in can go wrong: a refusing body with its own Msg, an empty body,
    // and a port nothing listens on. Each has its own expected message text.
    testsupport::HttpServer refusing("<Result><State>3</State><Msg>Account locked</Msg></Result>");
    testsupport::HttpServer empty("");
    const int closedPort = testsupport::RefusedPort();
    const struct {
        int port;
        CString text;
    } cases[] = {
        {refusing.Port(), L"Account locked"},
        {empty.Port(), ResourceText(IDS_WEB_LOGIN_REFUSED)},
        {closedPort, ResourceText(IDS_WEB_LOGIN_NO_ANSWER)},
    };
    for (const auto& c : cases) {
        // The ini is rewritten before each window is created, so every case uses its own URL.
        WriteWebServiceIni("[Info]\r\nUrl=http://127.0.0.1:" + std::to_string(c.port) + "\r\n");
        ASSERT_TRUE(CreateMain());
        SetFields();
        qorview_test::ClearCalls();
        ::PostMessageW(Wnd(), WM_LOGIN_START, 0, 0);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return qorview_test::CountCalls(L"QorMessageBox") == 1; }, 4000))
            << c.port;
        // The message box arguments must begin with the expected text followed by the "|"
        // separator. A longer text that only starts with it would not match.
        EXPECT_EQ(qorview_test::LastArgs(L"QorMessageBox").find(std::wstring(c.text.GetString()) + L"|"), 0u)
            << qorview_test::LastArgs(L"QorMessageBox");
        testsupport::PumpUntil([&] { return m_pDlg->GetPanels().GetWaitPanel() == nullptr; });
        // None of the three cases ever calls Login, and each ends on a visible sign-in panel with
        // the account free.
        EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::Login"), 0);
        ASSERT_NE(m_pDlg->GetPanels().GetLoginPanel(), nullptr);
        EXPECT_TRUE(::IsWindowVisible(m_pDlg->GetPanels().GetLoginPanel()->GetSafeHwnd()));
        EXPECT_EQ(AccountMutex(), nullptr);
        DestroyMain();
    }
}

TEST_F(SignInRoad, CancellingTheSignInSignsOutAndDropsALateWebReply)
{
    testsupport::HttpServer server("<Result><State>0</State></Result>");
    WriteWebServiceIni("[Info]\r\nUrl=http://127.0.0.1:" + std::to_string(server.Port()) + "\r\n");
    ASSERT_TRUE(CreateMain());
    SetFields();
    qorview_test::ClearCalls();
    ::SendMessageW(Wnd(), WM_LOGIN_START, 0, 0);
    // Right after the sent WM_LOGIN_START the wait panel already exists, so its cancel button can
    // be clicked before the reply arrives.
    ASSERT_NE(m_pDlg->GetPanels().GetWaitPanel(), nullptr);
    // The user cancels before the reply has been handled.
    ::SendMessageW(::GetDlgItem(m_pDlg->GetPanels().GetWaitPanel()->GetSafeHwnd(), IDC_PANEL_CANCEL), BM_CLICK, 0, 0);
    // The wait lasts until the server has seen the request and the panel is gone. The pump that
    // follows lets the reply arrive and be handled after the cancel, and Login must still never be
    // called.
    testsupport::PumpUntil([&] { return server.Requests().size() == 1 && m_pDlg->GetPanels().GetWaitPanel() == nullptr; });
    testsupport::PumpMessages();
    EXPECT_EQ(m_pDlg->GetPanels().GetWaitPanel(), nullptr);
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::Login"), 0);
    EXPECT_EQ(AccountMutex(), nullptr);
    EXPECT_NE(m_pDlg->GetPanels().GetLoginPanel(), nullptr);
}

TEST_F(SignInRoad, LostConnectionCountsDownAndSignsInAgainWithOneAccountLock)
{
    ASSERT_TRUE(CreateMain());
    ASSERT_TRUE(SignIn());
    // The window is hidden here so the test can later show that the reconnect does not bring it
    // back.
    m_pDlg->ShowWindow(SW_HIDE); // the user had put the window away
    qorview_test::ClearCalls();
    ::PostMessageW(Wnd(), WM_LOGIN_NOTIFY, 7, 0);
    testsupport::PumpUntil([&] { return m_pDlg->GetPanels().GetReconnectPanel() != nullptr; });
    testsupport::PumpMessages();
    EXPECT_FALSE(m_pDlg->IsSignedIn());
    ASSERT_NE(m_pDlg->GetPanels().GetReconnectPanel(), nullptr);
    EXPECT_EQ(m_pDlg->GetPanels().GetLoginPanel(), nullptr) << "the countdown takes the sign-in panel's place";
    EXPECT_EQ(AccountMutex(), nullptr) << "a loss reported only as code 7 gives the account back too";
    EXPECT_FALSE(HasAccountProperty());
    // The view library forgets the session, but the core only lets the connection go: the
    // countdown's sign-in delivers what the server has not acknowledged.
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::ClearDataForReconnect"), 1);
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::ClearData"), 0);
    ASSERT_EQ(m_pDlg->GetTipMgr().GetRecordCount(), 1);
    // The resource text is checked to be non-empty first, so an empty resource cannot make the
    // next comparison pass with nothing to show.
    EXPECT_FALSE(ResourceText(IDS_CONNECTION_ENDED).IsEmpty());
    EXPECT_EQ(m_pDlg->GetTipMgr().GetRecordAt(0)->strText, ResourceText(IDS_CONNECTION_ENDED));
    const HWND hPanel = m_pDlg->GetPanels().GetReconnectPanel()->GetSafeHwnd();
    const HWND hText = ::GetDlgItem(hPanel, IDC_STAGE_TEXT);
    CString first;
    // The countdown text starts at "0:10", put into the resource's format string.
    first.Format(ResourceText(IDS_RECONNECT_COUNTDOWN), L"0:10");
    EXPECT_EQ(WindowText(hText), first);
    EXPECT_EQ(m_pDlg->GetLoginFields().strLoginName, CString(kLogin)) << "the reconnect signs in with the same account";

    // The server is back when the delay runs out.
    for (int i = 0; i < 10; ++i)
        ::SendMessageW(hPanel, WM_TIMER, 100, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return qorview_test::CountCalls(L"CQorViewMgr::Login") == 1; }));
    EXPECT_NE(m_pDlg->GetPanels().GetWaitPanel(), nullptr);
    EXPECT_NE(AccountMutex(), nullptr) << "the reconnect takes the account, not finding itself in the way";
    EXPECT_EQ(qorview_test::CountCalls(L"QorMessageBox"), 0);
    // The reconnect's success arrives through the connection-state callback, not through a
    // scripted Login answer.
    EXPECT_EQ(qorview_test::FireConnectState(12, 0, 0), 1);
    testsupport::PumpMessages();
    EXPECT_TRUE(m_pDlg->IsSignedIn());
    EXPECT_EQ(m_pDlg->GetPanels().GetReconnectPanel(), nullptr);
    EXPECT_EQ(m_pDlg->GetPanels().GetWaitPanel(), nullptr);
    EXPECT_TRUE(HasAccountProperty());
    EXPECT_FALSE(::IsWindowVisible(Wnd())) << "a reconnect leaves the window as the user left it";
    // Once the reconnect has signed in, the panel no longer counts itself as in a reconnect
    // attempt.
    EXPECT_FALSE(m_pDlg->GetSignIn().IsReconnectAttempt());
}

// The tray shows the status after every sign-in: the first, a second one after signing out, and
// the countdown's automatic one after a lost connection. The sign-out and the reset before the
// last two turn it grey, and it stayed grey while the window said "Online".
TEST_F(SignInRoad, TheTrayShowsTheStatusAfterEverySignInAutomaticOrNot)
{
    ASSERT_TRUE(CreateMain());
    ASSERT_TRUE(UseColourStrip());
    // ImageForStatus(3) is the image for the status SetFields uses, and ImageForStatus(1) is the
    // image the tray shows when signed out. The colour strip gives each image its own colour, and
    // the inequality check keeps the comparisons meaningful.
    const COLORREF online = StatusColour(CTrayStatus::ImageForStatus(3));
    const COLORREF offline = StatusColour(CTrayStatus::ImageForStatus(1));
    ASSERT_NE(online, offline);
    // The lambda reads the tray icon again on every call, so each check sees the icon as it is at
    // that moment.
    auto tray = [&] { return IconColour(m_pDlg->GetTrayStatus().GetTrayIcon().GetIcon()); };

    ASSERT_TRUE(SignIn());
    EXPECT_EQ(online, tray()) << "the first sign-in";
    ::SendMessageW(Wnd(), WM_COMMAND, 32809, 0);
    testsupport::PumpMessages();
    EXPECT_EQ(offline, tray()) << "signed out";
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(online, tray()) << "a second sign-in";

    ::PostMessageW(Wnd(), WM_LOGIN_NOTIFY, 7, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pDlg->GetPanels().GetReconnectPanel() != nullptr; }));
    testsupport::PumpMessages();
    EXPECT_EQ(offline, tray()) << "the connection was lost";
    qorview_test::ClearCalls();
    // Calls are cleared before the countdown runs out, so the count of 1 is the countdown's own
    // sign-in.
    for (int i = 0; i < 10; ++i)
        ::SendMessageW(m_pDlg->GetPanels().GetReconnectPanel()->GetSafeHwnd(), WM_TIMER, 100, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return qorview_test::CountCalls(L"CQorViewMgr::Login") == 1; }));
    EXPECT_EQ(qorview_test::FireConnectState(12, 0, 0), 1);
    testsupport::PumpMessages();
    ASSERT_TRUE(m_pDlg->IsSignedIn());
    EXPECT_EQ(online, tray()) << "the countdown's automatic sign-in";
}

// The two panels of the road as the user sees them inside the main window, saved beside the
// test program (signin_progress.bmp, signin_countdown.bmp) to be looked at.
TEST_F(SignInRoad, TheProgressAndCountdownPanelsOnScreen)
{
    ASSERT_TRUE(CreateMain());
    // The window is put on top and shown, so the screen pixels that get counted belong to it.
    m_pDlg->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // The text counts as drawn only when its control is visible and more than 20 dark pixels lie
    // inside its screen rectangle. A control that exists but was never painted fails this check.
    auto textOnScreen = [](HWND hText) {
        RECT rc = {};
        ::GetWindowRect(hText, &rc);
        return ::IsWindowVisible(hText) && testsupport::CountScreenPixels(rc, testsupport::IsDark) > 20;
    };
    SetFields();
    ASSERT_TRUE(StartAndWaitForLogin());
    ::SendMessageW(Wnd(), WM_LOGIN_NOTIFY, 5, 0);
    ASSERT_NE(m_pDlg->GetPanels().GetWaitPanel(), nullptr);
    const HWND hStage = ::GetDlgItem(m_pDlg->GetPanels().GetWaitPanel()->GetSafeHwnd(), IDC_STAGE_TEXT);
    EXPECT_EQ(WindowText(hStage), ResourceText(IDS_STAGE_SIGNING_IN));
    ::RedrawWindow(Wnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testsupport::PumpMessages();
    EXPECT_TRUE(textOnScreen(hStage));
    EXPECT_TRUE(testsupport::SaveScreenshot(testsupport::ExeDir() + L"\\signin_progress.bmp", Wnd()));

    // The answer is scripted and code 12 is sent directly, which finishes the pending attempt as a
    // success before the loss is simulated.
    qorview_test::SetLoginResult(12, 0);
    ::SendMessageW(Wnd(), WM_LOGIN_NOTIFY, 12, 0);
    testsupport::PumpMessages();
    ASSERT_TRUE(m_pDlg->IsSignedIn());
    ::PostMessageW(Wnd(), WM_LOGIN_NOTIFY, 7, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return m_pDlg->GetPanels().GetReconnectPanel() != nullptr; }));
    testsupport::PumpMessages();
    const HWND hCount = ::GetDlgItem(m_pDlg->GetPanels().GetReconnectPanel()->GetSafeHwnd(), IDC_STAGE_TEXT);
    CString first;
    first.Format(ResourceText(IDS_RECONNECT_COUNTDOWN), L"0:10");
    EXPECT_EQ(WindowText(hCount), first);
    ::RedrawWindow(Wnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testsupport::PumpMessages();
    EXPECT_TRUE(textOnScreen(hCount));
    EXPECT_TRUE(testsupport::SaveScreenshot(testsupport::ExeDir() + L"\\signin_countdown.bmp", Wnd()));
}

TEST_F(SignInRoad, AFailedReconnectCountsDownAgainWithTheNextDelay)
{
    ASSERT_TRUE(CreateMain());
    ASSERT_TRUE(SignIn());
    ::PostMessageW(Wnd(), WM_LOGIN_NOTIFY, 7, 0);
    testsupport::PumpUntil([&] { return m_pDlg->GetPanels().GetReconnectPanel() != nullptr; });
    // The reconnect fails with a code that calls for another try, and once with a final stage.
    ::SendMessageW(Wnd(), WM_LOGIN_START, 0, 0);
    ASSERT_NE(m_pDlg->GetPanels().GetWaitPanel(), nullptr);
    ::SendMessageW(Wnd(), WM_LOGIN_NOTIFY, 8, 10061);
    testsupport::PumpMessages();
    EXPECT_EQ(m_pDlg->GetPanels().GetWaitPanel(), nullptr);
    ASSERT_NE(m_pDlg->GetPanels().GetReconnectPanel(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(m_pDlg->GetPanels().GetReconnectPanel()->GetSafeHwnd()));
    EXPECT_EQ(AccountMutex(), nullptr);

    ::SendMessageW(Wnd(), WM_LOGIN_START, 0, 0);
    ASSERT_NE(m_pDlg->GetPanels().GetWaitPanel(), nullptr);
    // Code 3 makes the handler return -1 and ends the attempt on the sign-in panel, even though a
    // reconnect was under way.
    EXPECT_EQ(::SendMessageW(Wnd(), WM_LOGIN_NOTIFY, 3, 0), -1);
    testsupport::PumpMessages();
    EXPECT_EQ(m_pDlg->GetPanels().GetWaitPanel(), nullptr) << "the final stage ends the attempt even while reconnecting";
    EXPECT_NE(m_pDlg->GetPanels().GetLoginPanel(), nullptr);
    EXPECT_EQ(AccountMutex(), nullptr);
}

TEST_F(SignInRoad, GivingUpTheCountdownReturnsToTheSignInPanel)
{
    ASSERT_TRUE(CreateMain());
    ASSERT_TRUE(SignIn());
    ::PostMessageW(Wnd(), WM_LOGIN_NOTIFY, 7, 0);
    testsupport::PumpUntil([&] { return m_pDlg->GetPanels().GetReconnectPanel() != nullptr; });
    const HWND hPanel = m_pDlg->GetPanels().GetReconnectPanel()->GetSafeHwnd();
    // Calls are not cleared in this test, so the ClearData count is taken before the click and
    // compared as one more afterwards.
    const int calls = qorview_test::CountCalls(L"CQorViewMgr::ClearData");
    ::SendMessageW(::GetDlgItem(hPanel, IDC_PANEL_CANCEL), BM_CLICK, 0, 0);
    testsupport::PumpMessages();
    // Giving up is the user's sign-out: what never reached the server is given up with it.
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::ClearData"), calls + 1);
    EXPECT_FALSE(::IsWindow(hPanel));
    EXPECT_EQ(m_pDlg->GetPanels().GetReconnectPanel(), nullptr);
    ASSERT_NE(m_pDlg->GetPanels().GetLoginPanel(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(m_pDlg->GetPanels().GetLoginPanel()->GetSafeHwnd()));
    // The one Login is the first sign-in, which shows that giving up started no further attempt.
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::Login"), 1);
}

TEST_F(SignInRoad, SignOutForgetsAsTheSettingsSayAndASecondSignInWorks)
{
    const struct {
        BOOL rememberMe, savePassword;
        const wchar_t *login, *password;
    } cases[] = {{TRUE, FALSE, kLogin, L""}, {FALSE, TRUE, L"", L""}, {TRUE, TRUE, kLogin, L"secret"}};
    for (const auto& c : cases) {
        // The settings are applied before the window is created.
        CQorViewBaseFun::SetRememberMeInfo(c.rememberMe);
        CQorViewBaseFun::SetSavePassword(c.savePassword);
        ASSERT_TRUE(CreateMain());
        ASSERT_TRUE(SignIn());
        qorview_test::ClearCalls();
        ::SendMessageW(Wnd(), WM_COMMAND, 32809, 0);
        testsupport::PumpMessages();
        EXPECT_FALSE(m_pDlg->IsSignedIn());
        EXPECT_EQ(m_pDlg->GetLoginFields().strLoginName, CString(c.login));
        EXPECT_EQ(m_pDlg->GetLoginFields().strPassword, CString(c.password));
        EXPECT_EQ(AccountMutex(), nullptr);
        EXPECT_FALSE(HasAccountProperty());
        ASSERT_NE(m_pDlg->GetPanels().GetLoginPanel(), nullptr);
        EXPECT_TRUE(::IsWindowVisible(m_pDlg->GetPanels().GetLoginPanel()->GetSafeHwnd()));
        EXPECT_EQ(qorview_test::CountCalls(L"QorCloseAllMessageBoxes"), 1);
        EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::SendLogStatusToMsgDlg"), 1);
        EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::SetCoreCallback"), 1) << "fresh callbacks for the next sign-in";
        // The second sign-in in the same window must take the account again, as the non-null mutex
        // afterwards shows.
        ASSERT_TRUE(SignIn()) << "signed in again after signing out";
        EXPECT_NE(AccountMutex(), nullptr);
        DestroyMain();
    }
}

TEST_F(SignInRoad, SocketClosedGivesTheAccountBackAndTheRepairTakesItAgain)
{
    ASSERT_TRUE(CreateMain());
    ASSERT_TRUE(SignIn());
    qorview_test::ClearCalls();
    // State 17 closes the socket. The window hands it to OnSocketClose, gives the account back and
    // stays signed in while the connection is repaired.
    EXPECT_EQ(qorview_test::FireConnectState(17, 0, 0), 1);
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::OnSocketClose"), 1);
    EXPECT_EQ(AccountMutex(), nullptr);
    EXPECT_TRUE(m_pDlg->IsSignedIn()) << "the view library repairs the connection";
    EXPECT_EQ(OtherProcessTakes(), CAccountLock::TAKEN) << "a third process probing meanwhile is not refused";
    other_.Release();

    // State 18 reports the repair. The window calls OnConnectRepairOK, takes the account and
    // property again, and another holder is then refused.
    EXPECT_EQ(qorview_test::FireConnectState(18, 0, 0), 1);
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::OnConnectRepairOK"), 1);
    EXPECT_NE(AccountMutex(), nullptr);
    EXPECT_TRUE(HasAccountProperty());
    EXPECT_EQ(OtherProcessTakes(), CAccountLock::SIGNED_IN_ELSEWHERE);
}

TEST_F(SignInRoad, AStatusTheServerForbidsBecomesOnline)
{
    const struct {
        int status;
        DWORD option1, option2;
        // Each string lists the SetUserStatus arguments in call order, separated by spaces. Option
        // bit 0x10000 turns status 4 into 3, and 0x400000 does the same for status 5: first
        // "3||1", then "3||0". Status 4 with only 0x400000 stays "4||0", and status 6 is untouched
        // by both bits.
        const wchar_t* calls;
    } cases[] = {
        {4, 0x10000, 0, L"3||1 3||0"},
        {5, 0, 0x400000, L"3||1 3||0"},
        {4, 0, 0x400000, L"4||0"},
        {6, 0x10000, 0x400000, L"6||0"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(CreateMain());
        SetFields();
        LoginFields fields = m_pDlg->GetLoginFields();
        fields.nLoginStatus = c.status;
        m_pDlg->SetLoginFields(fields);
        CQorViewMgr::Instance()->m_dwServerOption1 = c.option1;
        CQorViewMgr::Instance()->m_dwServerOption2 = c.option2;
        qorview_test::ClearCalls();
        qorview_test::SetLoginResult(12, 0);
        ASSERT_TRUE(StartAndWaitForLogin());
        testsupport::PumpUntil([&] { return m_pDlg->IsSignedIn(); });
        // Only SetUserStatus calls are collected, joined with single spaces in the order they were
        // recorded.
        std::wstring calls;
        for (const auto& call : qorview_test::Calls()) {
            if (call.first == L"CQorViewMgr::SetUserStatus")
                calls += (calls.empty() ? L"" : L" ") + call.second;
        }
        EXPECT_EQ(calls, c.calls) << c.status;
        DestroyMain();
    }
}

TEST_F(SignInRoad, TheCommandLineChatOpensAfterTheFirstSignInOnly)
{
    // The receiver is set before the window exists, since the first sign-in reads it to open a
    // chat.
    apptest::App().m_strReceiver = L"bob";
    apptest::App().m_strReceiverName = L"Bob Smith";
    ASSERT_TRUE(CreateMain());
    qorview_test::ClearCalls();
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::NewChatDlg"), 1);
    EXPECT_EQ(qorview_test::LastArgs(L"CQorViewMgr::NewChatDlg").rfind(L"bob|Bob Smith|", 0), 0u);
    ::SendMessageW(Wnd(), WM_COMMAND, 32809, 0);
    ASSERT_TRUE(SignIn());
    // Calls were not cleared, so a count still at 1 after the second sign-in shows that no second
    // chat was opened.
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::NewChatDlg"), 1);
}

TEST_F(SignInRoad, SuspendSignsOutAndResumeSignsInOnlyWhoWasSignedIn)
{
    ASSERT_TRUE(CreateMain());
    ASSERT_TRUE(SignIn());
    ::SendMessageW(Wnd(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    testsupport::PumpMessages();
    EXPECT_FALSE(m_pDlg->IsSignedIn());
    EXPECT_EQ(AccountMutex(), nullptr);
    EXPECT_NE(m_pDlg->GetPanels().GetLoginPanel(), nullptr);

    qorview_test::ClearCalls();
    qorview_test::SetLoginResult(12, 0);
    ::SendMessageW(Wnd(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    testsupport::PumpUntil([&] { return m_pDlg->IsSignedIn(); });
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::Login"), 1);
    EXPECT_TRUE(m_pDlg->IsSignedIn());
    EXPECT_FALSE(m_pDlg->GetSignIn().IsResumed()) << "resumed is cleared once the sign-in it caused has its answer";

    // Signed out by hand, then a suspend and a resume: nobody to sign in again.
    ::SendMessageW(Wnd(), WM_COMMAND, 32809, 0);
    qorview_test::ClearCalls();
    ::SendMessageW(Wnd(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    ::SendMessageW(Wnd(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    testsupport::PumpMessages();
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::Login"), 0);
    // Other power events change nothing.
    ::SendMessageW(Wnd(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    testsupport::PumpMessages();
    EXPECT_EQ(qorview_test::CountCalls(L"CQorViewMgr::Login"), 0);
}

TEST_F(SignInRoad, AResumedSignInThatFailsCountsDown)
{
    ASSERT_TRUE(CreateMain());
    ASSERT_TRUE(SignIn());
    ::SendMessageW(Wnd(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    // The resumed attempt fails with 20. After a resume that failure goes to the countdown, not to
    // the sign-in panel, and the resume mark is cleared.
    qorview_test::SetLoginResult(20, 10060);
    ::SendMessageW(Wnd(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    testsupport::PumpUntil([&] { return m_pDlg->GetPanels().GetReconnectPanel() != nullptr; });
    testsupport::PumpMessages();
    ASSERT_NE(m_pDlg->GetPanels().GetReconnectPanel(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(m_pDlg->GetPanels().GetReconnectPanel()->GetSafeHwnd()));
    EXPECT_EQ(m_pDlg->GetPanels().GetWaitPanel(), nullptr);
    EXPECT_FALSE(m_pDlg->GetSignIn().IsResumed());
}

// A resume's sign-in that the server refuses ends the resume too: a later sign-in that fails
// in a retryable way is shown on the sign-in panel, not counted down as if just resumed.
TEST_F(SignInRoad, AResumedSignInThatIsRefusedLeavesNoResumeBehind)
{
    ASSERT_TRUE(CreateMain());
    ASSERT_TRUE(SignIn());
    ::SendMessageW(Wnd(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    // Answer 13 with 208 refuses the resumed sign-in. The refusal shows the core's text for 208
    // and clears the resume mark.
    qorview_test::SetLoginResult(13, 208);
    ::SendMessageW(Wnd(), WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    testsupport::PumpUntil([&] { return m_pDlg->GetPanels().GetWaitPanel() == nullptr && m_pDlg->GetPanels().GetLoginPanel(); });
    testsupport::PumpMessages();
    EXPECT_EQ(LoginPanelError(), CoreErrorText(208));
    EXPECT_FALSE(m_pDlg->GetSignIn().IsResumed());

    SetFields();
    // Failure code 8 in an ordinary sign-in goes to the sign-in panel. Had the resume mark stayed
    // set, it would have gone to the countdown instead.
    qorview_test::SetLoginResult(8, 10060);
    ASSERT_TRUE(StartAndWaitForLogin());
    testsupport::PumpUntil([&] { return m_pDlg->GetPanels().GetWaitPanel() == nullptr; });
    testsupport::PumpMessages();
    EXPECT_EQ(m_pDlg->GetPanels().GetReconnectPanel(), nullptr);
    EXPECT_EQ(LoginPanelError(), CoreErrorText(10060));
}

} // namespace
