#include "common/CShellRun.h"
#include "common/CCharClass.h"
#include <shellapi.h>
#include <algorithm>
#include <string>

namespace {

CShellRun::PFNEXECUTE s_pfnExecute = ::ShellExecuteW;

// Whether every character of the text stands for itself in the code page: converted without
// best-fit replacements (WC_NO_BEST_FIT_CHARS) and back, the text comes out the same.
bool HoldsExactly(const CString& strText, UINT nCodePage)
{
    const int length = strText.GetLength();
    if (length == 0)
        return true;
    const bool utf8 = (nCodePage == CP_ACP ? ::GetACP() : nCodePage) == CP_UTF8;
    // UTF-8 holds every character; it takes no best-fit flag and reports no default character,
    // but refuses half of a surrogate pair.
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* pUsedDefault = utf8 ? nullptr : &usedDefault;
    const int bytes = ::WideCharToMultiByte(nCodePage, flags, strText, length, nullptr, 0, nullptr, pUsedDefault);
    if (bytes <= 0 || usedDefault)
        return false;
    std::string narrow(static_cast<size_t>(bytes), '\0');
    if (::WideCharToMultiByte(nCodePage, flags, strText, length, &narrow[0], bytes, nullptr, pUsedDefault) != bytes ||
        usedDefault)
        return false;
    const int back = ::MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, narrow.data(), bytes, nullptr, 0);
    if (back != length)
        return false;
    std::wstring wide(static_cast<size_t>(back), L'\0');
    ::MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, narrow.data(), bytes, &wide[0], back);
    return wide.compare(0, wide.size(), strText.GetString(), static_cast<size_t>(length)) == 0;
}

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

BOOL CShellRun::QuoteArgument(const CString& strText, CString& strArgument, UINT nCodePage)
{
    strArgument.Empty();
    CString text = strText;
    text.Trim();
    // What the program reads is the text in its code page: a character that has no exact place
    // there would reach it as another (U+FF02 as a quote, U+FF0F as "/"), which the checks below
    // would not have seen.
    if (!HoldsExactly(text, nCodePage))
        return FALSE;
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
