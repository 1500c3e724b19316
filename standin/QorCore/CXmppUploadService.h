#pragma once
// What the core reads of the server's file upload service (XEP-0363, found through service
// discovery, XEP-0030) and what it asks of it: whether an entity offers uploads and up to which
// size, the items a domain lists, a slot for one file (where to put it, with which headers, and
// where others will get it), and why a slot was refused. Everything here is plain reading and
// writing of stanzas; the requests themselves go through CXmppIqRouter.
//
// https://xmpp.org/extensions/xep-0363.html, https://xmpp.org/extensions/xep-0030.html
#include "standin/QorCore/CXmlElement.h"
#include <string>
#include <utility>
#include <vector>

class CXmppUploadService {
public:
    static constexpr const char* kUploadNs = "urn:xmpp:http:upload:0";
    static constexpr const char* kInfoNs = "http://jabber.org/protocol/disco#info";
    static constexpr const char* kItemsNs = "http://jabber.org/protocol/disco#items";
    // How many items of a domain are asked whether they are the upload service.
    enum { kMaxItems = 16 };

    // A disco#info or disco#items query.
    static void InfoQuery(CXmlElement& iq);
    static void ItemsQuery(CXmlElement& iq);
    // From a disco#info answer: whether the entity is an upload service; maxSize gets its limit
    // in bytes (-1 when it names none).
    static bool ReadInfo(const CXmlElement& answer, long long& maxSize);
    // From a disco#items answer: the addresses of its items (at most kMaxItems).
    static std::vector<std::string> ReadItems(const CXmlElement& answer);

    struct Slot {
        std::string put;  // where the file goes, with an HTTP PUT
        std::string get;  // where it can be fetched once it is there
        // The headers the PUT carries, as "Name: value\r\n" each: only those the protocol allows
        // (Authorization, Cookie, Expires), each value on one line.
        std::string headers;
    };
    // A slot request for a file of that name (UTF-8) and size.
    static void SlotRequest(CXmlElement& iq, const std::string& strName, long long llSize);
    // From the answer to a slot request: true with the slot when both addresses are usable
    // (HTTPS, or plain HTTP to this machine). Otherwise false, with why it was refused (the
    // service's text, else its error condition; "bad slot" for an answer without usable
    // addresses), and maxSize the limit the service named for a file too large (-1 otherwise).
    static bool ReadSlot(const CXmlElement& answer, Slot& slot, std::string& why, long long& maxSize);

private:
    static long long ReadSize(const std::string& text);
};
