#pragma once
// A message-centre pane whose export goes to the path the benchmark gives, where the pane would
// ask the user with the save dialog.
#include "framework/CString.h"

template <class Pane>
class BenchExportPane : public Pane {
public:
    CString path;

protected:
    bool ChooseExportPath(CString& strPath) override
    {
        strPath = path;
        return true;
    }
};
