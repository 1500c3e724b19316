/*
 * Keeps the available resources of each contact under its key, and reports only the change from no
 * resources to some, outside the burst.
 */
#include "standin/QorCore/CXmppPresenceWatch.h"
#include "standin/QorCore/CXmppJid.h"

void CXmppPresenceWatch::Reset()
{
    m_online.clear();
    m_bBurst = true;
}

bool CXmppPresenceWatch::OnPresence(const std::string& jid, bool bAvailable, bool bDelayed)
{
    const std::string key = CXmppJid::Key(jid);
    const std::string resource = CXmppJid::Resource(jid);
    auto it = m_online.find(key);
    if (!bAvailable) {
        if (it != m_online.end()) {
            // An unavailable presence to the bare address ends every resource.
            if (resource.empty())
                it->second.clear();
            else
                it->second.erase(resource);
            if (it->second.empty())
                m_online.erase(it);
        }
        return false;
    }
    const bool wasOnline = it != m_online.end();
    std::set<std::string>& resources = m_online[key];
    // Past kMaxResources, a further resource is not stored, though the contact stays online.
    if (resources.size() < kMaxResources)
        resources.insert(resource);
    // A second resource of a contact already online gives false, as does every presence during the
    // burst or one stamped as delayed.
    return !wasOnline && !m_bBurst && !bDelayed;
}

bool CXmppPresenceWatch::IsOnline(const std::string& jid) const
{
    return m_online.count(CXmppJid::Key(jid)) > 0;
}
