/*
 * Parses and formats the "YYYY-MM-DD HH:MM:SS" form of a SYSTEMTIME; NotAfterNow reads the clock
 * and hands it to NotAfter, which parses the text and answers the formatted limit only when the
 * text is later.
 */
#include "common/CTimeText.h"
#include <cwchar>

bool CTimeText::Parse(const CString& strText, SYSTEMTIME& st)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // All six numbers must be read; text after the seconds is ignored, so "2026-03-04 09:05:00 x"
    // still parses.
    if (swscanf(strText.GetString(), L"%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return false;
    if (y < 1601 || y > 30827 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        s < 0 || s > 59)
        return false;
    st = SYSTEMTIME{static_cast<WORD>(y), static_cast<WORD>(mo), 0, static_cast<WORD>(d),
                    static_cast<WORD>(h), static_cast<WORD>(mi), static_cast<WORD>(s), 0};
    return true;
}

CString CTimeText::Format(const SYSTEMTIME& st)
{
    CString text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return text;
}

CString CTimeText::NotAfter(const CString& strTime, const SYSTEMTIME& limit)
{
    SYSTEMTIME st = {};
    if (!Parse(strTime, st))
        return strTime;
    // Compared field by field: a day the calendar lacks ("02-31") still orders by its numbers.
    const WORD a[] = {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
    const WORD b[] = {limit.wYear, limit.wMonth, limit.wDay, limit.wHour, limit.wMinute, limit.wSecond};
    for (size_t i = 0; i < 6; ++i) {
        if (a[i] != b[i])
            return a[i] > b[i] ? Format(limit) : strTime;
    }
    // An equal time keeps the caller's text, not a reformatted one.
    return strTime;
}

CString CTimeText::NotAfterNow(const CString& strTime, bool bLocal)
{
    SYSTEMTIME now = {};
    if (bLocal)
        ::GetLocalTime(&now);
    else
        ::GetSystemTime(&now);
    return NotAfter(strTime, now);
}
