// The group-talk pane with a talk of 5,000 entries, Latin and Chinese mixed: opening it, drawing
// it again when a message of it arrives while it is shown, and choosing another talk after it.
// The pane must go on answering all the while: a second thread asks it for an answer (WM_NULL)
// every few milliseconds, and the longest wait for one stands beside the target of a second.
// Each time until the whole talk is shown stands beside its floor, the talk's entries read from
// the database the plainest way.
#include "bench/Bench.h"
#include "bench/BenchMsgDb.h"
#include "bench/BenchPaneScope.h"
#include "bench/MsgDbGenerator.h"
#include "framework/CWnd.h"
#include "msgcenter/grouptalk/CQorMsgMeetingDlg.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorDB/CYqRecordset.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

const int kLongTalkEntries = 5000;

// Asks the window for an answer again and again and keeps the longest wait.
class AnswerWatch {
public:
    explicit AnswerWatch(HWND hWnd) : m_hWnd(hWnd), m_thread([this] { Run(); }) {}
    ~AnswerWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    // The longest wait since the last call.
    double TakeLongest() { return m_longestUs.exchange(0) / 1000.0; }

private:
    void Run()
    {
        while (!m_stop) {
            const double start = BenchNowMs();
            DWORD_PTR result = 0;
            ::SendMessageTimeoutW(m_hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &result);
            const long long waited = static_cast<long long>((BenchNowMs() - start) * 1000.0);
            long long longest = m_longestUs.load();
            while (waited > longest && !m_longestUs.compare_exchange_weak(longest, waited)) {
            }
            ::Sleep(5);
        }
    }

    HWND m_hWnd;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_longestUs{0};
    std::thread m_thread;
};

// Handles messages until the pane has drawn the whole talk.
void PumpWhileDrawing(CQorMsgMeetingDlg& pane)
{
    MSG msg;
    for (;;) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (!pane.IsDrawingTalk())
            return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
}

double ReadTalk(CYqConnect* c, const wchar_t* pszTalk)
{
    const double start = BenchNowMs();
    CString sql;
    sql.Format(L"SELECT Col_SenderName, Col_SendDate, Col_Data FROM qor_Talk_Msg WHERE Col_TalkID = '%s'", pszTalk);
    CYqRecordset rs;
    CString text;
    if (rs.Open(sql, c))
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            rs.GetValue(2, text);
    return BenchNowMs() - start;
}

} // namespace

KORVEL_BENCH(GroupTalk)
{
    MsgDbGenOptions gen;
    gen.messages = 1000;
    gen.longTalkEntries = kLongTalkEntries;
    const std::wstring db = BenchOwnMsgDb(options, table, L"grouptalk", gen);
    if (db.empty())
        return;
    std::unique_ptr<BenchPaneScope> scope(new BenchPaneScope(options, db));
    if (!scope->Failure().empty()) {
        table.Note("GroupTalk: " + scope->Failure());
        return;
    }
    CQorMsgDBMgr& mgr = scope->Db();
    CYqConnect* c = mgr.GetConnect();
    table.Section("Group-talk pane, a talk of " + std::to_string(kLongTalkEntries) + " entries (Latin and Chinese)");

    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 900, 700, nullptr, nullptr);
    CQorMsgMeetingDlg pane;
    pane.Create(CQorMsgMeetingDlg::IDD, &host);
    pane.SetTalkKind(2);
    pane.MoveWindow(0, 0, 900, 700);
    host.ShowWindow(SW_SHOW);
    pane.ShowWindow(SW_SHOW);
    pane.LoadTalkList();
    PumpWhileDrawing(pane);

    AnswerWatch watch(pane.GetSafeHwnd());
    auto measure = [&](const std::string& what, const std::function<void()>& start, double floor) {
        watch.TakeLongest();
        const double begin = BenchNowMs();
        start();
        PumpWhileDrawing(pane);
        const double all = BenchNowMs() - begin;
        table.Row(what + ": longest wait for an answer", watch.TakeLongest(), 0, 0, 1000, "a ping every 5 ms");
        table.Row(what + ": until all is shown", all, floor, 0, 0, "floor: the talk read from the database");
    };
    const double readFloor = ReadTalk(c, kMsgDbLongTalkID);
    measure("open the talk", [&] { pane.LoadTalkMessages(kMsgDbLongTalkID); }, readFloor);
    QorTalkMsgRecord entry;
    entry.id = L"talk_long_new";
    entry.talkID = kMsgDbLongTalkID;
    entry.senderName = MsgDbGenName(1);
    entry.sendDate = L"2099-01-01 00:00:00";
    entry.data = "<KTF><Text>new \xE6\xB6\x88\xE6\x81\xAF</Text></KTF>";
    mgr.AddTalkMsg(entry);
    measure("a message of it arrives while it is shown", [&] { pane.ShowStoredMessages(); }, readFloor);
    measure("another talk chosen after it", [&] { pane.LoadTalkMessages(L"talk_1"); }, ReadTalk(c, L"talk_1"));

    pane.DestroyWindow();
    host.DestroyWindow();
    scope.reset();
    ::DeleteFileW(db.c_str());
}
