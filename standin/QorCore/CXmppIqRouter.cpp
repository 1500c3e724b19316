/*
 * Request registers a Pending entry under a fresh id, sends the iq, and waits on the condition
 * variable. OnStanza, on the session's thread, finds the entry by id, checks the sender, runs the
 * caller's Reader under the same lock and wakes the waiters. The entry is erased under the lock
 * before Request returns, so the Reader pointer it holds is not used after Request has returned.
 */
#include "standin/QorCore/CXmppIqRouter.h"
#include "standin/QorCore/CXmppSession.h"
#include <chrono>
#include <cctype>

namespace {

const char kClientNs[] = "jabber:client";
// How often a waiting request looks whether its session is still signed in.
const std::chrono::milliseconds kSlice(200);

// Addresses compare without case in their domain; the services asked here are bare domains, so
// the whole address is compared so.
bool SameAddress(const std::string& a, const std::string& b)
{
    // Strings of different lengths cannot match letter for letter, so the comparison stops here.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

bool CXmppIqRouter::Request(CXmppSession& session, CXmlElement& iq, const std::string& strTo,
                            const std::string& strOwnDomain, DWORD nTimeoutMs, const Reader& read)
{
    std::string id;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Ids run q1, q2 and so on; the entry is in place before the iq goes, so an answer that
        // comes back at once is found.
        id = "q" + std::to_string(++m_nId);
        m_pending[id] = Pending{strTo, SameAddress(strTo, strOwnDomain), &read};
    }
    iq.SetAttr("id", id).SetAttr("to", strTo);
    bool answered = session.Send(iq.ToXml(kClientNs));
    std::unique_lock<std::mutex> lock(m_lock);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // Waits in slices of kSlice, so a session that goes offline is noticed within about 200 ms
    // even without an answer; a failed send skips the wait.
    while (answered && !m_pending[id].answered) {
        if (!session.IsOnline() || std::chrono::steady_clock::now() >= deadline)
            answered = false;
        else
            m_answered.wait_for(lock, kSlice);
    }
    answered = answered && m_pending[id].answered;
    m_pending.erase(id);
    return answered;
}

bool CXmppIqRouter::OnStanza(const CXmlElement& stanza)
{
    if (stanza.Name() != "iq" || stanza.Ns() != kClientNs)
        return false;
    const std::string& type = stanza.Attr("type");
    if (type != "result" && type != "error")
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_pending.find(stanza.Attr("id"));
    if (it == m_pending.end() || it->second.answered)
        return false;
    Pending& p = it->second;
    // With a sender, the answer must come from the address asked; without one, it counts only for
    // a request to the account's own domain.
    const bool fromAsked = stanza.HasAttr("from") ? SameAddress(stanza.Attr("from"), p.from) : p.fromOwnServer;
    if (!fromAsked)
        return false;
    (*p.read)(stanza);
    p.answered = true;
    m_answered.notify_all();
    return true;
}
