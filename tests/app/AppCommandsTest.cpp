// The core's application commands ("C_*"; "OUT" and the receipts are with the core events)
// raised by the core component and carried out by the running main window: tips of each kind,
// sign-out, status, opening unread chats and groups; and the checks on what the wire may name
// (a nudge's sound file, a mail address).
#include "app/CAppCommandDispatch.h"
#include "app/CKorvelBaseDlg.h"
#include "app/KorvelMessages.h"
#include "controls/popup/CTkPopupControl.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "tests/app/CoreBridgeFixture.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

namespace {

// Shortcut to the view library's single manager; the tests change its public fields directly and
// the fixture resets them at tear-down.
CQorViewMgr* View() { return CQorViewMgr::Instance(); }

using AppCommands = CoreBridgeFixture;

// File-scope record of every address handed to the tip manager's opener, so that a click's result
// can be read back after the click.
std::vector<std::wstring> s_opened;
// Kept as a plain function with no captures so that it can be passed to
// CQorTipMgr::SetAddressOpener.
void RecordOpened(const CString& url) { s_opened.push_back(url.GetString()); }

// Each row lists a command's string arguments in wire order and the record fields expected from
// them. For example, C_ONLINEINFORM with {Ann, ann, ann.bmp} gives a sender name of "Ann", a
// sender of "ann" and a picture of "ann.bmp".
TEST_F(AppCommands, TipCommandsQueueTheirTipAndShowIt)
{
    // The nudge row sends the bare name "nudge.wav". The record is expected to hold it resolved
    // into the program's Sound folder, as the NudgeSound test below checks in detail.
    const std::wstring sound = std::wstring(CQorViewBaseFun::GetWorkDir()) + L"\\Sound\\nudge.wav";
    const struct {
        const wchar_t* name;
        std::vector<std::wstring> args;
        int kind;
        std::wstring sender, senderName, picture, fourth, url, textPart;
    } rows[] = {
        {L"C_ONLINEINFORM", {L"Ann", L"ann", L"ann.bmp"}, CUnreadMsg::kKindOnline, L"ann", L"Ann", L"ann.bmp", L"", L"",
         L"Ann"},
        {L"C_SHAKE", {L"Bob", L"bob", L"nudge.wav", L"bob.bmp"}, CUnreadMsg::kKindShake, L"bob", L"Bob", L"bob.bmp",
         sound, L"", L"Bob"},
        {L"C_REFUSEFILE", {L"Cat", L"cat", L"fourth", L"cat.bmp", L"plan.doc"}, CUnreadMsg::kKindRefusedFile, L"cat",
         L"Cat", L"cat.bmp", L"fourth", L"", L"plan.doc"},
        {L"C_DOWNLOADFILE", {L"Dan", L"dan", L"fourth", L"dan.bmp", L"data.zip"}, CUnreadMsg::kKindDownload, L"dan",
         L"Dan", L"dan.bmp", L"", L"", L"data.zip"},
        {L"C_FLASHLOGIN", {L"Eve", L"eve"}, CUnreadMsg::kKindFlashLogin, L"eve", L"Eve", L"", L"", L"", L"Eve"},
        {L"C_NEWMAIL", {L"3 new mails", L"https://mail.corp/inbox"}, CUnreadMsg::kKindMail, L"", L"", L"", L"",
         L"https://mail.corp/inbox", L"3 new mails"},
    };
    for (const auto& row : rows) {
        // Clearing before every row keeps each row's check at exactly one record, at index 0.
        Tips().ClearTips();
        RaiseCommand(Cmd(row.name, {}, row.args));
        ASSERT_EQ(1, Tips().GetRecordCount()) << row.name;
        CUnreadMsg* r = Tips().GetRecordAt(0);
        EXPECT_EQ(row.kind, r->nKind) << row.name;
        EXPECT_EQ(row.sender, std::wstring(r->strSender)) << row.name;
        EXPECT_EQ(row.senderName, std::wstring(r->strSenderName)) << row.name;
        EXPECT_EQ(row.picture, std::wstring(r->strPicture)) << row.name;
        // The sound field is compared for every kind except the download.
        if (row.kind != CUnreadMsg::kKindDownload)
            EXPECT_EQ(row.fourth, std::wstring(r->strSound)) << row.name;
        EXPECT_EQ(row.url, std::wstring(r->strUrl)) << row.name;
        // Only a part of the text is required, because the tip builds its full text around the
        // argument.
        EXPECT_NE(std::wstring::npos, std::wstring(r->strText).find(row.textPart)) << row.name << ": " << r->strText.GetString();
        EXPECT_TRUE(Tips().IsTipVisible()) << row.name;
    }
    // None of them sounds.
    EXPECT_EQ(0, Sounds());
    // The lambda runs at once: an online tip raised with an empty picture is expected to keep a
    // display time of 3000.
    EXPECT_EQ(3000, [&] {
        Tips().ClearTips();
        RaiseCommand(Cmd(L"C_ONLINEINFORM", {}, {L"Ann", L"ann", L""}));
        return Tips().GetRecordAt(0)->nShowTime;
    }());
}

// With the user status at 8, a tip is queued but not shown, and the tray switches to image 6
// instead.
TEST_F(AppCommands, AtStatusEightTipsWaitInTheQueueButNewMailShows)
{
    View()->m_nUserStatus = 8;
    RaiseCommand(Cmd(L"C_SHAKE", {}, {L"Bob", L"bob", L"", L""}));
    EXPECT_EQ(1, Tips().GetRecordCount());
    EXPECT_FALSE(Tips().IsTipVisible());
    EXPECT_TRUE(TrayShowsImage(6));

    Tips().ClearTips();
    // Resetting the tray first means a leftover image 6 from the nudge cannot decide the final
    // check; the new-mail tip must show without changing the tray to image 6.
    m_pDlg->SetTrayStatusImage(8);
    RaiseCommand(Cmd(L"C_NEWMAIL", {}, {L"1 new mail", L"https://mail.corp"}));
    EXPECT_TRUE(Tips().IsTipVisible());
    EXPECT_EQ(CUnreadMsg::kKindMail, Tips().GetCurrentRecord()->nKind);
    EXPECT_FALSE(TrayShowsImage(6));
}

// The two sign-out names differ only in the wParam of the WM_LOGIN_CANCEL they post: 0 for
// C_SIGNOUT and 1 for C_SIGNOUT_EX.
TEST_F(AppCommands, SignOutCommandsPostTheSignOut)
{
    const struct {
        const wchar_t* name;
        WPARAM wParam;
    } rows[] = {{L"C_SIGNOUT", 0}, {L"C_SIGNOUT_EX", 1}};
    for (const auto& row : rows) {
        // Restarting the spy for each row clears the previous row's posts, so the count of 1
        // applies to this row alone.
        StartPostSpy();
        RaiseCommand(Cmd(row.name));
        const auto posted = PostedToMain(WM_LOGIN_CANCEL);
        ASSERT_EQ(1u, posted.size()) << row.name;
        EXPECT_EQ(row.wParam, posted[0].second) << row.name;
    }
}

// The status arrives as the command's integer argument. In these rows, status 6 shows tray image 3
// and status 8 shows tray image 5, and each status is stored both in the window's login fields and
// through CQorViewBaseFun.
TEST_F(AppCommands, AStatusChangeSetsTheTrayTheWindowAndTheStoredStatus)
{
    RaiseCommand(Cmd(L"C_STATUS", {6}));
    EXPECT_TRUE(TrayShowsImage(3));
    EXPECT_EQ(6, m_pDlg->GetLoginFields().nLoginStatus);
    EXPECT_EQ(6, CQorViewBaseFun::GetLoginStatus());
    RaiseCommand(Cmd(L"C_STATUS", {8}));
    EXPECT_TRUE(TrayShowsImage(5));
    EXPECT_EQ(8, m_pDlg->GetLoginFields().nLoginStatus);
}

TEST_F(AppCommands, UnreadChatsAndGroupsOpenThroughTheTipsOnlyWhileOneIsShown)
{
    // Queued but not on screen (status 8): the view library opens them from its stored unread
    // messages and the queue keeps its records.
    View()->m_nUserStatus = 8;
    // Two messages for one queue: a person's message and a group message of type 11 with talk t-5.
    // They merge into a single box record with two items, as the later checks show.
    RaiseMessage(Msg({L"ann@corp", L"Ann", L"hello", L"c-1"}));
    RaiseMessage(Msg({L"bob@corp", L"Bob", L"team", L"g-1", 11, 0, L"t-5"}));
    ASSERT_FALSE(Tips().IsTipVisible());
    // C_NEWCHAT reads the Sender and SenderName fields; the call is recorded with its arguments
    // joined by "|".
    RaiseCommand(Cmd(L"C_NEWCHAT", {}, {}, {{L"Sender", L"ann@corp"}, {L"SenderName", L"Ann"}}));
    EXPECT_EQ(L"ann@corp|Ann", qorview_test::LastArgs(L"CQorViewMgr::DoUnReadChatFromDB"));
    RaiseCommand(Cmd(L"C_NEWGROUPIDSDLG", {}, {}, {{L"TalkID", L"t-5"}}));
    EXPECT_EQ(L"t-5", qorview_test::LastArgs(L"CQorViewMgr::DoUnReadGroupFromDB"));
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::DoUnReadChatMsg"));
    ASSERT_EQ(1, Tips().GetRecordCount());
    auto* box = static_cast<CUnreadMsgBox*>(Tips().GetRecordAt(0));
    EXPECT_EQ(2, box->GetItemCount());

    // On screen: the notification manager opens them with their queued messages, which leave.
    View()->m_nUserStatus = 3;
    // Showing the queued box on screen switches the chat to the notification manager's route,
    // DoUnReadChatMsg.
    Tips().CloseAndShowNext();
    ASSERT_TRUE(Tips().IsTipVisible());
    qorview_test::ClearCalls();
    RaiseCommand(Cmd(L"C_NEWCHAT", {}, {}, {{L"Sender", L"ann@corp"}, {L"SenderName", L"Ann"}}));
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::DoUnReadChatFromDB"));
    EXPECT_EQ(1, qorview_test::CountCalls(L"CQorViewMgr::DoUnReadChatMsg"));
    // The box is still shown after the chat leaves, because the group item remains.
    ASSERT_TRUE(Tips().IsTipVisible());
    RaiseCommand(Cmd(L"C_NEWGROUPIDSDLG", {}, {}, {{L"TalkID", L"t-5"}}));
    EXPECT_EQ(1, qorview_test::CountCalls(L"CQorViewMgr::DoUnReadGroupFromDB"));
    // Once both items have been opened, the box record is removed.
    EXPECT_EQ(0, Tips().GetRecordCount());
}

// Each name carries a full set of arguments, including an integer, so that a wrong match would
// leave a record, a post or a sign-out the checks can see.
TEST_F(AppCommands, NamesAreComparedWithCaseAndUnknownNamesDoNothing)
{
    StartPostSpy();
    for (const wchar_t* name : {L"c_shake", L"C_Shake", L"C_NEWMAILS", L"C_SIGNOUTX", L"out", L""}) {
        RaiseCommand(Cmd(name, {223}, {L"Bob", L"bob", L"", L""}));
        EXPECT_EQ(0, Tips().GetRecordCount()) << name;
    }
    EXPECT_TRUE(PostedToMain(WM_LOGIN_CANCEL).empty());
    EXPECT_TRUE(m_pDlg->IsSignedIn());
}

TEST_F(AppCommands, MissingArgumentsReadAsEmpty)
{
    // With no arguments at all, the command still queues its record, and the missing strings read
    // as empty.
    RaiseCommand(Cmd(L"C_REFUSEFILE"));
    ASSERT_EQ(1, Tips().GetRecordCount());
    EXPECT_EQ(CUnreadMsg::kKindRefusedFile, Tips().GetRecordAt(0)->nKind);
    EXPECT_EQ(L"", std::wstring(Tips().GetRecordAt(0)->strSender));
    RaiseCommand(Cmd(L"C_STATUS"));
    // A C_STATUS without an integer argument stores status 0.
    EXPECT_EQ(0, m_pDlg->GetLoginFields().nLoginStatus);
}

// Only a file inside the program's sound folder or the user's skin folder is ever played for
// a nudge; the wire cannot point the program at a share or at another folder.
TEST(NudgeSound, OnlyFilesOfTheProgramsOwnSoundAndSkinFolders)
{
    // The accepted rows either trim blanks, turn forward slashes into backslashes and put a
    // relative name under the Sound folder, or keep an absolute path that already lies inside one
    // of the two folders. Every other row yields an empty string.
    const std::wstring soundDir = std::wstring(CQorViewBaseFun::GetWorkDir()) + L"\\Sound";
    const std::wstring skinDir = CQorViewBaseFun::GetMySkinFilePathInfo().GetString();
    // If the skin folder were empty, the skin row would become a rooted path and would test the
    // wrong case.
    ASSERT_FALSE(skinDir.empty());
    const struct {
        std::wstring wire, expected;
    } rows[] = {
        {L"nudge.wav", soundDir + L"\\nudge.wav"},
        {L"  nudge.wav ", soundDir + L"\\nudge.wav"},
        {L"sub/nudge.wav", soundDir + L"\\sub\\nudge.wav"},
        {soundDir + L"\\ring.wav", soundDir + L"\\ring.wav"},
        {skinDir + L"\\theme\\shake.wav", skinDir + L"\\theme\\shake.wav"},
        {L"", L""},
        {L"..\\..\\secret.wav", L""},
        {soundDir + L"\\..\\outside.wav", L""},
        {L"\\\\server\\share\\nudge.wav", L""},
        {L"//server/share/nudge.wav", L""},
        {L"C:\\windows\\media\\ding.wav", L""},
        {L"\\windows\\ding.wav", L""},
        {soundDir, L""},
        {L"CON", L""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, std::wstring(CAppCommandDispatch::SafeNudgeSound(row.wire.c_str()))) << row.wire;
}

TEST_F(AppCommands, AMailAddressFromTheWireOpensOnlyAsMailOrWeb)
{
    // The opener is replaced so that a click records the address instead of opening it. It is set
    // back to nullptr at the end so that later tests get the default again.
    s_opened.clear();
    CQorTipMgr::SetAddressOpener(RecordOpened);
    const struct {
        const wchar_t* url;
        std::wstring kept;
    } rows[] = {
        {L"mailto:ann@corp", L"mailto:ann@corp"},
        {L"http://mail.corp/", L"http://mail.corp/"},
        {L"file:///c:/windows/system32/calc.exe", L""},
        {L"\\\\server\\share\\run.exe", L""},
        {L"c:\\windows\\notepad.exe", L""},
        {L"mailto:ann@corp?subject=Lunch", L"mailto:ann@corp?subject=Lunch"},
        {L"mailto:ann@corp?attach=C:\\Users\\ann\\key.pem", L""},
        {L"http://mail.corp\x202E/moc.live", L""},
    };
    for (const auto& row : rows) {
        Tips().ClearTips();
        s_opened.clear();
        RaiseCommand(Cmd(L"C_NEWMAIL", {}, {L"mail", row.url}));
        ASSERT_EQ(CUnreadMsg::kKindMail, Tips().GetRecordAt(0)->nKind);
        EXPECT_EQ(row.kept, std::wstring(Tips().GetRecordAt(0)->strUrl)) << row.url;
        // A click on the tip's text opens what was kept, and nothing else.
        Tips().OnTipClick(CTkPopupControl::kNotifyClick, nullptr);
        // Pumping before reading s_opened also counts an opening that is delivered through the
        // message queue.
        testsupport::PumpMessages();
        EXPECT_EQ(row.kept.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{row.kept}, s_opened)
            << row.url;
    }
    CQorTipMgr::SetAddressOpener(nullptr);
}

} // namespace
