/*
 * Keeps the stanzas the client sends until the server acknowledges them (stream management:
 * enable, r, a, resume), so that they can go again on a resumed or fresh session. TakeMessage and
 * TakeStanza put each outgoing stanza into the m_kept queue, with an acknowledgement request when
 * management is on. OnWritten marks what reached the wire, and OnAck, OnResumed and StartAfresh
 * drop what the server's h covers. After a lost connection the caller checks CanResume, then calls
 * OnResumed or StartAfresh, then TakeOwed for what to send again. All counts, the per-id copy
 * counts and the message byte total are shared under m_lock.
 */
#include "standin/QorCore/CXmppStreamManagement.h"
#include "standin/QorCore/CQorCoreLog.h"
#include <algorithm>
#include <set>

namespace {

const char kClientNs[] = "jabber:client";

bool IsMessage(const std::string& xml)
{
    // Only the start of the serialized text is checked; the two forms cover a message with
    // attributes and one without.
    return xml.compare(0, 9, "<message ") == 0 || xml.compare(0, 9, "<message>") == 0;
}

} // namespace

bool CXmppStreamManagement::IsOffered(const CXmlElement& features)
{
    return features.Child("sm", kNs) != nullptr;
}

bool CXmppStreamManagement::IsEnableAnswer(const CXmlElement& element)
{
    return element.Is("enabled", kNs) || element.Is("failed", kNs);
}

bool CXmppStreamManagement::IsResumeAnswer(const CXmlElement& element)
{
    return element.Is("resumed", kNs) || element.Is("failed", kNs);
}

std::string CXmppStreamManagement::EnableRequest()
{
    CXmlElement enable("enable", kNs);
    // Asks for a resumable session; OnEnabled records an id only when the answer grants it.
    enable.SetAttr("resume", "true");
    return enable.ToXml(kClientNs);
}

std::string CXmppStreamManagement::AckRequest()
{
    return CXmlElement("r", kNs).ToXml(kClientNs);
}

std::string CXmppStreamManagement::AckAnswer() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    CXmlElement a("a", kNs);
    // h counts the inbound stanzas handled (OnHandled), not those sent.
    a.SetAttr("h", std::to_string(m_nHandled));
    return a.ToXml(kClientNs);
}

std::string CXmppStreamManagement::ResumeRequest() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    CXmlElement resume("resume", kNs);
    // previd names the session to resume, and h tells the server how many of its stanzas arrived,
    // so that it can send the rest again.
    resume.SetAttr("previd", m_strResumeId).SetAttr("h", std::to_string(m_nHandled));
    return resume.ToXml(kClientNs);
}

bool CXmppStreamManagement::ParseCount(const std::string& text, uint32_t& n)
{
    // A length of ten still lets values past UINT32_MAX through, which the test below catches:
    // "4294967296" passes here and fails there. Signs, blanks and an empty text are refused.
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > UINT32_MAX)
        return false;
    n = static_cast<uint32_t>(value);
    return true;
}

void CXmppStreamManagement::OnEnabled(const CXmlElement& answer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Either answer resets the counts, so a failed answer leaves management off and no resume id.
    ResetCountsLocked();
    if (!answer.Is("enabled", kNs))
        return;
    m_bEnabled = true;
    const std::string& resume = answer.Attr("resume");
    if (resume == "true" || resume == "1")
        m_strResumeId = answer.Attr("id");
    uint32_t max = 0;
    // A max that is missing or unreadable leaves 0, which CanResume takes as no time limit.
    if (ParseCount(answer.Attr("max"), max))
        m_nMaxSeconds = max;
}

bool CXmppStreamManagement::IsEnabled() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bEnabled;
}

std::deque<CXmppStreamManagement::Entry>::iterator CXmppStreamManagement::EraseLocked(std::deque<Entry>::iterator it)
{
    // Only entries with an id enter the byte total and the copy counts, so only they are taken out
    // of them.
    if (!it->id.empty()) {
        m_nMessageBytes -= it->xml.size();
        auto copies = m_copies.find(it->id);
        if (copies != m_copies.end() && --copies->second == 0)
            m_copies.erase(copies);
    }
    return m_kept.erase(it);
}

CXmppStreamManagement::Outgoing CXmppStreamManagement::PutLocked(const std::string& xml, const std::string& id)
{
    Outgoing out;
    out.xml = xml;
    // Messages are kept even without stream management, so that they can be owed to a later
    // session; other stanzas are kept only while it is enabled.
    const bool message = !id.empty() || IsMessage(xml);
    if (!m_bEnabled && !message)
        return out; // nothing to keep: it matters only for the connection it goes on
    Entry e;
    e.xml = xml;
    e.id = id;
    e.message = message;
    // The tag finds the entry again in OnWritten; seq is its place in the count the server
    // acknowledges.
    e.tag = m_nNextTag++;
    if (m_bEnabled) {
        e.counted = true;
        e.seq = ++m_nSent;
        // Each counted stanza carries its own request, so the server reports its h soon after
        // handling it.
        out.xml += AckRequest();
    }
    out.tag = e.tag;
    if (!id.empty()) {
        m_nMessageBytes += xml.size();
        ++m_copies[id];
    }
    m_kept.push_back(std::move(e));
    return out;
}

bool CXmppStreamManagement::TakeMessage(const std::vector<std::string>& copies, const std::string& strId,
                                        std::vector<Outgoing>& out)
{
    out.clear();
    if (copies.empty())
        return false;
    size_t bytes = 0;
    for (const std::string& xml : copies)
        bytes += xml.size();
    std::lock_guard<std::mutex> lock(m_lock);
    // The bound counts distinct message ids, not copies. When a message does not fit, nothing of
    // it is kept and the caller gets false.
    const size_t messages = m_copies.size();
    if (messages + 1 > kMaxMessages || m_nMessageBytes + bytes > kMaxBytes) {
        CQorCoreLog::Write("the message " + CQorCoreLog::Quote(strId) + " was not taken: " +
                           std::to_string(messages) + " messages wait for the server's acknowledgement");
        return false;
    }
    // An id keeps the copies of one message together; one without gets a mark of its own.
    const std::string id = strId.empty() ? "#" + std::to_string(m_nNextTag) : strId;
    for (const std::string& xml : copies)
        out.push_back(PutLocked(xml, id));
    return true;
}

CXmppStreamManagement::Outgoing CXmppStreamManagement::TakeStanza(const std::string& xml)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Outgoing out = PutLocked(xml, std::string());
    // The other stanzas kept are bounded by number: a server that never acknowledges would have
    // them grow without end. Given up, they are not sent again after a resumption; the count of
    // what was sent stays as it is.
    size_t others = 0;
    // These are the entries without an id, including message stanzas that came through TakeStanza.
    for (const Entry& e : m_kept)
        others += e.id.empty();
    if (others > kMaxOther) {
        size_t drop = others - kMaxOther;
        // The oldest are dropped first, and messages with ids are skipped.
        for (auto it = m_kept.begin(); it != m_kept.end() && drop > 0;) {
            if (it->id.empty()) {
                it = EraseLocked(it);
                --drop;
            } else {
                ++it;
            }
        }
    }
    return out;
}

void CXmppStreamManagement::OnWritten(uint64_t tag)
{
    if (!tag)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if (it->tag != tag)
            continue;
        if (it->counted) {
            // A counted entry stays until it is acknowledged; being written matters only to
            // OnClosedByServer.
            it->written = true;
        } else {
            EraseLocked(it); // without stream management, written is all the client can know of it
        }
        return;
    }
}

void CXmppStreamManagement::OnHandled()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Handled stanzas are counted only while management is on, so h starts from zero at each
    // enable.
    if (m_bEnabled)
        ++m_nHandled;
}

bool CXmppStreamManagement::OnAck(const CXmlElement& a)
{
    uint32_t h = 0;
    const bool number = ParseCount(a.Attr("h"), h);
    std::lock_guard<std::mutex> lock(m_lock);
    // Without stream management an <a/> is ignored and is not treated as an error.
    if (!m_bEnabled)
        return true;
    if (number && AckLocked(h))
        return true;
    CQorCoreLog::Write("the server acknowledged stanzas that were never sent: " + CQorCoreLog::Quote(a.Attr("h")));
    return false;
}

bool CXmppStreamManagement::AckLocked(uint32_t h)
{
    // Modulo 2^32: an h behind what is already acknowledged (a late answer) changes nothing.
    const int32_t ahead = static_cast<int32_t>(h - m_nAcked);
    if (ahead <= 0)
        return true;
    // An h past what was sent leaves nothing owed: everything counted counts as acknowledged.
    const bool valid = static_cast<int32_t>(m_nSent - h) >= 0;
    const uint32_t upTo = valid ? h : m_nSent;
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (it->counted && static_cast<int32_t>(upTo - it->seq) >= 0)
            it = EraseLocked(it);
        else
            ++it;
    }
    m_nAcked = upTo;
    return valid;
}

void CXmppStreamManagement::OnConnectionLost(ULONGLONG now)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lostAt = now;
    m_bLost = true;
    // A resumption after which the server handed over nothing before the next loss is judged
    // futile, so CanResume refuses the next one and a fresh session follows.
    m_bResumeFutile = m_bResumed && m_nHandled == m_nHandledAtResume;
    m_bResumed = false;
    for (Entry& e : m_kept)
        e.written = false;
}

bool CXmppStreamManagement::CanResume(ULONGLONG now) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bEnabled || m_strResumeId.empty() || !m_bLost || m_bResumeFutile)
        return false;
    // The time now is in milliseconds and max is in seconds. For example, max = 300 allows a
    // resume up to 300000 ms after the loss.
    return m_nMaxSeconds == 0 || now - m_lostAt <= static_cast<ULONGLONG>(m_nMaxSeconds) * 1000;
}

bool CXmppStreamManagement::OnResumed(const CXmlElement& resumed)
{
    uint32_t h = 0;
    const bool number = ParseCount(resumed.Attr("h"), h);
    std::lock_guard<std::mutex> lock(m_lock);
    if (!number) {
        CQorCoreLog::Write("the server resumed the session without saying what it had");
        return false;
    }
    m_bLost = false;
    m_bResumed = true;
    // OnConnectionLost compares against this to tell whether anything arrived since the
    // resumption.
    m_nHandledAtResume = m_nHandled;
    // An h past what was sent still resumes; everything counted is taken as acknowledged.
    if (!AckLocked(h))
        CQorCoreLog::Write("the server resumed the session with stanzas that were never sent");
    return true;
}

void CXmppStreamManagement::StartAfresh(const CXmlElement* failed)
{
    std::lock_guard<std::mutex> lock(m_lock);
    uint32_t h = 0;
    // A failed answer may carry h, and what that h acknowledges is not owed to the new session.
    if (failed && m_bEnabled && ParseCount(failed->Attr("h"), h))
        AckLocked(h);
    // What else was kept belonged to the session the server no longer has; the messages (the
    // user's, receipts and markers) are owed to the new one.
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (!it->message) {
            it = EraseLocked(it);
        } else {
            // Uncounted, these messages are counted again by TakeOwed in the new session's
            // numbers.
            it->counted = false;
            it->written = false;
            it->seq = 0;
            ++it;
        }
    }
    // Management stays off until OnEnabled, so OnEnabled must come before TakeOwed for the owed
    // messages to be counted.
    ResetSessionLocked();
}

std::vector<CXmppStreamManagement::Outgoing> CXmppStreamManagement::TakeOwed()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<Outgoing> out;
    if (m_bResumed) {
        // What the server did not have of the session resumed goes again as it was counted; the
        // count goes on from the server's h. (In a session bound afresh, what is counted went on
        // this connection already.)
        uint32_t seq = m_nAcked;
        for (Entry& e : m_kept) {
            if (!e.counted)
                continue;
            e.seq = ++seq;
            out.push_back({e.xml, e.tag});
        }
        m_nSent = seq;
        if (!out.empty())
            out.back().xml += AckRequest();
    }
    // Then the messages owed from a session the server no longer had, counted now.
    for (Entry& e : m_kept) {
        if (e.counted)
            continue;
        Outgoing o{e.xml, e.tag};
        if (m_bEnabled) {
            e.counted = true;
            e.seq = ++m_nSent;
            o.xml += AckRequest();
        }
        out.push_back(std::move(o));
    }
    // Kept in the order of their count, as they went on the wire.
    std::stable_sort(m_kept.begin(), m_kept.end(), [this](const Entry& a, const Entry& b) {
        // Seqs are compared as offsets past m_nAcked, so a count that wrapped past 2^32 keeps its
        // order.
        return a.counted && b.counted && a.seq - m_nAcked < b.seq - m_nAcked; // modulo 2^32
    });
    return out;
}

void CXmppStreamManagement::OnClosedByServer()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        // When the server closes the stream, written entries are dropped and those never written
        // stay owed.
        if (it->written)
            it = EraseLocked(it);
        else
            ++it;
    }
}

std::vector<std::string> CXmppStreamManagement::HeldMessages() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const Entry& e : m_kept) {
        // Each id is listed once, in the order of the queue.
        if (!e.id.empty() && seen.insert(e.id).second)
            ids.push_back(e.id);
    }
    return ids;
}

std::vector<std::string> CXmppStreamManagement::TakeUndelivered()
{
    // The ids are read before the lock is taken here, because HeldMessages takes m_lock itself and
    // std::mutex is not recursive.
    std::vector<std::string> ids = HeldMessages();
    std::lock_guard<std::mutex> lock(m_lock);
    m_kept.clear();
    m_copies.clear();
    m_nMessageBytes = 0;
    ResetSessionLocked();
    return ids;
}

void CXmppStreamManagement::ResetSessionLocked()
{
    ResetCountsLocked();
    m_bLost = false;
    m_lostAt = 0;
    m_bResumed = false;
    m_nHandledAtResume = 0;
    m_bResumeFutile = false;
}

void CXmppStreamManagement::ResetCountsLocked()
{
    // Clearing the resume id here makes CanResume refuse until a new enable answer grants one.
    m_bEnabled = false;
    m_strResumeId.clear();
    m_nMaxSeconds = 0;
    m_nHandled = 0;
    m_nSent = 0;
    m_nAcked = 0;
}
