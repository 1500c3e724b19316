// The contact-history pane on a real database: which messages it lists and in what order, the
// message asked for selected, icons and names, quoted logins, dates it cannot read, showing,
// answering, the way back to the title list and the layout.
#include "tests/msgcenter/contacthistory/HistoryFixture.h"
#include "framework/CWinThread.h"
#include "msgcenter/MsgCenterMessages.h"
#include "platform/QorDB/QorDBTestHooks.h"
#include "platform/QorResource/ContactHistoryResourceIds.h"
#include "platform/QorResource/MsgReadResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/QorViewMessages.h"
#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// The asked message's date. With firstSecond 12 * 3600, StoreConversation's messages run one a
// second from this time, as the ids[10] / 12:00:10 pairing below shows.
const wchar_t kAsked[] = L"2026-03-10 12:00:00";

// Reads only the icon index of one cell: the mask asks for LVIF_IMAGE alone. The result of GetItem
// is not checked, so a failed read returns the zeroed item's image 0.
int RowImage(CListCtrl& list, int row, int column)
{
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = column;
    list.GetItem(&item);
    return item.iImage;
}

// A key pressed in the list the way the keyboard gives it: offered to the windows' filters first,
// with a modifier key held meanwhile.
void Press(CWnd& list, UINT key, UINT modifier = 0)
{
    // held[0] presses the modifier and held[1] releases it. Both start zeroed, so held[0]'s flags
    // of 0 make it a key-down.
    INPUT held[2] = {};
    held[0].type = held[1].type = INPUT_KEYBOARD;
    held[0].ki.wVk = held[1].ki.wVk = static_cast<WORD>(modifier);
    held[1].ki.dwFlags = KEYEVENTF_KEYUP;
    if (modifier)
        ::SendInput(1, &held[0], sizeof(INPUT));
    // Fields in order: window, message, the key as wParam, and lParam 1 (a repeat count of one).
    // It goes through AfxPreTranslateMessage first, as a message loop would, so the windows' key
    // filters see it. It is only translated and dispatched when no filter took it.
    MSG msg = {list.GetSafeHwnd(), WM_KEYDOWN, key, 1};
    if (!AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // Work that handling the key queued is pumped before the modifier's key-up is sent, so it runs
    // while the modifier is still held.
    testsupport::PumpMessages();
    if (modifier)
        ::SendInput(1, &held[1], sizeof(INPUT));
}

// Fields not set here keep HistoryMsg's defaults: read state 1, one attachment, receiver name
// "Ann", empty body.
HistoryMsg Msg(const wchar_t* id, const wchar_t* date, bool sent = false, const wchar_t* peer = L"ann")
{
    HistoryMsg m;
    m.id = id;
    m.date = date;
    m.sent = sent;
    m.peer = peer;
    return m;
}

} // namespace

TEST_F(HistoryPaneTest, ListsTheConversationAroundTheMessageNewestFirstWithItSelected)
{
    // onLower is exactly one day before the asked date and onUpper exactly two days after it.
    // "early" and "late" each lie one second outside those, so the four expected rows show both
    // ends of the span are included.
    HistoryMsg onLower = Msg(L"lower", L"2026-03-09 12:00:00");
    onLower.attachCount = 2;
    HistoryMsg onUpper = Msg(L"upper", L"2026-03-12 12:00:00", true);
    onUpper.attachCount = 0;
    onUpper.readState = 8;
    HistoryMsg asked = Msg(L"asked", kAsked);
    asked.readState = 1;
    HistoryMsg odd = Msg(L"odd", L"2026-03-11 08:00:00");
    odd.readState = 3; // no such state
    odd.recvName = L"";
    for (const HistoryMsg& m : {onLower, onUpper, asked, odd,
                                Msg(L"early", L"2026-03-09 11:59:59"), Msg(L"late", L"2026-03-12 12:00:01", true),
                                Msg(L"bob-in", kAsked, false, L"bob"), Msg(L"bob-out", kAsked, true, L"bob")})
        StoreHistoryMsg(db, m);
    // The peer's own sent copy (folder 2 with the peer as sender) is not part of the conversation.
    StoredMsg filed;
    // Dated at the asked time and involving ann, yet filed in folder 2 with ann as sender, so it
    // must not be listed.
    filed.id = L"peer-sent";
    filed.folder = 2;
    filed.sender = L"ann";
    filed.recvLogin = L"me";
    filed.date = kAsked;
    db.Add(filed);

    // Pumping lets the pane finish what it posts after loading, such as showing the selected
    // message in the host.
    pane.LoadContactHistoryByDate(L"asked", kAsked, L"ann");
    testsupport::PumpMessages();

    // Newest first: 03-12, 03-11, 03-10, 03-09. bob's messages at the asked time stay out because
    // only ann's are asked for.
    std::vector<CString> expected = {L"upper", L"odd", L"asked", L"lower"};
    ASSERT_EQ(expected, ListIds());
    EXPECT_EQ(1u, pane.GetList().GetSelectedCount());
    // Row 2 is "asked"; it is both the one selected row and the focused one.
    EXPECT_EQ(2, pane.GetList().GetNextItem(-1, LVNI_SELECTED));
    EXPECT_EQ(LVIS_FOCUSED, pane.GetList().GetItemState(2, LVIS_FOCUSED));
    EXPECT_EQ(CString(L"asked"), host.shownId) << "the selected message is shown below";
    EXPECT_EQ(CString(kAsked), host.shownDate) << "with its stored date";

    // Columns as checked here: 2 the sender, 3 the subject, 4 the date shown in default local
    // time, 5 the receiver.
    EXPECT_EQ(CQorViewBaseFun::ToDefaultLocalTime(L"2026-03-12 12:00:00"), pane.GetList().GetItemText(0, 4));
    EXPECT_EQ(CString(L"Me"), pane.GetList().GetItemText(0, 2));
    EXPECT_EQ(CString(L"Me Myself"), pane.GetList().GetItemText(1, 5)) << "an empty receiver is the signed-in user";
    EXPECT_EQ(CString(L"About asked"), pane.GetList().GetItemText(2, 3));
    // Column 0 carries the read-state icon: state 8 gives image 3, state 1 gives 7, and state 3
    // gives none. Column 1 shows image 5 for "lower" with two attachments and not for "upper" with
    // none.
    EXPECT_EQ(3, RowImage(pane.GetList(), 0, 0)) << "read state 8";
    EXPECT_EQ(7, RowImage(pane.GetList(), 2, 0)) << "read state 1";
    EXPECT_EQ(I_IMAGENONE, RowImage(pane.GetList(), 1, 0)) << "an unknown state shows no icon";
    EXPECT_EQ(5, RowImage(pane.GetList(), 3, 1)) << "attachments";
    EXPECT_NE(5, RowImage(pane.GetList(), 0, 1));
}

// Five messages from the asked time on, all inside the span. An empty id and an id that is not
// listed both still list all five rows but select none.
TEST_F(HistoryPaneTest, NoRowIsSelectedWhenTheAskedMessageIsNotListed)
{
    StoreConversation(db, L"c", 5, L"ann", 12 * 3600);
    for (const wchar_t* id : {L"", L"elsewhere"}) {
        pane.LoadContactHistoryByDate(id, kAsked, L"ann");
        EXPECT_EQ(5, pane.GetList().GetItemCount());
        EXPECT_EQ(0u, pane.GetList().GetSelectedCount());
    }
}

// Both the signed-in account and the peer contain a single quote. The database failure counter is
// cleared before the load and checked after it, so a query broken by the quote would show up there
// even if rows came back.
TEST_F(HistoryPaneTest, LoginsWithQuotesFindTheirMessages)
{
    CQorViewMgr::Instance()->m_strAccount = L"m'e";
    StoredMsg in;
    in.id = L"q1";
    in.sender = L"o'neil";
    in.date = kAsked;
    db.Add(in);
    StoredMsg out;
    out.id = L"q2";
    out.folder = 2;
    out.sender = L"m'e";
    out.recvLogin = L"o'neil";
    out.date = L"2026-03-10 12:00:01";
    db.Add(out);
    QorDBTest_ClearFailureCount();
    pane.LoadContactHistoryByDate(L"q1", kAsked, L"o'neil");
    // The account is reset right after the load, before any check, so the fixture's "me" holds for
    // the rest of the test.
    CQorViewMgr::Instance()->m_strAccount = L"me";
    // q2 is the user's own message to o'neil, one second after q1, so it is listed above it.
    std::vector<CString> expected = {L"q2", L"q1"};
    EXPECT_EQ(expected, ListIds());
    EXPECT_EQ(0, QorDBTest_FailureCount());
}

// A first load fills three rows. The second gives February 30, which no calendar has; the expected
// result is an empty list and a log line quoting the date.
TEST_F(HistoryPaneTest, AnUnreadableDateListsNothingAndIsLogged)
{
    StoreConversation(db, L"c", 3, L"ann", 12 * 3600);
    pane.LoadContactHistoryByDate(L"c00000", kAsked, L"ann");
    ASSERT_EQ(3, pane.GetList().GetItemCount());

    pane.LoadContactHistoryByDate(L"c00000", L"2026-02-30 10:00:00", L"ann");
    EXPECT_EQ(0, pane.GetList().GetItemCount()) << "the rows of the previous conversation went too";
    // Reads the whole error log through rdbuf and searches it for the quoted date.
    std::wifstream log(CQorViewBaseFun::GetErrorLogFile().GetString());
    std::wstringstream text;
    text << log.rdbuf();
    EXPECT_NE(std::wstring::npos, text.str().find(L"unreadable date \"2026-02-30 10:00:00\""));
}

// Rows after the load: c00001 (12:00:01), c00000 (12:00:00), then "nameless" at 11:00. Reply
// follows the selection mark, not the selection.
TEST_F(HistoryPaneTest, ReplyOpensAChatWithTheSenderOfTheMarkedRow)
{
    StoreConversation(db, L"c", 2, L"ann", 12 * 3600);
    StoredMsg nameless;
    nameless.id = L"nameless";
    nameless.senderName = L"";
    nameless.date = L"2026-03-10 11:00:00";
    db.Add(nameless);
    pane.LoadContactHistoryByDate(L"", kAsked, L"ann");
    ASSERT_EQ(3, pane.GetList().GetItemCount());

    // Clearing first makes the count below cover this one reply only.
    qorview_test::ClearCalls();
    pane.GetList().SetSelectionMark(1); // c00000, received from ann
    pane.SendMessage(WM_COMMAND, ID_TITLE_REPLY_CHAT);
    EXPECT_EQ(1, qorview_test::CountCalls(L"CQorViewMgr::NewChatDlg"));
    EXPECT_NE(std::wstring::npos, qorview_test::LastArgs(L"CQorViewMgr::NewChatDlg").find(L"ann"));

    qorview_test::ClearCalls();
    // Neither a row whose sender has no name nor a mark of -1 may open a chat. The single count
    // check after both covers them together.
    pane.GetList().SetSelectionMark(2); // a sender without a name
    pane.SendMessage(WM_COMMAND, ID_TITLE_REPLY_CHAT);
    pane.GetList().SetSelectionMark(-1);
    pane.SendMessage(WM_COMMAND, ID_TITLE_REPLY_CHAT);
    EXPECT_EQ(0, qorview_test::CountCalls(L"CQorViewMgr::NewChatDlg"));
}

TEST_F(HistoryPaneTest, TheLinkLeadsBackToTheTitleListAndNothingElseDoes)
{
    HWND link = pane.GetDlgItem(IDC_HISTORY_BACK_LINK)->GetSafeHwnd();
    ASSERT_TRUE(link);
    // wParam names the clicked control. A click reported for the list returns 0 and must not lead
    // back.
    EXPECT_EQ(0, pane.SendMessage(WM_QORVIEW_SKIN_CLICK, reinterpret_cast<WPARAM>(pane.GetList().GetSafeHwnd())));
    EXPECT_EQ(0, host.titleListShown);
    // A real click: the link tells its owner, the pane.
    ::SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    testsupport::PumpMessages();
    EXPECT_EQ(1, host.titleListShown);
    // A skin click naming the link returns 1 and leads back once more, taking the count to 2.
    EXPECT_EQ(1, pane.SendMessage(WM_QORVIEW_SKIN_CLICK, reinterpret_cast<WPARAM>(link)));
    EXPECT_EQ(2, host.titleListShown);
}

TEST_F(HistoryPaneTest, ResizingGrowsTheListAndMovesTheLink)
{
    // Converts each child's screen rectangle into the pane's client coordinates, so rectangles
    // taken before and after the move compare in the same frame.
    auto rectOf = [this](CWnd* w) {
        CRect rc;
        w->GetWindowRect(&rc);
        pane.ScreenToClient(&rc);
        return rc;
    };
    CWnd* link = pane.GetDlgItem(IDC_HISTORY_BACK_LINK);
    CRect list0 = rectOf(&pane.GetList()), link0 = rectOf(link), label0 = rectOf(&pane.GetLabel());
    // Checked below: left and top edges stay; edges tied to the right move by 60 and the list's
    // bottom by 40. The link keeps its width, so it moves rather than stretches.
    pane.MoveWindow(0, 0, 760, 400);
    CRect list1 = rectOf(&pane.GetList()), link1 = rectOf(link), label1 = rectOf(&pane.GetLabel());
    EXPECT_EQ(list0.left, list1.left);
    EXPECT_EQ(list0.top, list1.top);
    EXPECT_EQ(list0.right + 60, list1.right);
    EXPECT_EQ(list0.bottom + 40, list1.bottom);
    EXPECT_EQ(label0.right + 60, label1.right);
    EXPECT_EQ(link0.left + 60, link1.left);
    EXPECT_EQ(link0.Width(), link1.Width());
}

// The title list's keys for the selection work here too: Ctrl+A selects every row, Delete
// deletes the selected rows after the question (Cancel keeps them), Shift+Delete without it.
TEST_F(HistoryPaneTest, CtrlASelectsEveryRowAndDeleteDeletesThem)
{
    // Six messages k00000 onward, one a second from the asked time. ids[0] is the asked one.
    const std::vector<CString> ids = StoreConversation(db, L"k", 6, L"ann", 43200);
    pane.LoadContactHistoryByDate(ids[0], L"2026-03-10 12:00:00", L"ann");
    testsupport::PumpMessages();
    ASSERT_EQ(6u, ListIds().size());
    Press(pane.GetList(), 'A', VK_CONTROL);
    EXPECT_EQ(6u, pane.GetList().GetSelectedCount());

    qorview_test::ClearCalls();
    // The queued answer is used by the next QorMessageBox. Cancelling the question must leave all
    // six rows.
    qorview_test::PushMessageBoxAnswer(IDCANCEL);
    Press(pane.GetList(), VK_DELETE);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(1, qorview_test::CountCalls(L"QorMessageBox")) << "Delete asks first";
    EXPECT_EQ(6u, ListIds().size());

    // Item -1 applies the change to every row: all are deselected first, then only rows 0 and 1
    // are selected.
    pane.GetList().SetItemState(-1, 0, LVIS_SELECTED);
    pane.GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    pane.GetList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    qorview_test::ClearCalls();
    Press(pane.GetList(), VK_DELETE, VK_SHIFT);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(0, qorview_test::CountCalls(L"QorMessageBox")) << "Shift+Delete does not ask";
    EXPECT_EQ(4u, ListIds().size());
    // The two messages are gone from the database as well as from the list.
    EXPECT_EQ(4, CountTables(db, L"k").msg);

    Press(pane.GetList(), 'A', VK_CONTROL);
    qorview_test::PushMessageBoxAnswer(IDOK);
    Press(pane.GetList(), VK_DELETE);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(ListIds().empty());
    EXPECT_EQ(0, CountTables(db, L"k").msg);
    // None of the k messages is left in only some of the four tables.
    EXPECT_EQ(0, BrokenMessages(db, L"k"));
}

// Messages stored while the conversation is listed join it in their places (one of a day the
// list does not cover stays out); the selected rows, the focused one and the row at the top of
// the scrolled list stay on their messages, and the reading pane is not shown anything anew.
TEST_F(HistoryPaneTest, StoredMessagesJoinTheListAndTheSelectionStaysOnItsMessages)
{
    // Forty messages, so the list scrolls. ids[10] is dated 12:00:10, ten seconds after the first.
    const std::vector<CString> ids = StoreConversation(db, L"c", 40, L"ann", 43200);
    pane.LoadContactHistoryByDate(ids[10], L"2026-03-10 12:00:10", L"ann");
    testsupport::PumpMessages();
    CWqMsgListCtrl& list = pane.GetList();
    // Scrolling to the last row moves the top index past 0. The assertion guards against a list
    // that fits without scrolling, which would leave nothing to check.
    list.EnsureVisible(39, FALSE);
    testsupport::PumpMessages();
    const int top = list.GetTopIndex();
    ASSERT_GT(top, 0);
    list.SetItemState(-1, 0, LVIS_SELECTED);
    // Rows top+1 and top+2 are selected, and top+2 also carries the focus.
    list.SetItemState(top + 1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(top + 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    const std::vector<CString> before = ListIds();
    const std::vector<CString> selected = {before[static_cast<size_t>(top + 1)], before[static_cast<size_t>(top + 2)]};
    const CString atTop = before[static_cast<size_t>(top)];
    const int shows = host.shows;

    // "new-top" at 13:00 becomes the newest row. "new-mid" falls among the listed messages. "far"
    // is ten days later, outside the span, hence 42 = 40 + 2 below.
    for (const HistoryMsg& m : {Msg(L"new-top", L"2026-03-10 13:00:00"), Msg(L"new-mid", L"2026-03-10 12:00:20", true),
                                Msg(L"far", L"2026-03-20 12:00:00")})
        StoreHistoryMsg(db, m);
    pane.ShowStoredMessages();
    testsupport::PumpMessages();

    const std::vector<CString> now = ListIds();
    ASSERT_EQ(42u, now.size());
    EXPECT_EQ(CString(L"new-top"), now[0]);
    EXPECT_EQ(now.end(), std::find(now.begin(), now.end(), CString(L"far")));
    std::vector<CString> nowSelected;
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
        nowSelected.push_back(now[static_cast<size_t>(i)]);
    EXPECT_EQ(selected, nowSelected);
    EXPECT_EQ(selected[1], now[static_cast<size_t>(list.GetNextItem(-1, LVNI_FOCUSED))]);
    EXPECT_EQ(atTop, now[static_cast<size_t>(list.GetTopIndex())]) << "the rows in sight stay in sight";
    // host.shows is unchanged, so merging did not show a message again.
    EXPECT_EQ(shows, host.shows);
    // The places are those a fresh listing gives.
    pane.LoadContactHistoryByDate(ids[10], L"2026-03-10 12:00:10", L"ann");
    EXPECT_EQ(now, ListIds());
}
