#pragma once
// Far-eastern font binding for the view library's rich edit: a run of Chinese, Japanese or Korean
// characters gets a face that has their glyphs, as the rich edit of Windows does by itself when
// text is put in (its font binding). Wine's rich edit draws every character in the face of its
// run, and a Latin face (the dialog's Tahoma, the default) has no such glyph: the text would show
// as boxes. What the face of other characters is stays as it was, and so does the selection, the
// format of what is typed next and the part of the text in sight.
// https://learn.microsoft.com/windows/win32/controls/about-rich-edit-controls (font binding)
#include "framework/Platform.h"

class CRichEditFontBinding {
public:
    // The face given to far-eastern runs: the face Windows binds Chinese text to.
    static const wchar_t* FarEastFace() { return L"SimSun"; }
    // Whether the character is written in a far-eastern script (CJK ideographs and their
    // punctuation, kana, hangul, full-width forms, and both halves of a surrogate pair, whose
    // planes hold the further ideographs).
    static bool IsFarEast(wchar_t ch);
    // Whether any of the n characters is far-eastern: text without any costs the edit nothing.
    static bool HasFarEast(const wchar_t* psz, size_t n);
    // Gives the far-eastern runs of [nStart, nEnd) of the edit the far-eastern face (-1 as
    // nEnd: to the end of the text). Each run costs, under Wine, a walk over the paragraphs
    // before it: for text that was just put in by the edit's own roads, which know where it is;
    // RTF is bound before it goes in (CRtfFontBinding).
    static void Bind(HWND hEdit, long nStart, long nEnd);

private:
    CRichEditFontBinding() = delete;
};
