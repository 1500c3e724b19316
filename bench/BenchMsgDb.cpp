/*
 * Finds or builds the generated message databases the benchmarks open. BenchMsgDbPath keeps one
 * shared database per message count and trusts it only while its stamp file holds a readable,
 * non-negative build time. BenchMsgDbCopy gives a benchmark that writes a private copy of that
 * shared file, and BenchOwnMsgDb builds a fresh one from the caller's options. A failure leaves a
 * note in the table and returns an empty path, which callers check.
 */
#include "bench/BenchMsgDb.h"
#include "bench/MsgDbGenerator.h"
#include <windows.h>
#include <cstdio>

// Each character below 0x80 is kept and every other one becomes a single '?', so a Chinese error
// text comes out as question marks.
std::string BenchNarrow(const CString& s)
{
    std::string r;
    for (int i = 0; i < s.GetLength(); ++i)
        r += s[i] < 0x80 ? static_cast<char>(s[i]) : '?';
    return r;
}

std::wstring BenchMsgDbStamp(const std::wstring& dbPath) { return dbPath + L".built"; }

std::wstring BenchMsgDbPath(const BenchOptions& options, BenchTable& table, double* pBuildMs)
{
    // One file per size: 1,000,000 messages give msgdb-1000000.db in the work folder.
    const std::wstring path = options.workDir + L"\\msgdb-" + std::to_wstring(options.messages) + L".db";
    const std::wstring stamp = BenchMsgDbStamp(path);
    // -1 means no usable stamp; a missing file, text that does not read as a number or a negative
    // value all force a rebuild.
    double buildMs = -1;
    if (FILE* f = _wfopen(stamp.c_str(), L"r")) {
        if (std::fscanf(f, "%lf", &buildMs) != 1)
            buildMs = -1;
        std::fclose(f);
    }
    if (buildMs < 0) {
        ::DeleteFileW(stamp.c_str());
        MsgDbGenOptions gen;
        gen.messages = options.messages;
        MsgDbGenResult result;
        CString error;
        if (!GenerateMsgDb(path.c_str(), gen, &result, &error)) {
            table.Note("building the message database failed: " + BenchNarrow(error));
            return std::wstring();
        }
        buildMs = result.ms;
        // Written only after a successful build; if it cannot be written, the database is simply
        // built again next time.
        if (FILE* f = _wfopen(stamp.c_str(), L"w")) {
            std::fprintf(f, "%.0f\n", buildMs);
            std::fclose(f);
        }
        char line[256];
        std::snprintf(line, sizeof line,
                      "built %d messages (%d received, %d sent, %d filed; %d attachments, %d receipts, %d talks)",
                      options.messages, result.received, result.sent, result.filed, result.attachments,
                      result.receipts, result.talks);
        table.Note(line);
    }
    // On reuse this is the earlier build's time read from the stamp, not zero.
    if (pBuildMs)
        *pBuildMs = buildMs;
    return path;
}

std::wstring BenchMsgDbCopy(const BenchOptions& options, BenchTable& table, const wchar_t* pszName)
{
    const std::wstring shared = BenchMsgDbPath(options, table);
    if (shared.empty())
        return shared;
    const std::wstring copy = options.workDir + L"\\" + pszName + L"-" + std::to_wstring(options.messages) + L".db";
    // FALSE lets the copy overwrite one left by an earlier run.
    if (!::CopyFileW(shared.c_str(), copy.c_str(), FALSE)) {
        table.Note("copying the message database failed");
        return std::wstring();
    }
    return copy;
}

std::wstring BenchOwnMsgDb(const BenchOptions& options, BenchTable& table, const wchar_t* pszName,
                           const MsgDbGenOptions& gen)
{
    // The name carries no size, so each call replaces the previous file of that name.
    const std::wstring path = options.workDir + L"\\" + pszName + L".db";
    CString error;
    if (!GenerateMsgDb(path.c_str(), gen, nullptr, &error)) {
        table.Note("building the database " + BenchNarrow(pszName) + " failed: " + BenchNarrow(error));
        return std::wstring();
    }
    return path;
}
