// The contact-history pane's export (its worker thread) of the first thousand and the first ten
// thousand rows of a day's messages with one person (KTF, RTF and plain bodies, Latin and Chinese
// mixed), with the cost of one message in the larger beside its cost in the smaller.
#include "bench/Bench.h"
#include "bench/BenchExportPane.h"
#include "bench/BenchMsgDb.h"
#include "bench/BenchPaneScope.h"
#include "bench/MsgDbGenerator.h"
#include "framework/CWnd.h"
#include "msgcenter/contacthistory/CQorMsgTitleExDlg.h"
#include "msgcenter/contacthistory/IContactHistoryOwner.h"
#include <commctrl.h>
#include <algorithm>
#include <memory>

namespace {

// More than 10,000, so the larger selection finds enough rows in the day's list.
const int kBurst = 10500;

// Answers the pane's owner calls with nothing and is the window the pane is created in.
class BenchHistoryHost : public CWnd, public IContactHistoryOwner {
public:
    void ShowMessageContent(const CString&, const CString&, const CString&, const CString&, bool, int, bool) override {}
    CString GetShownMessageID() override { return CString(); }
    void ClearMessageContent() override {}
    CWnd* GetManagerWindow() override { return this; }
    void ShowTitleList() override {}
    void OnMessagesDeleted() override {}
};


// Waits at most 100 ms for new input before asking IsBusy again, so a measured time can run up to
// that much past the end of the export.
void PumpWhileBusy(CQorMsgTitleExDlg& pane)
{
    MSG msg;
    for (;;) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (!pane.IsBusy())
            return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
}

} // namespace

KORVEL_BENCH(ContactHistory)
{
    MsgDbGenOptions gen;
    gen.messages = 1000;
    gen.burstMessages = kBurst;
    const std::wstring db = BenchOwnMsgDb(options, table, L"contacthistory", gen);
    if (db.empty())
        return;
    std::unique_ptr<BenchPaneScope> scope(new BenchPaneScope(options, db));
    if (!scope->Failure().empty()) {
        table.Note("ContactHistory: " + scope->Failure());
        return;
    }
    table.Section("Contact history, a day of " + std::to_string(kBurst) + " messages with one person");

    BenchHistoryHost host;
    host.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr);
    BenchExportPane<CQorMsgTitleExDlg> pane;
    pane.SetOwner(&host);
    pane.Create(CQorMsgTitleExDlg::IDD, &host);
    pane.MoveWindow(0, 0, 800, 600);
    host.ShowWindow(SW_SHOW);
    pane.ShowWindow(SW_SHOW);
    // The burst day at noon with user0000, the one correspondent of every burst message.
    pane.LoadContactHistoryByDate(L"", CString(kMsgDbBurstDay) + L" 12:00:00", MsgDbGenLogin(0));
    pane.path = (options.workDir + L"\\contacthistory-export.rtf").c_str();

    const int kSizes[] = {1000, 10000};
    double perMessage[2] = {};
    // Each pass times one export, from its start until the pane is no longer busy.
    for (int k = 0; k < 2; ++k) {
        CWqMsgListCtrl& list = pane.GetList();
        // Index -1 clears every row's selection, so the second pass does not add to the first's
        // rows.
        list.SetItemState(-1, 0, LVIS_SELECTED);
        // A list shorter than the size gets all its rows selected.
        const int selected = std::min(kSizes[k], list.GetItemCount());
        for (int i = 0; i < selected; ++i)
            list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        const double start = BenchNowMs();
        pane.StartExport(1);
        PumpWhileBusy(pane);
        const double ms = BenchNowMs() - start;
        const int written = pane.GetLastTaskCount();
        // Example: 10,000 rows written in 2,000 ms give 0.2 ms a message; nothing written gives 0
        // instead of a division by zero.
        perMessage[k] = written > 0 ? ms / written : 0;
        table.Row("export to RTF of a " + std::to_string(kSizes[k] / 1000) + "k selection", ms, 0, 0, 0,
                  std::to_string(selected) + " selected, " + std::to_string(written) + " written");
    }
    table.Row("export to RTF: per message at 10k (floor: at 1k)", perMessage[1], perMessage[0], 1.5, 0,
              "linear: at most 1.5x");

    // The windows go first and the scope after it, which closes the database so its file can be
    // deleted.
    pane.DestroyWindow();
    host.DestroyWindow();
    scope.reset();
    ::DeleteFileW(db.c_str());
    ::DeleteFileW(pane.path);
}
