// Text of someone else's as one argument of a program's command line: it reads back as exactly
// that one argument, or is refused when it would be a switch or could end its quotes.
#include "common/CShellRun.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <shellapi.h>
#include <fstream>
#include <string>
#include <vector>

TEST(CShellRun, QuoteArgumentGivesOneArgumentThatIsNoSwitch)
{
    struct Case {
        const wchar_t* text;
        bool quoted;
    } cases[] = {
        {L"open-report 42", true},
        {L"server=evil&password=x", true},
        {L"C:\\Reports\\", true}, // a trailing backslash must not swallow the closing quote
        {L"/UnregServer", false},
        {L"  -silent", false},
        {L"a\" /evil \"b", false},
        {L"line\r\nbreak", false},
        {L"", false},
        // Dashes that programs take for "-", a response file, an option turned on.
        {L"\x2010x", false},
        {L"\x2011x", false},
        {L"\x2012x", false},
        {L"\x2013silent", false},
        {L"\x2014uninstall", false},
        {L"\x2015x", false},
        {L"\x2212x", false},
        {L"@C:\\evil.rsp", false},
        {L"+debug", false},
        {L"  \x2013silent", false},
        // Where they are no switch they stay.
        {L"mail ann@example.com +1 \x2013 now", true},
        // Nothing that shows the user another command than the one run.
        {L"open\x202E" L"exe.txt", false},
        {L"ma\x200Bil", false},
        {L"next\x0085line", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringA(c.text).GetString());
        CString argument;
        ASSERT_EQ(c.quoted ? TRUE : FALSE, CShellRun::QuoteArgument(c.text, argument));
        if (!c.quoted) {
            EXPECT_TRUE(argument.IsEmpty());
            continue;
        }
        // The command line a program is started with, split as programs split it.
        const CString line = L"program.exe " + argument;
        int argc = 0;
        LPWSTR* argv = ::CommandLineToArgvW(line, &argc);
        ASSERT_NE(nullptr, argv);
        EXPECT_EQ(2, argc);
        if (argc == 2)
            EXPECT_EQ(std::wstring(c.text), argv[1]);
        ::LocalFree(argv);
    }
}

// The text is judged as the program reads it: in the code page of its ANSI command line, where a
// character without an exact place would arrive as one that looks like it.
TEST(CShellRun, QuoteArgumentJudgesTheTextInTheCodePageTheProgramReads)
{
    const UINT kWestern = 1252, kChinese = 936;
    const wchar_t kOpenMessage[] = L"\x6253\x5F00\x6D88\x606F";
    const struct {
        const wchar_t* text;
        UINT codePage;
        bool quoted;
    } cases[] = {
        // Full-width forms, which Windows turns into '"', '-', '/', '+' and '@' for such a program.
        {L"abc\xFF02 -o evil \xFF02", kWestern, false},
        {L"\xFF0Dsilent", kWestern, false},
        {L"\xFF0FUnregServer", kWestern, false},
        {L"\xFF0B" L"debug", kWestern, false},
        {L"\xFF20" L"C:\\evil.rsp", kWestern, false},
        {L"report 2026\xFF0F" L"12", kWestern, false},
        {L"caf\x00E9 42", kWestern, true},
        // Chinese text where the code page holds it, and only there; a code page that holds the
        // full-width forms gives the program those, which are no quote and no switch.
        {kOpenMessage, kChinese, true},
        {kOpenMessage, kWestern, false},
        {L"\xFF02\x62A5\x544A\xFF02", kChinese, true},
        // A code page of UTF-8 holds every character, but no half of a pair.
        {L"abc\xFF02 -o evil \xFF02", CP_UTF8, true},
        {L"a\xD800z", CP_UTF8, false},
        // What the other checks refuse stays refused in any code page.
        {L"a\" -o \"b", kChinese, false},
        {L"-silent", CP_UTF8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.text).GetString() << " in " << c.codePage);
        CString argument;
        EXPECT_EQ(c.quoted ? TRUE : FALSE, CShellRun::QuoteArgument(c.text, argument, c.codePage));
        EXPECT_EQ(c.quoted ? L"\"" + CString(c.text) + L"\"" : CString(), argument);
    }
}

namespace {

// The arguments another program reads from its ANSI command line when the shell starts it with
// these parameters (test_common_argv beside this program tells the line's bytes), split as the C
// runtime splits them, each as its bytes; empty when it did not tell. The bytes that split an
// ANSI command line (blank, tab, quote, backslash) are ASCII in every code page, so the line is
// split as wide text with each byte widened alone and each piece narrowed back the same way.
std::vector<std::string> ArgumentsReadBy(const CString& strParameters)
{
    const std::wstring dir = testsupport::TempDir(L"korvel_argv");
    const std::wstring out = dir + L"\\argv.txt";
    ::SetEnvironmentVariableW(L"KORVEL_ARGV_OUT", out.c_str());
    const std::wstring exe = testsupport::ExeDir() + L"\\test_common_argv.exe";
    std::string line;
    const INT_PTR started = reinterpret_cast<INT_PTR>(
        CShellRun::Execute(nullptr, L"open", exe.c_str(), strParameters, nullptr, SW_HIDE));
    if (started > 32 &&
        testsupport::PumpUntil([&] { return ::GetFileAttributesW(out.c_str()) != INVALID_FILE_ATTRIBUTES; }, 6000)) {
        std::ifstream in(out.c_str());
        std::string hex, end;
        if (std::getline(in, hex) && std::getline(in, end) && end == "end") {
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                line += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        }
    }
    ::SetEnvironmentVariableW(L"KORVEL_ARGV_OUT", nullptr);
    testsupport::RemoveTree(dir);
    std::vector<std::string> args;
    if (line.empty())
        return args;
    std::wstring widened;
    for (char c : line)
        widened += static_cast<wchar_t>(static_cast<unsigned char>(c));
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(widened.c_str(), &argc);
    for (int i = 0; argv && i < argc; ++i) {
        std::string arg;
        for (const wchar_t* p = argv[i]; *p; ++p)
            arg += static_cast<char>(*p);
        args.push_back(arg);
    }
    ::LocalFree(argv);
    return args;
}

std::string Ansi(const CString& text)
{
    const int n = ::WideCharToMultiByte(CP_ACP, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_ACP, 0, text, text.GetLength(), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

} // namespace

// Through a real program that reads its command line in the ANSI code page: a quoted text reaches
// it as exactly one argument; text that would reach it as more (a full-width quote turned into a
// real one on the way) is refused.
TEST(CShellRun, AProgramThatReadsItsAnsiCommandLineGetsOneArgument)
{
    for (const wchar_t* text : {L"open-report 42", L"C:\\Reports\\", L"caf\x00E9 & co"}) {
        SCOPED_TRACE(CStringA(text).GetString());
        CString argument;
        ASSERT_TRUE(CShellRun::QuoteArgument(text, argument));
        const std::vector<std::string> args = ArgumentsReadBy(argument);
        ASSERT_EQ(2u, args.size());
        EXPECT_EQ(Ansi(text), args[1]);
    }

    // Quoted as the text stands, the full-width quotes reach the program as quotes and "-o" as
    // its switch; the program is never given the text.
    const wchar_t kSmuggled[] = L"abc\xFF02 -o evil \xFF02";
    const std::vector<std::string> naive = ArgumentsReadBy(L"\"" + CString(kSmuggled) + L"\"");
    ASSERT_FALSE(naive.empty()) << "the program did not tell what it read";
    if (::GetACP() != CP_UTF8) {
        EXPECT_EQ((std::vector<std::string>{naive[0], "abc", "-o", "evil", ""}), naive);
        CString argument;
        EXPECT_FALSE(CShellRun::QuoteArgument(kSmuggled, argument));
    }
}

TEST(CShellRun, ThisProgramIsKnownByItsPathOrItsName)
{
    wchar_t self[MAX_PATH] = {};
    ASSERT_TRUE(::GetModuleFileNameW(nullptr, self, MAX_PATH));
    CString name = CString(self).Mid(CString(self).ReverseFind(L'\\') + 1);
    EXPECT_TRUE(CShellRun::IsThisProgram(self));
    EXPECT_TRUE(CShellRun::IsThisProgram(L"\"" + CString(self) + L"\""));
    name.MakeUpper();
    EXPECT_TRUE(CShellRun::IsThisProgram(name));
    EXPECT_FALSE(CShellRun::IsThisProgram(L"C:\\Tools\\helper.exe"));
    EXPECT_FALSE(CShellRun::IsThisProgram(L""));
}
