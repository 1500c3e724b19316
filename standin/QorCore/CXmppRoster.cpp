/*
 * RosterQuery picks the roster payload out of an iq that only the account's server may send, and
 * Apply folds it into the items kept by address key, reporting each change through pChanged when
 * it is given. A whole roster replaces the items and reports the ones it dropped as removed; a
 * push changes one item. Find, SharesPresenceWith and Items read the items kept.
 */
#include "standin/QorCore/CXmppRoster.h"
#include "standin/QorCore/CXmppJid.h"

namespace {

const char kClientNs[] = "jabber:client";

// Any other subscription value is read as none.
bool IsSubscription(const std::string& s)
{
    return s == "none" || s == "to" || s == "from" || s == "both" || s == "remove";
}

} // namespace

const CXmlElement* CXmppRoster::RosterQuery(const CXmlElement& iq, const std::string& ownBareJid)
{
    if (!iq.Is("iq", kClientNs))
        return nullptr;
    const std::string& type = iq.Attr("type");
    if (type != "result" && type != "set")
        return nullptr;
    // Only the account's own server speaks for its roster: no sender, or the account's bare address.
    if (iq.HasAttr("from") && !(CXmppJid::Resource(iq.Attr("from")).empty() && CXmppJid::SameBare(iq.Attr("from"), ownBareJid)))
        return nullptr;
    return iq.Child("query", kNs);
}

void CXmppRoster::Apply(const CXmlElement& query, bool bWhole, std::vector<Item>* pChanged)
{
    if (bWhole) {
        // What the new roster no longer holds is gone.
        std::map<std::string, Item> old;
        // m_items starts empty here, and old ends up holding only the entries the new roster
        // leaves out.
        old.swap(m_items);
        for (const auto& c : query.Children()) {
            if (c->Name() == "item" && old.count(CXmppJid::Key(c->Attr("jid"))))
                old.erase(CXmppJid::Key(c->Attr("jid")));
        }
        if (pChanged) {
            for (auto& entry : old) {
                entry.second.subscription = "remove";
                pChanged->push_back(entry.second);
            }
        }
    } else {
        // A push carries exactly one entry (RFC 6121 2.1.6); anything else is no push.
        int items = 0;
        for (const auto& c : query.Children())
            items += c->Name() == "item" ? 1 : 0;
        // Items are counted by name whatever their namespace, so two item children make the push
        // ignored.
        if (items != 1)
            return;
    }
    for (const auto& c : query.Children()) {
        if (c->Name() != "item" || c->Ns() != kNs)
            continue;
        Item item;
        item.jid = CXmppJid::Bare(c->Attr("jid"));
        item.name = c->Attr("name").substr(0, kMaxText);
        item.subscription = IsSubscription(c->Attr("subscription")) ? c->Attr("subscription") : "none";
        // An empty or over-long address skips the item; names and groups that are too long are cut
        // to kMaxText instead of being rejected.
        if (item.jid.empty() || item.jid.size() > kMaxText)
            continue;
        for (const auto& g : c->Children()) {
            if (g->Name() == "group" && !g->Text().empty() && item.groups.size() < kMaxGroups)
                item.groups.push_back(g->Text().substr(0, kMaxText));
        }
        const std::string key = CXmppJid::Key(item.jid);
        if (item.subscription == "remove") {
            // Removing an item that is not held reports nothing.
            if (m_items.erase(key) && pChanged)
                pChanged->push_back(item);
            continue;
        }
        // Once kMaxItems are held, only items already held can change; new ones are dropped
        // without being reported.
        if (!m_items.count(key) && m_items.size() >= kMaxItems)
            continue;
        m_items[key] = item;
        if (pChanged)
            pChanged->push_back(item);
    }
}

const CXmppRoster::Item* CXmppRoster::Find(const std::string& jid) const
{
    auto it = m_items.find(CXmppJid::Key(jid));
    return it == m_items.end() ? nullptr : &it->second;
}

bool CXmppRoster::SharesPresenceWith(const std::string& jid) const
{
    const Item* item = Find(jid);
    return item && (item->subscription == "from" || item->subscription == "both");
}

std::vector<CXmppRoster::Item> CXmppRoster::Items() const
{
    std::vector<Item> out;
    out.reserve(m_items.size());
    for (const auto& entry : m_items)
        out.push_back(entry.second);
    return out;
}
