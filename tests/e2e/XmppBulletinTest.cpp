// A bulletin end to end: the server's administrator announces it (Prosody's mod_announce relays
// it to every online user from the server's own address), the client raises its tip, a click on
// the tip opens the bulletin's window with its title, sender, time and text, and the bulletin is
// still there to read after the user signed out and in again.
#include "app/CQorTipMgr.h"
#include "app/CUnreadMsg.h"
#include "controls/popup/CTkPopupControl.h"
#include "controls/popup/CTkPopupItem.h"
#include "platform/QorDB/CYqRecordset.h"
#include "standin/QorView/QorViewRes.h"
#include "tests/e2e/XmppRoad.h"
#include <string>

namespace {

constexpr wchar_t kTitle[] = L"KV34 fire drill at 3 pm";

// The bulletin window of this thread, by its caption; null while there is none.
HWND BulletinWindow()
{
    struct Find {
        static BOOL CALLBACK Next(HWND hWnd, LPARAM lParam)
        {
            wchar_t cls[16] = {}, caption[32] = {};
            ::GetClassNameW(hWnd, cls, 16);
            ::GetWindowTextW(hWnd, caption, 32);
            if (wcscmp(cls, L"#32770") == 0 && wcscmp(caption, L"Bulletin") == 0 && ::IsWindowVisible(hWnd)) {
                *reinterpret_cast<HWND*>(lParam) = hWnd;
                return FALSE;
            }
            return TRUE;
        }
    };
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &Find::Next, reinterpret_cast<LPARAM>(&found));
    return found;
}

CString Shown(HWND hWnd, int id)
{
    wchar_t text[512] = {};
    ::GetDlgItemTextW(hWnd, id, text, 512);
    return text;
}

class XmppBulletin : public XmppRoad {
protected:
    // What the window must show, control by control.
    void ExpectShown(HWND hWnd)
    {
        CString sent = L"2026-03-04 10:20:30";
        CQorViewBaseFun::UTCTimeToLocalTime(sent);
        EXPECT_EQ(CString(kTitle), Shown(hWnd, IDC_QORVIEW_BULLETIN_TITLE));
        EXPECT_EQ(CString(L"Facilities"), Shown(hWnd, IDC_QORVIEW_BULLETIN_SENDER));
        EXPECT_EQ(sent, Shown(hWnd, IDC_QORVIEW_BULLETIN_TIME));
        EXPECT_EQ(CString(L"Leave by the east stairs.\r\nTake nothing with you."), Shown(hWnd, IDC_QORVIEW_BULLETIN_TEXT));
    }
    void ShotOf(HWND hWnd, const wchar_t* name)
    {
        const std::wstring dir = testsupport::ExeDir() + L"\\screenshots";
        ::CreateDirectoryW(dir.c_str(), nullptr);
        EXPECT_TRUE(testsupport::SaveScreenshot(dir + L"\\" + name + L".bmp", hWnd));
    }
    // The text box shows its words on the screen, not only in its text.
    static bool TextOnScreen(HWND hWnd)
    {
        HWND text = ::GetDlgItem(hWnd, IDC_QORVIEW_BULLETIN_TEXT);
        return testsupport::WaitUntilOnScreen(hWnd, [&] {
            return testsupport::CountScreenPixels(testsupport::ClientRectOnScreen(text), testsupport::IsDark) > 30;
        });
    }
};

} // namespace

TEST_F(XmppBulletin, TheServersBulletinShowsItsTipOpensFromItAndIsKeptAcrossASignIn)
{
    ASSERT_TRUE(SignIn());
    CQorTipMgr& tips = m_pDlg->GetTipMgr();
    tips.ClearTips();
    ASSERT_TRUE(Server().Ok(
        "announce <body>" + testsupport::Utf8(kTitle) +
        "</body><msg xmlns='urn:korvel:core:0' type='7' id='kv34-b1' sender-name='Facilities' time='2026-03-04 10:20:30'>"
        "<content>Leave by the east stairs.&#10;Take nothing with you.</content></msg>"));
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        const CUnreadMsg* shown = tips.GetCurrentRecord();
        return shown && shown->nKind == CUnreadMsg::kKindBulletin && tips.IsTipVisible();
    }, kRounds));
    EXPECT_EQ(CString(L"kv34-b1"), tips.GetCurrentRecord()->strNoticeId);
    MyTipCtl& tip = tips.GetTipWnd();
    if (testsupport::PumpUntil([&] { return tip.GetPopupState() == CTkPopupControl::kStateShown; }, kRounds))
        ShotOf(nullptr, L"bulletin_tip");

    // The user clicks the tip's text, which names the bulletin (in rows as wide as the tip).
    CTkPopupItem* text = nullptr;
    for (int i = 0; i < tip.GetItemCount() && !text; ++i) {
        if (tip.GetItem(i)->GetCaption().Find(L"KV34") >= 0)
            text = tip.GetItem(i);
    }
    ASSERT_NE(nullptr, text);
    tip.OnClick(text);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return BulletinWindow() != nullptr; }, kRounds));
    HWND window = BulletinWindow();
    ExpectShown(window);
    EXPECT_TRUE(TextOnScreen(window));
    ShotOf(window, L"bulletin_window");
    EXPECT_FALSE(tips.IsTipVisible()) << "the tip closed with the click";

    // Signed out and in again: the window went with the session, the bulletin stayed.
    ::PostMessageW(Wnd(), WM_LOGIN_CANCEL, 0, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_pDlg->IsSignedIn() && m_pDlg->GetPanels().GetLoginPanel(); }));
    EXPECT_EQ(nullptr, BulletinWindow());
    ASSERT_TRUE(SignIn());
    CYqRecordset rs;
    int kept = 0;
    ASSERT_TRUE(rs.Open(L"SELECT count(*) FROM qor_Bulletin WHERE Col_ID = 'kv34-b1'", CQorViewMgr::Instance()->m_pConnect));
    rs.MoveFirst();
    rs.GetValue(0, kept);
    EXPECT_EQ(1, kept);
    CQorViewMgr::Instance()->ShowBulletin(L"kv34-b1");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return BulletinWindow() != nullptr; }, kRounds));
    ExpectShown(BulletinWindow());
}
