#pragma once
// The text of a download that failed, shared by the content pane, the history viewer and the
// group-talk pane: the pane's own sentence with the file's name, followed by why, where the view
// library can say (an address that was refused, the proxy that would not let the file through).
#include "framework/CString.h"
#include "framework/Platform.h"

class CDownloadFailure {
public:
    // nTextId takes the name as %1; dwResult is the file-transfer client's result (0: not known).
    static CString Text(UINT nTextId, const CString& strName, DWORD dwResult);
};
