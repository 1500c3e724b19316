#include "common/CShellRun.h"
#include "common/CCharClass.h"
#include <shellapi.h>
#include <algorithm>

namespace {

CShellRun::PFNEXECUTE s_pfnExecute = ::ShellExecuteW;

} // namespace

HINSTANCE CShellRun::Execute(HWND hWnd, LPCWSTR lpVerb, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
                             INT nShow)
{
    return s_pfnExecute(hWnd, lpVerb, lpFile, lpParameters, lpDirectory, nShow);
}

CShellRun::PFNEXECUTE CShellRun::SetHandler(PFNEXECUTE pfn)
{
    PFNEXECUTE previous = s_pfnExecute;
    s_pfnExecute = pfn ? pfn : ::ShellExecuteW;
    return previous;
}

BOOL CShellRun::QuoteArgument(const CString& strText, CString& strArgument)
{
    strArgument.Empty();
    CString text = strText;
    text.Trim();
    // Programs read a switch from "-" or "/", many from a dash that only looks like "-"
    // (their own parsing, or a conversion to the ANSI code page, makes one of it), "+" for an
    // option turned on and "@" for a file of further arguments.
    if (text.IsEmpty() || CCharClass::IsDash(text[0]) || text[0] == L'/' || text[0] == L'+' || text[0] == L'@')
        return FALSE;
    // A quote would end the argument, a control character split the line, and a direction mark
    // or a zero-width character make the command the user was shown another than the one run.
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == L'"' || CCharClass::IsHiddenOrControl(text[i]))
            return FALSE;
    // Backslashes are plain characters except before a quote, where a pair stands for one.
    int trailing = 0;
    while (trailing < text.GetLength() && text[text.GetLength() - 1 - trailing] == L'\\')
        ++trailing;
    strArgument = L"\"" + text + CString(L'\\', trailing) + L"\"";
    return TRUE;
}

BOOL CShellRun::IsThisProgram(const CString& strPath)
{
    wchar_t self[MAX_PATH] = {};
    if (strPath.IsEmpty() || !::GetModuleFileNameW(nullptr, self, MAX_PATH))
        return FALSE;
    auto fileName = [](const CString& path) {
        const int cut = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
        return path.Mid(cut + 1);
    };
    CString path = strPath;
    path.Trim(L" \"");
    wchar_t full[MAX_PATH] = {};
    if (::GetFullPathNameW(path, MAX_PATH, full, nullptr) && CString(full).CompareNoCase(self) == 0)
        return TRUE;
    return fileName(path).CompareNoCase(fileName(self)) == 0;
}
