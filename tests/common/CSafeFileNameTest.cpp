// Names that other people chose, made safe to write in a folder the user chose, and a free name
// beside files that are already there.
#include "common/CSafeFileName.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <fstream>

TEST(CSafeFileName, CleanLeavesANameThatStaysInItsFolderAndIsNoDevice)
{
    struct Case {
        const wchar_t* sent;
        const wchar_t* clean;
    } cases[] = {
        {L"report.pdf", L"report.pdf"},
        {L"Quarterly report 2026.xlsx", L"Quarterly report 2026.xlsx"},
        // Path parts: relative, absolute, network, the other slash.
        {L"..\\..\\x.exe", L"x.exe"},
        {L"C:\\Windows\\System32\\evil.dll", L"evil.dll"},
        {L"\\\\server\\share\\a.txt", L"a.txt"},
        {L"../../etc/passwd", L"passwd"},
        {L"C:evil.exe", L"C_evil.exe"},
        // Devices, with any extension and in any case.
        {L"CON", L"_CON"},
        {L"nul.txt", L"_nul.txt"},
        {L"COM1", L"_COM1"},
        {L"LPT1.txt", L"_LPT1.txt"},
        {L"lpt9.tar.gz", L"_lpt9.tar.gz"},
        {L"Aux", L"_Aux"},
        {L"PRN.", L"_PRN"},
        {L"CON .txt", L"_CON .txt"},
        {L"conin$", L"_conin$"},
        {L"COM\x00B9.log", L"_COM\x00B9.log"},
        {L"CONSOLE.txt", L"CONSOLE.txt"},
        {L"COM10", L"COM10"},
        // What Windows drops or reads otherwise.
        {L"x.exe.", L"x.exe"},
        {L"x.exe . . ", L"x.exe"},
        {L"  leading blanks.txt", L"leading blanks.txt"},
        {L"file.txt:Zone.Identifier", L"file.txt_Zone.Identifier"},
        {L"a<b>c|d?e*f\"g", L"a_b_c_d_e_f_g"},
        {L"tab\there\r\n.txt", L"tab_here__.txt"},
        {L"invoice\x202Etxt.exe", L"invoice_txt.exe"},
        // Nothing left.
        {L"", L"attachment"},
        {L"..", L"attachment"},
        {L" . ", L"attachment"},
        {L"C:\\", L"C_\\"},
        {L"\\", L"attachment\\"},
        // Folder attachments keep their mark.
        {L"docs\\", L"docs\\"},
        {L"..\\..\\evil\\", L"evil\\"},
        {L"con\\", L"_con\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.clean), CSafeFileName::Clean(c.sent).GetString()) << CStringA(c.sent).GetString();
}

// A long name is cut to kMaxLength: never inside a surrogate pair (which would leave half a
// character that no file system takes), and never so that it ends in a blank or a dot (which
// Windows drops, so that "x.exe." is "x.exe").
TEST(CSafeFileName, AShortenedNameIsWholeCharactersAndEndsInNoBlankOrDot)
{
    const CString smiles = [] {
        CString pairs;
        for (int i = 0; i < 200; ++i)
            pairs += L"\xD83D\xDE00";
        return pairs;
    }();
    struct Case {
        const char* what;
        CString sent;
        const wchar_t* ending; // what the clean name ends with
    } cases[] = {
        {"extension kept", CString(L'a', 300) + L".txt", L"aaa.txt"},
        {"pair at the cut", L"a" + smiles, L"\xD83D\xDE00"},
        {"pair at the cut before the extension", L"a" + smiles + L".txt", L"\xD83D\xDE00.txt"},
        {"blank at the cut", CString(L'a', 149) + L" b" + CString(L'c', 20), L"aaa"},
        {"blank at the cut before the extension", CString(L'a', 145) + L" " + CString(L'b', 10) + L".txt", L"a.txt"},
        {"blank at the cut of a device's name", L"CON." + CString(L'a', 144) + L" b", L"aaa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CString clean = CSafeFileName::Clean(c.sent);
        ASSERT_FALSE(clean.IsEmpty());
        EXPECT_LE(clean.GetLength(), CSafeFileName::kMaxLength);
        EXPECT_GE(clean.GetLength(), CSafeFileName::kMaxLength - 20) << "cut, not emptied";
        EXPECT_EQ(CString(c.ending), clean.Right(static_cast<int>(wcslen(c.ending))));
        const wchar_t last = clean[clean.GetLength() - 1];
        EXPECT_TRUE(last != L' ' && last != L'.');
        // Every half of a pair has its other half.
        for (int i = 0; i < clean.GetLength(); ++i) {
            const wchar_t ch = clean[i];
            if (ch >= 0xD800 && ch <= 0xDBFF)
                EXPECT_TRUE(i + 1 < clean.GetLength() && clean[i + 1] >= 0xDC00 && clean[i + 1] <= 0xDFFF) << i;
            if (ch >= 0xDC00 && ch <= 0xDFFF)
                EXPECT_TRUE(i > 0 && clean[i - 1] >= 0xD800 && clean[i - 1] <= 0xDBFF) << i;
        }
    }
    EXPECT_EQ(CString(L"_CON.") + CString(L'a', 144), CSafeFileName::Clean(L"CON." + CString(L'a', 144) + L" b"));
}

TEST(CSafeFileName, FreePathNumbersANameThatIsTakenOrWhosePartialFileIs)
{
    const std::wstring dir = testsupport::TempDir(L"safe_file_name");
    const CString folder = dir.c_str();
    EXPECT_EQ(folder + L"\\budget.xls", CSafeFileName::FreePath(folder + L"\\", L"budget.xls"));
    std::ofstream((dir + L"\\budget.xls").c_str()) << "Alice's";
    EXPECT_EQ(folder + L"\\budget (2).xls", CSafeFileName::FreePath(folder, L"budget.xls"));
    std::ofstream((dir + L"\\budget (2).xls.part").c_str()) << "someone's partial file";
    EXPECT_EQ(folder + L"\\budget (2).xls", CSafeFileName::FreePath(folder, L"budget.xls"));
    EXPECT_EQ(folder + L"\\budget (3).xls", CSafeFileName::FreePath(folder, L"budget.xls", L".part"));
    std::ofstream((dir + L"\\notes").c_str()) << "no extension";
    EXPECT_EQ(folder + L"\\notes (2)", CSafeFileName::FreePath(folder, L"notes"));
    ::CreateDirectoryW((dir + L"\\docs").c_str(), nullptr);
    EXPECT_EQ(folder + L"\\docs (2)\\", CSafeFileName::FreePath(folder, L"docs\\"));
    testsupport::RemoveTree(dir);
}
