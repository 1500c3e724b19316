#include "standin/QorView/CRtfFontBinding.h"
#include "standin/QorView/CRichEditFontBinding.h"
#include "common/CRtfText.h"
#include "common/CUtf8.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

// The RTF syntax read here: https://learn.microsoft.com/openspecs/office_file_formats/ms-oe376
// (RTF 1.9.1: groups, control words and symbols, \'hh, \u with \uc, \bin, destinations).

namespace {

struct Token {
    enum Kind { kOpen, kClose, kWord, kSymbol, kHex, kText, kEnd };
    Kind kind = kEnd;
    size_t start = 0; // [start, end) in the RTF
    size_t end = 0;
    std::string word; // kWord: the control word's letters
    bool hasParam = false;
    long param = 0;
    unsigned char byte = 0; // kSymbol: the symbol; kHex and kText: the byte
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class Lexer {
public:
    explicit Lexer(const std::string& rtf) : m_rtf(rtf) {}

    size_t Pos() const { return m_pos; }
    void Seek(size_t pos) { m_pos = std::min(pos, m_rtf.size()); }
    // The n bytes of binary data after \bin are no RTF.
    void SkipBinary(long n) { Seek(m_pos + (n > 0 ? static_cast<size_t>(n) : 0)); }

    Token Next()
    {
        Token t;
        t.start = m_pos;
        if (m_pos >= m_rtf.size()) {
            t.end = m_pos;
            return t;
        }
        const char c = m_rtf[m_pos];
        if (c == '{' || c == '}') {
            t.kind = c == '{' ? Token::kOpen : Token::kClose;
            t.end = ++m_pos;
            return t;
        }
        if (c != '\\' || m_pos + 1 >= m_rtf.size()) {
            t.kind = Token::kText;
            t.byte = static_cast<unsigned char>(c);
            t.end = ++m_pos;
            return t;
        }
        const char n = m_rtf[m_pos + 1];
        if (IsLetter(n)) {
            size_t i = m_pos + 1;
            while (i < m_rtf.size() && IsLetter(m_rtf[i]) && i - m_pos <= 32)
                ++i;
            t.kind = Token::kWord;
            t.word.assign(m_rtf, m_pos + 1, i - m_pos - 1);
            const bool negative = i < m_rtf.size() && m_rtf[i] == '-';
            size_t digits = negative ? i + 1 : i;
            long long value = 0;
            while (digits < m_rtf.size() && IsDigit(m_rtf[digits])) {
                if (value < 100000000000LL)
                    value = value * 10 + (m_rtf[digits] - '0');
                ++digits;
            }
            if (digits > (negative ? i + 1 : i)) {
                t.hasParam = true;
                value = std::min(value, 2147483647LL);
                t.param = static_cast<long>(negative ? -value : value);
                i = digits;
            }
            // A blank that ends a control word belongs to it.
            if (i < m_rtf.size() && m_rtf[i] == ' ')
                ++i;
            t.end = m_pos = i;
            return t;
        }
        if (n == '\'' && m_pos + 3 < m_rtf.size() && IsHexDigit(m_rtf[m_pos + 2]) && IsHexDigit(m_rtf[m_pos + 3])) {
            const char digits[3] = {m_rtf[m_pos + 2], m_rtf[m_pos + 3], 0};
            t.kind = Token::kHex;
            t.byte = static_cast<unsigned char>(std::strtoul(digits, nullptr, 16));
            t.end = m_pos += 4;
            return t;
        }
        t.kind = Token::kSymbol;
        t.byte = static_cast<unsigned char>(n);
        t.end = m_pos += 2;
        return t;
    }

private:
    const std::string& m_rtf;
    size_t m_pos = 0;
};

// Groups whose text is not the document's: tables, pictures, fields' instructions, document
// properties, headers and the like. Their text takes no face of the document.
bool IsDestination(const std::string& word)
{
    static const char* const kWords[] = {
        "annotation", "atnauthor", "atndate", "atnicn", "atnid", "atnparent", "atnref", "atntime", "atrfend",
        "atrfstart", "author", "background", "bkmkend", "bkmkstart", "category", "colorschememapping", "colortbl",
        "comment", "company", "datastore", "do", "doccomm", "docvar", "filetbl", "fldinst", "fonttbl", "footer",
        "footerf", "footerl", "footerr", "footnote", "generator", "header", "headerf", "headerl", "headerr",
        "hlinkbase", "info", "keywords", "latentstyles", "listoverridetable", "listtable", "listtext", "manager",
        "mmathPr", "nonshppict", "object", "objclass", "objdata", "objname", "operator", "pgdsctbl", "pict",
        "pntext", "pntxta", "pntxtb", "protusertbl", "revtbl", "rsidtbl", "rxe", "shpinst", "shppict", "sn", "sp",
        "stylesheet", "subject", "sv", "tc", "template", "themedata", "title", "txe", "userprops", "xe", "xmlnstbl",
    };
    for (const char* w : kWords)
        if (word == w)
            return true;
    return false;
}

bool IsFarEastCharset(int charset)
{
    return charset == SHIFTJIS_CHARSET || charset == HANGUL_CHARSET || charset == JOHAB_CHARSET ||
           charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET;
}

bool IsDoubleByteCodePage(long cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950 || cp == 1361; }

// What the first pass learns: the kind of RTF, its fonts and where the font table ends.
struct Document {
    bool isRtf = false;
    bool utf8 = false;          // "\urtf": the text's bytes are UTF-8
    size_t afterRtf = 0;        // after "{\rtf1"
    size_t afterHeader = 0;     // after the words that follow it: where a font table of our own goes
    long ansiCodePage = 1252;
    long defaultFont = 0;
    long highestFont = -1;      // the highest font number defined or used
    bool hasFontTable = false;
    size_t fontTableEnd = 0;    // the closing brace of the font table
    std::map<long, int> charsets;
    std::map<long, long> codePages;

    bool IsFarEastFont(long font) const
    {
        auto it = charsets.find(font);
        return it != charsets.end() && IsFarEastCharset(it->second);
    }
    // Whether a byte beyond ASCII in this font may be half of a far-eastern character.
    bool MayBeDoubleByte(long font) const
    {
        auto it = codePages.find(font);
        return IsDoubleByteCodePage(ansiCodePage) || (it != codePages.end() && IsDoubleByteCodePage(it->second));
    }
};

Document Survey(const std::string& rtf)
{
    Document doc;
    Lexer lexer(rtf);
    Token t = lexer.Next();
    if (t.kind != Token::kOpen)
        return doc;
    t = lexer.Next();
    if (t.kind != Token::kWord || (t.word != "rtf" && t.word != "urtf"))
        return doc;
    doc.isRtf = true;
    doc.utf8 = t.word == "urtf";
    // A font table of our own goes after the control words that open the document (its
    // character set, code page and default font), as a reader expects it.
    doc.afterRtf = t.end;
    doc.afterHeader = t.end;
    for (Token head = lexer.Next(); head.kind == Token::kWord && head.word != "bin"; head = lexer.Next())
        doc.afterHeader = head.end;
    lexer.Seek(doc.afterRtf);
    int depth = 1;
    int tableDepth = -1;
    bool groupStart = false;
    long font = 0;
    for (t = lexer.Next(); t.kind != Token::kEnd; t = lexer.Next()) {
        const bool first = groupStart;
        groupStart = false;
        if (t.kind == Token::kOpen) {
            ++depth;
            groupStart = true;
            continue;
        }
        if (t.kind == Token::kClose) {
            if (depth == tableDepth) {
                doc.fontTableEnd = t.start;
                tableDepth = -1;
            }
            --depth;
            continue;
        }
        if (t.kind != Token::kWord)
            continue;
        if (first && depth == 2 && t.word == "fonttbl" && !doc.hasFontTable) {
            doc.hasFontTable = true;
            tableDepth = depth;
        } else if (t.word == "f" && t.hasParam) {
            font = t.param;
            doc.highestFont = std::max(doc.highestFont, font);
        } else if (t.word == "deff" && t.hasParam) {
            doc.defaultFont = t.param;
            doc.highestFont = std::max(doc.highestFont, t.param);
        } else if (t.word == "ansicpg" && t.hasParam) {
            doc.ansiCodePage = t.param;
        } else if (t.word == "fcharset" && t.hasParam && tableDepth > 0) {
            doc.charsets[font] = static_cast<int>(t.param);
        } else if (t.word == "cpg" && t.hasParam && tableDepth > 0) {
            doc.codePages[font] = t.param;
        } else if (t.word == "bin") {
            lexer.SkipBinary(t.param);
        }
    }
    if (tableDepth > 0) // a table never closed: ours goes in a table of its own
        doc.hasFontTable = false;
    return doc;
}

struct GroupState {
    long font = 0;
    long unicodeSkip = 1; // \uc: the stand-in characters after each \u
    bool skip = false;    // a destination: its text is not the document's
};

} // namespace

bool CRtfFontBinding::Bind(const std::string& rtf, std::string& out)
{
    const Document doc = Survey(rtf);
    if (!doc.isRtf) {
        out = rtf;
        return false;
    }
    const long farEastFont = std::max(doc.highestFont, doc.defaultFont) + 1;
    const std::string runOpen = "{\\f" + std::to_string(farEastFont) + " ";

    std::vector<std::pair<size_t, std::string>> inserts;
    bool told = true;
    bool inRun = false;
    auto closeRun = [&](size_t at) {
        if (inRun)
            inserts.emplace_back(at, "}");
        inRun = false;
    };
    auto openRun = [&](size_t at) {
        if (!inRun)
            inserts.emplace_back(at, runOpen);
        inRun = true;
    };

    Lexer lexer(rtf);
    lexer.Seek(doc.afterRtf);
    std::vector<GroupState> stack;
    GroupState state;
    state.font = doc.defaultFont;
    bool groupStart = false;
    for (Token t = lexer.Next(); t.kind != Token::kEnd; t = lexer.Next()) {
        if (groupStart) {
            groupStart = false;
            if ((t.kind == Token::kSymbol && t.byte == '*') || (t.kind == Token::kWord && IsDestination(t.word)))
                state.skip = true;
        }
        switch (t.kind) {
        case Token::kOpen:
            closeRun(t.start);
            stack.push_back(state);
            groupStart = true;
            continue;
        case Token::kClose:
            closeRun(t.start);
            if (!stack.empty()) {
                state = stack.back();
                stack.pop_back();
            }
            continue;
        default:
            break;
        }
        if (t.kind == Token::kWord && t.word == "bin") {
            closeRun(t.start);
            lexer.SkipBinary(t.param);
            continue;
        }
        if (state.skip)
            continue;

        bool farEast = false;
        if (t.kind == Token::kWord && t.word == "u" && t.hasParam) {
            const unsigned unit = static_cast<unsigned>(t.param) & 0xFFFF;
            farEast = CRichEditFontBinding::IsFarEast(static_cast<wchar_t>(unit));
            // The stand-in characters for readers without Unicode go with the character.
            for (long k = 0; k < state.unicodeSkip; ++k) {
                const size_t at = lexer.Pos();
                const Token fallback = lexer.Next();
                if (fallback.kind != Token::kText && fallback.kind != Token::kHex && fallback.kind != Token::kSymbol) {
                    lexer.Seek(at);
                    break;
                }
            }
        } else if (t.kind == Token::kWord) {
            if (t.word == "f")
                state.font = t.hasParam ? t.param : 0;
            else if (t.word == "plain")
                state.font = doc.defaultFont;
            else if (t.word == "uc" && t.hasParam)
                state.unicodeSkip = std::max(0L, t.param);
        } else if ((t.kind == Token::kText || t.kind == Token::kHex) && t.byte >= 0x80) {
            const size_t length = doc.utf8 && t.kind == Token::kText ? CUtf8::SequenceLength(t.byte) : 0;
            unsigned cp = 0;
            if (length > 1) {
                if (t.start + length <= rtf.size() && CUtf8::Decode(rtf.data() + t.start, length, cp)) {
                    lexer.Seek(t.start + length);
                    farEast = cp >= 0x10000 || CRichEditFontBinding::IsFarEast(static_cast<wchar_t>(cp));
                }
            } else if (!doc.utf8 && !doc.IsFarEastFont(state.font) && doc.MayBeDoubleByte(state.font)) {
                // Which characters these bytes make is the reader's choice of code page.
                told = false;
            }
        }
        // A run already in a far-eastern face has its face.
        if (farEast && !doc.IsFarEastFont(state.font))
            openRun(t.start);
        else
            closeRun(t.start);
    }
    closeRun(rtf.size());

    if (inserts.empty()) {
        out = rtf;
        return told;
    }
    std::string face;
    for (const wchar_t* p = CRichEditFontBinding::FarEastFace(); *p; ++p)
        face += static_cast<char>(*p);
    const std::string entry =
        "{\\f" + std::to_string(farEastFont) + "\\fnil\\fcharset" + std::to_string(GB2312_CHARSET) + " " + face + ";}";
    // The table's entry goes before any run, also one that starts where the table is put.
    if (doc.hasFontTable)
        inserts.emplace(inserts.begin(), doc.fontTableEnd, entry);
    else
        inserts.emplace(inserts.begin(), doc.afterHeader, "{\\fonttbl" + entry + "}");
    std::stable_sort(inserts.begin(), inserts.end(),
                     [](const std::pair<size_t, std::string>& a, const std::pair<size_t, std::string>& b) {
                         return a.first < b.first;
                     });
    size_t extra = 0;
    for (const auto& insert : inserts)
        extra += insert.second.size();
    out.clear();
    out.reserve(rtf.size() + extra);
    size_t from = 0;
    for (const auto& insert : inserts) {
        out.append(rtf, from, insert.first - from);
        out += insert.second;
        from = insert.first;
    }
    out.append(rtf, from, std::string::npos);
    return told;
}

bool CRtfFontBinding::FromText(const wchar_t* psz, size_t n, std::string& rtf)
{
    for (size_t i = 0; i < n; ++i)
        if (psz[i] < 0x20 && psz[i] != L'\t' && psz[i] != L'\r' && psz[i] != L'\n')
            return false;
    // The far-eastern face as font 1: a reader may take font 0 for the default of the text.
    rtf = "{\\rtf1\\ansi\\uc1{\\fonttbl{\\f1\\fnil\\fcharset" + std::to_string(GB2312_CHARSET) + " ";
    for (const wchar_t* p = CRichEditFontBinding::FarEastFace(); *p; ++p)
        rtf += static_cast<char>(*p);
    rtf += ";}}";
    bool inRun = false;
    for (size_t i = 0; i < n;) {
        const bool farEast = CRichEditFontBinding::IsFarEast(psz[i]);
        if (farEast != inRun)
            rtf += farEast ? "{\\f1 " : "}";
        inRun = farEast;
        CRtfText::AppendChar(psz, n, i, rtf);
    }
    if (inRun)
        rtf += "}";
    rtf += "}";
    return true;
}
