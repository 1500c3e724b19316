#pragma once
// Far-eastern font binding done on RTF rather than on the text of an edit (CRichEditFontBinding):
// each run of Chinese, Japanese or Korean characters in the document's text that stands in a face
// without a far-eastern character set is put in a group of its own that names the far-eastern
// face, which joins the font table under a number no other font has. Everything else of the RTF
// stays as it was, byte for byte.
//
// It is one pass over the RTF. Binding run by run in the edit costs, under Wine's rich edit, a
// walk over every paragraph before each run (that is how it finds a character position), so a
// long text streamed in, or a long document streamed out of an edit that bound nothing while
// nobody saw it, would pay for the whole document once per run.
#include <string>

class CRtfFontBinding {
public:
    // Writes the RTF with its far-eastern runs bound to out. False when the script of some
    // characters cannot be told from the RTF alone (bytes of a double-byte code page in a face
    // that is not a far-eastern one, or a text that is no RTF): out then holds the RTF with the
    // runs that could be told bound, and the rest is the edit's to bind once the text is in.
    static bool Bind(const std::string& rtf, std::string& out);
    // Plain text as RTF to stream in at the caret, its far-eastern runs bound and everything else
    // left to the format at the caret (the RTF names no other face, size or colour): one stream
    // in place of a run-by-run binding. False, with nothing written, for a text with control
    // characters other than tabs and line ends, which the edit takes as they are only as text.
    static bool FromText(const wchar_t* psz, size_t n, std::string& rtf);

private:
    CRtfFontBinding() = delete;
};
