/*
 * Builds and reads the stanzas for finding a file upload service and for asking it for a slot. The
 * builders only set type get and add one empty query or request child. The readers take an answer
 * iq and return plain values, turning down anything that is not a result of the expected shape.
 * ReadInfo and ReadItems serve discovery, SlotRequest and ReadSlot serve the slot itself, and
 * ReadSize parses each size the service states.
 */
#include "standin/QorCore/CXmppUploadService.h"
#include "common/CHttpAddress.h"
#include "standin/QorCore/CXmppStanzaMap.h"
#include <cctype>

namespace {

const char kDataNs[] = "jabber:x:data";
const char kStanzaErrNs[] = "urn:ietf:params:xml:ns:xmpp-stanzas";

// Compares byte by byte after tolower, so only ASCII letters fold. Both texts must end at the same
// point, so "cookie" equals "Cookie" but "Cookies" does not.
bool NoCaseEqual(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

bool IsUsableAddress(const std::string& url)
{
    CHttpAddress address;
    // The address must both parse (after widening the UTF-8 text) and pass CHttpAddress's
    // IsAllowed; if either fails, the slot is refused.
    return address.Parse(CXmppStanzaMap::Wide(url)) && address.IsAllowed();
}

// A header value on one line: no line end may smuggle in a header of its own.
bool IsOneLine(const std::string& value)
{
    return value.find_first_of("\r\n") == std::string::npos;
}

} // namespace

void CXmppUploadService::InfoQuery(CXmlElement& iq)
{
    iq.SetAttr("type", "get");
    iq.AddChild("query", kInfoNs);
}

void CXmppUploadService::ItemsQuery(CXmlElement& iq)
{
    iq.SetAttr("type", "get");
    iq.AddChild("query", kItemsNs);
}

long long CXmppUploadService::ReadSize(const std::string& text)
{
    // Digits only, and few enough of them for the number to fit.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    // Eighteen digits at most stay below the largest long long, which has 19, so stoll cannot
    // throw. "5242880" gives 5242880, while "", "-1", "5e6" or a 19-digit text give -1.
    return std::stoll(text);
}

bool CXmppUploadService::ReadInfo(const CXmlElement& answer, long long& maxSize)
{
    maxSize = -1;
    // Only a result holding a disco#info query counts; an error answer gives false with maxSize
    // -1.
    const CXmlElement* query = answer.Attr("type") == "result" ? answer.Child("query", kInfoNs) : nullptr;
    if (!query)
        return false;
    bool upload = false;
    for (const auto& c : query->Children()) {
        if (c->Is("feature", kInfoNs) && c->Attr("var") == kUploadNs)
            upload = true;
        // The limit is a field of the form whose FORM_TYPE is the upload namespace.
        if (!c->Is("x", kDataNs))
            continue;
        bool uploadForm = false;
        long long limit = -1;
        for (const auto& field : c->Children()) {
            if (!field->Is("field", kDataNs))
                continue;
            const std::string value = field->ChildText("value", kDataNs);
            if (field->Attr("var") == "FORM_TYPE")
                uploadForm = value == kUploadNs;
            else if (field->Attr("var") == "max-file-size")
                limit = ReadSize(value);
        }
        // Each form is read whole first, since FORM_TYPE may follow max-file-size. Only an upload
        // form sets maxSize, and a later one replaces an earlier one, so a last upload form
        // without max-file-size leaves -1.
        if (uploadForm)
            maxSize = limit;
    }
    // A limit without the upload feature means nothing: the entity is not taken as an upload
    // service.
    if (!upload)
        maxSize = -1;
    return upload;
}

std::vector<std::string> CXmppUploadService::ReadItems(const CXmlElement& answer)
{
    std::vector<std::string> items;
    const CXmlElement* query = answer.Attr("type") == "result" ? answer.Child("query", kItemsNs) : nullptr;
    if (!query)
        return items;
    for (const auto& c : query->Children()) {
        // The count is of items kept, not of children, so children that are skipped do not use up
        // the kMaxItems.
        if (items.size() >= kMaxItems)
            break;
        if (c->Is("item", kItemsNs) && !c->Attr("jid").empty())
            items.push_back(c->Attr("jid"));
    }
    return items;
}

void CXmppUploadService::SlotRequest(CXmlElement& iq, const std::string& strName, long long llSize)
{
    iq.SetAttr("type", "get");
    iq.AddChild("request", kUploadNs)
        .SetAttr("filename", strName)
        .SetAttr("size", std::to_string(llSize))
        .SetAttr("content-type", "application/octet-stream");
}

bool CXmppUploadService::ReadSlot(const CXmlElement& answer, Slot& slot, std::string& why, long long& maxSize)
{
    slot = Slot();
    why.clear();
    maxSize = -1;
    if (answer.Attr("type") == "error") {
        const CXmlElement* error = answer.Child("error");
        if (error) {
            // The service's text wins over a condition whatever their order, because a condition's
            // name is kept only while why is still empty; file-too-large supplies the limit.
            for (const auto& c : error->Children()) {
                if (c->Is("file-too-large", kUploadNs))
                    maxSize = ReadSize(c->ChildText("max-file-size", kUploadNs));
                else if (c->Is("text", kStanzaErrNs))
                    why = c->Text();
                else if (c->Ns() == kStanzaErrNs && why.empty())
                    why = c->Name();
            }
        }
        if (why.empty())
            why = "refused";
        return false;
    }
    const CXmlElement* s = answer.Child("slot", kUploadNs);
    const CXmlElement* put = s ? s->Child("put", kUploadNs) : nullptr;
    const CXmlElement* get = s ? s->Child("get", kUploadNs) : nullptr;
    // Any answer not of type error is read as a slot: both URLs must be present and usable, or
    // false comes back with "bad slot".
    if (!put || !get || !IsUsableAddress(put->Attr("url")) || !IsUsableAddress(get->Attr("url"))) {
        why = "bad slot";
        return false;
    }
    slot.put = put->Attr("url");
    slot.get = get->Attr("url");
    for (const auto& h : put->Children()) {
        const std::string& name = h->Attr("name");
        // A child that is not an upload header, or whose value holds CR or LF, is skipped before
        // its name is looked at.
        if (!h->Is("header", kUploadNs) || !IsOneLine(h->Text()))
            continue;
        // The protocol lets a service ask for these three only; any other is left out.
        for (const char* allowed : {"Authorization", "Cookie", "Expires"})
            if (NoCaseEqual(name, allowed))
                slot.headers += std::string(allowed) + ": " + h->Text() + "\r\n";
    }
    return true;
}
