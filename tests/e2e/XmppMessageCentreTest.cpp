// The user's messages end to end: the peer (bob) sends alice three messages over the local
// Prosody (non-ASCII and XML-special text, one long), alice answers through the program's own
// send road (another program's message through the console, sent at WM_USER+2008); each is kept
// whole in alice's database, and the message centre, opened by the signed-in panel's "Messages"
// button, shows bob's in the received and alice's in the sent messages, finds one by search,
// and exports all four to RTF (read again by LibreOffice after this program: the CTest fixture
// e2e_export, tests/msgcenter/export_text_check.sh). A message under an id bob used before is
// kept and counted once, and deleting messages takes the unread count down.
#include "app/CConsole.h"
#include "app/CMessage.h"
#include "app/CQorTipMgr.h"
#include "framework/CComBSTR.h"
#include "msgcenter/manager/CMsgFolderTree.h"
#include "msgcenter/manager/CQorMsgBaseDlg.h"
#include "msgcenter/manager/CQorMsgManagerDlg.h"
#include "msgcenter/MsgCenterMessages.h"
#include "msgcenter/titlelist/CQorMsgTitleDlg.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorResource/MsgCenterResourceIds.h"
#include "platform/QorResource/MsgReadResourceIds.h"
#include "platform/QorView/CxDuiToolbar.h"
#include "tests/app/AppTestSupport.h"
#include "tests/e2e/MessageCentreRoad.h"
#include "tests/e2e/XmppRoad.h"
#include "tests/msgcenter/MsgCenterFixture.h"
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

using testsupport::Utf8;

TEST_F(XmppRoad, MessagesOfBothSidesAreKeptAndTheMessageCentreShowsAndExportsThem)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn());

    // Every text holds the word that the search of all four finds, and nothing else does.
    CString longText = L"KV26 long:";
    for (int i = 0; i < 400; ++i) {
        CString word;
        word.Format(L" word%03d\u00E9", i);
        longText += word;
    }
    const CString fromBob[] = {
        L"KV26 Gr\u00FC\u00DFe aus K\u00F6ln \u2014 \u4F1A\u8BAE\u65F6\u95F4\uFF1A\u4E0B\u5348\u4E09\u70B9 \u041F\u0440\u0438\u0432\u0435\u0442 \U0001F600",
        L"KV26 <b>bold?</b> & \"quoted\" 'single' a<b>c </KTF> ]]> &amp; {\\rtf1 not rtf}",
        longText,
    };
    for (const CString& text : fromBob)
        ASSERT_TRUE(Server().Ok("send-chat alice@localhost " + Utf8(text)));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredTexts(L"qor_Msg.Col_Sender = 'bob' AND qor_Msg_Content.Col_Content_Text LIKE '%KV26%'").size() == 3; },
                                       kRounds));

    // Alice's answer through the program's own road: another program's message to the console.
    const CString fromAlice = L"KV26 Danke, \u00E0 bient\u00F4t \u2014 \u597D\u7684\uFF01";
    CComPtr<IConsole> console = apptest::Make<CConsole, IConsole>();
    CComPtr<IMessage> answer = apptest::Make<CMessage, IMessage>();
    answer->SetText3(CComBSTR(fromAlice));
    answer->AddReceiver(CComBSTR(L"bob"), CComBSTR(L"Bob"));
    ASSERT_EQ(S_OK, console->SendMsg(answer, 1, 0));
    EXPECT_EQ("ok " + Utf8(fromAlice), Server().Command("wait-message alice@localhost 30"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredTexts(L"qor_Msg.Col_MsgFolder = 2 AND qor_Msg_Content.Col_Content_Text LIKE '%KV26%'").size() == 1; },
                                       kRounds));

    // Each is kept whole: its body the very text, in its folder, from and to the right people.
    std::map<CString, std::string> bodies;
    const auto received = StoredTexts(L"qor_Msg.Col_MsgFolder = 1 AND qor_Msg.Col_Sender = 'bob' AND qor_Msg.Col_RecvLogin = 'alice'"
                                      L" AND qor_Msg_Content.Col_Content_Text LIKE '%KV26%'", &bodies);
    ASSERT_EQ(3u, received.size());
    for (const CString& text : fromBob) {
        bool found = false;
        for (const auto& stored : received)
            found = found || (stored.second == text && bodies[stored.first] == Utf8(text));
        EXPECT_TRUE(found) << Utf8(text.Left(60)) << " is not kept whole";
    }
    const auto sent = StoredTexts(L"qor_Msg.Col_MsgFolder = 2 AND qor_Msg.Col_Sender = 'alice' AND qor_Msg.Col_RecvLogin = 'bob'"
                                  L" AND qor_Msg_Content.Col_Content_Text LIKE '%KV26%'", &bodies);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(fromAlice, sent.begin()->second);
    EXPECT_EQ(Utf8(fromAlice), bodies[sent.begin()->first]);

    // The signed-in panel's button opens the centre on the user's contacts; the view button's
    // folder view shows the received messages.
    bool bOnContacts = false;
    CQorMsgManagerDlg* pCenter = OpenMessageCentre(m_pDlg, &bOnContacts);
    ASSERT_NE(nullptr, pCenter);
    EXPECT_TRUE(bOnContacts);
    CQorMsgTitleDlg* pTitles = pCenter->GetBasePane()->GetTitlePane();
    CMsgFolderTree& folders = pCenter->GetFolders();
    EXPECT_EQ(CMsgFolderTree::kReceived, folders.GetImage(folders.Tree().GetSelectedItem()));
    std::vector<CString> listed = ListedIds(pTitles);
    for (const auto& stored : received)
        EXPECT_TRUE(Listed(listed, stored.first)) << "bob's message is in the received folder";
    EXPECT_FALSE(Listed(listed, sent.begin()->first));
    folders.Tree().SelectItem(folders.Tree().GetNextSiblingItem(folders.GetReceivedRoot()));
    testsupport::PumpMessages();
    listed = ListedIds(pTitles);
    EXPECT_TRUE(Listed(listed, sent.begin()->first)) << "alice's message is in the sent folder";
    Shot(L"message_centre_received");

    // A search finds the one message it names.
    pCenter->GetBasePane()->ShowSearchResults(L"K\u00F6ln", L"", L"", L"");
    listed = ListedIds(pTitles);
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ(fromBob[0], received.at(listed[0]));

    // All four to one RTF file, chosen in the save dialog.
    pCenter->GetBasePane()->ShowSearchResults(L"KV26", L"", L"", L"");
    listed = ListedIds(pTitles);
    ASSERT_EQ(4u, listed.size());
    std::wstring outDir = testsupport::ExeDir() + L"\\test-output";
    ::CreateDirectoryW(outDir.c_str(), nullptr);
    const std::wstring path = outDir + L"\\e2e-export.rtf";
    ::DeleteFileW(path.c_str());
    bool asked = false;
    msgcenter_test::ModalScript script([&](HWND hDlg) {
        if (asked)
            return; // the export's waiting dialog, after the save dialog
        asked = true;
        ::SetDlgItemTextW(hDlg, 0x47c, path.c_str()); // the file name box (cmb13)
        ::SetDlgItemTextW(hDlg, 0x480, path.c_str()); // (edt1, in the older layout)
        ::PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
    });
    pTitles->GetList().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    qorview_test::ClearCalls();
    pTitles->SendMessage(WM_COMMAND, ID_TITLE_EXPORT, 0);
    testsupport::PumpMessages();
    EXPECT_EQ(4, pTitles->GetLastTaskCount());
    EXPECT_EQ(0u, qorview_test::LastArgs(L"QorMessageBox").find(L"4 messages were exported to "));
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream rtf;
    rtf << in.rdbuf();
    EXPECT_EQ(0u, rtf.str().rfind("{\\rtf1", 0));

    // What a word processor must read in it, in the list's order, for the check after this program.
    std::map<CString, CString> all = received;
    all.insert(sent.begin(), sent.end());
    std::ofstream expected((outDir + L"\\e2e-export.expected.txt").c_str(), std::ios::binary);
    for (int i = 0; i < 4; ++i) {
        const _MSGITEM* row = pTitles->GetCachedRow(i);
        expected << Utf8(row->strSenderName + L"->" + row->strRecvName + L"  " + row->strSendDate) << "\n"
                 << Utf8(all[row->strID]) << "\n";
    }
}

// The peer's client counts its message ids from 1 again after it signed in anew: a second
// message under a used id is kept beside the first, while the server handing the first over
// again keeps nothing twice; the tip and the main window's unread count take each message once,
// and deleting them in the message centre's list takes the count down with them.
TEST_F(XmppRoad, AMessageUnderAUsedIdIsKeptAndDeletingItLowersTheUnreadCount)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn());
    CxDuiToolbar toolbar; // the main panel's toolbar, where the count is written
    CQorViewMgr::Instance()->m_pMainToolbar = &toolbar;
    struct Unhook {
        ~Unhook() { CQorViewMgr::Instance()->m_pMainToolbar = nullptr; }
    } unhook;
    CQorTipMgr& tips = m_pDlg->GetTipMgr();
    tips.ClearTips();
    auto chat = [](const char* id, const char* body) {
        return std::string("send-raw <message to='alice@localhost' type='chat' id='") + id + "'><body>" + body +
               "</body></message>";
    };
    ASSERT_TRUE(Server().Ok(chat("1", "KV33 before bob signed in anew")));
    ASSERT_TRUE(Server().Ok(chat("1", "KV33 after bob signed in anew")));
    ASSERT_TRUE(Server().Ok(chat("1", "KV33 before bob signed in anew"))); // the same message again
    ASSERT_TRUE(Server().Ok(chat("2", "KV33 the last one")));
    const wchar_t* kBobs = L"qor_Msg.Col_Sender = 'bob' AND qor_Msg_Content.Col_Content_Text LIKE '%KV33%'";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredTexts(kBobs).size() == 3 && tips.CountNewMessageRecords() == 3; },
                                       kRounds));
    // Whatever was still on its way has come: the repeat stored nothing and counted nothing.
    ASSERT_TRUE(Server().Ok(chat("3", "KV33 marker")));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredTexts(kBobs).size() == 4; }, kRounds));
    testsupport::PumpMessages();
    const auto stored = StoredTexts(kBobs);
    std::vector<CString> texts;
    for (const auto& s : stored)
        texts.push_back(s.second);
    std::sort(texts.begin(), texts.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    EXPECT_EQ((std::vector<CString>{L"KV33 after bob signed in anew", L"KV33 before bob signed in anew",
                                    L"KV33 marker", L"KV33 the last one"}),
              texts);
    EXPECT_EQ(4, tips.CountNewMessageRecords());
    EXPECT_EQ(4, m_pDlg->GetUnreadCount());
    EXPECT_EQ(CString(L"4"), toolbar.GetItemText(8892));

    // The centre's received list: the first two and the marker go.
    CQorMsgManagerDlg* pCenter = OpenMessageCentre(m_pDlg);
    ASSERT_NE(nullptr, pCenter);
    CQorMsgTitleDlg* pTitles = pCenter->GetBasePane()->GetTitlePane();
    const std::vector<CString> listed = ListedIds(pTitles);
    int selected = 0;
    for (size_t i = 0; i < listed.size(); ++i) {
        const auto it = stored.find(listed[i]);
        if (it != stored.end() && it->second != L"KV33 the last one") {
            pTitles->GetList().SetItemState(static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
            ++selected;
        }
    }
    ASSERT_EQ(3, selected);
    ASSERT_TRUE(pTitles->DeleteSelected(false));
    testsupport::PumpMessages();
    EXPECT_EQ(1u, StoredTexts(kBobs).size());
    EXPECT_EQ(1, m_pDlg->GetUnreadCount());
    EXPECT_EQ(CString(L"1"), toolbar.GetItemText(8892));
}

// Messages that arrive while the centre is open take their places in its list, the selection
// staying on the messages the user chose: with bob writing every 150 ms, the user picks older
// messages, a new one arrives before the Delete key, and exactly the picked ones go (never one
// that arrived meanwhile, and the list is never shown afresh in their place). Once bob is done,
// the list holds every message of the folder.
TEST_F(XmppRoad, MessagesArrivingWhileTheCentreIsOpenShowAndNeverSpoilADeletion)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn());
    const wchar_t* kOld = L"qor_Msg.Col_Sender = 'bob' AND qor_Msg_Content.Col_Content_Text LIKE 'KV34 old %'";
    const wchar_t* kAll = L"qor_Msg.Col_MsgFolder = 1 AND qor_Msg_Content.Col_Content_Text LIKE 'KV34 %'";
    ASSERT_TRUE(Server().Ok("send-chats alice@localhost 12 10 KV34 old"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredTexts(kOld).size() == 12; }, kRounds));
    CQorMsgManagerDlg* pCenter = OpenMessageCentre(m_pDlg);
    ASSERT_NE(nullptr, pCenter);
    CQorMsgTitleDlg* pTitles = pCenter->GetBasePane()->GetTitlePane();
    ASSERT_EQ(static_cast<int>(StoredTexts(kAll).size()), pTitles->GetTotal());

    ASSERT_TRUE(Server().Ok("send-chats alice@localhost 20 150 KV34 new"));
    std::map<CString, CString> old = StoredTexts(kOld);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Two of the older messages, where the list shows them now.
        std::vector<CString> chosen;
        const std::vector<CString> listed = ListedIds(pTitles);
        pTitles->GetList().SetItemState(-1, 0, LVIS_SELECTED);
        for (size_t i = 0; i < listed.size() && chosen.size() < 2; ++i) {
            if (old.count(listed[i])) {
                pTitles->GetList().SetItemState(static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
                chosen.push_back(listed[i]);
            }
        }
        ASSERT_EQ(2u, chosen.size());
        // A message of bob's arrives before the key.
        const size_t before = StoredTexts(kAll).size();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredTexts(kAll).size() > before; }, kRounds));
        testsupport::PumpMessages();
        std::vector<CString> selected;
        for (int i = pTitles->GetList().GetNextItem(-1, LVNI_SELECTED); i >= 0;
             i = pTitles->GetList().GetNextItem(i, LVNI_SELECTED)) {
            pTitles->CacheMsgTitleData(i, i);
            selected.push_back(pTitles->GetCachedRow(i)->strID);
        }
        std::sort(selected.begin(), selected.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
        std::sort(chosen.begin(), chosen.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
        EXPECT_EQ(chosen, selected) << "the selection stays on the messages the user chose";

        qorview_test::ClearCalls();
        qorview_test::PushMessageBoxAnswer(IDOK); // the question
        pTitles->PostMessage(WM_MSGCENTER_KEYDOWN, VK_DELETE, 0);
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] {
                const std::map<CString, CString> now = StoredTexts(kOld);
                return !pTitles->IsLongTaskRunning() && !now.count(chosen[0]) && !now.count(chosen[1]);
            },
            kRounds));
        EXPECT_EQ(2, pTitles->GetLastTaskCount());
        testsupport::PumpMessages();
        EXPECT_EQ(1, qorview_test::CountCalls(L"QorMessageBox")) << "the question, and no list shown afresh";
        const std::map<CString, CString> left = StoredTexts(kOld);
        for (const CString& id : chosen) {
            EXPECT_EQ(0u, left.count(id)) << "a chosen message is deleted";
            old.erase(id);
        }
        EXPECT_EQ(old.size(), left.size()) << "and no other";
    }
    // Bob's last message is in, and so is every message in the list.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredTexts(kAll).size() == old.size() + 20; }, kRounds));
    testsupport::PumpMessages();
    const std::map<CString, CString> all = StoredTexts(kAll);
    std::vector<CString> listed = ListedIds(pTitles);
    EXPECT_EQ(all.size(), listed.size());
    for (const auto& stored : all)
        EXPECT_TRUE(Listed(listed, stored.first)) << Utf8(stored.second);
    Shot(L"message_centre_arrivals");

    // What alice sends while the sent messages are shown joins them too.
    CMsgFolderTree& folders = pCenter->GetFolders();
    folders.Tree().SelectItem(folders.Tree().GetNextSiblingItem(folders.GetReceivedRoot()));
    testsupport::PumpMessages();
    const int sentBefore = pTitles->GetTotal();
    CComPtr<IConsole> console = apptest::Make<CConsole, IConsole>();
    CComPtr<IMessage> answer = apptest::Make<CMessage, IMessage>();
    answer->SetText3(CComBSTR(L"KV34 sent while the centre is open"));
    answer->AddReceiver(CComBSTR(L"bob"), CComBSTR(L"Bob"));
    ASSERT_EQ(S_OK, console->SendMsg(answer, 1, 0));
    EXPECT_EQ("ok KV34 sent while the centre is open", Server().Command("wait-message alice@localhost 30"));
    const wchar_t* kSent = L"qor_Msg.Col_MsgFolder = 2 AND qor_Msg_Content.Col_Content_Text LIKE 'KV34 sent%'";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredTexts(kSent).size() == 1; }, kRounds));
    testsupport::PumpMessages();
    EXPECT_EQ(sentBefore + 1, pTitles->GetTotal());
    EXPECT_TRUE(Listed(ListedIds(pTitles), StoredTexts(kSent).begin()->first));
}
