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
