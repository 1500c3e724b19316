#pragma once
// The account's contacts as its server keeps them (RFC 6121 section 2): each contact's address,
// name, groups and subscription, from the roster the session fetches at sign-in and the pushes
// that follow. Only the server speaks for the roster: a push from anyone else changes nothing.
// What the roster holds is bounded, as everything the core keeps of what others send.
#include "standin/QorCore/CXmlElement.h"
#include <map>
#include <string>
#include <vector>

class CXmppRoster {
public:
    static constexpr const char* kNs = "jabber:iq:roster";
    // A contact's entry, texts in UTF-8 as they arrived.
    struct Item {
        std::string jid;          // bare address
        std::string name;         // empty when the user gave none
        std::string subscription; // "none", "to", "from", "both"; "remove" for a removed one
        std::vector<std::string> groups;
    };
    enum { kMaxItems = 5000, kMaxGroups = 32, kMaxText = 1023 };

    // The roster query of an iq that speaks for the roster: a result to the roster request, or a
    // push (type "set") from the server; null for any other stanza, a push from anyone but the
    // account itself among them. ownBareJid is the account's bare address.
    static const CXmlElement* RosterQuery(const CXmlElement& iq, const std::string& ownBareJid);

    // Takes a roster (bWhole: it replaces every entry known) or a push; each entry it added,
    // changed or removed goes to pChanged (may be null). Entries without an address, and those
    // past the bounds, are skipped.
    void Apply(const CXmlElement& query, bool bWhole, std::vector<Item>* pChanged);
    // The entry of an address (compared as CXmppJid::Key); null when the roster has none.
    const Item* Find(const std::string& jid) const;
    // The server shares the user's presence with the contact (subscription "from" or "both"):
    // the contact may learn from the user's client that the user is there.
    bool SharesPresenceWith(const std::string& jid) const;
    std::vector<Item> Items() const;
    size_t Size() const { return m_items.size(); }
    void Clear() { m_items.clear(); }

private:
    std::map<std::string, Item> m_items; // by CXmppJid::Key
};
