#pragma once
// Which of the user's contacts are online (RFC 6121 section 4), by the resources that told the
// user's client they are available, and which one has just come online: a contact none of whose
// resources was available gets one. Right after the sign-in the server tells the presence of
// everyone already online (its answers to the user's first presence); none of those counts as
// coming online, nor does a presence the server stamped as delayed (one it kept for a while).
// The burst ends when the server answers the request the session sends after its first
// presence: a server handles what a client sends in order, so by then it has told them all.
#include <map>
#include <set>
#include <string>

class CXmppPresenceWatch {
public:
    enum { kMaxResources = 16 };

    // A new session: nobody is known online, and the first presences begin.
    void Reset();
    void EndBurst() { m_bBurst = false; }
    bool InBurst() const { return m_bBurst; }
    // One presence of a contact's full address (bAvailable: an available presence, else an
    // unavailable one); true when it brings the contact online (see above).
    bool OnPresence(const std::string& jid, bool bAvailable, bool bDelayed);
    bool IsOnline(const std::string& jid) const;

private:
    std::map<std::string, std::set<std::string>> m_online; // by CXmppJid::Key: available resources
    bool m_bBurst = true;
};
