#include "standin/QorCore/CXmppStreamError.h"

namespace {

// The language of an element (xml:lang, kept under the XML namespace).
const std::string& Lang(const CXmlElement& el)
{
    return el.Attr("http://www.w3.org/XML/1998/namespace|lang");
}

bool IsEnglishOrUnmarked(const std::string& lang)
{
    return lang.empty() || lang == "en" || lang.compare(0, 3, "en-") == 0;
}

// At most n bytes of UTF-8, never ending inside a character.
std::string CutUtf8(const std::string& text, size_t n)
{
    if (text.size() <= n)
        return text;
    size_t end = n;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

std::string CXmppStreamError::Condition(const CXmlElement& error)
{
    for (const auto& child : error.Children()) {
        if (child->Ns() == kNs && child->Name() != "text")
            return child->Name();
    }
    return std::string();
}

std::string CXmppStreamError::Text(const CXmlElement& error)
{
    const CXmlElement* chosen = nullptr;
    for (const auto& child : error.Children()) {
        if (!child->Is("text", kNs))
            continue;
        if (!chosen || (!IsEnglishOrUnmarked(Lang(*chosen)) && IsEnglishOrUnmarked(Lang(*child))))
            chosen = child.get();
    }
    if (!chosen)
        return std::string();
    // Cut first (the stanza may hold up to a megabyte), then made one line.
    std::string text = CutUtf8(chosen->Text(), kMaxTextBytes);
    for (char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            c = ' ';
    }
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool CXmppStreamError::IsSignOut(const std::string& strCondition)
{
    return strCondition == "policy-violation" || strCondition == "not-authorized";
}
