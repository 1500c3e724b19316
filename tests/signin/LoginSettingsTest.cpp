// The sign-in panel's settings model without a window: the check-box coupling, where a chosen or
// typed server sends the next sign-in, what it signs in with, and what it loads and saves through
// the view library's settings under the company policy and the start-up flags.
#include "framework/Platform.h"
#include "signin/LoginSettings.h"
#include "signin/LoginStore.h"
#include "tests/signin/LoginPanelFixture.h"
#include <gtest/gtest.h>

namespace {

// The panel's fixture for its private profile, work folder and helpers; no window is made here.
class LoginSettingsModel : public LoginPanel {
protected:
    // An empty LoginFields: Load then reports no sign-in under way (bUnderWay is false whenever
    // the login name is empty), so it falls back to the stored account and the saved servers.
    static LoginFields NoSignInUnderWay() { return LoginFields(); }
    static void StoreAccount(const _SERVERITEM& last, LPCWSTR login, LPCWSTR password, bool savePassword,
                             bool autoLogin, int status)
    {
        // The sixth argument is always TRUE. That is the position where LoadSetting hands back
        // remember-me, so every account stored through this helper is stored as remembered.
        CQorViewBaseFun::SaveSetting(last, login, password, savePassword, autoLogin, TRUE, status);
    }
};

// Each case gives the box that was clicked and all three states right after the click. ApplyCheck
// returns the coupled states and must also write them to the view library at once, with no
// separate Save.
TEST_F(LoginSettingsModel, EachCheckBoxTakesTheOthersAlongAndStoresAtOnce)
{
    const struct {
        LoginCheckBox box;
        LoginChecks before; // the clicked box already in its new state
        LoginChecks after;
        // Whether the password seeded before ApplyCheck is still there afterwards; only turning
        // save-password off clears it.
        bool passwordKept;
    } cases[] = {
        // Save password on: remember me too. Off: no automatic sign-in, and the password goes.
        {CHECK_SAVE_PASSWORD, {false, true, false}, {true, true, false}, true},
        {CHECK_SAVE_PASSWORD, {true, false, true}, {true, false, false}, false},
        // Automatic sign-in on: the other two. Off: only itself.
        {CHECK_AUTO_LOGIN, {false, false, true}, {true, true, true}, true},
        {CHECK_AUTO_LOGIN, {true, true, false}, {true, true, false}, true},
        // Remember me off: nothing of the account is kept, so neither box stays.
        {CHECK_REMEMBER_ME, {false, true, true}, {false, false, false}, true},
        {CHECK_REMEMBER_ME, {true, false, false}, {true, false, false}, true},
    };
    for (const auto& c : cases) {
        // A fresh LoginSettings in every case, so a password cleared by an earlier case cannot
        // make a later one fail. The seeded "pw" lets the last check see whether ApplyCheck
        // dropped it.
        LoginSettings settings;
        settings.SetPassword(L"pw");
        const LoginChecks after = settings.ApplyCheck(c.box, c.before);
        // The failure label picks the clicked box's new state out of before. For the second case,
        // save password off, the label ends in "to 0", because the bool goes through
        // std::to_string as an integer.
        const std::string what = "box " + std::to_string(c.box) + " to " +
                                 std::to_string(c.box == CHECK_REMEMBER_ME   ? c.before.bRememberMe
                                                : c.box == CHECK_AUTO_LOGIN ? c.before.bAutoLogin
                                                                            : c.before.bSavePassword);
        EXPECT_EQ(c.after.bRememberMe, after.bRememberMe) << what;
        EXPECT_EQ(c.after.bSavePassword, after.bSavePassword) << what;
        EXPECT_EQ(c.after.bAutoLogin, after.bAutoLogin) << what;
        // What the boxes say now is what the view library keeps.
        EXPECT_EQ(c.after.bRememberMe, CQorViewBaseFun::IsRememberMe() != FALSE) << what;
        EXPECT_EQ(c.after.bSavePassword, CQorViewBaseFun::IsSavePwd() != FALSE) << what;
        EXPECT_EQ(c.after.bAutoLogin, CQorViewBaseFun::IsAutoLogin() != FALSE) << what;
        EXPECT_EQ(c.passwordKept, settings.GetPassword() == L"pw") << what;
    }
}

TEST_F(LoginSettingsModel, AChosenOrTypedServerIsWhereTheNextSignInGoes)
{
    // Load with no start-up flags reads the two saved servers into the chooser's list.
    // ChooseServer(1) then takes address and port from the second entry, giving b.example and
    // 6002.
    SaveServers({Server(L"a.example", L"A", 6001), Server(L"b.example", L"B", 6002)});
    LoginSettings settings;
    settings.Load(NoSignInUnderWay(), 0);
    settings.ChooseServer(1);
    EXPECT_EQ(CString(L"b.example"), settings.GetCurrentAddress());
    EXPECT_EQ(6002, settings.GetCurrentPort());

    // TypeServer returns the index of the listed server the typed text matches, or -1. The current
    // address and port follow the match. Example: "  b.example " is trimmed, matches index 1 and
    // takes port 6002. An unknown or empty text keeps the trimmed text as the address and takes
    // port 6660.
    const struct {
        LPCWSTR typed;
        int index;
        LPCWSTR address;
        int port;
    } cases[] = {
        {L"A.EXAMPLE", 0, L"a.example", 6001},      // a listed server in other letter case
        {L"  b.example ", 1, L"b.example", 6002},   // blanks around a pasted address
        {L"new.example", -1, L"new.example", 6660}, // unknown: the default port
        {L"", -1, L"", 6660},
    };
    // The cases run in order on one object. The new.example case follows one that set 6002 and
    // still expects 6660, so an unknown server resets the port rather than keeping the previous
    // one.
    for (const auto& c : cases) {
        EXPECT_EQ(c.index, settings.TypeServer(c.typed)) << c.typed;
        EXPECT_EQ(CString(c.address), settings.GetCurrentAddress()) << c.typed;
        EXPECT_EQ(c.port, settings.GetCurrentPort()) << c.typed;
    }
}

// CheckSignIn tests the login name before the server. That is why an empty name with an empty
// server is refused for the name, not for the server.
TEST_F(LoginSettingsModel, ASignInNeedsALoginNameAndAServerAndSendsTheNameWithoutTrailingBlanks)
{
    SaveServers({Server(L"im.example", L"Head office", 6661)});
    LoginSettings settings;
    settings.Load(NoSignInUnderWay(), 0);
    const struct {
        LPCWSTR login;
        LPCWSTR server;
        LoginSettings::Refusal refusal;
    } cases[] = {
        {L"", L"im.example", LoginSettings::REFUSED_NO_LOGIN_NAME},
        {L"", L"", LoginSettings::REFUSED_NO_LOGIN_NAME},
        {L"alice", L"", LoginSettings::REFUSED_NO_SERVER},
        {L"alice", L"im.example", LoginSettings::REFUSED_NONE},
    };
    for (const auto& c : cases) {
        settings.SetLoginName(c.login);
        // Every case sets the same port, so cases differ only in name and address.
        settings.SetCurrentAddress(c.server, 6661);
        EXPECT_EQ(c.refusal, settings.CheckSignIn()) << c.login << "@" << c.server;
    }

    // The trailing blanks are in the box's text. SignInFields must trim them for the request,
    // while GetLoginName still returns them untouched.
    settings.SetLoginName(L"alice  ");
    settings.SetPassword(L"s3cret");
    settings.SetStatus(4);
    settings.SetLoginFlags(LOGIN_FLAG_WINDOWS_ACCOUNT);
    const LoginFields fields = settings.SignInFields();
    EXPECT_EQ(CString(L"alice"), fields.strLoginName);
    EXPECT_EQ(CString(L"alice  "), settings.GetLoginName()); // the box keeps the blanks
    EXPECT_EQ(CString(L"s3cret"), fields.strPassword);
    // A typed password has type 0. The saving test uses a nonzero type for a password taken from
    // the command line.
    EXPECT_EQ(0, fields.nPasswordType);
    EXPECT_EQ(CString(L"im.example"), fields.strServerAddr);
    EXPECT_EQ(6661, fields.nServerPort);
    // The server's display name comes from the list entry matching the current server. Switching
    // to elsewhere.example on 6660, which is not listed, leaves the name empty.
    EXPECT_EQ(CString(L"Head office"), fields.strServerName);
    EXPECT_EQ(4, fields.nLoginStatus);
    EXPECT_EQ(LOGIN_FLAG_WINDOWS_ACCOUNT, fields.nLoginFlags);
    settings.SetCurrentAddress(L"elsewhere.example", 6660);
    EXPECT_TRUE(settings.SignInFields().strServerName.IsEmpty());
}

// Each case stores a server list, a last server and status, and optionally a sign-in under way. It
// then checks what Load selects and fills in.
TEST_F(LoginSettingsModel, LoadingShowsTheLastServerAndAccountWhereTheyBelong)
{
    const struct {
        const char* what;
        bool list;            // a saved server list (old.example, keep.example)
        LPCWSTR lastServer;   // the stored last server (empty: none)
        int lastPort;
        int status;
        LPCWSTR cmdLogin;     // a sign-in under way from the command line (empty: none)
        int shown;            // the entry the chooser selects
        LPCWSTR address;      // where the next sign-in goes
        int port;
        LPCWSTR login;
        // The status Load ends with. A stored 99 falls back to 3, which the case's label calls
        // online.
        int expectedStatus;
    } cases[] = {
        {"last server not in the list: takes the first place", true, L"last.example", 6999, 5, L"", 0,
         L"last.example", 6999, L"gina", 5},
        {"last server in the list: its own place", true, L"keep.example", 7002, 3, L"", 1, L"keep.example", 7002,
         L"gina", 3},
        {"nothing signed in to yet: the first entry as stored", true, L"", 0, 3, L"", 0, L"old.example", 6001, L"",
         3},
        {"nothing at all: no entry, no server", false, L"", 0, 3, L"", -1, L"", 6660, L"", 3},
        {"a stored status or port out of range: online, the default port", false, L"s.example", 70000, 99, L"", -1,
         L"", 6660, L"gina", 3},
        {"the command line's account wins", true, L"last.example", 6999, 3, L"ivy", -1, L"cmd.example", 6200,
         L"ivy", 3},
    };
    for (const auto& c : cases) {
        // The list and the stored account are rewritten in every case, so no case depends on the
        // one before it.
        if (c.list)
            SaveServers({Server(L"old.example", L"Old", 6001), Server(L"keep.example", L"Keep", 6002)});
        else
            SaveServers({});
        // Without a last server, a default _SERVERITEM is stored with an empty login. This gives
        // the "nothing signed in to yet" and "nothing at all" cases.
        if (*c.lastServer)
            StoreAccount(Server(c.lastServer, L"Last", c.lastPort), L"gina", L"", false, false, c.status);
        else
            StoreAccount(_SERVERITEM(), L"", L"", false, false, c.status);
        // The fields of a sign-in under way. They are filled only for the command-line case, with
        // password type 1 and a server that is not in the list.
        LoginFields owned;
        if (*c.cmdLogin) {
            owned.strLoginName = c.cmdLogin;
            owned.strPassword = L"cmdline";
            owned.nPasswordType = 1;
            owned.strServerAddr = L"cmd.example";
            owned.nServerPort = 6200;
        }
        LoginSettings settings;
        const LoadedLogin loaded = settings.Load(owned, 0);
        EXPECT_EQ(*c.cmdLogin != 0, loaded.bUnderWay) << c.what;
        // The shown entry is checked only when no sign-in is under way.
        if (!loaded.bUnderWay) {
            EXPECT_EQ(c.shown, loaded.nShownServer) << c.what;
        }
        // When an entry is shown, the list must hold the expected address at that index. In the
        // first case, last.example, absent from the saved list, is expected at index 0.
        if (c.shown >= 0) {
            EXPECT_EQ(CString(c.address), settings.GetServer(c.shown).strServer) << c.what;
        }
        EXPECT_EQ(CString(c.address), settings.GetCurrentAddress()) << c.what;
        EXPECT_EQ(c.port, settings.GetCurrentPort()) << c.what;
        EXPECT_EQ(CString(c.login), settings.GetLoginName()) << c.what;
        // The command-line password is used for the sign-in but never put into the password box.
        if (*c.cmdLogin) {
            EXPECT_TRUE(settings.GetPassword().IsEmpty()) << "a password from the command line is not shown";
        }
        EXPECT_EQ(c.expectedStatus, settings.GetStatus()) << c.what;
    }
}

// The account of the last sign-in is shown whole, its domain with it: after a sign-out or a
// refused reconnect in this process (the view library's last account) and after a restart (the
// stored settings alike), so that signing in again asks the server for the same domain.
TEST_F(LoginSettingsModel, TheLastAccountIsShownWholeWithItsDomain)
{
    const struct {
        const char* what;
        LPCWSTR stored;      // the login name in the settings
        LPCWSTR lastAccount; // the view library's account of the last sign-in ("" after a restart)
        LPCWSTR shown;
    } cases[] = {
        {"after a sign-out", L"alice@korvel.test", L"alice@korvel.test", L"alice@korvel.test"},
        {"after a restart", L"alice@korvel.test", L"", L"alice@korvel.test"},
        {"a name without a domain", L"bob", L"bob", L"bob"},
        {"the last sign-in wins over the settings", L"bob", L"carol@example.com", L"carol@example.com"},
    };
    for (const auto& c : cases) {
        StoreAccount(Server(L"10.200.0.2", L"Remote", 5222), c.stored, L"pw", true, false, 3);
        // Written straight into the view library's manager to stand for the account of a sign-in
        // earlier in this process. An empty string is what a restart leaves.
        CQorViewMgr::Instance()->m_strLastAccount = c.lastAccount;
        LoginSettings settings;
        settings.Load(NoSignInUnderWay(), 0);
        EXPECT_EQ(CString(c.shown), settings.GetLoginName()) << c.what;
        EXPECT_EQ(CString(c.shown), settings.SignInFields().strLoginName) << c.what;
    }
    // Cleared after the loop so the last case's account cannot reach later tests through the
    // shared manager.
    CQorViewMgr::Instance()->m_strLastAccount.Empty();
}

TEST_F(LoginSettingsModel, ThePolicyAndTheStartUpFlagsDecideWhatOfTheAccountIsShown)
{
    // The stored account has save password and automatic sign-in on, so the "kept" case can expect
    // all three boxes set. The environment names the Windows account "winuser" for the
    // Windows-account case.
    StoreAccount(Server(L"saved.example", L"Saved", 6001), L"kate", L"pw", true, true, 3);
    ::SetEnvironmentVariableW(L"USERNAME", L"winuser");
    ::SetEnvironmentVariableW(L"USERDOMAIN", L"CORPDOMAIN");
    const struct {
        const char* what;
        bool forbid;
        int flags;
        bool canSave;
        LPCWSTR login;
        bool password;
        bool checks;
        bool windows;
    } cases[] = {
        {"kept", false, 0, true, L"kate", true, true, false},
        {"the company keeps nothing", true, 0, false, L"", false, false, false},
        {"no remembered account", false, STARTUP_NO_REMEMBERED_ACCOUNT, true, L"", false, true, false},
        {"the Windows account", false, STARTUP_TRY_WINDOWS_ACCOUNT, true, L"winuser", true, true,
         true},
    };
    for (const auto& c : cases) {
        // The policy is switched on only around Load and off again straight after, so the
        // assertions and the next case run without it.
        ForbidKeepingSignInData(c.forbid);
        LoginSettings settings;
        const LoadedLogin loaded = settings.Load(NoSignInUnderWay(), c.flags);
        ForbidKeepingSignInData(false);
        EXPECT_EQ(c.canSave, loaded.bCanSave) << c.what;
        EXPECT_EQ(CString(c.login), settings.GetLoginName()) << c.what;
        EXPECT_EQ(c.password, !settings.GetPassword().IsEmpty()) << c.what;
        // True only when all three boxes come back set. When the company keeps nothing, the boxes
        // are all expected false.
        EXPECT_EQ(c.checks, loaded.checks.bSavePassword && loaded.checks.bAutoLogin && loaded.checks.bRememberMe)
            << c.what;
        EXPECT_EQ(c.windows, loaded.bWindowsAccount) << c.what;
        EXPECT_EQ(c.windows ? LOGIN_FLAG_WINDOWS_ACCOUNT : 0, settings.GetLoginFlags()) << c.what;
        if (c.windows) {
            // Here the password is not the stored "pw": the test expects one of 11 characters.
            EXPECT_EQ(11, settings.GetPassword().GetLength()) << c.what;
        }
        // Port 6001 is the stored last server's, in every case, including the one where the
        // company keeps nothing.
        EXPECT_EQ(6001, settings.GetCurrentPort()) << c.what; // the last server's port either way
    }
}

TEST_F(LoginSettingsModel, SavingKeepsWhatTheBoxesAndThePolicySay)
{
    const CString server = L"save.example";
    // The registry key of the by-name record for save.example on port 6660. It is deleted before
    // each case and once more at the end.
    const std::wstring key = L"Software\\KorvelSoft\\KorvelMessenger\\Setting\\save.example:6660";
    const struct {
        const char* what;
        bool forbid;
        int passwordType;   // of the owner's fields: not 0 = from the command line
        bool rememberMe;
        bool savedUser;     // the account joins the saved users
        LPCWSTR storedLogin; // what the settings keep of the account
        bool record;        // the by-name record is written
    } cases[] = {
        {"remembered", false, 0, true, true, L"olga", true},
        {"not remembered: the record all the same", false, 0, false, true, L"", true},
        {"a password from the command line: the lists only", false, 1, true, true, L"", false},
        {"the company keeps nothing", true, 0, true, false, L"", false},
    };
    for (const auto& c : cases) {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
        // Saved users, the stored account and the login store are emptied, so each case sees only
        // what its own Save wrote.
        CQorViewBaseFun::SaveLoginedUsers(CStringArray());
        StoreAccount(_SERVERITEM(), L"", L"", false, false, 3);
        GetLoginStore().DeleteAll();
        LoginSettings settings;
        // The name carries a trailing blank. The saved user is expected as "olga", so Save trims
        // it.
        settings.SetLoginName(L"olga ");
        settings.SetPassword(L"pw");
        settings.SetCurrentServer(server, 6660, L"Save");
        LoginFields owned;
        owned.strServerAddr = server;
        owned.nServerPort = 6660;
        owned.nPasswordType = c.passwordType;
        LoginChecks checks;
        checks.bRememberMe = c.rememberMe;
        checks.bSavePassword = true;
        ForbidKeepingSignInData(c.forbid);
        // Save returns 1 in every case, even under the policy. The policy is switched off right
        // afterwards so the reads below are not affected by it.
        EXPECT_EQ(1, settings.Save(checks, &owned, false, L"Olga", L"HQ")) << c.what;
        ForbidKeepingSignInData(false);

        CServerItemArray servers;
        CQorViewBaseFun::LoadServerList(servers);
        // The server joins the server list in every case, the company policy included.
        ASSERT_EQ(1, servers.GetSize()) << c.what;
        EXPECT_EQ(server, servers[0].strServer) << c.what;
        CStringArray users;
        CQorViewBaseFun::LoadLoginedUsers(users);
        // The account joins the saved users unless the policy forbids keeping sign-in data,
        // whether or not remember me is on.
        EXPECT_EQ(c.savedUser ? 1 : 0, users.GetSize()) << c.what;
        if (c.savedUser) {
            EXPECT_EQ(CString(L"olga"), users[0]) << c.what;
        }
        _SERVERITEM last;
        CString login, password;
        BOOL savePwd = FALSE, autoLogin = FALSE, rememberMe = FALSE;
        int status = 0;
        CQorViewBaseFun::LoadSetting(last, login, password, savePwd, autoLogin, rememberMe, status);
        // The settings keep the login name only when remember me is on, the password was typed and
        // the policy allows it.
        EXPECT_EQ(CString(c.storedLogin), login) << c.what;
        // The by-name record is written unless the password came from the command line or the
        // policy forbids it. It is written even when the account is not remembered.
        EXPECT_EQ(c.record, testsupport::RegKeyExists(HKEY_CURRENT_USER, key)) << c.what;
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

// Each case writes or omits the preset file and checks whether LoadPresetServer replaces the
// address and reports a lock.
TEST_F(LoginSettingsModel, ThePresetFileNamesTheServerAndMayLockIt)
{
    const struct {
        const char* file; // null: no file
        bool preset;
        bool locked;
    } cases[] = {
        {nullptr, false, false},
        {"[SERVERIP]\r\nIpAddr=\r\n", false, false},
        {"[SERVERIP]\r\nIpAddr=preset.example\r\n", true, false},
        {"[SERVERIP]\r\nIpAddr=preset.example\r\nDisable=1\r\n", true, true},
    };
    for (const auto& c : cases) {
        // The file is deleted each time, so a case with no file cannot see the previous case's.
        const std::wstring file = work_ + L"\\WebServiceUrl.ini";
        ::DeleteFileW(file.c_str());
        if (c.file)
            WriteFile(file, c.file);
        LoginSettings settings;
        // An address is set first, so a case without a preset can show that LoadPresetServer
        // leaves it alone. That includes an empty IpAddr, which counts as no preset.
        settings.SetCurrentAddress(L"before.example", 6123);
        EXPECT_EQ(c.preset, settings.LoadPresetServer()) << (c.file ? c.file : "no file");
        EXPECT_EQ(CString(c.preset ? L"preset.example" : L"before.example"), settings.GetCurrentAddress());
        EXPECT_EQ(6123, settings.GetCurrentPort()); // the port is not the file's business
        // Locked only when Disable=1 is present alongside a non-empty address.
        EXPECT_EQ(c.locked, settings.IsPresetLocked()) << (c.file ? c.file : "no file");
    }
}

} // namespace
