/*
 * Shared pieces for the message centre's window tests. MessageBoxWatch and ModalScript act from
 * thread timers (no window) that fire inside whatever message loop is running, including a modal
 * dialog's own loop. Because timer and hook callbacks get no object pointer, they reach the live
 * instance through file-scope pointers that the constructors set and the destructors clear.
 * TestMsgDb opens a database file in a new temporary directory and installs its manager and
 * connection in the view manager's singleton until it is destroyed. Its Add helpers build INSERT
 * statements with fixed extra values.
 */
#include "tests/msgcenter/MsgCenterFixture.h"
#include "bench/MsgDbGenerator.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorViewTestHooks.h"
#include <commctrl.h>
#include <vector>

namespace msgcenter_test {

int MenuWatcher::s_nMenus = 0;

namespace {
ModalScript* g_pScript = nullptr;
MessageBoxWatch* g_pBoxWatch = nullptr;
// Numbers each TestMsgDb's directory within one run (msgcenter-db-1, msgcenter-db-2, …), so a
// database never reuses an earlier file.
int g_nDbCounter = 0;
} // namespace

MessageBoxWatch::MessageBoxWatch()
{
    g_pBoxWatch = this;
    qorview_test::ClearMessageBoxAnswers();
    qorview_test::SetDefaultMessageBoxAnswer(0);
    m_nTimer = ::SetTimer(nullptr, 0, 10, &MessageBoxWatch::Tick);
}

MessageBoxWatch::~MessageBoxWatch()
{
    ::KillTimer(nullptr, m_nTimer);
    g_pBoxWatch = nullptr;
    // From here on, boxes get the default answer IDOK again.
    qorview_test::SetDefaultMessageBoxAnswer(IDOK);
}

// Enumeration callback. It returns TRUE to skip windows that are not a visible standard dialog
// with the message text static, and FALSE after handling one box, so each tick answers at most one
// box.
BOOL CALLBACK MessageBoxWatch::Look(HWND hWnd, LPARAM)
{
    wchar_t cls[16] = {};
    ::GetClassNameW(hWnd, cls, 16);
    // A message box shows its text in the static 0xFFFF.
    HWND hText = ::GetDlgItem(hWnd, 0xFFFF);
    if (wcscmp(cls, L"#32770") != 0 || !::IsWindowVisible(hWnd) || !hText)
        return TRUE;
    Box box;
    wchar_t text[1024] = {};
    ::GetWindowTextW(hText, text, 1024);
    box.text = text;
    box.owner = ::GetWindow(hWnd, GW_OWNER);
    // Records whether the owner could still be used while the box was up.
    box.ownerEnabled = box.owner && ::IsWindowEnabled(box.owner);
    g_pBoxWatch->m_boxes.push_back(box);
    ::PostMessageW(hWnd, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK MessageBoxWatch::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_pBoxWatch)
        ::EnumThreadWindows(::GetCurrentThreadId(), &MessageBoxWatch::Look, 0);
}

TestMsgDb::TestMsgDb()
{
    m_dir = testsupport::TempDir((L"msgcenter-db-" + std::to_wstring(++g_nDbCounter)).c_str());
    if (m_mgr.OpenConnect((m_dir + L"\\msg.db").c_str()))
        m_mgr.InitDBTable();
    CQorViewMgr* pView = CQorViewMgr::Instance();
    pView->m_pDBMgr = &m_mgr;
    // The destructor clears both pointers before closing the connection, so the view manager never
    // keeps a closed connection, and removes the directory only after the file is closed.
    pView->m_pConnect = m_mgr.GetConnect();
}

TestMsgDb::~TestMsgDb()
{
    CQorViewMgr* pView = CQorViewMgr::Instance();
    pView->m_pDBMgr = nullptr;
    pView->m_pConnect = nullptr;
    m_mgr.CloseConnect();
    testsupport::RemoveTree(m_dir);
}

bool TestMsgDb::Generate(int nMessages, int nSenders)
{
    MsgDbGenOptions options;
    options.messages = nMessages;
    options.senders = nSenders;
    options.batch = 500;
    return GenerateMsgDbInto(m_mgr, options);
}

bool TestMsgDb::Exec(const wchar_t* sql) { return m_mgr.GetConnect()->Execute(sql); }

CString TestMsgDb::Text(const wchar_t* sql)
{
    CYqRecordset rs;
    CString value;
    if (rs.Open(sql, m_mgr.GetConnect())) {
        rs.MoveFirst();
        if (!rs.IsEOF())
            rs.GetValue(0, value);
    }
    return value;
}

int TestMsgDb::Count(const wchar_t* sql)
{
    CYqRecordset rs;
    // -1 marks a query that could not run, which keeps it apart from a query with 0 rows.
    return rs.Open(sql, m_mgr.GetConnect()) ? rs.GetRecordCount() : -1;
}

void TestMsgDb::AddTalk(const wchar_t* id, int type, const wchar_t* subject)
{
    CString sql;
    sql.Format(L"INSERT INTO Qor_Talk (Col_ID, Col_Type, Col_Subject) VALUES ('%s', %d, '%s')", id, type, subject);
    Exec(sql);
}

void TestMsgDb::AddTalkContent(const wchar_t* talkId)
{
    CString sql;
    // The message id is derived from the talk id: talk "t1" gives message "m-t1", and the
    // attachment row points back to that message.
    sql.Format(L"INSERT INTO qor_Talk_Msg (Col_ID, Col_TalkID, Col_SenderName) VALUES ('m-%s', '%s', 'Ann');"
               L"INSERT INTO qor_Talk_AttachMent (Col_TalkID, Col_MsgID, Col_FileName) VALUES ('%s', 'm-%s', 'a.txt');"
               L"INSERT INTO qor_Talk_Log (Col_TalkID, Col_Text) VALUES ('%s', 'log')",
               talkId, talkId, talkId, talkId, talkId);
    Exec(sql);
}

void TestMsgDb::AddMessage(const wchar_t* id, int folder, int type, const wchar_t* folderName, const wchar_t* sender,
                           const wchar_t* senderName, const wchar_t* recvLogin)
{
    CString sql;
    sql.Format(L"INSERT INTO qor_Msg (Col_ID, Col_MsgFolder, Col_Type, Col_FolderName, Col_Sender, Col_SenderName,"
               L" Col_RecvLogin, Col_SendDate) VALUES ('%s', %d, %d, '%s', '%s', '%s', '%s', '2026-03-04 10:20:30')",
               id, folder, type, folderName, sender, senderName, recvLogin);
    Exec(sql);
}

void TestMsgDb::AddContent(const wchar_t* id, const wchar_t* text)
{
    QorMsgBody body;
    body.contentType = L"UTF-8";
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // n counts the terminator: L"hi" gives n = 3 and the bytes "hi\0". If n is 0, the buffer has
    // one byte and the second call, with size 0, writes nothing. pop_back then leaves an empty
    // body instead of failing.
    body.bytes.assign(static_cast<size_t>(n > 0 ? n : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &body.bytes[0], n, nullptr, nullptr);
    body.bytes.pop_back(); // the terminator
    body.text = text;
    m_mgr.AddMsgContent(id, body);
}

ModalScript::ModalScript(std::function<void(HWND)> action) : m_action(std::move(action))
{
    g_pScript = this;
    // Hook for this thread only; it sees each window's creation and activation.
    m_hHook = ::SetWindowsHookExW(WH_CBT, &ModalScript::CbtProc, nullptr, ::GetCurrentThreadId());
}

ModalScript::~ModalScript()
{
    if (m_hHook)
        ::UnhookWindowsHookEx(m_hHook);
    if (m_nTimer)
        ::KillTimer(nullptr, m_nTimer);
    g_pScript = nullptr;
}

LRESULT CALLBACK ModalScript::CbtProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND && g_pScript) {
        wchar_t cls[32] = {};
        ::GetClassNameW(reinterpret_cast<HWND>(wParam), cls, 32);
        // Only windows of the standard dialog class are remembered as candidates.
        if (wcscmp(cls, L"#32770") == 0)
            g_pScript->m_created.insert(reinterpret_cast<HWND>(wParam));
    }
    // Only dialogs made since the script began: windows that existed before (the dialog's owner
    // coming back to the front) are left alone.
    if (nCode == HCBT_ACTIVATE && g_pScript && !g_pScript->m_hDialog &&
        g_pScript->m_created.erase(reinterpret_cast<HWND>(wParam)) == 1) {
        {
            // erase removed the dialog from the set, so each dialog is claimed at most once. While
            // m_hDialog is set, no other dialog can be claimed.
            g_pScript->m_hDialog = reinterpret_cast<HWND>(wParam);
            g_pScript->m_nWaits = 0;
            ++g_pScript->m_nShown;
            // A 1 ms timer with no window; it fires inside the new dialog's modal loop.
            g_pScript->m_nTimer = ::SetTimer(nullptr, 0, 1, &ModalScript::TimerProc);
        }
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

void CALLBACK ModalScript::TimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    ModalScript* p = g_pScript;
    if (!p || !p->m_hDialog)
        return;
    // A modal dialog is activated before it is shown: Wine shows it once its queue is idle, which
    // a busy machine may delay past the first tick. Act on what the user would see, within bounds.
    if (::IsWindow(p->m_hDialog) && !::IsWindowVisible(p->m_hDialog) && ++p->m_nWaits < kMaxWaits)
        return;
    ::KillTimer(nullptr, p->m_nTimer);
    p->m_nTimer = 0;
    HWND hDlg = p->m_hDialog;
    // Cleared before the action runs, so a dialog the action itself opens can be claimed by the
    // hook.
    p->m_hDialog = nullptr; // ready for the next dialog
    if (::IsWindow(hDlg))
        p->m_action(hDlg);
}

void SetItemText(HWND hDlg, int nId, const wchar_t* text) { ::SetDlgItemTextW(hDlg, nId, text); }

void Click(HWND hDlg, int nId)
{
    ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, nId)));
}

bool IsChecked(HWND hDlg, int nId) { return ::IsDlgButtonChecked(hDlg, nId) == BST_CHECKED; }

bool IsEnabled(HWND hDlg, int nId) { return ::IsWindowEnabled(::GetDlgItem(hDlg, nId)) != FALSE; }

std::vector<HWND> DatePickers(HWND hDlg)
{
    std::vector<HWND> out;
    // Only direct children are searched, not their descendants.
    for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(h) == 111)
            out.push_back(h);
    }
    return out;
}

void SetPickerDate(HWND hPicker, int year, int month, int day)
{
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    ::SendMessageW(hPicker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

} // namespace msgcenter_test
