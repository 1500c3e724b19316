#pragma once
// Plain text written as the text of an RTF document: each line end a paragraph (as a rich edit
// makes of it when plain text is put in, "\r\n" counting once), a tab a tab, RTF's own characters
// escaped, and every other character beyond printable ASCII as a "\u" word with "?" standing in
// for it (under \uc1, RTF's default).
#include <cstddef>
#include <string>

class CRtfText {
public:
    // Appends the character at text[i] (a "\r\n" whole) and moves i past it.
    static void AppendChar(const wchar_t* text, size_t n, size_t& i, std::string& rtf);
    static void Append(const wchar_t* text, size_t n, std::string& rtf);

private:
    CRtfText() = delete;
};
