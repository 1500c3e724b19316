// The group-talk pane on a generated message database: the talk list by kind, a talk's messages
// and attachments, deleting talks (committed or rolled back), and the attachments' open, save and
// show-in-folder with real downloads from a loopback file server.
#include "bench/MsgDbGenerator.h"
#include "common/CShellRun.h"
#include "framework/CMenu.h"
#include "msgcenter/grouptalk/CQorMsgMeetingDlg.h"
#include "platform/QorDB/QorDBTestHooks.h"
#include "platform/QorResource/MeetingResourceIds.h"
#include "platform/QorResource/MsgCenterResourceIds.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorResource/MsgReadResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CxMenu.h"
#include "tests/msgcenter/MsgCenterFixture.h"
#include "tests/msgcenter/FolderTargetCases.h"
#include "tests/msgcenter/ReadingFixture.h"
#include "tests/msgcenter/historyviewer/HistoryFixture.h"
#include "tests/support/FileServer.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

namespace {

using testsupport::Utf8;

// One record per request that would have gone to the shell: the verb, the file and its parameters,
// each kept as given or left empty.
struct ShellCall {
    std::wstring verb, file, params;
};
// Shared by every test in the file; the fixture constructor clears it once the recording handler
// is installed, so each test sees only its own shell requests.
std::vector<ShellCall> g_shell;

// Replaces the real shell runner. Null arguments are stored as empty strings so tests can compare
// them directly. It only records the request and returns a fixed non-null handle, so no program or
// Explorer window is started.
HINSTANCE WINAPI RecordShell(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR params, LPCWSTR, INT)
{
    g_shell.push_back({verb ? verb : L"", file ? file : L"", params ? params : L""});
    return reinterpret_cast<HINSTANCE>(42);
}

// Collects, in call order, the text argument of every QorMessageBox call that the view test hooks
// recorded since the last ClearCalls. Tests use its size to count the boxes shown.
std::vector<std::wstring> BoxTexts()
{
    std::vector<std::wstring> texts;
    for (const auto& call : qorview_test::Calls())
        if (call.first == L"QorMessageBox")
            texts.push_back(call.second);
    return texts;
}

// Reports whether any recorded message box text contains `part` as a substring, so a test can
// check the wording without depending on the full message or the box order.
bool AnyBoxHas(const std::wstring& part)
{
    for (const auto& text : BoxTexts())
        if (text.find(part) != std::wstring::npos)
            return true;
    return false;
}

// The fixture fills a fresh database with generated talks before the pane is created, then puts
// the pane in a 760 by 560 top-level host. The destructor restores the shell handler, clears the
// statement-failure filter and re-allows receiving files before destroying the windows, so a test
// that fails halfway cannot leave these hooks set for the next test.
class MeetingPane : public ::testing::Test, public ReadingTestBase {
protected:
    MeetingPane()
    {
        EXPECT_TRUE(db.Ok());
        MsgDbGenOptions options;
        options.messages = 2000; // three talks: talk_1 and talk_3 of kind 3, talk_2 of kind 2
        options.senders = 50;
        EXPECT_TRUE(GenerateMsgDbInto(db.Mgr(), options));
        // The host and the pane share one size, so layout checks such as "the messages take the
        // whole width" compare against the pane's full client area.
        EXPECT_TRUE(host.CreateTopLevel(760, 560));
        EXPECT_TRUE(pane.Create(CQorMsgMeetingDlg::IDD, &host));
        pane.MoveWindow(0, 0, 760, 560);
        pane.ShowWindow(SW_SHOW);
        // SetHandler hands back the handler it replaces; that handler is kept so the destructor
        // can put it back.
        previousShell = CShellRun::SetHandler(&RecordShell);
        g_shell.clear();
    }
    ~MeetingPane() override
    {
        CShellRun::SetHandler(previousShell);
        // Passing nullptr removes any statement filter a test installed with
        // QorDBTest_FailStatementsContaining.
        QorDBTest_FailStatementsContaining(nullptr);
        qorview_test::SetReceiveFileAllowed(true);
        pane.DestroyWindow();
        host.DestroyWindow();
        // Runs the messages the destroyed windows left queued, so none of them is delivered during
        // the next test.
        testsupport::PumpMessages();
    }

    // Stores one talk message whose body is the KTF markup converted to UTF-8. Because this is a
    // void helper, a failing ASSERT_TRUE returns only from the helper and the calling test goes
    // on.
    void AddEntry(const CString& talk, const CString& id, const CString& sender, const CString& date,
                  const CString& ktf)
    {
        QorTalkMsgRecord entry;
        entry.id = id;
        entry.talkID = talk;
        entry.senderName = sender;
        entry.sendDate = date;
        entry.data = Utf8(ktf);
        ASSERT_TRUE(db.Mgr().AddTalkMsg(entry));
    }
    // A meeting (kind 1) of two messages and one attachment, the file element naming `server`.
    void AddMeeting(const CString& id, const CString& subject, const std::string& host)
    {
        // Kind 1 is the kind the pane lists as meetings. Here the creator is Carol, while the two
        // messages come from Ann and Bob.
        ASSERT_TRUE(db.Mgr().AddTalk(id, 1, subject, L"2026-02-03 09:15:00", L"Carol"));
        AddEntry(id, id + L"_e1", L"Ann", L"2026-02-03 09:20:00",
                 L"<KTF><Font name=\"Tahoma\" size=\"12\" clr=\"255\" flags=\"1\" /><Text>first</Text>"
                 L"<At first=\"bob\" second=\"Bob\" /><Text>words</Text></KTF>");
        AddEntry(id, id + L"_e2", L"Bob", L"2026-02-03 09:30:00",
                 L"<KTF><Font name=\"Tahoma\" size=\"12\" clr=\"0\" flags=\"1\" /><Text>second</Text>"
                 L"<File name=\"notes.txt\" size=\"5\"  fshost=\"" + CString(host.c_str()) +
                     L"\" filetype=\"0\" type=\"1\">key-a</File></KTF>");
        // The file is fetched from the address the message brought for it.
        ASSERT_TRUE(db.Mgr().AddTalkAttach(id, id + L"_e2", L"notes.txt", L"", 0,
                                           L"http://" + CString(host.c_str()) + L"/file/" + id + L"_e2%2Fnotes.txt"));
    }
    // Finds a talk's row by comparing each row's item data text with the id. It returns -1 when
    // the talk is not listed, which is why most callers assert the row is non-negative before
    // using it.
    int RowOf(const CString& talkId)
    {
        for (int i = 0; i < pane.GetTalkList().GetItemCount(); ++i)
            if (pane.GetTalkList().GetItemDataText(i) == talkId)
                return i;
        return -1;
    }
    // Index -1 applies the state change to every row, so the first call clears any earlier
    // selection and focus. Selecting a single row afterwards is what makes the pane show that
    // talk's messages and attachments.
    void Select(int row)
    {
        pane.GetTalkList().SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        pane.GetTalkList().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    CString HistoryText()
    {
        CString text;
        pane.GetHistoryView().GetWindowText(text);
        return text;
    }
    // Counts the rows of `table` whose Col_TalkID equals the id; the id is pasted into the SQL
    // text as it is.
    int Rows(const CString& table, const CString& talkId)
    {
        return db.Count(L"SELECT COUNT(*) FROM " + table + L" WHERE Col_TalkID = '" + talkId + L"'");
    }
    // Counts the talk's own Qor_Talk row plus its messages, attachments and log rows. A result of
    // 0 means the talk has gone from all four tables; any positive value means something of it
    // remains.
    int TalkRows(const CString& talkId)
    {
        return db.Count(L"SELECT COUNT(*) FROM Qor_Talk WHERE Col_ID = '" + talkId + L"'") + Rows(L"qor_Talk_Msg", talkId) +
               Rows(L"qor_Talk_AttachMent", talkId) + Rows(L"qor_Talk_Log", talkId);
    }
    // Reads the column count from the list's header control, which reflects the columns the pane
    // set up for the current kind.
    int HeaderColumns() { return Header_GetItemCount(ListView_GetHeader(pane.GetTalkList().GetSafeHwnd())); }

    // The members are constructed in this order before the constructor body runs, so the database
    // exists before it is generated into and before the pane is created.
    ReadingDb db;
    ReadingHost host;
    CQorMsgMeetingDlg pane;
    // Holds the shell handler that was in place before this fixture, for the destructor to
    // restore.
    CShellRun::PFNEXECUTE previousShell = nullptr;
};

TEST_F(MeetingPane, ListsTheTalksOfItsKindWithTheColumnsOfThatKind)
{
    AddMeeting(L"meet_1", L"Budget meeting", "127.0.0.1:1");
    // Kind 1 gets three columns and the "Meetings" label; kinds 2, 3 and 7 get two columns and the
    // "Discussions" label. The expected row count for each kind comes from the same Col_Type
    // filter run directly on Qor_Talk.
    struct Case {
        int kind, columns;
        const wchar_t* label;
        const wchar_t* where;
    } cases[] = {
        {1, 3, L"Meetings", L"Col_Type = 1"},
        {2, 2, L"Discussions", L"Col_Type = 2"},
        {3, 2, L"Discussions", L"Col_Type = 3"},
        {7, 2, L"Discussions", L"Col_Type = 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        pane.SetTalkKind(c.kind);
        EXPECT_TRUE(pane.LoadTalkList());
        EXPECT_EQ(c.columns, HeaderColumns());
        EXPECT_EQ(db.Count(CString(L"SELECT COUNT(*) FROM Qor_Talk WHERE ") + c.where), pane.GetTalkList().GetItemCount());
        CString label;
        pane.GetLabel().GetWindowText(label);
        EXPECT_EQ(CString(c.label), label);
    }
    // A meeting row: subject, local creation time and creator; its item data is the talk id.
    pane.SetTalkKind(1);
    ASSERT_TRUE(pane.LoadTalkList());
    // The generated talks are of kinds 2 and 3, so meet_1 is the only kind-1 talk and must be row
    // 0.
    ASSERT_EQ(0, RowOf(L"meet_1"));
    EXPECT_EQ(CString(L"Budget meeting"), pane.GetTalkList().GetItemText(0, 0));
    EXPECT_EQ(CQorViewBaseFun::ToDefaultLocalTime(L"2026-02-03 09:15:00"), pane.GetTalkList().GetItemText(0, 1));
    EXPECT_EQ(CString(L"Carol"), pane.GetTalkList().GetItemText(0, 2));
    // The creation date shows whole at the list's font.
    EXPECT_LE(pane.GetTalkList().GetStringWidth(pane.GetTalkList().GetItemText(0, 1)) + 12,
              pane.GetTalkList().GetColumnWidth(1));
    // A statement that cannot be opened leaves the list empty and says so.
    QorDBTest_FailStatementsContaining(L"FROM Qor_Talk WHERE");
    // With every statement containing that text failing, LoadTalkList returns false and must also
    // clear rows left from the earlier successful load.
    EXPECT_FALSE(pane.LoadTalkList());
    EXPECT_EQ(0, pane.GetTalkList().GetItemCount());
}

TEST_F(MeetingPane, ADateThatIsNoDateIsLeftOutAndLogged)
{
    // The talk is stored with a creation date that cannot be parsed. The test then expects its row
    // with an empty date column, its creator still shown, and the error log naming the talk.
    ASSERT_TRUE(db.Mgr().AddTalk(L"meet_bad", 1, L"Odd date", L"next Tuesday", L"Dan"));
    const CString log = CQorViewBaseFun::GetErrorLogFile();
    ::DeleteFileW(log);
    // No SetTalkKind call precedes this load, yet the kind-1 talk is expected among the rows.
    ASSERT_TRUE(pane.LoadTalkList());
    const int row = RowOf(L"meet_bad");
    ASSERT_GE(row, 0);
    EXPECT_EQ(CString(), pane.GetTalkList().GetItemText(row, 1));
    EXPECT_EQ(CString(L"Dan"), pane.GetTalkList().GetItemText(row, 2));
    // The log is read as a whole, and the talk id is searched for anywhere in it.
    std::wifstream in(static_cast<LPCWSTR>(log));
    std::wstringstream all;
    all << in.rdbuf();
    EXPECT_NE(std::wstring::npos, all.str().find(L"meet_bad")) << "the error log names the talk";
}

TEST_F(MeetingPane, SelectingATalkShowsItsMessagesNewestFirstAndItsAttachments)
{
    // The id contains a single quote, so selecting the talk checks that the pane's queries for its
    // messages and attachments still find them.
    AddMeeting(L"meet_'q_1", L"Quoted id", "127.0.0.1:1");
    ASSERT_TRUE(pane.LoadTalkList());
    const int row = RowOf(L"meet_'q_1");
    ASSERT_GE(row, 0);
    Select(row);
    const CString text = HistoryText();
    // Newest first; each message its sender, "(date):" and the body's text items joined.
    const int second = text.Find(L"Bob(2026-02-03 09:30:00):");
    const int first = text.Find(L"Ann(2026-02-03 09:20:00):");
    ASSERT_GE(second, 0) << CStringA(text).GetString();
    ASSERT_GT(first, second);
    // The body holds the Text items "first" and "words" with an At item between them. They must
    // appear joined as "firstwords", and the mention's id "bob" must not appear at all.
    EXPECT_GT(text.Find(L"firstwords"), first) << "text items only, without separators: " << CStringA(text).GetString();
    EXPECT_EQ(-1, text.Find(L"bob")) << "mentions are not shown";
    ASSERT_EQ(1, pane.GetAttachList().GetItemCount());
    EXPECT_TRUE(pane.GetAttachList().IsWindowVisible());
    // The one attachment belongs to the second message, whose id is the talk id followed by "_e2".
    EXPECT_EQ(CString(L"meet_'q_1_e2"), pane.GetAttachList().GetAttachments()[0].strMsgID);
    RECT rcView, rcAttach;
    pane.GetHistoryView().GetWindowRect(&rcView);
    pane.GetAttachList().GetWindowRect(&rcAttach);
    // When attachments exist, the attachment list sits to the right of the history view, with no
    // overlap.
    EXPECT_LT(rcView.right, rcAttach.left);

    // A generated talk of another kind: twenty messages, no attachment list when it has none.
    pane.SetTalkKind(2);
    ASSERT_TRUE(pane.LoadTalkList());
    const int talk2 = RowOf(L"talk_2");
    ASSERT_GE(talk2, 0);
    Select(talk2);
    int headers = 0;
    // Each message header ends with "):", so counting those occurrences in the view text counts
    // the messages shown; talk_2 is expected to show 20.
    for (int at = HistoryText().Find(L"):"); at >= 0; at = HistoryText().Find(L"):", at + 1))
        ++headers;
    EXPECT_EQ(20, headers);
    // The attachment list is visible exactly when the talk has rows in qor_Talk_AttachMent.
    EXPECT_EQ(Rows(L"qor_Talk_AttachMent", L"talk_2") > 0, pane.GetAttachList().IsWindowVisible() != FALSE);
    if (!pane.GetAttachList().IsWindowVisible()) {
        RECT rcClient;
        pane.GetClientRect(&rcClient);
        pane.GetHistoryView().GetWindowRect(&rcView);
        pane.ScreenToClient(&rcView);
        EXPECT_EQ(rcClient.right, rcView.right) << "the messages take the whole width";
    }
}

TEST_F(MeetingPane, TheHistorysMenuComesWithShiftF10AndSelectsAll)
{
    AddMeeting(L"meet_menu", L"Menu meeting", "127.0.0.1:1");
    ASSERT_TRUE(pane.LoadTalkList());
    const int row = RowOf(L"meet_menu");
    ASSERT_GE(row, 0);
    Select(row);
    CASRichEdit& view = pane.GetHistoryView();
    // Where selecting everything ends (a line break counts once, not as in the window's text).
    long allStart = 0, all = 0;
    view.SetSel(0, -1);
    view.GetSel(allStart, all);
    ASSERT_GT(all, 0);
    host.SetForegroundWindow();
    view.SetFocus();
    // Collapsing the selection to the start means a full selection seen later can only have come
    // from the menu command.
    view.SetSel(0, 0);
    testsupport::PumpMessages();
    // Shift+F10 opens the history view's context menu, and the 'A' key then picks its select-all
    // item.
    ASSERT_TRUE(testsupport::PressKeys({VK_F10}, {VK_SHIFT}));
    ASSERT_TRUE(testsupport::PressKeys({'A'}));
    // The menu runs through posted messages, so the test pumps until the selection spans from 0 to
    // the end found above.
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        long start = 0, end = 0;
        view.GetSel(start, end);
        return start == 0 && end == all;
    }));
}

// Messages of one second read in the order they were stored (how they arrived), newest first,
// whatever their ids; messages stored while the pane is open show in the talk shown, and a talk
// stored meanwhile joins the list, the selection staying where it was.
TEST_F(MeetingPane, ATalkFollowsItsMessagesInTheOrderTheyArrived)
{
    // All entries share one send date, so only the stored order can place them. Their ids z, m, a
    // descend while the stored order ascends.
    ASSERT_TRUE(db.Mgr().AddTalk(L"meet_s", 1, L"Same second", L"2026-02-03 09:00:00", L"Carol"));
    const wchar_t* kKtf = L"<KTF><Font name=\"Tahoma\" size=\"12\" clr=\"0\" flags=\"1\" /><Text>%s</Text></KTF>";
    auto entry = [&](const wchar_t* id, const wchar_t* text) {
        CString ktf;
        ktf.Format(kKtf, text);
        AddEntry(L"meet_s", id, L"Ann", L"2026-02-03 09:10:00", ktf);
    };
    entry(L"z", L"firstword");
    entry(L"m", L"secondword");
    entry(L"a", L"thirdword");
    ASSERT_TRUE(pane.LoadTalkList());
    const int talks = pane.GetTalkList().GetItemCount();
    Select(RowOf(L"meet_s"));
    CString text = HistoryText();
    ASSERT_GE(text.Find(L"firstword"), 0);
    EXPECT_LT(text.Find(L"thirdword"), text.Find(L"secondword")) << "newest first";
    EXPECT_LT(text.Find(L"secondword"), text.Find(L"firstword"));

    // The id "b" sorts between "a" and "m". If ids decided the order, fourthword would land below
    // thirdword; the expectation below holds only if the order the messages were stored in
    // decides.
    entry(L"b", L"fourthword");
    ASSERT_TRUE(db.Mgr().AddTalk(L"meet_t", 1, L"Later meeting", L"2026-02-04 09:00:00", L"Dan"));
    // A new message for the talk on show and a new talk were stored while the pane was open; this
    // call must bring both into view without the user selecting anything.
    pane.ShowStoredMessages();
    text = HistoryText();
    EXPECT_LT(text.Find(L"fourthword"), text.Find(L"thirdword")) << "the new message, on top";
    EXPECT_GE(text.Find(L"fourthword"), 0);
    // meet_t was stored last, so it is appended as the last row, and the selection stays on
    // meet_s.
    EXPECT_EQ(talks + 1, pane.GetTalkList().GetItemCount());
    EXPECT_EQ(talks, RowOf(L"meet_t")) << "at the end";
    EXPECT_EQ(RowOf(L"meet_s"), pane.GetTalkList().GetNextItem(-1, LVNI_SELECTED));
}

// A long talk shows its newest messages at once and the rest part by part on the pane's timer,
// in their order, the Chinese words in a face that has their glyphs; choosing another talk
// meanwhile stops it, and the long text leaves with the view that held it.
TEST_F(MeetingPane, ALongTalkIsDrawnPartByPartAndAnotherTalkStopsIt)
{
    // Twice the part size plus 50, so one part shows at once and the remaining part-plus-50
    // messages need more than one further timer step.
    const int kEntries = 2 * CQorMsgMeetingDlg::kTalkPartSize + 50;
    ASSERT_TRUE(db.Mgr().AddTalk(L"meet_long", 1, L"Long meeting", L"2026-03-01 08:00:00", L"Carol"));
    for (int k = 0; k < kEntries; ++k) {
        CString id, date, ktf;
        id.Format(L"long_%03d", k);
        // Each entry gets its own minute starting at 09:00, so send dates rise with k; for
        // example, k = 75 gives 10:15.
        date.Format(L"2026-03-01 %02d:%02d:00", 9 + k / 60, k % 60);
        // Every body starts with the entry number padded to three digits, such as word007, which
        // lets the test check the order of the whole text.
        ktf.Format(L"<KTF><Font name=\"Tahoma\" size=\"12\" clr=\"0\" flags=\"1\" /><Text>word%03d "
                   L"\x6D88\x606F, with a few more words to make a message of a line</Text></KTF>",
                   k);
        AddEntry(L"meet_long", id, L"Ann", date, ktf);
    }
    ASSERT_TRUE(db.Mgr().AddTalk(L"meet_short", 1, L"Short meeting", L"2026-03-02 08:00:00", L"Dan"));
    AddEntry(L"meet_short", L"short_1", L"Dan", L"2026-03-02 09:00:00", L"<KTF><Text>shortword</Text></KTF>");
    ASSERT_TRUE(pane.LoadTalkList());
    auto headers = [&] {
        int n = 0;
        const CString text = HistoryText();
        for (int at = text.Find(L"):"); at >= 0; at = text.Find(L"):", at + 1))
            ++n;
        return n;
    };

    Select(RowOf(L"meet_long"));
    // Right after selection, exactly one part's headers are in the view and drawing is still
    // marked as in progress.
    EXPECT_EQ(CQorMsgMeetingDlg::kTalkPartSize, headers()) << "the newest part at once";
    EXPECT_TRUE(pane.IsDrawingTalk());
    // PumpUntil runs the message loop, which lets the pane's timer draw the remaining parts.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !pane.IsDrawingTalk(); })) << "the timer draws the rest";
    EXPECT_EQ(kEntries, headers());
    const CString text = HistoryText();
    CString newest, oldest;
    newest.Format(L"word%03d", kEntries - 1);
    // The highest-numbered message is the newest, so it must precede word100. Each lower number
    // must follow the one above it, across part boundaries as well.
    EXPECT_LT(text.Find(newest), text.Find(L"word100"));
    EXPECT_LT(text.Find(L"word100"), text.Find(L"word099")) << "parts follow each other in order";
    EXPECT_LT(text.Find(L"word001"), text.Find(L"word000"));
    CASRichEdit& view = pane.GetHistoryView();
    // The range 0 to -1 searches the whole text; on success the message returns the match's start,
    // and chrgText receives the match's range.
    FINDTEXTEXW find = {{0, -1}, L"\x6D88\x606F", {0, 0}};
    ASSERT_GE(view.SendMessage(EM_FINDTEXTEXW, FR_DOWN, reinterpret_cast<LPARAM>(&find)), 0);
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    // Selecting the first matched character and reading the selection's character format gives the
    // face that character was drawn in.
    view.SetSel(find.chrgText.cpMin, find.chrgText.cpMin + 1);
    view.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    EXPECT_EQ(CString(L"SimSun"), CString(cf.szFaceName));
    find.lpstrText = L"word";
    ASSERT_GE(view.SendMessage(EM_FINDTEXTEXW, FR_DOWN, reinterpret_cast<LPARAM>(&find)), 0);
    view.SetSel(find.chrgText.cpMin, find.chrgText.cpMin + 1);
    view.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    // The ASCII words keep the Tahoma face named in each body's Font element, while the Chinese
    // characters above use SimSun.
    EXPECT_EQ(CString(L"Tahoma"), CString(cf.szFaceName)) << "the body's own font";

    // Chosen again, then another talk before the rest is drawn.
    Select(RowOf(L"meet_short"));
    // Selecting the long talk again restarts its drawing, and no messages are pumped before the
    // switch below.
    Select(RowOf(L"meet_long"));
    ASSERT_TRUE(pane.IsDrawingTalk());
    // The view's handle and its screen rectangle are kept, to compare with the view that replaces
    // it.
    const HWND longView = pane.GetHistoryView().GetSafeHwnd();
    RECT rcBefore = {};
    ::GetWindowRect(longView, &rcBefore);
    // Choosing another talk mid-draw must stop drawing, destroy the old view, and put a new view
    // with the same control id at the same place.
    Select(RowOf(L"meet_short"));
    EXPECT_FALSE(pane.IsDrawingTalk());
    EXPECT_NE(longView, pane.GetHistoryView().GetSafeHwnd()) << "a new view instead of emptying the long text";
    EXPECT_FALSE(::IsWindow(longView));
    RECT rcAfter = {};
    pane.GetHistoryView().GetWindowRect(&rcAfter);
    EXPECT_TRUE(::EqualRect(&rcBefore, &rcAfter)) << "in the same place";
    EXPECT_EQ(pane.GetHistoryView().GetSafeHwnd(), ::GetDlgItem(pane.GetSafeHwnd(), IDC_MEETING_HISTORY));
    EXPECT_TRUE(pane.GetHistoryView().IsWindowVisible());
    // Any timer message still queued is delivered here; the view must then hold only the short
    // talk's single message.
    testsupport::PumpMessages();
    EXPECT_EQ(1, headers());
    EXPECT_GE(HistoryText().Find(L"shortword"), 0);
    EXPECT_EQ(-1, HistoryText().Find(L"word0")) << "nothing of the long talk comes after";
}

TEST_F(MeetingPane, DeletedTalksLeaveTheListOnlyWhenTheDatabaseDeletedThem)
{
    // Kind 3 holds the two generated talks talk_1 and talk_3.
    pane.SetTalkKind(3);
    ASSERT_TRUE(pane.LoadTalkList());
    ASSERT_EQ(2, pane.GetTalkList().GetItemCount());
    ASSERT_GT(TalkRows(L"talk_1"), 0);
    // Every entry is unread; the manager hears when talks (and their marks) went.
    ASSERT_TRUE(db.Connect()->Execute(L"INSERT INTO qor_Msg_UnRead (Col_ID) SELECT Col_ID FROM qor_Talk_Msg"));
    auto unread = [&](const wchar_t* talk) {
        return db.Count(CString(L"SELECT COUNT(*) FROM qor_Msg_UnRead WHERE Col_ID IN (SELECT Col_ID FROM qor_Talk_Msg "
                                L"WHERE Col_TalkID = '") + talk + L"')");
    };
    const int unreadBefore = db.Count(L"SELECT COUNT(*) FROM qor_Msg_UnRead");
    const int unread1 = unread(L"talk_1"), unread2 = unread(L"talk_2"), unread3 = unread(L"talk_3");
    ASSERT_GT(unread1, 0);
    ASSERT_GT(unread2, 0);
    // FakeHost counts the deletion notices it receives; only deletions that went through are
    // expected to reach it.
    historytest::FakeHost manager;
    pane.SetOwner(&manager);
    // A row that is no talk of the database (no id) stays whatever happens.
    pane.GetTalkList().AppendItem(L"no id");
    pane.GetTalkList().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);

    // A failing deletion: everything rolled back, every row stays, the user is told.
    QorDBTest_FailStatementsContaining(L"qor_Talk_Log");
    qorview_test::ClearCalls();
    pane.DeleteSelectedTalks();
    EXPECT_EQ(3, pane.GetTalkList().GetItemCount());
    EXPECT_GT(TalkRows(L"talk_1"), 0);
    EXPECT_EQ(1, db.Count(L"SELECT COUNT(*) FROM Qor_Talk WHERE Col_ID = 'talk_1'"));
    // Only the two database talks are counted in the report; the stray row is not counted as a
    // failure.
    ASSERT_EQ(2u, BoxTexts().size()); // the question, then the report
    EXPECT_TRUE(AnyBoxHas(L"2 of the selected talks could not be deleted"));
    EXPECT_EQ(unreadBefore, db.Count(L"SELECT COUNT(*) FROM qor_Msg_UnRead"));
    EXPECT_EQ(0, manager.deletions);

    // Now it works: both talks go from every table and the list, the stray row stays.
    QorDBTest_FailStatementsContaining(nullptr);
    // Taken before the deletion, so the test can check that exactly two Qor_Talk rows go.
    const int otherTalks = db.Count(L"SELECT COUNT(*) FROM Qor_Talk");
    pane.GetTalkList().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    qorview_test::ClearCalls();
    pane.DeleteSelectedTalks();
    // A successful deletion shows only the confirmation question, with no report after it.
    EXPECT_EQ(1, static_cast<int>(BoxTexts().size()));
    ASSERT_EQ(1, pane.GetTalkList().GetItemCount());
    EXPECT_EQ(CString(L"no id"), pane.GetTalkList().GetItemText(0, 0));
    EXPECT_EQ(0, TalkRows(L"talk_1"));
    EXPECT_EQ(0, TalkRows(L"talk_3"));
    // Worked through: the unread total drops by exactly talk_1's and talk_3's marks, so talk_2's
    // marks are untouched.
    EXPECT_EQ(unreadBefore - unread1 - unread3, db.Count(L"SELECT COUNT(*) FROM qor_Msg_UnRead"))
        << "the deleted talks' marks went, no other";
    EXPECT_EQ(1, manager.deletions);
    EXPECT_EQ(otherTalks - 2, db.Count(L"SELECT COUNT(*) FROM Qor_Talk"));
    EXPECT_GT(TalkRows(L"talk_2"), 0) << "a talk that was not selected is untouched";

    // The menu command deletes and reads the list again; "no" deletes nothing.
    ASSERT_TRUE(pane.LoadTalkList());
    // Kind 2 lists only talk_2.
    pane.SetTalkKind(2);
    ASSERT_TRUE(pane.LoadTalkList());
    pane.GetTalkList().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    // The pushed Cancel answers the command's confirmation, so nothing is deleted.
    qorview_test::PushMessageBoxAnswer(IDCANCEL);
    pane.SendMessage(WM_COMMAND, ID_MSG_DELETE_TALK, 0);
    EXPECT_GT(TalkRows(L"talk_2"), 0);
    pane.GetTalkList().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    // No answer is pushed this time, and the delete command is expected to delete talk_2 and to
    // reload the list, which ends empty.
    pane.SendMessage(WM_COMMAND, ID_MSG_DELETE_TALK, 0);
    EXPECT_EQ(0, TalkRows(L"talk_2"));
    EXPECT_EQ(0, pane.GetTalkList().GetItemCount());
    EXPECT_EQ(unreadBefore - unread1 - unread2 - unread3, db.Count(L"SELECT COUNT(*) FROM qor_Msg_UnRead"));
    EXPECT_EQ(2, manager.deletions);
    // The manager is local to this test while the pane lives until the fixture is destroyed, so
    // the owner is cleared before the manager goes out of scope.
    pane.SetOwner(nullptr);
}

// What the pane looks like with a meeting selected: saved in the "shots" folder beside the test
// program, to be looked at. The three parts are drawn (dark text on their light backgrounds).
TEST_F(MeetingPane, PictureOfAMeetingWithItsMessagesAndFiles)
{
    // The address names a closed port; nothing is downloaded here, and the attachment only needs
    // to be listed.
    AddMeeting(L"meet_1", L"Quarterly budget review", "127.0.0.1:1");
    ASSERT_TRUE(db.Mgr().AddTalk(L"meet_2", 1, L"Release planning", L"2026-03-10 14:00:00", L"Ann"));
    // A second attachment, so the attachment list draws more than one row.
    ASSERT_TRUE(db.Mgr().AddTalkAttach(L"meet_1", L"meet_1_e1", L"minutes.doc", L"", 0));
    ASSERT_TRUE(pane.LoadTalkList());
    Select(RowOf(L"meet_1"));
    host.SetForegroundWindow();
    // Forces an immediate repaint of the pane and all its children before the screen is read.
    pane.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    testsupport::PumpMessages();
    for (CWnd* part : {static_cast<CWnd*>(&pane.GetTalkList()), static_cast<CWnd*>(&pane.GetHistoryView()),
                       static_cast<CWnd*>(&pane.GetAttachList())}) {
        const RECT rc = testsupport::ClientRectOnScreen(part->GetSafeHwnd());
        // Each part must show some dark text (more than 20 pixels) but stay under a quarter dark,
        // which rules out an unpainted black area.
        const int dark = testsupport::CountScreenPixels(rc, testsupport::IsDark);
        EXPECT_GT(dark, 20);
        EXPECT_LT(dark * 4, (rc.right - rc.left) * (rc.bottom - rc.top)) << "not an unpainted black area";
    }
    // CreateDirectoryW fails when the folder already exists; the screenshot is saved either way.
    std::wstring dir = testsupport::ExeDir() + L"\\shots";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    EXPECT_TRUE(testsupport::SaveScreenshot(dir + L"\\msgcenter-meeting.bmp", host.GetSafeHwnd()));
}

// Adds a loopback network and a file server. The members are built before the constructor body, so
// the meeting's file address can name the server's host.
class MeetingAttachments : public MeetingPane {
protected:
    // The key of the talk's file on the file server.
    const char* kKey = "meet_1_e2%2Fnotes.txt";
    MeetingAttachments()
    {
        dir = testsupport::TempDir(L"korvel-meeting-files");
        AddMeeting(L"meet_1", L"Files", server.Host());
        EXPECT_TRUE(pane.LoadTalkList());
        Select(RowOf(L"meet_1"));
        EXPECT_EQ(1, pane.GetAttachList().GetItemCount());
        // The attachment commands act on the list's selection mark, so it is set on the only row.
        pane.GetAttachList().SetSelectionMark(0);
    }
    ~MeetingAttachments() override { testsupport::RemoveTree(dir); }
    // Runs the command with the save dialog answered by `path` (empty: cancelled).
    void CommandWithSaveDialog(UINT command, const std::wstring& path)
    {
        // The script receives each modal window that opens while the command runs, and answers the
        // save dialog with the path or with Cancel.
        msgcenter_test::ModalScript script([&](HWND hDlg) {
            if (path.empty()) {
                ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            ::SetDlgItemTextW(hDlg, 0x47c, path.c_str()); // the file name box (cmb13)
            ::SetDlgItemTextW(hDlg, 0x480, path.c_str()); // (edt1, in the older layout)
            ::PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
        });
        pane.SendMessage(WM_COMMAND, command, 0);
        // Counts the modal windows the script saw, which tells a test whether a save dialog was
        // offered at all.
        savesShown = script.Shown();
    }
    // The download ends by showing a box. The wait lasts until the number of boxes exceeds
    // boxesBefore, or gives up after 20000 ms and returns false.
    bool WaitForDownloadEnd()
    {
        return testsupport::PumpUntil([&] {
            return qorview_test::CountCalls(L"QorMessageBox") > boxesBefore;
        }, 20000);
    }

    testsupport::LocalServerNetwork network;
    testsupport::FileServer server;
    std::wstring dir;
    int savesShown = 0;
    int boxesBefore = 0;
};

TEST_F(MeetingAttachments, AMissingFileIsDownloadedWhenTheUserAgreesAndIsThenOpenedFromDisk)
{
    server.Put(kKey, "hello");
    const std::wstring target = dir + L"\\saved notes.txt";
    CxMenu menu;
    CMenu* pPopup = nullptr;
    // GetMenuState returns (UINT)-1 for a command that is not in the menu; this is how the checks
    // tell which items the menu offers.
    ASSERT_TRUE(pane.BuildAttachMenu(0, menu, &pPopup));
    EXPECT_EQ(UINT(-1), pPopup->GetMenuState(ID_ATTACH_OPEN, MF_BYCOMMAND)) << "nothing to open yet";
    EXPECT_NE(UINT(-1), pPopup->GetMenuState(ID_ATTACH_SAVE_AS, MF_BYCOMMAND));

    qorview_test::ClearCalls();
    qorview_test::PushMessageBoxAnswer(IDOK);     // download it first?
    qorview_test::PushMessageBoxAnswer(IDCANCEL); // open it now? not yet
    // One box (the download question) comes before the transfer starts, so the wait ends at the
    // next box, the one shown once the download finished.
    boxesBefore = 1;
    CommandWithSaveDialog(ID_ATTACH_OPEN, target);
    EXPECT_EQ(1, savesShown);
    // The permission to receive files is checked once per command.
    EXPECT_EQ(1, qorview_test::CountCalls(L"CQorViewMgr::HaveReceiveFileACE"));
    ASSERT_TRUE(WaitForDownloadEnd());
    EXPECT_TRUE(AnyBoxHas(L"saved notes.txt") || AnyBoxHas(L"notes.txt"));
    EXPECT_TRUE(g_shell.empty()) << "the user said not yet";
    std::ifstream in(target.c_str(), std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("hello", body);
    // The path is kept in the database and in the list.
    EXPECT_EQ(CString(target.c_str()),
              db.Connect() ? [&] {
                  CYqRecordset rs;
                  CString path;
                  // The path the download saved to must be stored in the attachment's database
                  // row.
                  if (rs.Open(L"SELECT Col_LocalPath FROM qor_Talk_AttachMent WHERE Col_MsgID = 'meet_1_e2'", db.Connect())) {
                      rs.MoveFirst();
                      if (!rs.IsEOF())
                          rs.GetValue(0, path);
                  }
                  return path;
              }() : CString());
    EXPECT_EQ(CString(target.c_str()), pane.GetAttachList().GetAttachments()[0].strLocalPath);

    // On disk now: opened by the shell without a question, shown in Explorer, no saving offered.
    qorview_test::ClearCalls();
    pane.SendMessage(WM_COMMAND, ID_ATTACH_OPEN, 0);
    // Now that the file is on disk, Open hands the path straight to the shell, and Open Folder
    // runs Explorer with it selected; neither shows a box.
    pane.SendMessage(WM_COMMAND, ID_ATTACH_OPEN_FOLDER, 0);
    EXPECT_EQ(0, qorview_test::CountCalls(L"QorMessageBox"));
    ASSERT_EQ(2u, g_shell.size());
    EXPECT_EQ(L"open", g_shell[0].verb);
    EXPECT_EQ(target, g_shell[0].file);
    EXPECT_EQ(L"Explorer.exe", g_shell[1].file);
    EXPECT_EQ(L"/n,/select," + target, g_shell[1].params);
    CxMenu menu2;
    ASSERT_TRUE(pane.BuildAttachMenu(0, menu2, &pPopup));
    EXPECT_NE(UINT(-1), pPopup->GetMenuState(ID_ATTACH_OPEN, MF_BYCOMMAND));
    EXPECT_NE(UINT(-1), pPopup->GetMenuState(ID_ATTACH_OPEN_FOLDER, MF_BYCOMMAND));
    // Once the file has a local path, the menu no longer offers Save As.
    EXPECT_EQ(UINT(-1), pPopup->GetMenuState(ID_ATTACH_SAVE_AS, MF_BYCOMMAND));
}

TEST_F(MeetingAttachments, NothingIsDownloadedForAUserWhoMayNotReceiveFiles)
{
    server.Put(kKey, "hello");
    // The permission hook refuses receiving for every command below; the fixture destructor allows
    // it again.
    qorview_test::SetReceiveFileAllowed(false);
    for (UINT command : {ID_ATTACH_OPEN, ID_ATTACH_OPEN_FOLDER, ID_ATTACH_SAVE_AS}) {
        SCOPED_TRACE(command);
        qorview_test::ClearCalls();
        CommandWithSaveDialog(command, dir + L"\\never.txt");
        EXPECT_EQ(0, savesShown);
        // Each command shows only the refusal: no save dialog, no download question and no
        // download call.
        ASSERT_EQ(1u, BoxTexts().size()) << "only the refusal, no offer to download";
        EXPECT_TRUE(AnyBoxHas(L"may not receive files"));
        EXPECT_TRUE(AnyBoxHas(L"Bob")) << "the refusal names the sender";
        EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::DownloadAttach"));
    }
    // The server recorded no requests, so nothing was fetched.
    EXPECT_TRUE(server.Paths().empty());
    EXPECT_TRUE(g_shell.empty());
}

TEST_F(MeetingAttachments, AFailedDownloadIsReportedAndLeavesTheFileUnknown)
{
    // The server has no such key: the transfer ends in failure.
    qorview_test::ClearCalls();
    // Save As asks nothing before the transfer, so the first box is the download's result.
    boxesBefore = 0;
    CommandWithSaveDialog(ID_ATTACH_SAVE_AS, dir + L"\\lost.txt");
    ASSERT_EQ(1, savesShown);
    ASSERT_TRUE(WaitForDownloadEnd());
    EXPECT_TRUE(AnyBoxHas(L"could not be downloaded"));
    // A failed download leaves the attachment's local path empty and creates no file at the
    // target.
    EXPECT_EQ(CString(), pane.GetAttachList().GetAttachments()[0].strLocalPath);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((dir + L"\\lost.txt").c_str()));
    // A cancelled save dialog starts nothing.
    qorview_test::ClearCalls();
    // An empty path makes the script cancel the save dialog.
    CommandWithSaveDialog(ID_ATTACH_SAVE_AS, L"");
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::DownloadAttach"));
}

TEST_F(MeetingAttachments, AFolderTargetIsQuestionedOnlyWhenTheFolderIsThereAlready)
{
    // The shared helper supplies folder cases; after a successful choice, the name must come back
    // empty.
    msgcenter_test::CheckFolderTargetQuestion(dir, [&](CString& folder, CString& name) {
        const bool chosen = pane.ChooseAttachTarget(folder, name);
        if (chosen)
            EXPECT_EQ(CString(), name) << "the folder's own name is the download's business";
        return chosen;
    });
}

// A file target comes from the save dialog, which asks before overwriting only when the file is
// there already; the pane adds no question of its own. "No" leaves the dialog up for another
// name (here the user then cancels).
// The sender chose the attachment's name: the save dialog proposes it made safe, and a folder
// attachment is asked about, and lands, inside the chosen folder under its own name only.
TEST_F(MeetingAttachments, TheSaveDialogProposesTheSendersNameMadeSafe)
{
    struct Case {
        const wchar_t* sent;
        const wchar_t* proposed;
    } cases[] = {{L"..\\..\\x.exe", L"x.exe"}, {L"C:\\Windows\\win.ini", L"win.ini"}, {L"LPT1.txt", L"_LPT1.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringA(c.sent).GetString());
        std::wstring proposed;
        msgcenter_test::ModalScript script([&](HWND hDlg) {
            wchar_t text[MAX_PATH] = {};
            if (!::GetDlgItemTextW(hDlg, 0x47c, text, MAX_PATH)) // the file name box (cmb13)
                ::GetDlgItemTextW(hDlg, 0x480, text, MAX_PATH);  // (edt1, in the older layout)
            // The proposed name is read from the dialog and the dialog is then cancelled, so
            // ChooseAttachTarget returns false.
            proposed = text;
            ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
        });
        CString folder, name = c.sent;
        EXPECT_FALSE(pane.ChooseAttachTarget(folder, name));
        EXPECT_EQ(1, script.Shown());
        EXPECT_EQ(std::wstring(c.proposed), proposed);
    }
    // A folder named like the attachment's last path part is created inside the chosen folder, so
    // the target already exists and a question is due.
    const std::wstring evil = dir + L"\\evil";
    ::CreateDirectoryW(evil.c_str(), nullptr);
    qorview_test::ClearCalls();
    qorview_test::SetSelectedFolder(dir);
    qorview_test::SetDefaultMessageBoxAnswer(IDOK);
    // The trailing backslash marks a folder attachment; its ".." parts must not lead the target
    // out of the folder picked through SetSelectedFolder.
    CString folder, name = L"..\\..\\evil\\";
    EXPECT_TRUE(pane.ChooseAttachTarget(folder, name));
    EXPECT_EQ(CString(dir.c_str()), folder);
    ASSERT_EQ(1, qorview_test::CountCalls(L"QorMessageBox"));
    EXPECT_NE(std::wstring::npos, qorview_test::LastArgs(L"QorMessageBox").find(evil))
        << "the folder that would be written into lies inside the chosen one";
}

TEST_F(MeetingAttachments, AFileTargetIsQuestionedOnlyWhenTheFileIsThereAlready)
{
    const std::wstring target = dir + L"\\notes.txt";
    // No existing file means no question. An existing file answered Yes is chosen, and answered No
    // is not chosen.
    struct Case { bool exists; int answer; bool chosen; } cases[] = {
        {false, IDNO, true},
        {true, IDYES, true},
        {true, IDNO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "file there: " << c.exists << ", answer " << c.answer);
        if (c.exists)
            std::ofstream(target.c_str()) << "old";
        else
            ::DeleteFileW(target.c_str());
        HWND saveDialog = nullptr;
        int questions = 0;
        msgcenter_test::ModalScript script([&](HWND hDlg) {
            // The first window the script sees is the save dialog; any later window is the
            // overwrite question, which the dialog owns.
            if (!saveDialog) {
                saveDialog = hDlg;
                ::SetDlgItemTextW(hDlg, 0x47c, target.c_str()); // the file name box (cmb13)
                ::SetDlgItemTextW(hDlg, 0x480, target.c_str()); // (edt1, in the older layout)
                ::PostMessageW(hDlg, WM_COMMAND, IDOK, 0);
                return;
            }
            ++questions; // the overwrite question, owned by the save dialog
            ::PostMessageW(hDlg, WM_COMMAND, c.answer, 0);
            // After No the save dialog stays open, so the script cancels it and ChooseAttachTarget
            // returns false.
            if (c.answer != IDYES)
                ::PostMessageW(saveDialog, WM_COMMAND, IDCANCEL, 0);
        });
        qorview_test::ClearCalls();
        CString folder, name = L"notes.txt";
        EXPECT_EQ(c.chosen, pane.ChooseAttachTarget(folder, name));
        EXPECT_EQ(c.exists ? 1 : 0, questions);
        // The question comes only from the save dialog; the pane shows no message box of its own.
        EXPECT_EQ(0, qorview_test::CountCalls(L"QorMessageBox"));
        if (c.chosen) {
            // The folder is compared without regard to case, since only its identity with the temp
            // folder matters.
            EXPECT_EQ(0, folder.CompareNoCase(dir.c_str())) << CStringA(folder).GetString();
            EXPECT_EQ(CString(L"notes.txt"), name);
        }
    }
}

} // namespace
