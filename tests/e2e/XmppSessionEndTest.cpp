// When the session ends without the user asking, end to end over the test run's Prosody: the
// server that ends it on purpose (its administrator through its admin shell, another sign-in of
// the account) is told with its reason and its own words and not signed in to again; and a
// message another program sends through the console while no session stands is refused at once,
// or, when the session ended after it was posted, written to the error log with its receivers
// and neither sent nor kept among the sent messages.
#include "app/CConsole.h"
#include "app/CMessage.h"
#include "app/CQorTipMgr.h"
#include "app/CUnreadMsg.h"
#include "framework/CComBSTR.h"
#include "framework/FormatString.h"
#include "platform/QorCore/QorCoreTestHooks.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorResource/TipResourceIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/e2e/XmppRoad.h"
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

CQorViewMgr* View() { return CQorViewMgr::Instance(); }

// The error log's lines that hold a text.
int LogLinesWith(const std::wstring& text)
{
    int n = 0;
    std::wifstream log(CQorViewBaseFun::GetErrorLogFile().GetString());
    for (std::wstring line; std::getline(log, line);)
        n += line.find(text) != std::wstring::npos ? 1 : 0;
    return n;
}

// The messages of the sent folder whose text holds a word.
int SentWith(const wchar_t* word)
{
    CYqRecordset rs;
    CString sql;
    sql.Format(L"SELECT count(*) FROM qor_Msg, qor_Msg_Content WHERE qor_Msg.Col_ID = qor_Msg_Content.Col_MSGID "
               L"AND qor_Msg.Col_MsgFolder = 2 AND qor_Msg_Content.Col_Content_Text LIKE '%%%s%%'",
               word);
    if (!View()->m_pConnect || !rs.Open(sql, View()->m_pConnect))
        return -1;
    int count = -1;
    if (!rs.MoveFirst() || !rs.GetValue(0, count))
        count = -1;
    rs.Close();
    return count;
}

class XmppSessionEnd : public XmppRoad {
protected:
    bool WaitSignedOutToThePanel()
    {
        return testsupport::PumpUntil([&] { return !m_pDlg->IsSignedIn() && m_pDlg->GetPanels().GetLoginPanel(); },
                                      kRounds);
    }
    // Waits for bob to get the text from alice, passing over what other tests left for him (a
    // few at most); what was passed over is appended to pSkipped.
    bool BobGets(const std::string& text, std::vector<std::string>* pSkipped = nullptr)
    {
        for (int i = 0; i < 5; ++i) {
            const std::string got = Server().Command("wait-message alice@localhost 30");
            if (got == "ok " + text)
                return true;
            if (got.rfind("ok ", 0) != 0)
                return false;
            if (pSkipped)
                pSkipped->push_back(got.substr(3));
        }
        return false;
    }
    // Another program's message to bob through the console, as it sends one.
    HRESULT SendThroughConsole(const wchar_t* text)
    {
        CComPtr<IConsole> console = apptest::Make<CConsole, IConsole>();
        CComPtr<IMessage> msg = apptest::Make<CMessage, IMessage>();
        msg->SetText3(CComBSTR(text));
        msg->AddReceiver(CComBSTR(L"bob"), CComBSTR(L"Bob"));
        return console->SendMsg(msg, 1, 0);
    }
};

TEST_F(XmppSessionEnd, TheServerEndingTheSessionIsToldWithItsOwnWordsAndNotUndone)
{
    const struct {
        const char* command;
        UINT reason;
        const wchar_t* words; // what the server said
    } kCases[] = {
        // The administrator, through the server's admin shell.
        {"end-session alice@localhost policy-violation Your account moves to the new server tonight",
         IDS_SIGNOUT_BY_ADMIN, L"Your account moves to the new server tonight"},
        // The account signs in elsewhere with the client's resource: Prosody says why.
        {"kick alice", IDS_SIGNOUT_ELSEWHERE, L"Replaced by new connection"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(SignIn());
        CQorTipMgr& tips = m_pDlg->GetTipMgr();
        ASSERT_EQ(Server().Command(c.command).rfind("ok", 0), 0u);
        ASSERT_TRUE(WaitSignedOutToThePanel());
        // Not signed in again behind the server's back: no countdown, the account given back.
        EXPECT_EQ(m_pDlg->GetPanels().GetReconnectPanel(), nullptr);
        EXPECT_EQ(AccountMutex(), nullptr);
        // The tip over the sign-in panel: the reason, then the server's words.
        CString said;
        AfxFormatString1(said, IDS_SIGNOUT_SERVER_TEXT, c.words);
        const CString expected = CQorViewBaseFun::LoadStringW(c.reason) + L"\n" + said;
        ASSERT_TRUE(testsupport::PumpUntil([&] { return tips.GetRecordCount() > 0 && tips.IsTipVisible(); }, kRounds));
        EXPECT_EQ(std::wstring(tips.GetRecordAt(0)->strText), std::wstring(expected));
        EXPECT_EQ(tips.GetRecordAt(0)->nKind, CUnreadMsg::kKindGeneric);
        tips.ClearTips();
        testsupport::PumpMessages();
        EXPECT_FALSE(m_pDlg->IsSignedIn());
    }
}

TEST_F(XmppSessionEnd, AMessageSentThroughTheConsoleWithoutASessionIsRefusedAtOnce)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    // Never signed in.
    EXPECT_EQ(S_FALSE, SendThroughConsole(L"KV34 before"));
    EXPECT_EQ(m_pDlg->GetCoreSender().GetPendingCount(), 0);

    // Signed in, it goes.
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(S_OK, SendThroughConsole(L"KV34 signed in"));
    EXPECT_TRUE(BobGets("KV34 signed in"));

    // Signed out by the server.
    ASSERT_TRUE(Server().Ok("end-session alice@localhost policy-violation Maintenance"));
    ASSERT_TRUE(WaitSignedOutToThePanel());
    EXPECT_EQ(S_FALSE, SendThroughConsole(L"KV34 signed out by the server"));

    // The server went down: the reconnect countdown runs.
    ASSERT_TRUE(SignIn());
    ASSERT_TRUE(Server().Ok("server-stop"));
    ASSERT_TRUE(WaitCountdown());
    EXPECT_EQ(S_FALSE, SendThroughConsole(L"KV34 server down"));
    EXPECT_EQ(m_pDlg->GetCoreSender().GetPendingCount(), 0);
    ::SendMessageW(Wnd(), WM_LOGIN_CANCEL, 0, 0);
    testsupport::PumpMessages();
    ASSERT_TRUE(Server().Ok("server-start"));

    // Signed out by the user: the core is not even asked.
    ASSERT_TRUE(SignIn());
    ::PostMessageW(Wnd(), WM_LOGIN_CANCEL, 0, 0);
    ASSERT_TRUE(WaitSignedOutToThePanel());
    qorcore_test::ClearCalls();
    EXPECT_EQ(S_FALSE, SendThroughConsole(L"KV34 signed out"));
    testsupport::PumpMessages();
    EXPECT_EQ(qorcore_test::CountCalls(L"Console.SendMsg"), 0);
    qorcore_test::StopRecording();
}

TEST_F(XmppSessionEnd, AMessageWhoseSessionEndedAfterItWasPostedIsLoggedAndNotKeptAsSent)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn());
    const int logged = LogLinesWith(L"bob (Bob)");
    ASSERT_EQ(S_OK, SendThroughConsole(L"KV34 posted"));
    // The server goes before the window's turn comes to send it: the post is taken out of the
    // queue while the session ends, and handed to the window again once the core knows.
    MSG posted = {};
    ASSERT_TRUE(::PeekMessageW(&posted, Wnd(), WM_QUICK_SEND_MSG, WM_QUICK_SEND_MSG, PM_REMOVE));
    ASSERT_TRUE(Server().Ok("server-stop"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !View()->IsCoreOnline(); }, kRounds));
    ::PostMessageW(Wnd(), WM_QUICK_SEND_MSG, posted.wParam, posted.lParam);
    testsupport::PumpMessages();
    EXPECT_EQ(LogLinesWith(L"bob (Bob)"), logged + 1);

    // Once the server is back, the next message goes and is kept; the refused one never was.
    ::SendMessageW(Wnd(), WM_LOGIN_CANCEL, 0, 0);
    ASSERT_TRUE(Server().Ok("server-start"));
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn());
    ASSERT_EQ(S_OK, SendThroughConsole(L"KV34 later"));
    std::vector<std::string> before;
    EXPECT_TRUE(BobGets("KV34 later", &before));
    EXPECT_EQ(std::count(before.begin(), before.end(), "KV34 posted"), 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return SentWith(L"KV34 later") == 1; }, kRounds));
    EXPECT_EQ(SentWith(L"KV34 posted"), 0);
}

} // namespace
