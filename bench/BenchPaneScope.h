#pragma once
// What a message-centre pane needs around it in a benchmark: the database open, the program's
// resource module (its dialogs and strings), the view manager pointing at the database, and
// message boxes that answer by themselves. All of it is undone when the scope ends.
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "framework/Platform.h"
#include <string>

struct BenchOptions;

class BenchPaneScope {
public:
    BenchPaneScope(const BenchOptions& options, const std::wstring& dbPath);
    ~BenchPaneScope();
    BenchPaneScope(const BenchPaneScope&) = delete;
    BenchPaneScope& operator=(const BenchPaneScope&) = delete;

    // Empty when everything is in place; otherwise what is not.
    const std::string& Failure() const { return m_failure; }
    CQorMsgDBMgr& Db() { return m_db; }

private:
    CQorMsgDBMgr m_db;
    HINSTANCE m_hSavedRes = nullptr;
    HMODULE m_hRes = nullptr;
    std::string m_failure;
};
