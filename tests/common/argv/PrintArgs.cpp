// A program that tells what it was given as its command line in the ANSI code page (what a program
// built for that code page reads and splits into its arguments): into the file that the environment
// variable KORVEL_ARGV_OUT names it writes the bytes of GetCommandLineA in hexadecimal on one line,
// then "end"; the file appears whole (written beside it first, then moved into place).
#include <windows.h>
#include <cstdio>
#include <string>

int main()
{
    char target[MAX_PATH] = {};
    const DWORD n = ::GetEnvironmentVariableA("KORVEL_ARGV_OUT", target, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return 2;
    const std::string partial = std::string(target) + ".part";
    FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f)
        return 3;
    for (const char* p = ::GetCommandLineA(); *p; ++p)
        std::fprintf(f, "%02X", static_cast<unsigned char>(*p));
    std::fprintf(f, "\nend\n");
    std::fclose(f);
    return ::MoveFileExA(partial.c_str(), target, MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
