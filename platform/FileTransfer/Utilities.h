#pragma once
// GUID text conversions of the file-transfer library. The text form is the registry form
// with braces and upper-case digits, "{8-4-4-4-12}"; StrToGuid also reads it without braces
// and in any letter case.
#include "framework/CString.h"

class Utilities {
public:
    static CString GuidToStr(const GUID& guid);
    // GUID_NULL for a text that is no GUID.
    static GUID StrToGuid(LPCWSTR pszText);
    // False (and guid = GUID_NULL) for a text that is no GUID.
    static bool StrToGuid(LPCWSTR pszText, GUID& guid);
    // The transfer GUID of a message id: the GUID the text is, else one named by the text (the
    // same for the same text), since a message from another client may have an id of any form.
    static GUID TransferGuid(LPCWSTR pszMsgId);

private:
    Utilities() = delete;
};
