// The view library's rich edit as a user meets it: a right-click, Shift+F10 and the Menu key
// ask its owner for the text's menu (with real input), and the view manager prints its text on
// the printer chosen in the system's print dialog, or tells the user that there is none.
#include "framework/Platform.h"
#include "framework/CWnd.h"
#include "framework/CRect.h"
#include "framework/CSize.h"
#include "framework/MessageMap.h"
#include "platform/QorView/CASRichEdit.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorViewMessages.h"
#include "platform/QorView/QorViewTestHooks.h"
#include "tests/support/TestPrinter.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <winspool.h>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A top-level window holding the edit: it records the menu requests and what the default
// processing of the keys would have made of them.
class EditHost : public CWnd {
public:
    struct Request {
        HWND from;
        POINT at;
    };
    std::vector<Request> requests;
    int contextMenus = 0;
    int keyMenus = 0;

    BOOL CreateTopLevel(bool bVisible = true)
    {
        return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
                        L"Korvel rich edit test",
                        WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN | (bVisible ? WS_VISIBLE : 0), 40, 40, 420, 300,
                        nullptr, nullptr);
    }

protected:
    afx_msg LRESULT OnRichEditMenu(WPARAM wParam, LPARAM lParam)
    {
        requests.push_back({reinterpret_cast<HWND>(wParam), *reinterpret_cast<const POINT*>(lParam)});
        return 0;
    }
    afx_msg void OnContextMenu(CWnd*, CPoint) { ++contextMenus; }
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam)
    {
        if ((nID & 0xFFF0) == SC_KEYMENU)
            ++keyMenus;
        else
            CWnd::OnSysCommand(nID, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EditHost, CWnd)
    ON_MESSAGE(WM_QORVIEW_RICHEDIT_MENU, &EditHost::OnRichEditMenu)
    ON_WM_CONTEXTMENU()
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CRichEditCtrl::LoadRichEdit());
        ASSERT_TRUE(host.CreateTopLevel());
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                CRect(10, 10, 390, 240), &host, 15018));
        qorview_test::ClearCalls();
        qorview_test::ClearMessageBoxAnswers();
    }
    void TearDown() override
    {
        qorview_test::ClearMessageBoxAnswers();
        edit.DestroyWindow();
        host.DestroyWindow();
        testsupport::PumpMessages();
    }
    // The user's input goes to the window with the focus, in the window in front.
    void BringToFront()
    {
        host.SetForegroundWindow();
        testsupport::PumpMessages();
    }
    CRect EditOnScreen()
    {
        CRect rc;
        edit.GetWindowRect(&rc);
        return rc;
    }

    EditHost host;
    CASRichEdit edit;
};

} // namespace

TEST_F(RichEditTest, RightClickAsksTheOwnerForTheMenuAtTheClickAndFocusesTheText)
{
    edit.SetWindowText(L"Some text to copy");
    host.SetFocus();
    const CPoint at = EditOnScreen().TopLeft() + CSize(40, 20);
    BringToFront();
    ASSERT_TRUE(testsupport::RightClickAt(at));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !host.requests.empty(); }));
    testsupport::PumpMessages();
    ASSERT_EQ(1u, host.requests.size());
    EXPECT_EQ(edit.GetSafeHwnd(), host.requests[0].from);
    EXPECT_EQ(at.x, host.requests[0].at.x);
    EXPECT_EQ(at.y, host.requests[0].at.y);
    EXPECT_EQ(edit.GetSafeHwnd(), ::GetFocus()) << "the menu's Copy and Select all act on the focused text";
    EXPECT_EQ(0, host.contextMenus);

    // A window named as owner gets the request instead of the parent (hidden: the click is the edit's).
    EditHost other;
    ASSERT_TRUE(other.CreateTopLevel(false));
    edit.SetOwner(&other);
    BringToFront();
    ASSERT_TRUE(testsupport::RightClickAt(at));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !other.requests.empty(); }));
    EXPECT_EQ(1u, host.requests.size());
    edit.SetOwner(nullptr);
    other.DestroyWindow();
}

TEST_F(RichEditTest, MenuKeysAskOnceAtTheCaretAndTheirReleaseGoesNowhereElse)
{
    struct Case {
        const char* name;
        WORD held; // pressed before the key and released after it (0: none)
        WORD key;
        bool asks;
    } cases[] = {
        {"Menu key", 0, VK_APPS, true},
        {"Shift+F10", VK_SHIFT, VK_F10, true},
        {"F10 alone", 0, VK_F10, false},
        {"Shift+A", VK_SHIFT, 'A', false},
    };
    edit.SetWindowText(L"First line\r\nSecond line");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.requests.clear();
        host.contextMenus = host.keyMenus = 0;
        BringToFront();
        edit.SetFocus();
        edit.SetSel(3, 3);
        ASSERT_TRUE(c.held ? testsupport::PressKeys({c.key}, {c.held}) : testsupport::PressKeys({c.key}));
        // A last key of no meaning tells when the keys before it were handled.
        ASSERT_TRUE(testsupport::PressKeys({VK_F13}));
        bool sawLast = false;
        testsupport::PumpUntil([&] {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_KEYUP && msg.wParam == VK_F13)
                    sawLast = true;
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            return sawLast;
        });
        ASSERT_TRUE(sawLast);
        if (!c.asks) {
            EXPECT_TRUE(host.requests.empty());
            continue;
        }
        ASSERT_EQ(1u, host.requests.size()) << "one menu for one press: its release asks for no second one";
        EXPECT_EQ(edit.GetSafeHwnd(), host.requests[0].from);
        EXPECT_TRUE(EditOnScreen().PtInRect(host.requests[0].at)) << "the menu opens at the caret, on the text";
        EXPECT_EQ(0, host.contextMenus);
        EXPECT_EQ(0, host.keyMenus) << "Shift+F10 opens no window menu";
    }
}

TEST_F(RichEditTest, WithoutAPrinterTheUserIsToldAndNoDialogShows)
{
    DWORD needed = 0, count = 0;
    ::EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed > 0)
        GTEST_SKIP() << "this machine has a printer";
    edit.SetWindowText(L"Nothing to print on");
    testsupport::PrintDialogAnswer answer(true);
    qorview_test::PushMessageBoxAnswer(IDOK);
    EXPECT_FALSE(CQorViewMgr::Instance()->PrintRichEditContent(&edit));
    EXPECT_FALSE(answer.Answered());
    ASSERT_EQ(1, qorview_test::CountCalls(L"QorMessageBox"));
    EXPECT_NE(std::wstring::npos, qorview_test::LastArgs(L"QorMessageBox").find(L"No printer is installed"));
}

TEST_F(RichEditTest, PrintsEveryLineOnThePrinterChosenInTheDialog)
{
    const std::wstring dir = testsupport::TempDir(L"korvel-print");
    testsupport::TestPrinter printer(dir + L"\\printed.ps");
    ASSERT_TRUE(printer.Ok());
    // More lines than a page holds, and one word longer than a line.
    CString text = L"Date:2026-03-04 From:Ann To:Bob\r\n";
    for (int i = 1; i <= 150; ++i)
        text.AppendFormat(L"Line %03d of the message\r\n", i);
    text += CString(L'x', 300) + L"\r\nThe last line";
    edit.SetWindowText(text);

    {
        testsupport::PrintDialogAnswer answer(true);
        EXPECT_TRUE(CQorViewMgr::Instance()->PrintRichEditContent(&edit));
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(std::wstring(testsupport::TestPrinter::Name()), answer.ChosenPrinter());
    }
    const std::wstring printed = printer.PrintedText();
    EXPECT_EQ(0u, printed.find(L"Date:2026-03-04 From:Ann To:Bob")) << std::string(printed.begin(), printed.end());
    size_t at = 0;
    for (int i = 1; i <= 150; ++i) {
        wchar_t line[40];
        swprintf(line, 40, L"Line %03d of the message", i);
        const size_t found = printed.find(line, at);
        ASSERT_NE(std::wstring::npos, found) << "line " << i << " is lost or out of order";
        EXPECT_EQ(std::wstring::npos, printed.find(line, found + 1)) << "line " << i << " is printed twice";
        at = found;
    }
    EXPECT_NE(std::wstring::npos, printed.find(std::wstring(300, L'x'), at));
    EXPECT_EQ(printed.size() - 13, printed.rfind(L"The last line"));
    EXPECT_GE(printer.PrintedPages(), 3);
    EXPECT_EQ(0, qorview_test::CountCalls(L"QorMessageBox"));
    testsupport::RemoveTree(dir);
}

TEST_F(RichEditTest, ACancelledDialogPrintsNothing)
{
    const std::wstring dir = testsupport::TempDir(L"korvel-print");
    const std::wstring output = dir + L"\\printed.ps";
    testsupport::TestPrinter printer(output);
    ASSERT_TRUE(printer.Ok());
    edit.SetWindowText(L"Not this time");
    {
        testsupport::PrintDialogAnswer answer(false);
        EXPECT_FALSE(CQorViewMgr::Instance()->PrintRichEditContent(&edit));
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(output.c_str()));
    EXPECT_EQ(0, qorview_test::CountCalls(L"QorMessageBox"));
    testsupport::RemoveTree(dir);
}

// --- Chinese text in the edit ---
//
// A message's Chinese runs show their own glyphs whatever face the text came in, as the rich edit
// of Windows binds them to a Chinese face by itself: by every road text comes in, with the
// neighbouring Latin text, the selection and the format of what comes next left as they were.

namespace {

// "打开消息" between Latin text, and a private-use character no font has (it shows the box).
const wchar_t kMixed[] = L"Re: \x6253\x5F00\x6D88\x606F \xE000 ok";
const long kFirstChinese = 4;
const long kBoxAt = 9;

CString FaceAt(CASRichEdit& edit, long pos)
{
    CHARRANGE saved;
    edit.GetSel(saved);
    edit.SetSel(pos, pos + 1);
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    ::SendMessageW(edit.m_hWnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    edit.SetSel(saved);
    return cf.szFaceName;
}

// Which pixels of the character at pos, as the screen shows it, are inked: darker than the light
// grey that the thin strokes of a small smoothed glyph come out in.
std::vector<bool> InkOfChar(CASRichEdit& edit, long pos)
{
    POINTL from = {}, to = {};
    ::SendMessageW(edit.m_hWnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&from), pos);
    ::SendMessageW(edit.m_hWnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&to), pos + 1);
    CRect rc(from.x, from.y, to.x, from.y + 16);
    edit.ClientToScreen(&rc);
    std::vector<bool> ink;
    for (COLORREF c : testsupport::GrabScreen(rc))
        ink.push_back(GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11 < 180 * 100);
    return ink;
}

int Differing(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

} // namespace

TEST_F(RichEditTest, ChineseRunsTakeAChineseFaceByEveryRoadTextComesIn)
{
    edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    const struct {
        const char* road;
        std::function<void()> put;
    } kRoads[] = {
        {"WM_SETTEXT", [&] { edit.SetWindowText(kMixed); }},
        {"EM_REPLACESEL", [&] {
             edit.SetWindowText(L"");
             edit.ReplaceSel(kMixed);
         }},
        {"appended as plain text", [&] {
             edit.SetWindowText(L"");
             edit.AppendRTF(kMixed, false, L"");
         }},
        {"RTF naming a Latin face", [&] {
             edit.SetRTFEx(L"{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0 Re: \\u25171?\\u24320?\\u28040?\\u24687? "
                           L"\\u-8192? ok}",
                           false);
         }},
    };
    for (const auto& road : kRoads) {
        road.put();
        for (long i = kFirstChinese; i < kFirstChinese + 4; ++i)
            EXPECT_EQ(CString(L"SimSun"), FaceAt(edit, i)) << road.road << ", character " << i;
        EXPECT_NE(CString(L"SimSun"), FaceAt(edit, 0)) << road.road << ": the Latin text keeps its face";
        EXPECT_NE(CString(L"SimSun"), FaceAt(edit, kBoxAt)) << road.road;
    }

    // On the screen the four characters are four glyphs, none of them the box.
    edit.SetWindowText(kMixed);
    BringToFront();
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        const std::vector<bool> ink = InkOfChar(edit, kFirstChinese);
        return std::count(ink.begin(), ink.end(), true) >= 8;
    })) << "the text never reached the screen";
    EXPECT_TRUE(testsupport::SaveScreenshot(testsupport::ExeDir() + L"\\richedit_chinese.bmp", host.m_hWnd));
    const std::vector<bool> box = InkOfChar(edit, kBoxAt);
    for (long i = kFirstChinese; i < kFirstChinese + 4; ++i) {
        const std::vector<bool> ink = InkOfChar(edit, i);
        EXPECT_GE(std::count(ink.begin(), ink.end(), true), 8) << "character " << i << " has strokes";
        EXPECT_GE(Differing(ink, box), 8) << "character " << i << " is not the box";
        if (i > kFirstChinese)
            EXPECT_GE(Differing(ink, InkOfChar(edit, i - 1)), 8) << "characters " << i - 1 << " and " << i;
    }
}

TEST_F(RichEditTest, BindingChineseRunsKeepsTheSelectionAndTheFormatOfWhatComesNext)
{
    edit.SetWindowText(L"first line");
    edit.SetSel(2, 5);
    edit.ReplaceSel(L"\x6D88\x606F");
    long start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(4, start);
    EXPECT_EQ(4, end);

    // The face set for what is typed next holds after a Chinese run was put in before it.
    edit.SetSel(-1, -1);
    edit.SetFontName(L"Courier New");
    edit.AppendRTF(L" \x6D88\x606F", false, L"");
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    ::SendMessageW(edit.m_hWnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    EXPECT_EQ(CString(L"Courier New"), CString(cf.szFaceName));
    edit.AppendRTF(L"tail", false, L"");
    EXPECT_EQ(CString(L"Courier New"), FaceAt(edit, edit.GetTextLengthEx(GTL_NUMCHARS) - 1));
}

// An edit that nobody sees (an export's, a print's) binds once, at the end: the RTF it writes has
// the Chinese runs, and only they, in the far-eastern face, and once it is shown they have it.
TEST_F(RichEditTest, AnEditNobodySeesBindsItsChineseRunsWhenItsTextIsWrittenOrShown)
{
    CASRichEdit hidden;
    ASSERT_TRUE(hidden.Create(0x40A00844, CRect(-200, -200, -100, -100), &host, 15019));
    hidden.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    hidden.AppendRTF(kMixed, false, L"");
    hidden.AppendRTF(L"{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0 RTF \\u28040?\\u24687? end\\par}", true, L"Text/Rtf");
    const std::string rtf = CStringA(hidden.GetRTF()).GetString();
    const size_t face = rtf.find("\\fcharset134 SimSun;");
    ASSERT_NE(std::string::npos, face) << rtf;
    const size_t number = rtf.rfind("{\\f", face);
    ASSERT_NE(std::string::npos, number);
    const std::string run = "{\\f" + std::string(rtf, number + 3, rtf.find_first_not_of("0123456789", number + 3) - number - 3) + " ";
    EXPECT_NE(std::string::npos, rtf.find(run + "\\u25171?\\u24320?\\u28040?\\u24687?}")) << rtf;
    EXPECT_NE(std::string::npos, rtf.find(run + "\\u28040?\\u24687?}")) << rtf;
    EXPECT_EQ(std::string::npos, rtf.find(run + "Re")) << "the Latin text keeps its face";

    hidden.ShowWindow(SW_SHOW);
    for (long i = kFirstChinese; i < kFirstChinese + 4; ++i)
        EXPECT_EQ(CString(L"SimSun"), FaceAt(hidden, i)) << "character " << i;
    EXPECT_NE(CString(L"SimSun"), FaceAt(hidden, 0));
    hidden.DestroyWindow();
}

// A view whose owner switched its redraw off while it fills it stays so: the binding of what
// comes in meanwhile draws nothing (a view that drew each piece would lay the text out anew each
// time), and the runs have their face when the owner switches it on again.
TEST_F(RichEditTest, ChineseTextLeavesARedrawSwitchedOffAsItWas)
{
    edit.SendMessage(WM_SETREDRAW, FALSE, 0);
    edit.SetWindowText(L"");
    edit.AppendRTF(kMixed, false, L"");
    edit.AppendRTF(L"{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0 \\u28040?\\u24687?\\par}", true, L"Text/Rtf");
    EXPECT_EQ(0, edit.GetStyle() & WS_VISIBLE) << "the redraw is still off";
    edit.SendMessage(WM_SETREDRAW, TRUE, 0);
    for (long i = kFirstChinese; i < kFirstChinese + 4; ++i)
        EXPECT_EQ(CString(L"SimSun"), FaceAt(edit, i)) << "character " << i;
}
