// The history viewer paging through a discussion of 5,000 entries and through a person's history
// (KTF, RTF and plain bodies of up to 2,000 characters), Latin and Chinese mixed: the time of
// one page drawn after another, beside its floor, the page's rows read from the database.
#include "bench/Bench.h"
#include "bench/BenchMsgDb.h"
#include "bench/BenchPaneScope.h"
#include "bench/MsgDbGenerator.h"
#include "framework/CWnd.h"
#include "msgcenter/MsgCenterMessages.h"
#include "msgcenter/historyviewer/CHistoryStore.h"
#include "msgcenter/historyviewer/CQorMsgGroupDisDlg.h"
#include "platform/QorResource/HistoryResourceIds.h"
#include "platform/QorView/CQorViewMgr.h"
#include <algorithm>
#include <memory>
#include <vector>

namespace {

const int kPages = 20;

void Click(CQorMsgGroupDisDlg& viewer, int id)
{
    ::SendMessageW(viewer.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(viewer.GetSafeHwnd(), id)));
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

KORVEL_BENCH(HistoryViewer)
{
    MsgDbGenOptions gen;
    gen.messages = 2000;
    gen.longTalkEntries = 5000;
    const std::wstring db = BenchOwnMsgDb(options, table, L"historyviewer", gen);
    if (db.empty())
        return;
    std::unique_ptr<BenchPaneScope> scope(new BenchPaneScope(options, db));
    if (!scope->Failure().empty()) {
        table.Note("HistoryViewer: " + scope->Failure());
        return;
    }
    table.Section("History viewer, pages of " + std::to_string(CHistoryStore::kPageSize) + " messages");

    CWnd frame;
    frame.CreateEx(0, nullptr, L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr);
    CQorMsgGroupDisDlg viewer; // with no manager window to tell of anything
    viewer.Create(CQorMsgGroupDisDlg::IDD, &frame);
    viewer.MoveWindow(0, 0, 880, 660);
    viewer.ShowWindow(SW_SHOW);

    // Page after page from the first on, each beside the same page read from the database.
    auto walk = [&](const std::string& what, const std::function<bool(int, std::vector<HistoryRow>&)>& read) {
        std::vector<double> pages, floors;
        Click(viewer, IDC_HISTORY_FIRST_PAGE);
        for (int page = 1; page <= kPages && page < viewer.GetPageCount(); ++page) {
            std::vector<HistoryRow> rows;
            double start = BenchNowMs();
            read(page + 1, rows);
            floors.push_back(BenchNowMs() - start);
            start = BenchNowMs();
            Click(viewer, IDC_HISTORY_NEXT_PAGE);
            pages.push_back(BenchNowMs() - start);
        }
        if (pages.empty()) {
            table.Note("HistoryViewer: " + what + " has a single page");
            return;
        }
        table.Row(what + ": one page (median)", Median(pages), Median(floors), 0, 0,
                  std::to_string(pages.size()) + " pages");
        table.Row(what + ": one page (slowest)", *std::max_element(pages.begin(), pages.end()),
                  *std::max_element(floors.begin(), floors.end()), 0, 0, "");
    };
    viewer.OpenTalkHistory(kMsgDbLongTalkID);
    walk("a discussion of 5,000 entries",
         [](int page, std::vector<HistoryRow>& rows) { return CHistoryStore::LoadTalkPage(kMsgDbLongTalkID, page, rows); });
    // The most frequent correspondent of the generated user.
    CString peer = MsgDbGenLogin(0);
    ::SendMessageW(viewer.GetSafeHwnd(), WM_MSGCENTER_SHOW_PERSON, 0, reinterpret_cast<LPARAM>(&peer));
    walk("a person's history", [&](int page, std::vector<HistoryRow>& rows) {
        return CHistoryStore::LoadPeerPage(CQorViewMgr::Instance()->m_strAccount, peer, page, rows);
    });

    viewer.DestroyWindow();
    frame.DestroyWindow();
    scope.reset();
    ::DeleteFileW(db.c_str());
}
