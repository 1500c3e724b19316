/*
 * Sets up the database, the common controls, the resource module and the view manager in that
 * order, and stops at the first step that fails with its reason in m_failure; the destructor
 * restores the resource handle and frees the module only when it was loaded.
 */
#include "bench/BenchPaneScope.h"
#include "bench/Bench.h"
#include "framework/ModuleState.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorViewTestHooks.h"
#include <commctrl.h>

BenchPaneScope::BenchPaneScope(const BenchOptions& options, const std::wstring& dbPath)
{
    // On failure nothing else is loaded; the destructor then only clears the view pointers and
    // closes the connection.
    if (!m_db.OpenConnect(dbPath.c_str()) || !m_db.InitDBTable()) {
        m_failure = "cannot open the database";
        return;
    }
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    m_hRes = ::LoadLibraryW((options.outDir + L"\\QorResource.dll").c_str());
    if (!m_hRes) {
        m_failure = "QorResource.dll not found beside the program";
        return;
    }
    m_hSavedRes = AfxGetResourceHandle();
    AfxSetResourceHandle(m_hRes);
    CQorViewMgr* pView = CQorViewMgr::Instance();
    pView->m_pDBMgr = &m_db;
    pView->m_pConnect = m_db.GetConnect();
    pView->m_strAccount = L"me";
    qorview_test::SetDefaultMessageBoxAnswer(IDOK);
}

BenchPaneScope::~BenchPaneScope()
{
    CQorViewMgr* pView = CQorViewMgr::Instance();
    // Cleared before the connection closes, so the view manager keeps no pointer to a closed
    // database.
    pView->m_pDBMgr = nullptr;
    pView->m_pConnect = nullptr;
    if (m_hRes) {
        AfxSetResourceHandle(m_hSavedRes);
        ::FreeLibrary(m_hRes);
    }
    m_db.CloseConnect();
}
