// When the session ends without the user asking, end to end over the test run's Prosody: the
// server that ends it on purpose (its administrator through its admin shell, another sign-in of
// the account) is told with its reason and its own words and not signed in to again.
#include "app/CQorTipMgr.h"
#include "app/CUnreadMsg.h"
#include "framework/FormatString.h"
#include "platform/QorResource/TipResourceIds.h"
#include "tests/e2e/XmppRoad.h"

namespace {

class XmppSessionEnd : public XmppRoad {
protected:
    bool WaitSignedOutToThePanel()
    {
        return testsupport::PumpUntil([&] { return !m_pDlg->IsSignedIn() && m_pDlg->GetPanels().GetLoginPanel(); },
                                      kRounds);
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

} // namespace
