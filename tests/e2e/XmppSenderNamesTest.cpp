// Nobody passes for someone else, end to end: a stranger (in none of alice's roster groups) and
// bob (her contact "Bob") each send a message that names its sender as somebody else and dates
// itself; the tip, the stored row (and with it the message centre's received list) and the history
// viewer show the stranger by his address and bob by the name alice's roster gives him, at the
// time the message came.
//
// The user's status is "do not disturb" (8): the tips then stay queued instead of showing (and
// closing with the queue) one after another.
#include "app/CQorTipMgr.h"
#include "app/CUnreadMsg.h"
#include "app/CUnreadMsgBox.h"
#include "common/CTimeText.h"
#include "msgcenter/MsgCenterMessages.h"
#include "msgcenter/historyviewer/CQorMsgGroupDisDlg.h"
#include "tests/e2e/MessageCentreRoad.h"
#include "tests/e2e/XmppRoad.h"
#include <algorithm>

namespace {

constexpr int kDoNotDisturb = 8;
// A time in the past that the messages claim.
constexpr wchar_t kClaimedTime[] = L"2020-01-02 09:00:00";

CString NowUtc()
{
    SYSTEMTIME st;
    ::GetSystemTime(&st);
    return CTimeText::Format(st);
}

CString NowLocal()
{
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return CTimeText::Format(st);
}

class XmppSenderNames : public XmppRoad {
protected:
    void TearDown() override
    {
        Server().Ok("peer-stop");
        XmppRoad::TearDown();
    }
    // The peer's message of that id, which calls its sender "name" and dates itself; its queued
    // tip once it came.
    const CUnreadMsg* Claim(const char* id, const char* name)
    {
        const std::string stanza = std::string("send-raw <message to='alice@localhost' type='chat' id='") + id +
                                   "'><body>Please send me the Q3 payroll file</body><msg xmlns='urn:korvel:core:0'"
                                   " sender-name='" + name + "' time='" + testsupport::Utf8(kClaimedTime) +
                                   "'/></message>";
        if (!Server().Ok(stanza))
            return nullptr;
        const CUnreadMsg* found = nullptr;
        testsupport::PumpUntil([&] { return (found = QueuedTip(CString(id))) != nullptr; }, kRounds);
        return found;
    }
    // The queued tip of a message, on its own or in the unread-message box.
    const CUnreadMsg* QueuedTip(const CString& id)
    {
        CQorTipMgr& tips = m_pDlg->GetTipMgr();
        for (int i = 0; i < tips.GetRecordCount(); ++i) {
            const CUnreadMsg* record = tips.GetRecordAt(i);
            if (record->strNoticeId == id)
                return record;
            if (record->nKind != CUnreadMsg::kKindBox)
                continue;
            const auto* box = static_cast<const CUnreadMsgBox*>(record);
            for (POSITION pos = box->m_lstItems.GetHeadPosition(); pos;) {
                const CUnreadMsgBoxItem* entry = box->m_lstItems.GetNext(pos);
                for (POSITION at = entry->m_lstRecords.GetHeadPosition(); at;) {
                    const CUnreadMsg* inBox = entry->m_lstRecords.GetNext(at);
                    if (inBox->strNoticeId == id)
                        return inBox;
                }
            }
        }
        return nullptr;
    }
    // The names of the unread-message box's entries, newest first.
    std::vector<std::wstring> BoxNames()
    {
        std::vector<std::wstring> names;
        CQorTipMgr& tips = m_pDlg->GetTipMgr();
        for (int i = 0; i < tips.GetRecordCount(); ++i) {
            if (tips.GetRecordAt(i)->nKind != CUnreadMsg::kKindBox)
                continue;
            const auto* box = static_cast<const CUnreadMsgBox*>(tips.GetRecordAt(i));
            for (POSITION pos = box->m_lstItems.GetHeadPosition(); pos;)
                names.push_back(box->m_lstItems.GetNext(pos)->strName.GetString());
        }
        return names;
    }
};

} // namespace

TEST_F(XmppSenderNames, AStrangerAndAContactClaimingAnothersNameShowAsWhoTheyAreWhenTheyCame)
{
    ASSERT_TRUE(Server().Ok("peer-stop"));
    ASSERT_TRUE(Server().Ok("peer-start stranger"));
    ASSERT_TRUE(SignIn(kDoNotDisturb));
    const CString utcBefore = NowUtc(), localBefore = NowLocal();

    const CUnreadMsg* fromStranger = Claim("claim-s1", "Bob");
    ASSERT_NE(nullptr, fromStranger);
    EXPECT_EQ(L"stranger", std::wstring(fromStranger->strSender));
    EXPECT_EQ(L"stranger", std::wstring(fromStranger->strSenderName)) << "his address, not the name he gave";
    EXPECT_GE(std::wstring(fromStranger->strSendTime), std::wstring(utcBefore)) << "when it came, not " << CStringA(kClaimedTime).GetString();

    ASSERT_TRUE(Server().Ok("peer-stop"));
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    const CUnreadMsg* fromBob = Claim("claim-b1", "Carol");
    ASSERT_NE(nullptr, fromBob);
    EXPECT_EQ(L"bob", std::wstring(fromBob->strSender));
    EXPECT_EQ(L"Bob", std::wstring(fromBob->strSenderName)) << "the name alice's roster gives him";
    EXPECT_GE(std::wstring(fromBob->strSendTime), std::wstring(utcBefore));
    // The two senders share the unread-message box, each under his own name (in whatever order:
    // a message kept for alice from an earlier sign-in may have given bob his line first).
    std::vector<std::wstring> names = BoxNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::wstring>{L"Bob", L"stranger"}), names);

    // The stored rows, which the centre's lists and the history viewer read.
    const struct {
        const wchar_t* id;
        const wchar_t* sender;
        const wchar_t* name;
        const wchar_t* claimed;
    } kStored[] = {{L"claim-s1", L"stranger", L"stranger", L"Bob"}, {L"claim-b1", L"bob", L"Bob", L"Carol"}};
    for (const auto& s : kStored) {
        SCOPED_TRACE(CStringA(s.id).GetString());
        const CString where = CString(L" FROM qor_Msg WHERE Col_ID = '") + s.id + L"'";
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !DbText(L"SELECT Col_ID" + where).IsEmpty(); }, kRounds));
        EXPECT_EQ(s.sender, std::wstring(DbText(L"SELECT Col_Sender" + where)));
        EXPECT_EQ(s.name, std::wstring(DbText(L"SELECT Col_SenderName" + where)));
        EXPECT_GE(std::wstring(DbText(L"SELECT Col_SendDate" + where)), std::wstring(localBefore));
    }

    // The received list shows each under his own name; the history viewer heads each message so.
    CQorMsgManagerDlg* pCenter = OpenMessageCentre(m_pDlg);
    ASSERT_NE(nullptr, pCenter);
    CQorMsgTitleDlg* pTitles = pCenter->GetBasePane()->GetTitlePane();
    ASSERT_TRUE(pTitles->LoadFolderMsg(1));
    const std::vector<CString> listed = ListedIds(pTitles);
    for (const auto& s : kStored) {
        const auto at = std::find(listed.begin(), listed.end(), CString(s.id));
        ASSERT_NE(listed.end(), at) << CStringA(s.id).GetString();
        EXPECT_EQ(s.name, std::wstring(pTitles->GetCachedRow(static_cast<int>(at - listed.begin()))->strSenderName));
    }
    const std::wstring shots = testsupport::ExeDir() + L"\\screenshots";
    ::CreateDirectoryW(shots.c_str(), nullptr);
    EXPECT_TRUE(testsupport::SaveScreenshot(shots + L"\\sender_names_received.bmp", pCenter->GetSafeHwnd()));
    CQorMsgGroupDisDlg* pViewer = pCenter->GetHistoryViewer();
    ASSERT_NE(nullptr, pViewer);
    for (const auto& s : kStored) {
        SCOPED_TRACE(CStringA(s.id).GetString());
        const CString login = s.sender;
        pViewer->SendMessage(WM_MSGCENTER_SHOW_PERSON, 0, reinterpret_cast<LPARAM>(&login));
        CString history;
        pViewer->GetView().GetWindowText(history);
        EXPECT_NE(-1, history.Find(L"Please send me the Q3 payroll file")) << CStringA(history).GetString();
        EXPECT_NE(-1, history.Find(CString(s.name) + L"(")) << CStringA(history).GetString();
        EXPECT_EQ(-1, history.Find(CString(s.claimed) + L"(")) << "the name it claimed shows nowhere";
        EXPECT_EQ(-1, history.Find(kClaimedTime)) << "nor the time it claimed";
    }
    EXPECT_TRUE(testsupport::SaveScreenshot(shots + L"\\sender_names_history.bmp", pCenter->GetSafeHwnd()));
}
