#pragma once
// Times as the messages and the message database carry them: "YYYY-MM-DD HH:MM:SS", in UTC as
// the core hands them over, in local time once stored.
#include "framework/CString.h"
#include "framework/Platform.h"

class CTimeText {
public:
    // Reads a time ("%d-%d-%d %d:%d:%d", each number in its range, the year from 1601); false,
    // and st untouched, for anything else.
    static bool Parse(const CString& strText, SYSTEMTIME& st);
    // The time with fixed widths: "2026-03-04 09:05:00".
    static CString Format(const SYSTEMTIME& st);
    // A send time another person's client gave: no later than the moment the message came
    // (a clock that runs ahead, or a sender who wants a message to stay on top). A later time
    // becomes that moment; an earlier one, or a text that is no time, stays as it is.
    static CString NotAfter(const CString& strTime, const SYSTEMTIME& limit);
    // The same with now as the limit: in UTC, or in local time when bLocal.
    static CString NotAfterNow(const CString& strTime, bool bLocal = false);

private:
    CTimeText() = delete;
};
