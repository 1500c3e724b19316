// The far-eastern binding of RTF text (what the view library's rich edit does to RTF streamed in,
// and to the RTF an edit that nobody saw streams out): the runs of Chinese, Japanese and Korean
// characters of the document's text, and only they, go in a group naming a far-eastern face that
// the font table gains under a number of its own; the rest of the RTF stays byte for byte.
#include "standin/QorView/CRtfFontBinding.h"
#include <gtest/gtest.h>
#include <string>

TEST(RtfFontBinding, FarEastRunsOfTheTextTakeAFaceOfTheirOwn)
{
    const struct {
        const char* what;
        const char* rtf;
        const char* bound;
    } kCases[] = {
        {"Latin text stays as it was", "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0 hello \\u233?t\\u233?}",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0 hello \\u233?t\\u233?}"},
        {"a run between Latin words",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0 Re: \\u25171?\\u24320? ok}",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}{\\f1\\fnil\\fcharset134 SimSun;}}\\f0 Re: {\\f1 \\u25171?\\u24320?} ok}"},
        {"the new face's number is above every font used, and a document without a font table gets one",
         "{\\rtf1 a\\f3 \\u20013?}", "{\\rtf1 {\\fonttbl{\\f4\\fnil\\fcharset134 SimSun;}}a\\f3 {\\f4 \\u20013?}}"},
        {"a run already in a far-eastern face keeps it",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset134 SimSun;}{\\f1 Arial;}}\\f0 \\u20013?\\f1 \\u20013?}",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset134 SimSun;}{\\f1 Arial;}{\\f2\\fnil\\fcharset134 SimSun;}}\\f0 "
         "\\u20013?\\f1 {\\f2 \\u20013?}}"},
        {"text that is not the document's stays: tables, properties, field instructions",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s1 \\u20013?;}}{\\info{\\title \\u20013?}}"
         "{\\*\\generator \\u20013?;}{\\field{\\*\\fldinst HYPERLINK \\u20013?}{\\fldrslt \\u20013?}}}",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset134 SimSun;}}{\\stylesheet{\\s1 \\u20013?;}}"
         "{\\info{\\title \\u20013?}}{\\*\\generator \\u20013?;}{\\field{\\*\\fldinst HYPERLINK \\u20013?}"
         "{\\fldrslt {\\f1 \\u20013?}}}}"},
        {"the stand-in bytes of \\uc2 go with their character",
         "{\\rtf1\\uc2{\\fonttbl{\\f0 Arial;}}\\u20013\\'d6\\'d0 x}",
         "{\\rtf1\\uc2{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset134 SimSun;}}{\\f1 \\u20013\\'d6\\'d0} x}"},
        {"both halves of a surrogate pair are one run", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\u-10179?\\u-8631?}",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset134 SimSun;}}{\\f1 \\u-10179?\\u-8631?}}"},
        {"a control word between two characters parts the run (its group would undo it)",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\u20013?\\b \\u20013?\\b0}",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset134 SimSun;}}{\\f1 \\u20013?}\\b {\\f1 \\u20013?}\\b0}"},
        {"binary data is no text", "{\\rtf1\\bin3 {}}\\u20013?}",
         "{\\rtf1{\\fonttbl{\\f1\\fnil\\fcharset134 SimSun;}}\\bin3 {}}{\\f1 \\u20013?}}"},
        {"UTF-8 RTF: its characters as they are",
         "{\\urtf1{\\fonttbl{\\f0 Tahoma;}}\\f0 a\xE4\xB8\xAD\xE6\x96\x87 b\xC3\xA9}",
         "{\\urtf1{\\fonttbl{\\f0 Tahoma;}{\\f1\\fnil\\fcharset134 SimSun;}}\\f0 a{\\f1 \xE4\xB8\xAD\xE6\x96\x87} "
         "b\xC3\xA9}"},
    };
    for (const auto& c : kCases) {
        std::string out;
        EXPECT_TRUE(CRtfFontBinding::Bind(c.rtf, out)) << c.what;
        EXPECT_EQ(std::string(c.bound), out) << c.what;
    }
}

TEST(RtfFontBinding, WhatTheRtfCannotTellIsLeftToTheEdit)
{
    const struct {
        const char* what;
        const char* rtf;
        bool told;
    } kCases[] = {
        {"bytes of a double-byte code page in a Latin face",
         "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Arial;}}\\f0 \\'d6\\'d0}", false},
        {"the same bytes in a far-eastern face are in their face already",
         "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'d6\\'d0}", true},
        {"bytes of a single-byte code page are no far-eastern characters",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 caf\\'e9}", true},
        {"no RTF at all", "plain \xD6\xD0", false},
    };
    for (const auto& c : kCases) {
        std::string out;
        EXPECT_EQ(c.told, CRtfFontBinding::Bind(c.rtf, out)) << c.what;
        EXPECT_EQ(std::string(c.rtf), out) << c.what << ": nothing is changed";
    }
}

// Plain text put in at the caret goes in as RTF that names the far-eastern face for its runs and
// nothing else, so that the rest takes the caret's format; control characters other than tabs and
// line ends are left to the edit as text.
TEST(RtfFontBinding, PlainTextBecomesRtfThatBindsOnlyItsFarEastRuns)
{
    std::string rtf;
    ASSERT_TRUE(CRtfFontBinding::FromText(L"Re: \x6253\x5F00 ok\r\nline\ttab {x}\\ \xE9\n", 27, rtf));
    EXPECT_EQ("{\\rtf1\\ansi\\uc1{\\fonttbl{\\f1\\fnil\\fcharset134 SimSun;}}Re: {\\f1 \\u25171?\\u24320?} ok\\par "
              "line\\tab tab \\{x\\}\\\\ \\u233?\\par }",
              rtf);
    EXPECT_FALSE(CRtfFontBinding::FromText(L"bell\x07 \x6253", 7, rtf));
}
