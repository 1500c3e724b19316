#pragma once
// UTF-8 of a wide text, for the stream and the log lines; header-only, so that the pieces of the
// core that other libraries build in (the certificate check) bring no more of the core along.
#include "framework/Platform.h"
#include <string>

inline std::string Utf8Text(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}
