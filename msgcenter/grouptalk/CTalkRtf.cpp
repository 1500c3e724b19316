/*
 * Builds one RTF stream from header and body pieces. Each piece writes its control words into
 * m_body and asks ColorIndex for a colour-table slot. Take wraps the body in the document group,
 * with the table built from m_colors, then clears both so the next run starts empty.
 */
#include "msgcenter/grouptalk/CTalkRtf.h"
#include "common/CRtfText.h"
#include <cstdio>

namespace {

const COLORREF kSenderColor = RGB(0x60, 0x60, 0x60);
const COLORREF kDateColor = RGB(0x81, 0x81, 0x81);
const int kHeaderSize = 14;
const int kBodyIndent = 200;

} // namespace

// Searches linearly and returns a 1-based index, because slot 0 of the table is the empty entry
// written right after \colortbl. For example, grey gives 1, a body colour then gives 2, and grey
// again gives 1.
int CTalkRtf::ColorIndex(COLORREF cr)
{
    for (size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i] == cr)
            return static_cast<int>(i) + 1;
    m_colors.push_back(cr);
    return static_cast<int>(m_colors.size());
}

void CTalkRtf::AppendText(const CString& strText)
{
    CRtfText::Append(strText.GetString(), static_cast<size_t>(strText.GetLength()), m_body);
}

void CTalkRtf::AddHeader(const CString& strSender, const CString& strDate)
{
    char format[64];
    // \fs counts half-points, so a 14-point header is written as \fs28.
    std::snprintf(format, sizeof(format), "\\pard\\cf%d\\fs%d ", ColorIndex(kSenderColor), kHeaderSize * 2);
    m_body += format;
    AppendText(strSender);
    std::snprintf(format, sizeof(format), "\\cf%d ", ColorIndex(kDateColor));
    m_body += format;
    AppendText(L"(" + strDate + L"):");
    m_body += "\\par\r\n";
}

void CTalkRtf::AddBody(const CString& strText, int nSize, COLORREF crText)
{
    char format[64];
    std::snprintf(format, sizeof(format), "\\pard\\li%d\\cf%d", kBodyIndent, ColorIndex(crText));
    m_body += format;
    if (nSize > 0) {
        std::snprintf(format, sizeof(format), "\\fs%d", nSize * 2);
        m_body += format;
    }
    // This space ends the last control word, so the text's first letter is not read as part of \cf
    // or \fs.
    m_body += ' ';
    AppendText(strText);
    m_body += "\\par\\par\r\n";
}

CString CTalkRtf::Take()
{
    std::string rtf = "{\\rtf1\\ansi\\uc1{\\colortbl;";
    for (COLORREF cr : m_colors) {
        char entry[48];
        std::snprintf(entry, sizeof(entry), "\\red%u\\green%u\\blue%u;", GetRValue(cr), GetGValue(cr), GetBValue(cr));
        rtf += entry;
    }
    rtf += "}\r\n" + m_body + "}";
    m_colors.clear();
    m_body.clear();
    // Each byte is widened to one wchar_t, which keeps the text unchanged only because every byte
    // written is 7-bit.
    return CString(std::wstring(rtf.begin(), rtf.end()).c_str());
}
