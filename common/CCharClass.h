#pragma once
// Characters that make a text read otherwise than it is. A link, a file name or a program's
// argument from someone else's message may carry them to show one thing and be another: a
// control character ends or splits the text where a program reads it, a direction mark turns
// "gpj.exe" into what looks like "exe.jpg", and a zero-width character hides inside a word.
#include "framework/Platform.h"

class CCharClass {
public:
    // C0 (below U+0020), DEL and the C1 range U+0080 to U+009F.
    static bool IsControl(wchar_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }
    // The marks, embeddings, overrides and isolates that change the direction of the text
    // around them: U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069.
    static bool IsDirectionMark(wchar_t ch)
    {
        return ch == 0x061C || ch == 0x200E || ch == 0x200F || (ch >= 0x202A && ch <= 0x202E) ||
               (ch >= 0x2066 && ch <= 0x2069);
    }
    // Characters that take no room: U+200B to U+200D, the word joiner U+2060 and U+FEFF.
    static bool IsZeroWidth(wchar_t ch) { return (ch >= 0x200B && ch <= 0x200D) || ch == 0x2060 || ch == 0xFEFF; }
    // Any of the three.
    static bool IsHiddenOrControl(wchar_t ch) { return IsControl(ch) || IsDirectionMark(ch) || IsZeroWidth(ch); }
    // The dashes a program may take for the "-" of a switch: "-" and U+2010 to U+2015, U+2212.
    static bool IsDash(wchar_t ch) { return ch == L'-' || (ch >= 0x2010 && ch <= 0x2015) || ch == 0x2212; }

private:
    CCharClass() = delete;
};
