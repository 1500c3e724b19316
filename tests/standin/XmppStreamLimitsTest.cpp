// The stream parser against what a hostile sender can put on the stream: a stanza cut into reads
// anywhere still arrives with its last byte; a stanza past the memory or depth limit is thrown
// away while the stream goes on; what cannot be skipped ends the stream without first taking
// the memory; stanzas with ever new names keep expat within its bound; a handler that runs out
// of memory ends the parse, not the program.
#include "standin/QorCore/CXmppStreamParser.h"
#include "tests/standin/XmppStreamRecorder.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string kOpen = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                          "xmlns:stream='http://etherx.jabber.org/streams' from='localhost' version='1.0'>";
const std::string kNext = "<message from='bob@localhost/peer' type='chat'><body>next</body></message>";

// Feeds the text in reads of at most `piece` bytes, as a socket hands them over; false at the
// first refused read.
bool FeedInPieces(CXmppStreamParser& parser, const std::string& text, size_t piece = 8192)
{
    for (size_t i = 0; i < text.size(); i += piece) {
        if (!parser.Feed(text.data() + i, std::min(piece, text.size() - i)))
            return false;
    }
    return true;
}

std::string Nested(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<a>";
    for (int i = 0; i < depth; ++i)
        s += "</a>";
    return s;
}

TEST(XmppStreamLimits, AStanzaArrivesWhenItsLastByteDoesWhereverTheReadsAreCut)
{
    // The answer that ends a sign-in: the client waits for it and sends nothing meanwhile, so
    // a stanza held back until more bytes come would never arrive.
    const std::string stanza = "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>dj1ybUY5cHFWOFM3c3VBb1pXamE0ZEpSa0ZzS1E9"
                               "</success>";
    int failures = 0;
    for (size_t i = 1; i < stanza.size(); ++i) {
        for (size_t j = i + 1; j < stanza.size(); ++j) {
            XmppStreamRecorder rec;
            CXmppStreamParser parser(rec);
            ASSERT_TRUE(parser.Feed(kOpen.data(), kOpen.size()));
            ASSERT_TRUE(parser.Feed(stanza.data(), i));
            ASSERT_TRUE(parser.Feed(stanza.data() + i, j - i));
            const bool early = !rec.stanzas.empty();
            ASSERT_TRUE(parser.Feed(stanza.data() + j, stanza.size() - j));
            if (early || rec.stanzas.size() != 1) {
                if (++failures <= 5)
                    ADD_FAILURE() << "reads cut at " << i << " and " << j << ": " << rec.stanzas.size()
                                  << " stanzas at the end";
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(XmppStreamLimits, AStanzaPastALimitIsThrownAwayAndTheStreamGoesOn)
{
    const std::string big(CXmppStreamParser::kMaxStanzaBytes + 1, 'x');
    // One namespace of 100,000 characters that every child carries: 20,000 children would
    // otherwise keep 2 GB of copies of it.
    std::string nsBomb = "<x xmlns='" + std::string(100000, 'n') + "'>";
    for (int i = 0; i < 20000; ++i)
        nsBomb += "<a/>";
    nsBomb += "</x>";
    std::string attrs = "<message>";
    for (int i = 0; i < 20000; ++i)
        attrs += "<a b='" + std::string(50, 'v') + "'/>";
    attrs += "</message>";
    const struct {
        const char* what;
        std::string stanza;
    } kCases[] = {
        {"a body past the limit", "<message><body>" + big + "</body></message>"},
        {"a long namespace on many children", nsBomb},
        {"many small elements with attributes", attrs},
        {"nested one level too deep", "<message>" + Nested(CXmppStreamParser::kMaxDepth) + "</message>"},
        {"nested far too deep to keep", "<message>" + Nested(CXmppStreamParser::kMaxSkipDepth - 2) + "</message>"},
    };
    for (const auto& c : kCases) {
        XmppStreamRecorder rec;
        CXmppStreamParser parser(rec);
        ASSERT_TRUE(FeedInPieces(parser, kOpen + c.stanza + kNext)) << c.what << ": " << parser.Error();
        EXPECT_EQ(rec.dropped.size(), 1u) << c.what;
        ASSERT_EQ(rec.stanzas.size(), 1u) << c.what;
        EXPECT_EQ(rec.stanzas[0]->ChildText("body"), "next") << c.what;
    }

    // Just inside the limits, a stanza is kept whole.
    XmppStreamRecorder rec;
    CXmppStreamParser parser(rec);
    const std::string deepest = "<message>" + Nested(CXmppStreamParser::kMaxDepth - 1) + "</message>";
    const std::string large = "<message><body>" + std::string(CXmppStreamParser::kMaxStanzaBytes / 2, 'y') +
                              "</body></message>";
    ASSERT_TRUE(FeedInPieces(parser, kOpen + deepest + large));
    EXPECT_TRUE(rec.dropped.empty());
    ASSERT_EQ(rec.stanzas.size(), 2u);
    EXPECT_EQ(rec.stanzas[1]->ChildText("body").size(), size_t(CXmppStreamParser::kMaxStanzaBytes / 2));
}

TEST(XmppStreamLimits, WhatCannotBeSkippedEndsTheStreamBeforeItIsHeldWhole)
{
    // A start tag that never ends: expat would hold it whole however long it grows.
    const std::string endlessTag = "<message to='" + std::string(4 * CXmppStreamParser::kMaxStanzaBytes, 'a');
    const std::string endlessName = "<" + std::string(4 * CXmppStreamParser::kMaxStanzaBytes, 'm');
    std::string tooDeep = "<message>";
    for (int i = 0; i < CXmppStreamParser::kMaxSkipDepth + 10; ++i)
        tooDeep += "<a>";
    // Not so deep, but each open tag a long name that expat keeps while the tag is open.
    std::string deepLongNames = "<message>";
    for (int i = 0; i < 20000; ++i)
        deepLongNames += "<" + std::string(1000, 'd') + ">";
    for (const std::string& hostile : {endlessTag, endlessName, tooDeep, deepLongNames}) {
        XmppStreamRecorder rec;
        CXmppStreamParser parser(rec);
        const std::string input = kOpen + hostile;
        size_t fed = 0;
        bool refused = false;
        for (; fed < input.size() && !refused; fed += 8192)
            refused = !parser.Feed(input.data() + fed, std::min<size_t>(8192, input.size() - fed));
        EXPECT_TRUE(refused) << hostile.substr(0, 20);
        EXPECT_FALSE(parser.Error().empty());
        EXPECT_LE(parser.ExpatBytes(), CXmppStreamParser::kMaxParserBytes + 2 * CXmppStreamParser::kMaxStanzaBytes)
            << hostile.substr(0, 20);
        // Refused as soon as the limit was passed, not at the end of what came.
        if (hostile == endlessTag || hostile == endlessName) {
            EXPECT_LE(fed, size_t(CXmppStreamParser::kMaxStanzaBytes) + 2 * 8192 + kOpen.size());
        }
        EXPECT_TRUE(rec.stanzas.empty());
    }
}

// Expat keeps every name it meets, and the tags of a deep stanza, for as long as its parser
// lives: a stream of stanzas with ever new names would take ever more memory. Between stanzas the
// parser starts afresh on the stream's own opening tag, wherever the reads are cut.
TEST(XmppStreamLimits, StanzasWithEverNewNamesKeepTheParserWithinItsBound)
{
    // A header of other prefixes than usual, one of them used by the stanzas, and a stanza that
    // names a prefix of its own.
    const std::string open = "<s:stream xmlns='jabber:client' xmlns:s='http://etherx.jabber.org/streams' "
                             "xmlns:k='urn:korvel:core:0' from='localhost' version='1.0'>";
    std::vector<std::string> stanzas;
    const struct {
        const char* what;
        std::string (*make)(int i);
    } kKinds[] = {
        {"element names", [](int i) {
             std::string s = "<message id='m" + std::to_string(i) + "'><k:x>";
             for (int k = 0; k < 400; ++k)
                 s += "<e" + std::to_string(i) + "_" + std::to_string(k) + std::string(150, 'n') + "/>";
             return s + "</k:x><body>b" + std::to_string(i) + "</body></message>";
         }},
        {"attribute names", [](int i) {
             std::string s = "<message id='m" + std::to_string(i) + "'><k:x><e";
             for (int k = 0; k < 400; ++k)
                 s += " a" + std::to_string(i) + "_" + std::to_string(k) + std::string(150, 'n') + "=''";
             return s + "/></k:x><body>b" + std::to_string(i) + "</body></message>";
         }},
        {"prefixes", [](int i) {
             std::string s = "<message id='m" + std::to_string(i) + "'><k:x>";
             for (int k = 0; k < 200; ++k) {
                 const std::string p = "p" + std::to_string(i) + "_" + std::to_string(k) + std::string(150, 'n');
                 s += "<" + p + ":e xmlns:" + p + "='urn:x:" + std::to_string(k) + "'/>";
             }
             return s + "</k:x><body>b" + std::to_string(i) + "</body></message>";
         }},
        {"deep stanzas, thrown away", [](int i) {
             std::string s = "<message id='m" + std::to_string(i) + "'>";
             for (int k = 0; k < 10000; ++k)
                 s += "<a>";
             for (int k = 0; k < 10000; ++k)
                 s += "</a>";
             return s + "</message><message id='after" + std::to_string(i) + "'><k:x/><body>b" +
                    std::to_string(i) + "</body></message>";
         }},
    };
    // Without a fresh parser, expat would keep some 3 MB of names after these stanzas.
    const int kStanzas = 40;
    for (const auto& kind : kKinds) {
        std::string stream = open;
        for (int i = 0; i < kStanzas; ++i)
            stream += kind.make(i);
        stream += "</s:stream>";
        // Cut into small reads, or in one: the parser starts afresh in the middle of a read, with
        // the next stanza begun in it or not.
        for (size_t piece : {size_t(997), stream.size()}) {
            SCOPED_TRACE(std::string(kind.what) + ", reads of " + std::to_string(piece));
            XmppStreamRecorder rec;
            CXmppStreamParser parser(rec);
            size_t most = 0;
            bool fed = true;
            for (size_t i = 0; i < stream.size() && fed; i += piece) {
                fed = parser.Feed(stream.data() + i, std::min(piece, stream.size() - i));
                most = std::max(most, parser.ExpatBytes());
            }
            ASSERT_TRUE(fed) << parser.Error();
            EXPECT_GT(parser.Restarts(), 0);
            // What it keeps past the limit for a fresh start, and what one stanza adds to it.
            EXPECT_LE(most, 2 * CXmppStreamParser::kRestartBytes);
            EXPECT_EQ(rec.opened.size(), 1u); // the handler heard of the stream's opening once
            EXPECT_TRUE(rec.closed);
            // Every stanza arrives whole, its namespaces those the stream's opening declared.
            ASSERT_EQ(rec.stanzas.size(), size_t(kStanzas));
            for (int i = 0; i < kStanzas; ++i) {
                const CXmlElement& st = *rec.stanzas[i];
                EXPECT_EQ(st.Ns(), "jabber:client");
                EXPECT_EQ(st.ChildText("body"), "b" + std::to_string(i));
                EXPECT_NE(st.Child("x", "urn:korvel:core:0"), nullptr) << i;
            }
        }
    }
}

TEST(XmppStreamLimits, AHandlerOutOfMemoryEndsTheParseNotTheProgram)
{
    XmppStreamRecorder rec;
    rec.failNextStanza = true;
    CXmppStreamParser parser(rec);
    const std::string input = kOpen + kNext;
    EXPECT_FALSE(parser.Feed(input.data(), input.size()));
    EXPECT_EQ(parser.Error(), "out of memory");
    // The stream is over: nothing more is taken until it starts again.
    EXPECT_FALSE(parser.Feed(kNext.data(), kNext.size()));
    parser.Reset();
    rec.failNextStanza = false;
    EXPECT_TRUE(parser.Feed(input.data(), input.size()));
    EXPECT_EQ(rec.stanzas.size(), 1u);
}

} // namespace
