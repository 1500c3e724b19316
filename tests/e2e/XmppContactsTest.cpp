// The account's contacts end to end, against the real main window signed in to Prosody, whose
// accounts have each other in their rosters (alice has bob in "Team" and carol in "Friends"), with
// the peer on the other side: bob's delivery receipt and read marker of alice's message show as
// tips, in the message centre's list of messages waiting for their receipts and in the read-state
// dialog, also when bob read it while alice was offline; a message of bob's opened from its tip
// reaches him as read; carol's forged marker of a message alice sent bob changes nothing; carol
// signing in while alice is online raises one online tip, and none when she was online before
// alice; bob's nudge raises its tip; and the message centre's view tree lists the roster, where
// choosing bob shows his history.
//
// Where tips are counted the user's status is "do not disturb" (8): the tips then stay queued
// instead of showing (and closing with the queue) one after another.
#include "app/CQorTipMgr.h"
#include "app/CUnreadMsg.h"
#include "controls/popup/CTkPopupItem.h"
#include "msgcenter/historyviewer/CQorMsgGroupDisDlg.h"
#include "msgcenter/manager/CQorMsgBaseDlg.h"
#include "msgcenter/manager/CQorMsgManagerDlg.h"
#include "msgcenter/manager/CQorMsgORGTreeDlg.h"
#include "msgcenter/titlelist/CQorMsgTitleDlg.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorDB/QorDBValues.h"
#include "platform/QorResource/MsgReadResourceIds.h"
#include "platform/QorView/CQorViewTree.h"
#include "tests/e2e/XmppRoad.h"
#include "tests/msgcenter/MsgCenterFixture.h"
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kDoNotDisturb = 8;

// The queued tips of one kind.
std::vector<const CUnreadMsg*> Tips(CQorTipMgr& tips, int nKind)
{
    std::vector<const CUnreadMsg*> out;
    for (int i = 0; i < tips.GetRecordCount(); ++i) {
        if (tips.GetRecordAt(i)->nKind == nKind)
            out.push_back(tips.GetRecordAt(i));
    }
    return out;
}

// The words of a controller's answer: "ok ID ASKS TEXT" -> {"ok", "ID", "ASKS", "TEXT"}.
std::vector<std::string> Words(const std::string& answer, size_t nMost)
{
    std::vector<std::string> words;
    std::istringstream in(answer);
    std::string word;
    while (words.size() + 1 < nMost && in >> word)
        words.push_back(word);
    std::getline(in >> std::ws, word);
    words.push_back(word);
    return words;
}

int DbNumber(const CString& sql)
{
    CYqRecordset rs;
    int n = -1;
    if (rs.Open(sql, CQorViewMgr::Instance()->m_pConnect) && (rs.MoveFirst(), !rs.IsEOF()))
        rs.GetValue(0, n);
    return n;
}

bool Listed(CQorMsgTitleDlg* pTitles, const CString& id, int* pRow = nullptr)
{
    const int total = pTitles->GetTotal();
    pTitles->CacheMsgTitleData(0, total);
    for (int i = 0; i < total; ++i) {
        if (pTitles->GetCachedRow(i)->strID == id) {
            if (pRow)
                *pRow = i;
            return true;
        }
    }
    return false;
}

class XmppContacts : public XmppRoad {
protected:
    // The peer these tests sign in (bob or carol) goes with each: the next test's peer is its own.
    void TearDown() override
    {
        Server().Ok("peer-stop");
        XmppRoad::TearDown();
    }
    CQorTipMgr& TipMgr() { return m_pDlg->GetTipMgr(); }
    CQorMsgManagerDlg* OpenCentre(const wchar_t* request)
    {
        ::SendMessageW(Wnd(), WM_OPEN_MSG_MANAGER, reinterpret_cast<WPARAM>(request), 0);
        testsupport::PumpMessages();
        return static_cast<CQorMsgManagerDlg*>(m_pDlg->GetMsgCenter());
    }
    // alice's message to bob as bob's client got it: its id.
    std::string SendToBobAndTakeId(const std::wstring& text)
    {
        SendToBob(text);
        const auto words = Words(Server().Command("wait-message-id alice@localhost 30"), 4);
        EXPECT_EQ(words[0], "ok");
        EXPECT_EQ(words.size() > 2 ? words[2] : std::string(), "receipt+marker") << "it asks for both";
        return words.size() > 1 ? words[1] : std::string();
    }
    // A chat message from the peer that the client has received: whatever the peer sent before it
    // has been taken.
    bool PeerSaysAndItArrives(const std::string& peerJid, const std::wstring& text)
    {
        if (!Server().Ok("send-chat alice@localhost " + testsupport::Utf8(text.c_str())))
            return false;
        return testsupport::PumpUntil(
            [&] {
                for (const CUnreadMsg* tip : Tips(TipMgr(), CUnreadMsg::kKindNewMsg)) {
                    if (tip->strContent == text.c_str())
                        return true;
                }
                return false;
            },
            kRounds);
    }
};

TEST_F(XmppContacts, BobsReceiptAndMarkerShowAsTipsInTheListAndInTheReadStateDialog)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn(kDoNotDisturb));
    const std::wstring text = L"KV36 lunch at noon?";
    const std::string id = SendToBobAndTakeId(text);
    ASSERT_FALSE(id.empty());
    const CString stored(id.c_str()); // the ids alice sends are GUID texts
    ASSERT_TRUE(testsupport::PumpUntil([&] { return DbNumber(L"SELECT Col_ReadState FROM qor_Msg WHERE Col_ID = '" + stored + L"'") == 4; }, kRounds));

    // The centre shows the message among those waiting for their receipts.
    CQorMsgManagerDlg* pCenter = OpenCentre(L"CONTACT_UNREAD");
    ASSERT_TRUE(pCenter && pCenter->GetBasePane() && pCenter->GetBasePane()->GetTitlePane());
    CQorMsgTitleDlg* pTitles = pCenter->GetBasePane()->GetTitlePane();
    EXPECT_TRUE(Listed(pTitles, stored));

    // Delivered: the sent confirmation.
    ASSERT_TRUE(Server().Ok("send-receipt alice@localhost " + id));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !Tips(TipMgr(), CUnreadMsg::kKindGeneric).empty(); }, kRounds));
    const CUnreadMsg* sent = Tips(TipMgr(), CUnreadMsg::kKindGeneric).front();
    EXPECT_EQ(CString(text.c_str()), sent->strContent);
    EXPECT_NE(-1, sent->strText.Find(text.c_str()));

    // Read: the read receipt, the open date, and the message no longer waits, in the list shown.
    ASSERT_TRUE(Server().Ok("send-marker alice@localhost " + id));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !Tips(TipMgr(), CUnreadMsg::kKindReceipt).empty(); }, kRounds));
    const CUnreadMsg* receipt = Tips(TipMgr(), CUnreadMsg::kKindReceipt).front();
    EXPECT_EQ(CString(L"Bob"), receipt->strSenderName);
    EXPECT_EQ(CString(text.c_str()), receipt->strContent);
    const CString openDate = DbText(L"SELECT Col_OpenDate FROM qor_Msg_Recv WHERE Col_MSGID = '" + stored + L"'");
    EXPECT_EQ(receipt->strExtra, openDate);
    EXPECT_NE(CString(QorDbValues::kNotOpenedDate), openDate);
    EXPECT_EQ(QorDbValues::kStateOpened, DbNumber(L"SELECT Col_ReadState FROM qor_Msg WHERE Col_ID = '" + stored + L"'"));
    EXPECT_FALSE(Listed(pTitles, stored)) << "the list shown lost the message";
    EXPECT_EQ(1u, Tips(TipMgr(), CUnreadMsg::kKindReceipt).size());

    // The read-state dialog of the message, from the sent folder: bob read it then.
    pCenter->GetBasePane()->ShowFolderMessages(QorDbValues::kFolderSent);
    int row = -1;
    ASSERT_TRUE(Listed(pTitles, stored, &row));
    pTitles->GetList().SetSelectionMark(row);
    CString shownState, shownName, shownTime;
    msgcenter_test::ModalScript script([&](HWND hDlg) {
        HWND hList = ::GetDlgItem(hDlg, IDC_READSTATE_LIST);
        auto cell = [&](int column) {
            wchar_t buffer[300] = {};
            LVITEMW item = {};
            item.iSubItem = column;
            item.pszText = buffer;
            item.cchTextMax = 300;
            ::SendMessageW(hList, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
            return CString(buffer);
        };
        shownState = cell(0);
        shownName = cell(1);
        shownTime = cell(2);
        ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    pTitles->SendMessage(WM_COMMAND, ID_TITLE_READSTATE, 0);
    EXPECT_EQ(CQorViewBaseFun::LoadStringW(IDS_RECEIPT_READ), shownState);
    EXPECT_EQ(CString(L"Bob"), shownName);
    EXPECT_EQ(CQorViewBaseFun::ToDefaultLocalTime(openDate), shownTime);
}

// The server keeps bob's marker while alice is offline and hands it over at her next sign-in.
TEST_F(XmppContacts, AMarkerBobSentWhileAliceWasOfflineCountsAtHerNextSignIn)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn(kDoNotDisturb));
    const std::string id = SendToBobAndTakeId(L"KV36 read it while I am away");
    const CString stored(id.c_str());
    ::PostMessageW(Wnd(), WM_LOGIN_CANCEL, 0, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_pDlg->IsSignedIn() && m_pDlg->GetPanels().GetLoginPanel(); }));
    ASSERT_EQ("ok", Server().Command("wait-presence alice@localhost unavailable 30"));
    ASSERT_TRUE(Server().Ok("send-marker alice@localhost " + id));

    ASSERT_TRUE(SignIn(kDoNotDisturb));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !Tips(TipMgr(), CUnreadMsg::kKindReceipt).empty(); }, kRounds));
    const CUnreadMsg* receipt = Tips(TipMgr(), CUnreadMsg::kKindReceipt).front();
    EXPECT_EQ(CString(L"KV36 read it while I am away"), receipt->strContent);
    EXPECT_EQ(receipt->strExtra, DbText(L"SELECT Col_OpenDate FROM qor_Msg_Recv WHERE Col_MSGID = '" + stored + L"'"));
    EXPECT_EQ(QorDbValues::kStateOpened, DbNumber(L"SELECT Col_ReadState FROM qor_Msg WHERE Col_ID = '" + stored + L"'"));
}

TEST_F(XmppContacts, BobsMessageOpenedFromItsTipReachesHimAsRead)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn());
    ASSERT_TRUE(Server().Ok("send-markable alice@localhost kv36-b1 KV36 please read me"));
    EXPECT_EQ("ok kv36-b1", Server().Command("wait-marker alice@localhost receipt 30")) << "delivered: its receipt";
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        const CUnreadMsg* shown = TipMgr().GetCurrentRecord();
        return shown && shown->nKind == CUnreadMsg::kKindNewMsg && TipMgr().IsTipVisible();
    }, kRounds));
    Shot(L"contacts_message_tip");
    // The user clicks the tip's text.
    MyTipCtl& tip = TipMgr().GetTipWnd();
    CTkPopupItem* text = nullptr;
    for (int i = 0; i < tip.GetItemCount() && !text; ++i) {
        if (tip.GetItem(i)->GetCaption() == L"KV36 please read me")
            text = tip.GetItem(i);
    }
    ASSERT_NE(nullptr, text);
    tip.OnClick(text);
    EXPECT_EQ("ok kv36-b1", Server().Command("wait-marker alice@localhost displayed 30"));
    EXPECT_EQ(QorDbValues::kStateRead, DbNumber(L"SELECT Col_ReadState FROM qor_Msg WHERE Col_ID = 'kv36-b1'"));
}

TEST_F(XmppContacts, CarolsForgedMarkerOfAMessageToBobChangesNothing)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn(kDoNotDisturb));
    const std::string id = SendToBobAndTakeId(L"KV36 for bob only");
    const CString stored(id.c_str()); // the ids alice sends are GUID texts
    ASSERT_TRUE(Server().Ok("peer-stop"));
    ASSERT_TRUE(Server().Ok("peer-start carol"));
    ASSERT_TRUE(Server().Ok("send-marker alice@localhost " + id));
    ASSERT_TRUE(Server().Ok("send-receipt alice@localhost " + id));
    ASSERT_TRUE(PeerSaysAndItArrives("carol@localhost", L"KV36 after the forgery"));
    EXPECT_TRUE(Tips(TipMgr(), CUnreadMsg::kKindReceipt).empty());
    EXPECT_TRUE(Tips(TipMgr(), CUnreadMsg::kKindGeneric).empty());
    EXPECT_EQ(CString(QorDbValues::kNotOpenedDate),
              DbText(L"SELECT Col_OpenDate FROM qor_Msg_Recv WHERE Col_MSGID = '" + stored + L"'"));
    EXPECT_EQ(QorDbValues::kStateWaiting, DbNumber(L"SELECT Col_ReadState FROM qor_Msg WHERE Col_ID = '" + stored + L"'"));
}

TEST_F(XmppContacts, CarolSigningInRaisesOneOnlineTipAndNoneWhenSheWasOnlineBefore)
{
    // carol online before alice: none.
    ASSERT_TRUE(Server().Ok("peer-start carol"));
    ASSERT_TRUE(SignIn(kDoNotDisturb));
    ASSERT_TRUE(PeerSaysAndItArrives("carol@localhost", L"KV36 I was here first"));
    EXPECT_TRUE(Tips(TipMgr(), CUnreadMsg::kKindOnline).empty());

    // carol signs out and in again while alice is online: one, however often she says she is there.
    ASSERT_TRUE(Server().Ok("peer-stop"));
    ASSERT_TRUE(Server().Ok("peer-start carol"));
    ASSERT_TRUE(Server().Ok("send-raw <presence><show>away</show></presence>"));
    ASSERT_TRUE(PeerSaysAndItArrives("carol@localhost", L"KV36 back again"));
    const auto online = Tips(TipMgr(), CUnreadMsg::kKindOnline);
    ASSERT_EQ(1u, online.size());
    EXPECT_EQ(CString(L"carol"), online[0]->strSender);
    EXPECT_EQ(CString(L"Carol"), online[0]->strSenderName);
    EXPECT_NE(-1, online[0]->strText.Find(L"Carol"));
}

TEST_F(XmppContacts, BobsNudgeRaisesItsTip)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn(kDoNotDisturb));
    ASSERT_TRUE(Server().Ok("send-attention alice@localhost"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !Tips(TipMgr(), CUnreadMsg::kKindShake).empty(); }, kRounds));
    const CUnreadMsg* nudge = Tips(TipMgr(), CUnreadMsg::kKindShake).front();
    EXPECT_EQ(CString(L"bob"), nudge->strSender);
    EXPECT_EQ(CString(L"Bob"), nudge->strSenderName);
    EXPECT_TRUE(nudge->strSound.IsEmpty()) << "the program's own nudge sound";
}

TEST_F(XmppContacts, TheViewTreeListsTheRosterAndChoosingBobShowsHisHistory)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn());
    ASSERT_TRUE(PeerSaysAndItArrives("bob@localhost", L"KV36 for the history"));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return DbNumber(L"SELECT count(*) FROM qor_Msg WHERE Col_Sender = 'bob' AND Col_Subject = 'KV36 for the history'") == 1; },
        kRounds));

    CQorMsgManagerDlg* pCenter = OpenCentre(L"");
    ASSERT_NE(nullptr, pCenter);
    CQorMsgORGTreeDlg* pOrg = pCenter->GetViews().GetOrgPane();
    ASSERT_TRUE(pOrg && pOrg->GetViewTree());
    CMyViewTree* pTree = pOrg->GetViewTree();
    std::vector<CString> tops;
    HTREEITEM hTeam = nullptr, hFriends = nullptr;
    for (HTREEITEM h = pTree->GetRootItem(); h; h = pTree->GetNextSiblingItem(h)) {
        tops.push_back(pTree->GetItemText(h));
        if (pTree->GetItemText(h) == L"Team")
            hTeam = h;
        if (pTree->GetItemText(h) == L"Friends")
            hFriends = h;
    }
    ASSERT_TRUE(hTeam && hFriends) << "the roster's groups";
    // What the tree lists reaches the screen.
    pCenter->SetForegroundWindow();
    RECT rows = testsupport::ClientRectOnScreen(pTree->GetSafeHwnd());
    rows.bottom = rows.top + 60;
    EXPECT_TRUE(testsupport::WaitUntilOnScreen(pCenter->GetSafeHwnd(), [&] {
        return testsupport::CountScreenPixels(rows, testsupport::IsDark) > 40;
    }));
    pTree->Expand(hTeam, TVE_EXPAND);
    pTree->Expand(hFriends, TVE_EXPAND);
    EXPECT_EQ(CString(L"Carol"), pTree->GetItemText(pTree->GetChildItem(hFriends)));
    HTREEITEM hBob = pTree->GetChildItem(hTeam);
    ASSERT_EQ(CString(L"Bob"), pTree->GetItemText(hBob));
    pTree->SelectItem(hBob);
    testsupport::PumpMessages();
    CQorMsgGroupDisDlg* pViewer = pCenter->GetHistoryViewer();
    ASSERT_NE(nullptr, pViewer);
    EXPECT_EQ(CString(L"bob"), pViewer->GetPeerLogin());
    CString history;
    pViewer->GetView().GetWindowText(history);
    EXPECT_NE(-1, history.Find(L"KV36 for the history"));
    const std::wstring dir = testsupport::ExeDir() + L"\\screenshots";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    EXPECT_TRUE(testsupport::SaveScreenshot(dir + L"\\contacts_view_tree.bmp", pCenter->GetSafeHwnd()));
}

} // namespace
