// Send times of other people's clients are never later than the moment their message came.
#include "common/CTimeText.h"
#include <gtest/gtest.h>

TEST(CTimeText, ASendTimeAfterTheLimitBecomesTheLimit)
{
    const SYSTEMTIME limit = {2026, 3, 0, 4, 10, 20, 30, 0};
    const struct {
        const wchar_t* sent;
        const wchar_t* kept;
    } cases[] = {
        {L"2026-03-04 10:20:30", L"2026-03-04 10:20:30"},
        {L"2026-03-04 10:20:29", L"2026-03-04 10:20:29"},
        {L"2025-12-31 23:59:59", L"2025-12-31 23:59:59"},
        {L"2026-03-04 10:20:31", L"2026-03-04 10:20:30"},
        {L"2026-03-04 10:21:00", L"2026-03-04 10:20:30"},
        {L"2026-03-05 00:00:00", L"2026-03-04 10:20:30"},
        {L"2026-4-1 0:0:0", L"2026-03-04 10:20:30"},  // the numbers count, not the spelling
        {L"2026-3-4 9:0:0", L"2026-3-4 9:0:0"},
        {L"9999-12-31 23:59:59", L"2026-03-04 10:20:30"},
        {L"2026-02-31 10:00:00", L"2026-02-31 10:00:00"}, // a day the month lacks still orders
        // No time: left for the reader to judge, as before.
        {L"", L""},
        {L"tomorrow", L"tomorrow"},
        {L"2026-13-04 10:20:30", L"2026-13-04 10:20:30"},
        {L"99999-01-01 00:00:00", L"99999-01-01 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.kept), CTimeText::NotAfter(c.sent, limit)) << CStringA(c.sent).GetString();
}

TEST(CTimeText, NowIsTheLimitInUtcOrInLocalTime)
{
    for (bool local : {false, true}) {
        SYSTEMTIME before = {}, after = {};
        local ? ::GetLocalTime(&before) : ::GetSystemTime(&before);
        const CString kept = CTimeText::NotAfterNow(L"2999-01-01 00:00:00", local);
        local ? ::GetLocalTime(&after) : ::GetSystemTime(&after);
        // Fixed widths: the texts order as the times do.
        EXPECT_LE(CTimeText::Format(before), kept) << local;
        EXPECT_GE(CTimeText::Format(after), kept) << local;
        EXPECT_EQ(CString(L"2001-01-01 00:00:00"), CTimeText::NotAfterNow(L"2001-01-01 00:00:00", local));
    }
}
