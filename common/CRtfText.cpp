/*
 * Writes plain text as RTF text. Append walks the buffer, and AppendChar moves the index itself by
 * one character, or by two for "\r\n".
 */
#include "common/CRtfText.h"
#include <cstdio>

void CRtfText::AppendChar(const wchar_t* text, size_t n, size_t& i, std::string& rtf)
{
    const wchar_t ch = text[i++];
    if (ch == L'\r' || ch == L'\n') {
        // A lone "\r", a lone "\n" and "\r\n" each become one \par.
        if (ch == L'\r' && i < n && text[i] == L'\n')
            ++i;
        rtf += "\\par ";
    } else if (ch == L'\t') {
        rtf += "\\tab ";
    } else if (ch == L'\\' || ch == L'{' || ch == L'}') {
        rtf += '\\';
        rtf += static_cast<char>(ch);
    } else if (ch >= 0x20 && ch < 0x7F) {
        rtf += static_cast<char>(ch);
    } else {
        char word[16];
        std::snprintf(word, sizeof(word), "\\u%d?", static_cast<int>(static_cast<short>(ch)));
        rtf += word;
    }
}

void CRtfText::Append(const wchar_t* text, size_t n, std::string& rtf)
{
    for (size_t i = 0; i < n;)
        AppendChar(text, n, i, rtf);
}
