#include "standin/QorCore/CXmppStreamParser.h"
#include <expat.h>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Expat allocates through these, so that what it holds is known exactly: each block carries its
// size and the counter of the parser it was allocated for (the one whose expat call is under way
// on this thread), which its release goes back to.
thread_local size_t* t_pExpatBytes = nullptr;

struct ExpatScope {
    explicit ExpatScope(size_t& counter) : m_pPrevious(t_pExpatBytes) { t_pExpatBytes = &counter; }
    ~ExpatScope() { t_pExpatBytes = m_pPrevious; }
    ExpatScope(const ExpatScope&) = delete;
    ExpatScope& operator=(const ExpatScope&) = delete;
    size_t* m_pPrevious;
};

union BlockHeader {
    struct {
        size_t size;
        size_t* counter;
    } h;
    std::max_align_t align;
};

void* ExpatMalloc(size_t n)
{
    auto* b = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + n));
    if (!b)
        return nullptr;
    b->h.size = n;
    b->h.counter = t_pExpatBytes;
    if (b->h.counter)
        *b->h.counter += n;
    return b + 1;
}

void ExpatFree(void* p)
{
    if (!p)
        return;
    BlockHeader* b = static_cast<BlockHeader*>(p) - 1;
    if (b->h.counter)
        *b->h.counter -= b->h.size;
    std::free(b);
}

void* ExpatRealloc(void* p, size_t n)
{
    if (!p)
        return ExpatMalloc(n);
    BlockHeader* b = static_cast<BlockHeader*>(p) - 1;
    const size_t old = b->h.size;
    size_t* counter = b->h.counter;
    auto* grown = static_cast<BlockHeader*>(std::realloc(b, sizeof(BlockHeader) + n));
    if (!grown)
        return nullptr; // the old block stays, counted as it was
    grown->h.size = n;
    if (counter)
        *counter = *counter - old + n;
    return grown + 1;
}

const XML_Memory_Handling_Suite kExpatMemory = {&ExpatMalloc, &ExpatRealloc, &ExpatFree};

// Expat joins a namespace and a local name with this character.
const char kSep = '|';
// The most handed to expat at once.
const size_t kFeedPiece = 64 * 1024;

// What a kept element and a kept attribute cost beyond their texts: the element itself, the
// pointer its parent holds, and the vectors' and strings' own parts.
const size_t kElementOverhead = sizeof(CXmlElement) + sizeof(std::unique_ptr<CXmlElement>);
const size_t kAttrOverhead = sizeof(std::pair<std::string, std::string>);

// Splits "namespace|local" into its parts; a name without namespace keeps it empty.
void SplitName(const char* full, std::string& ns, std::string& local)
{
    const char* bar = std::strrchr(full, kSep);
    if (!bar) {
        ns.clear();
        local = full;
    } else {
        ns.assign(full, static_cast<size_t>(bar - full));
        local = bar + 1;
    }
}

// The memory an element of this name and these attributes takes once built: its namespace is
// counted for every element that carries it, so a long namespace repeated on many children is
// paid for each time, as it is stored.
size_t ElementCost(const char* name, const char** attrs)
{
    size_t cost = kElementOverhead + std::strlen(name);
    for (int i = 0; attrs && attrs[i] && attrs[i + 1]; i += 2)
        cost += kAttrOverhead + std::strlen(attrs[i]) + std::strlen(attrs[i + 1]);
    return cost;
}

std::unique_ptr<CXmlElement> MakeElement(const char* name, const char** attrs)
{
    std::string ns, local;
    SplitName(name, ns, local);
    auto el = std::make_unique<CXmlElement>(local, ns);
    for (int i = 0; attrs && attrs[i] && attrs[i + 1]; i += 2)
        el->SetAttr(attrs[i], attrs[i + 1]);
    return el;
}

// Runs one step of a callback; an exception (memory ran out while building, or in the handler)
// must not unwind through expat's C frames: it ends the parse instead.
template <class Step>
void Guarded(CXmppStreamParser* self, void (CXmppStreamParser::*fail)(const char*), Step step)
{
    try {
        step();
    } catch (const std::bad_alloc&) {
        (self->*fail)("out of memory");
    } catch (...) {
        (self->*fail)("the stream's handler failed");
    }
}

} // namespace

CXmppStreamParser::CXmppStreamParser(IHandler& handler) : m_handler(handler)
{
    Create();
}

CXmppStreamParser::~CXmppStreamParser()
{
    FreeExpat();
}

void CXmppStreamParser::FreeExpat()
{
    if (!m_parser)
        return;
    ExpatScope scope(m_nExpatBytes);
    XML_ParserFree(m_parser);
    m_parser = nullptr;
}

bool CXmppStreamParser::Create(bool bAfresh)
{
    FreeExpat();
    if (!bAfresh) {
        m_pStanza.reset();
        m_nStanzaBytes = 0;
        m_strSkipping.clear();
        m_strOpeningTag.clear();
        m_nRestarts = 0;
        m_bFailed = false;
        m_strError.clear();
    }
    m_nDepth = 0;
    m_nFed = m_nReported = 0;
    m_bRestartDue = false;
    {
        const char separator[] = {kSep, '\0'};
        ExpatScope scope(m_nExpatBytes);
        m_parser = XML_ParserCreate_MM("UTF-8", &kExpatMemory, separator);
    }
    if (!m_parser) {
        m_bFailed = true;
        m_strError = "out of memory";
        return false;
    }
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &CXmppStreamParser::StartElement, &CXmppStreamParser::EndElement);
    XML_SetCharacterDataHandler(m_parser, &CXmppStreamParser::CharData);
    XML_SetStartDoctypeDeclHandler(m_parser, &CXmppStreamParser::StartDoctype);
    // Expat may otherwise hold back a complete stanza whose bytes came in several reads until
    // more bytes arrive; on a stream they may never come (a sign-in answer waits for our next
    // step), so every complete token is parsed as soon as it is in.
    XML_SetReparseDeferralEnabled(m_parser, XML_FALSE);
    if (!bAfresh)
        return true;
    // The stream goes on in the new parser: it reads the stream's opening tag again, so that it
    // knows the stream's namespaces and prefixes (and the stream's end tag closes it).
    m_bReplaying = true;
    bool restarted = false;
    const bool ok = Parse(m_strOpeningTag.data(), static_cast<int>(m_strOpeningTag.size()), restarted);
    m_bReplaying = false;
    if (ok && m_nDepth != 1)
        Fail("the stream cannot be read on");
    return ok && !m_bFailed;
}

void CXmppStreamParser::Reset()
{
    Create();
}

bool CXmppStreamParser::Parse(const char* data, int n, bool& bRestarted)
{
    bRestarted = false;
    m_nFed += static_cast<uint32_t>(n);
    XML_Status status;
    {
        ExpatScope scope(m_nExpatBytes);
        status = XML_Parse(m_parser, data, n, XML_FALSE);
    }
    if (status == XML_STATUS_SUSPENDED && m_bRestartDue && !m_bFailed) {
        bRestarted = true;
        return true;
    }
    if (status != XML_STATUS_OK) {
        if (m_strError.empty())
            m_strError = XML_ErrorString(XML_GetErrorCode(m_parser));
        m_bFailed = true;
        return false;
    }
    CheckExpatMemory();
    return !m_bFailed;
}

bool CXmppStreamParser::Feed(const char* data, size_t n)
{
    if (m_bFailed || !m_parser)
        return false;
    while (n > 0) {
        // Expat copies what it is given into its own buffer: it gets bounded pieces.
        const int piece = static_cast<int>(n < kFeedPiece ? n : kFeedPiece);
        const uint32_t start = m_nFed;
        bool restarted = false;
        if (!Parse(data, piece, restarted))
            return false;
        size_t used = static_cast<size_t>(piece);
        if (restarted) {
            // Expat stopped right after a stanza's end tag, which ended in this piece: the rest
            // of the piece goes to the parser afresh.
            used = static_cast<uint32_t>(m_nReported - start);
            if (used > static_cast<size_t>(piece)) {
                Fail("the stream cannot be read on");
                return false;
            }
            ++m_nRestarts;
            if (!Create(true))
                return false;
        } else if (static_cast<uint32_t>(m_nFed - m_nReported) > static_cast<uint32_t>(kMaxStanzaBytes)) {
            // What expat has not reported is a token it has not seen the end of, which it holds
            // whole (a start tag with an endless attribute): past the limit, the stream is refused.
            Fail("a tag is too large");
            return false;
        }
        data += used;
        n -= used;
    }
    return true;
}

void CXmppStreamParser::CheckExpatMemory()
{
    if (m_nExpatBytes > kMaxParserBytes)
        Fail("a stanza makes the parser hold too much memory");
}

void CXmppStreamParser::Fail(const char* why)
{
    if (!m_bFailed) {
        m_bFailed = true;
        m_strError = why;
        if (m_parser)
            XML_StopParser(m_parser, XML_FALSE);
    }
}

void CXmppStreamParser::NoteProgress()
{
    const uint32_t end = static_cast<uint32_t>(XML_GetCurrentByteIndex(m_parser)) +
                         static_cast<uint32_t>(XML_GetCurrentByteCount(m_parser));
    if (static_cast<int32_t>(end - m_nReported) > 0)
        m_nReported = end;
}

void CXmppStreamParser::Skip(const char* why)
{
    m_strSkipping = why;
    m_pStanza.reset();
    m_nStanzaBytes = 0;
}

void CXmppStreamParser::StartElement(void* user, const char* name, const char** attrs)
{
    auto* self = static_cast<CXmppStreamParser*>(user);
    Guarded(self, &CXmppStreamParser::Fail, [&] { self->OnStart(name, attrs); });
}

void CXmppStreamParser::EndElement(void* user, const char*)
{
    auto* self = static_cast<CXmppStreamParser*>(user);
    Guarded(self, &CXmppStreamParser::Fail, [&] { self->OnEnd(); });
}

void CXmppStreamParser::CharData(void* user, const char* s, int len)
{
    auto* self = static_cast<CXmppStreamParser*>(user);
    Guarded(self, &CXmppStreamParser::Fail, [&] { self->OnText(s, len); });
}

void CXmppStreamParser::StartDoctype(void* user, const char*, const char*, const char*, int)
{
    static_cast<CXmppStreamParser*>(user)->Fail("the stream carries a document type declaration");
}

void CXmppStreamParser::OnStart(const char* name, const char** attrs)
{
    if (m_bFailed)
        return;
    NoteProgress();
    if (m_nDepth == 0) {
        auto header = MakeElement(name, attrs);
        if (!header->Is("stream", kStreamNs)) {
            Fail("the stream does not open with a stream element");
            return;
        }
        m_nDepth = 1;
        if (m_bReplaying)
            return; // a parser afresh: the handler has had the stream's opening
        // Kept as it came, for a parser afresh to read again.
        int offset = 0, size = 0;
        const char* context = XML_GetInputContext(m_parser, &offset, &size);
        const int count = XML_GetCurrentByteCount(m_parser);
        if (context && count > 0 && offset >= 0 && count <= size - offset)
            m_strOpeningTag.assign(context + offset, static_cast<size_t>(count));
        m_handler.OnStreamOpen(*header);
        return;
    }
    CheckExpatMemory();
    if (m_bFailed)
        return;
    if (m_strSkipping.empty()) {
        if (m_nDepth == 1)
            m_nStanzaBytes = 0;
        if (m_nDepth > kMaxDepth) {
            Skip("a stanza is nested too deeply");
        } else {
            m_nStanzaBytes += ElementCost(name, attrs);
            if (m_nStanzaBytes > kMaxStanzaBytes)
                Skip("a stanza is too large");
        }
    }
    if (!m_strSkipping.empty()) {
        // Expat keeps every open tag, so even a stanza being thrown away may not nest forever.
        if (++m_nDepth > kMaxSkipDepth)
            Fail("a stanza is nested too deeply to be skipped");
        return;
    }
    auto el = MakeElement(name, attrs);
    CXmlElement* raw = el.get();
    if (m_nDepth == 1)
        m_pStanza = std::move(el);
    else
        m_path[m_nDepth - 1]->AddChild(std::move(el));
    m_path[m_nDepth] = raw;
    ++m_nDepth;
}

void CXmppStreamParser::OnEnd()
{
    if (m_bFailed)
        return;
    NoteProgress();
    --m_nDepth;
    if (m_nDepth == 0) {
        m_handler.OnStreamClose();
    } else if (m_nDepth == 1) {
        if (!m_strSkipping.empty()) {
            const std::string why = std::move(m_strSkipping);
            m_strSkipping.clear();
            m_handler.OnStanzaDropped(why);
        } else if (m_pStanza) {
            m_nStanzaBytes = 0;
            m_handler.OnStanza(std::move(m_pStanza));
        }
        // Between two stanzas: what expat has kept (the names it met, the tags of a deep
        // stanza) goes with a parser afresh once it is past the limit.
        if (!m_bFailed && m_nExpatBytes > kRestartBytes && !m_strOpeningTag.empty() &&
            XML_StopParser(m_parser, XML_TRUE) == XML_STATUS_OK)
            m_bRestartDue = true;
    }
}

void CXmppStreamParser::OnText(const char* s, int len)
{
    if (m_bFailed)
        return;
    NoteProgress();
    if (m_nDepth < 2 || !m_strSkipping.empty())
        return; // white space between stanzas, or the text of a stanza being thrown away
    m_nStanzaBytes += static_cast<size_t>(len);
    if (m_nStanzaBytes > kMaxStanzaBytes) {
        Skip("a stanza is too large");
        return;
    }
    m_path[m_nDepth - 1]->AppendText(s, static_cast<size_t>(len));
}
