/*
 * Fills a message database with made-up but repeatable content: one seeded generator drives every
 * choice, so the same options give the same generated rows. GenerateMsgDbInto writes four stages,
 * each in its own transactions: the five years of single messages in batches of o.batch, the group
 * talks, the optional burst day and the optional long talk. A stage runs only while everything
 * before it succeeded. Correspondents come from a Zipf table, so person 0 is the most frequent.
 * GenerateMsgDb deletes any old file first and reports the connection's error on failure.
 */
#include "bench/MsgDbGenerator.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

const wchar_t kMsgDbCommonWord[] = L"meeting";
const wchar_t kMsgDbRareWord[] = L"zephyrine";
const wchar_t kMsgDbQuoteWord[] = L"O'Brien";
const wchar_t kMsgDbLongTalkID[] = L"talk_long";
const wchar_t kMsgDbBurstDay[] = L"2026-06-15";

namespace {

// splitmix64: small, fast and the same everywhere, so a seed gives the same database.
class Random {
public:
    explicit Random(unsigned long long seed) : m_state(seed) {}
    unsigned long long Next()
    {
        unsigned long long z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, n)
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<unsigned long long>(n)); }
    // The top 53 bits of Next scaled into [0, 1), so 1.0 is never reached.
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    bool Chance(double p) { return Unit() < p; }

private:
    unsigned long long m_state;
};

const wchar_t* const kLatinWords[] = {
    L"project", L"budget", L"review", L"schedule", L"report", L"client", L"update", L"release", L"draft",
    L"invoice", L"quarter", L"office", L"travel", L"contract", L"design", L"server", L"network", L"support",
    L"training", L"policy", L"team", L"lunch", L"question", L"answer", L"plan", L"deadline", L"approval",
    L"summary", L"agenda", L"minutes", L"proposal", L"feedback", L"order", L"delivery", L"customer", L"sales",
    L"market", L"product", L"version", L"backup", L"holiday", L"weekly", L"monthly", L"notice", L"request",
    L"the", L"and", L"for", L"with", L"please", L"today", L"tomorrow", L"soon", L"thanks", L"regards",
};
// Counted from the array, so words can be added without touching Below's range.
const int kLatinCount = static_cast<int>(sizeof(kLatinWords) / sizeof(kLatinWords[0]));

const wchar_t* const kGivenNames[] = { L"Ann", L"Bob", L"Chen", L"Dana", L"Erik", L"Fang", L"Gita", L"Hugo",
                                       L"Ines", L"Jun", L"Kofi", L"Li", L"Mia", L"Nils", L"Ola", L"Wei" };
const wchar_t* const kFamilyNames[] = { L"Smith", L"Wang", L"Garcia", L"Zhang", L"Novak", L"Liu", L"Berg",
                                        L"O'Neil", L"Huang", L"Silva", L"Zhao", L"Kim" };

// A word: Latin mostly, or a run of two to four CJK ideographs.
void AppendWord(Random& r, bool cjk, std::wstring& out)
{
    if (cjk) {
        // Two to four ideographs, each one of 3,000 code points from U+4E00 upward.
        const int n = 2 + r.Below(3);
        for (int i = 0; i < n; ++i)
            out += static_cast<wchar_t>(0x4E00 + r.Below(3000));
    } else {
        out += kLatinWords[r.Below(kLatinCount)];
    }
}

std::wstring MakeText(Random& r, int length, bool cjk)
{
    std::wstring s;
    // Stops once the length is reached, so the text can run past it by up to one word: asking for
    // 5 may give "project", 7 characters.
    while (static_cast<int>(s.size()) < length) {
        if (!s.empty())
            s += cjk && r.Chance(0.7) ? L"" : L" ";
        // Even in Chinese text about one word in five is Latin, which gives the mixed bodies.
        AppendWord(r, cjk && r.Chance(0.8), s);
    }
    return s;
}

std::string ToUtf8(const std::wstring& w)
{
    // An empty input returns early, as a zero-length conversion is reported as a failure.
    if (w.empty())
        return std::string();
    // The first call measures the UTF-8 size, the second writes into a string of exactly that
    // size.
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring XmlText(const std::wstring& text)
{
    std::wstring s;
    s.reserve(text.size() + 16);
    for (wchar_t c : text) {
        switch (c) {
        // Each character is replaced on its own, so an entity already written is never escaped
        // twice; "O'Brien" becomes O&apos;Brien.
        case L'&': s += L"&amp;"; break;
        case L'<': s += L"&lt;"; break;
        case L'>': s += L"&gt;"; break;
        case L'\'': s += L"&apos;"; break;
        case L'"': s += L"&quot;"; break;
        default: s += c;
        }
    }
    return s;
}

// A KTF body of the text in the font Chinese clients send ("\x5B8B\x4F53", SimSun), as UTF-8.
std::string KtfBody(const std::wstring& text)
{
    return ToUtf8(L"<KTF><Font name=\"\x5B8B\x4F53\" size=\"15\" clr=\"0\" flags=\"1\" /><Text>" + XmlText(text) +
                  L"</Text></KTF>");
}

std::wstring RtfText(const std::wstring& text)
{
    // The header names code page 936 and SimSun; \fs20 counts half-points, so the text is 10
    // points.
    std::wstring s = L"{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil SimSun;}}\\f0\\fs20 ";
    for (wchar_t c : text) {
        // Backslash and braces are RTF syntax and get a backslash before them.
        if (c == L'\\' || c == L'{' || c == L'}') {
            s += L'\\';
            s += c;
        } else if (c < 0x80) {
            s += c;
        } else {
            wchar_t b[16];
            swprintf(b, 16, L"\\u%d?", static_cast<int>(static_cast<short>(c)));
            s += b;
        }
    }
    s += L"\\par}";
    return s;
}

// The stored body of a text: KTF (half of them), RTF (a quarter) or plain UTF-8.
QorMsgBody BodyOf(Random& r, const std::wstring& text)
{
    QorMsgBody body;
    // text keeps the plain words whatever the stored form; bytes holds the encoded body.
    body.text = text.c_str();
    // One draw chooses the form: below 0.5 KTF, from 0.5 to 0.75 RTF, otherwise plain UTF-8.
    const double form = r.Unit();
    if (form < 0.5) {
        body.contentType = L"Text/Ktf";
        body.bytes = KtfBody(text);
    } else if (form < 0.75) {
        body.contentType = L"Text/Rtf";
        body.bytes = ToUtf8(RtfText(text));
    } else {
        body.contentType = L"UTF-8";
        body.bytes = ToUtf8(text);
    }
    return body;
}

// Minutes since 2021-01-01 00:00 as date text.
CString DateOfMinute(long long minute)
{
    SYSTEMTIME base = {};
    base.wYear = 2021;
    base.wMonth = 1;
    base.wDay = 1;
    FILETIME ft;
    ::SystemTimeToFileTime(&base, &ft);
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // FILETIME counts 100-nanosecond steps, so a minute is 60 × 10,000,000 of them; minute 1440
    // gives 2021-01-02 00:00:00.
    u.QuadPart += static_cast<unsigned long long>(minute) * 60ull * 10000000ull;
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    SYSTEMTIME st;
    ::FileTimeToSystemTime(&ft, &st);
    CString s;
    s.Format(L"%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return s;
}

// Person k is drawn with weight 1/(k+1): the table holds running sums of those weights, and a
// uniform draw scaled to the total is looked up in it.
class Zipf {
public:
    explicit Zipf(int n)
    {
        double sum = 0;
        m_cumulative.reserve(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            sum += 1.0 / (k + 1);
            m_cumulative.push_back(sum);
        }
    }
    int Sample(Random& r) const
    {
        // Example with three people: sums 1, 1.5 and 1.833; a draw of 1.2 lands at index 1, and
        // person 0 takes 1/1.833 of all draws.
        const double u = r.Unit() * m_cumulative.back();
        return static_cast<int>(std::lower_bound(m_cumulative.begin(), m_cumulative.end(), u) - m_cumulative.begin());
    }

private:
    std::vector<double> m_cumulative;
};

// 1,825 days end on 2025-12-31, a day before 2026-01-01, so every random date falls before the
// burst day.
const long long kFiveYearsOfMinutes = 5LL * 365 * 24 * 60;
// 2026-06-15 00:00, the day of the burst: after every other message.
const long long kBurstDayMinute = 1991LL * 24 * 60;

} // namespace

CString MsgDbGenMsgID(int i)
{
    CString s;
    // Seven zero-padded digits, msg0000042 for 42, so the IDs sort in the order they were made.
    s.Format(L"msg%07d", i);
    return s;
}

CString MsgDbGenLogin(int person)
{
    CString s;
    s.Format(L"user%04d", person);
    return s;
}

CString MsgDbGenName(int person)
{
    CString s;
    // Person 17 gives "Bob Wang 17"; the 16 given and 12 family names repeat every 192 people, and
    // the number keeps the names distinct.
    s.Format(L"%s %s %d", kGivenNames[person % 16], kFamilyNames[(person / 16) % 12], person);
    return s;
}

bool GenerateMsgDbInto(CQorMsgDBMgr& db, const MsgDbGenOptions& o, MsgDbGenResult* pResult)
{
    const auto start = std::chrono::steady_clock::now();
    MsgDbGenResult result;
    Random r(o.seed);
    // At least one sender, so the Zipf table is never empty and back() has a value.
    const Zipf people(std::max(1, o.senders));
    CYqConnect* pConnect = db.GetConnect();
    // The rare word goes into the middle message whatever the draws, so a search finds it whenever
    // there are messages.
    const int rareAt = o.messages / 2; // the rare word is there at least once
    bool ok = true;

    for (int first = 0; ok && first < o.messages; first += o.batch) {
        // A failed BeginTrans returns at once, leaving *pResult without the counts or timing.
        if (!pConnect->BeginTrans())
            return false;
        const int last = std::min(o.messages, first + o.batch);
        for (int i = first; ok && i < last; ++i) {
            QorMsgRecord m;
            m.id = MsgDbGenMsgID(i);
            const double kind = r.Unit();
            const int person = people.Sample(r);
            const long long minute = r.Next() % static_cast<unsigned long long>(kFiveYearsOfMinutes);
            m.sendDate = DateOfMinute(minute);
            // kind splits the messages: below 0.60 received, from 0.60 to 0.95 sent, from 0.95
            // filed (type 3), 40% of them sent; filed ones count only as filed.
            const bool sent = kind >= 0.60 && kind < 0.95 ? true : (kind >= 0.95 ? r.Chance(0.4) : false);
            if (kind >= 0.95) {
                m.type = 3;
                // Below(1) returns 0 without drawing, so a single folder leaves the random
                // sequence where it was.
                m.folderName.Format(L"Folder %02d", r.Below(std::max(1, o.userFolders)));
                ++result.filed;
            } else if (sent) {
                ++result.sent;
            } else {
                ++result.received;
            }
            m.msgFolder = sent ? 2 : 1;
            if (sent) {
                m.sender = o.selfLogin;
                m.senderName = o.selfName;
                m.recvLogin = MsgDbGenLogin(person);
                m.recvName = MsgDbGenName(person);
                static const int states[] = { 0, 4, 8, 16, 0, 8 };
                m.readState = states[r.Below(6)];
            } else {
                m.sender = MsgDbGenLogin(person);
                m.senderName = MsgDbGenName(person);
                m.recvLogin = o.selfLogin;
                m.recvName = o.selfName;
                m.readState = r.Chance(0.9) ? 1 : 2;
            }
            const bool cjk = r.Chance(0.5);
            m.subject = MakeText(r, 5 + r.Below(36), cjk).c_str();
            m.needConfirm = r.Chance(0.1) ? 1 : 0;
            m.msgFlag = r.Chance(0.05) ? 0x200000 : 0;
            // About one message in ten has one to three attachments.
            m.attachCount = r.Chance(0.10) ? 1 + r.Below(3) : 0;

            // The body: 50 to 2,000 characters, more short ones than long ones.
            const int length = static_cast<int>(50.0 * std::exp(r.Unit() * std::log(40.0)));
            std::wstring text = MakeText(r, length, cjk);
            // A third of bodies get the common word at a random place, the very start or end
            // included.
            if (r.Chance(1.0 / 3))
                text.insert(std::min(text.size(), static_cast<size_t>(r.Below(static_cast<int>(text.size()) + 1))),
                            std::wstring(L" ") + kMsgDbCommonWord + L" ");
            if (i == rareAt || r.Chance(1.0 / 10000))
                text += std::wstring(L" ") + kMsgDbRareWord;
            if (r.Chance(0.01))
                text += std::wstring(L" ") + kMsgDbQuoteWord;
            // && skips the body when the message row failed.
            ok = db.AddMsg(m) && db.AddMsgContent(m.id, BodyOf(r, text));
            for (int a = 0; ok && a < m.attachCount; ++a) {
                CString name;
                // The third attachment's name holds an apostrophe; that format uses only i.
                name.Format(a == 2 ? L"it's %d.png" : L"report_%d_%d.docx", i, a);
                ok = db.AddMsgAttach(m.id, name, L"", r.Chance(0.8) ? 0 : 1);
                ++result.attachments;
            }
            if (sent) {
                // One to twenty receivers, the first always the message's own recipient, the rest
                // drawn anew, so a person can appear twice.
                const int receivers = 1 + r.Below(20);
                for (int k = 0; ok && k < receivers; ++k) {
                    const int who = k == 0 ? person : people.Sample(r);
                    // 60% of receipts carry an open time 1 to 5,000 minutes after the sending; the
                    // rest stay empty.
                    const CString opened = r.Chance(0.6) ? DateOfMinute(minute + 1 + r.Below(5000)) : CString();
                    ok = db.AddMsgRecv(m.id, MsgDbGenName(who), opened);
                    ++result.receipts;
                }
            } else if (m.type != 3 && r.Chance(0.02)) {
                ok = db.AddUnread(m.id, L"", 0);
            }
        }
        // Commit is attempted even after a failure, so no transaction stays open; the batch still
        // counts as failed.
        ok = pConnect->CommitTrans() && ok;
    }

    // Group talks: "talk_<number>", kinds 2 and 3, twenty entries each.
    const int talks = std::max(3, o.messages / 2000);
    // talks is max(3, messages/2000): 1,000 messages give 3 talks, a million give 500.
    if (ok && pConnect->BeginTrans()) {
        for (int t = 1; ok && t <= talks; ++t) {
            CString talkID;
            talkID.Format(L"talk_%d", t);
            const long long minute = r.Next() % static_cast<unsigned long long>(kFiveYearsOfMinutes);
            const int creator = people.Sample(r);
            // Odd talk numbers are kind 3 and even ones kind 2; the entries follow the creation
            // minute seven minutes apart.
            ok = db.AddTalk(talkID, t % 2 ? 3 : 2, MakeText(r, 6 + r.Below(20), r.Chance(0.5)).c_str(),
                            DateOfMinute(minute), MsgDbGenName(creator));
            ++result.talks;
            for (int e = 0; ok && e < 20; ++e) {
                QorTalkMsgRecord entry;
                entry.id.Format(L"%s_e%02d", (LPCWSTR)talkID, e);
                entry.talkID = talkID;
                entry.senderName = MsgDbGenName(people.Sample(r));
                entry.sendDate = DateOfMinute(minute + e * 7);
                entry.data = KtfBody(MakeText(r, 20 + r.Below(200), r.Chance(0.5)));
                ok = db.AddTalkMsg(entry);
                ++result.talkEntries;
                if (ok && r.Chance(0.1)) {
                    CString file;
                    file.Format(L"shared_%d_%d.zip", t, e);
                    ok = db.AddTalkAttach(talkID, entry.id, file, L"", 0);
                }
            }
            if (ok)
                ok = db.AddTalkLog(talkID, DateOfMinute(minute), L"created");
        }
        ok = pConnect->CommitTrans() && ok;
    }

    // The burst: a day's messages with the most frequent correspondent, after the five years.
    if (ok && o.burstMessages > 0 && pConnect->BeginTrans()) {
        // Every burst message is with person 0: even indices come from them, odd ones go to them.
        for (int i = 0; ok && i < o.burstMessages; ++i) {
            QorMsgRecord m;
            m.id.Format(L"burst%06d", i);
            const bool sent = i % 2 == 1;
            m.msgFolder = sent ? 2 : 1;
            m.sender = sent ? o.selfLogin : MsgDbGenLogin(0);
            m.senderName = sent ? o.selfName : MsgDbGenName(0);
            m.recvLogin = sent ? MsgDbGenLogin(0) : o.selfLogin;
            m.recvName = sent ? MsgDbGenName(0) : o.selfName;
            m.readState = sent ? 0 : 1;
            // Spread evenly over the day: with 10,500 messages, number 5,250 falls at minute 720,
            // 12:00.
            m.sendDate = DateOfMinute(kBurstDayMinute + static_cast<long long>(i) * 1440 / o.burstMessages);
            const bool cjk = r.Chance(0.5);
            m.subject = MakeText(r, 5 + r.Below(36), cjk).c_str();
            const int length = static_cast<int>(50.0 * std::exp(r.Unit() * std::log(40.0)));
            ok = db.AddMsg(m) && db.AddMsgContent(m.id, BodyOf(r, MakeText(r, length, cjk)));
        }
        ok = pConnect->CommitTrans() && ok;
    }

    // The long talk: entries a minute apart, as many Chinese as Latin, some of either mixed with
    // the other's words.
    if (ok && o.longTalkEntries > 0 && pConnect->BeginTrans()) {
        const long long minute = r.Next() % static_cast<unsigned long long>(kFiveYearsOfMinutes);
        ok = db.AddTalk(kMsgDbLongTalkID, 2, L"Long talk", DateOfMinute(minute), MsgDbGenName(0));
        for (int e = 0; ok && e < o.longTalkEntries; ++e) {
            QorTalkMsgRecord entry;
            entry.id.Format(L"%s_e%05d", kMsgDbLongTalkID, e);
            entry.talkID = kMsgDbLongTalkID;
            entry.senderName = MsgDbGenName(people.Sample(r));
            // One minute apart, so 5,000 entries span about three and a half days from the random
            // start.
            entry.sendDate = DateOfMinute(minute + e);
            entry.data = KtfBody(MakeText(r, 20 + r.Below(200), r.Chance(0.5)));
            ok = db.AddTalkMsg(entry);
            ++result.talkEntries;
        }
        ok = pConnect->CommitTrans() && ok;
    }
    // Measured across all stages, also when one failed.
    result.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (pResult)
        *pResult = result;
    return ok;
}

bool GenerateMsgDb(LPCWSTR pszPath, const MsgDbGenOptions& options, MsgDbGenResult* pResult, CString* pError)
{
    ::DeleteFileW(pszPath);
    // The file and a leftover -journal file are removed first, so the build never adds to rows of
    // an earlier run.
    CString journal = CString(pszPath) + L"-journal";
    ::DeleteFileW(journal);
    CQorMsgDBMgr db;
    bool ok = db.OpenConnect(pszPath) && db.InitDBTable() && GenerateMsgDbInto(db, options, pResult);
    // The error comes from the connection, whichever step failed.
    if (!ok && pError)
        *pError = db.GetConnect()->GetLastError();
    // Closed on success and failure alike.
    db.CloseConnect();
    return ok;
}
