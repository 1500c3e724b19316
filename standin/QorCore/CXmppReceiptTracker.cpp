/*
 * Track appends a sent message, and Settle marks its receivers. DropRead runs after each marker
 * that settles something and lets go of the messages every receiver has read. Receipts alone never
 * free a message, which then leaves only as the oldest once there are more than kMaxTracked.
 */
#include "standin/QorCore/CXmppReceiptTracker.h"
#include "standin/QorCore/CXmppJid.h"
#include <algorithm>

void CXmppReceiptTracker::Track(const std::string& id, const std::wstring& subject, const std::wstring& sendDate,
                                const std::vector<Receiver>& receivers)
{
    // A message with no id or no receivers could never be settled, so it is not kept.
    if (id.empty() || receivers.empty())
        return;
    // Replacing removes the old entry and appends the new one, so the message counts as the
    // newest.
    m_sent.erase(std::remove_if(m_sent.begin(), m_sent.end(), [&](const Sent& s) { return s.id == id; }),
                 m_sent.end());
    m_sent.push_back(Sent{id, subject, sendDate, receivers});
    while (m_sent.size() > kMaxTracked)
        m_sent.pop_front();
}

CXmppReceiptTracker::Receiver* CXmppReceiptTracker::FindReceiver(Sent& sent, const std::string& jid)
{
    for (Receiver& r : sent.receivers) {
        if (CXmppJid::SameBare(r.jid, jid))
            return &r;
    }
    return nullptr;
}

CXmppReceiptTracker::Settled CXmppReceiptTracker::Make(const Sent& sent, const Receiver& r, bool bNamed)
{
    Settled s;
    s.id = sent.id;
    s.account = r.account;
    s.name = r.name;
    s.subject = sent.subject;
    s.sendDate = sent.sendDate;
    s.bNamed = bNamed;
    return s;
}

std::vector<CXmppReceiptTracker::Settled> CXmppReceiptTracker::Settle(const std::string& fromJid,
                                                                      const std::string& id, Kind kind)
{
    std::vector<Settled> out;
    auto named = std::find_if(m_sent.begin(), m_sent.end(), [&](const Sent& s) { return s.id == id; });
    Receiver* r = named != m_sent.end() ? FindReceiver(*named, fromJid) : nullptr;
    if (!r)
        return out;
    // A receipt is reported once per receiver; a later duplicate, or a receipt after a marker has
    // already set received, returns nothing.
    if (kind == kReceived) {
        if (!r->received)
            out.push_back(Make(*named, *r, true));
        r->received = true;
        return out;
    }
    if (r->displayed)
        return out;
    // Read implies delivered.
    r->received = r->displayed = true;
    out.push_back(Make(*named, *r, true));
    // The reverse iterator made from named starts at the message just before it and walks to the
    // oldest: with A, B and C sent to one receiver in that order, a marker for C gives C, then B,
    // then A.
    for (auto it = std::make_reverse_iterator(named); it != m_sent.rend(); ++it) {
        Receiver* earlier = FindReceiver(*it, fromJid);
        if (earlier && !earlier->displayed) {
            earlier->received = earlier->displayed = true;
            out.push_back(Make(*it, *earlier, false));
        }
    }
    DropRead();
    return out;
}

void CXmppReceiptTracker::DropRead()
{
    m_sent.erase(std::remove_if(m_sent.begin(), m_sent.end(),
                                [](const Sent& s) {
                                    return std::all_of(s.receivers.begin(), s.receivers.end(),
                                                       [](const Receiver& r) { return r.displayed; });
                                }),
                 m_sent.end());
}
