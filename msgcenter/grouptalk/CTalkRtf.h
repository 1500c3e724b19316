#pragma once
// CTalkRtf: the RTF of a run of a group talk's entries as the history view shows them: the sender
// in grey and "(date):" in a lighter grey, both at 14 points, on one line; the body's text in its
// own size and colour, indented by 200 twips; then an empty line. The RTF names no face: every
// piece takes the face at the view's caret where it goes in, since Wine's rich edit reads the name
// of a face in RTF as Latin-1 (a Chinese face's name would come out as nonsense). The history
// view takes a whole run of entries in one stream, which costs what the entries cost, where
// appending each piece by itself would cost a walk over the whole text each time.
#include "framework/CString.h"
#include "framework/Platform.h"
#include <string>
#include <vector>

class CTalkRtf {
public:
    // The sender's line of an entry.
    void AddHeader(const CString& strSender, const CString& strDate);
    // The body of an entry (its size in points; none when not above 0) and the empty line after it.
    void AddBody(const CString& strText, int nSize, COLORREF crText);
    bool IsEmpty() const { return m_body.empty(); }
    // The RTF of what was added, 7-bit, one character per byte; the run then starts anew.
    CString Take();

private:
    int ColorIndex(COLORREF cr);
    void AppendText(const CString& strText);

    std::vector<COLORREF> m_colors; // the colour table, from index 1
    std::string m_body;
};
