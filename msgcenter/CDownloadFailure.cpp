/*
 * Builds a failed download's text from the resource sentence with the name as %1, adding a blank
 * line and the view library's reason when it gives one.
 */
#include "msgcenter/CDownloadFailure.h"
#include "framework/FormatString.h"
#include "platform/QorView/CQorViewMgr.h"

CString CDownloadFailure::Text(UINT nTextId, const CString& strName, DWORD dwResult)
{
    CString text;
    AfxFormatString1(text, nTextId, strName);
    // A zero result asks the view library nothing, and an empty reason adds no blank line.
    const CString reason = dwResult ? CQorViewMgr::Instance()->GetFileErrorText(dwResult) : CString();
    if (!reason.IsEmpty())
        text += L"\r\n\r\n" + reason;
    return text;
}
