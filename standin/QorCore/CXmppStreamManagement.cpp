#include "standin/QorCore/CXmppStreamManagement.h"
#include "standin/QorCore/CQorCoreLog.h"
#include <algorithm>

namespace {

const char kClientNs[] = "jabber:client";

bool IsMessage(const std::string& xml)
{
    return xml.compare(0, 9, "<message ") == 0 || xml.compare(0, 9, "<message>") == 0;
}

} // namespace

bool CXmppStreamManagement::IsOffered(const CXmlElement& features)
{
    return features.Child("sm", kNs) != nullptr;
}

std::string CXmppStreamManagement::EnableRequest()
{
    CXmlElement enable("enable", kNs);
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
    a.SetAttr("h", std::to_string(m_nHandled));
    return a.ToXml(kClientNs);
}

std::string CXmppStreamManagement::ResumeRequest() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    CXmlElement resume("resume", kNs);
    resume.SetAttr("previd", m_strResumeId).SetAttr("h", std::to_string(m_nHandled));
    return resume.ToXml(kClientNs);
}

bool CXmppStreamManagement::ParseCount(const std::string& text, uint32_t& n)
{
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
    ResetLocked();
    if (!answer.Is("enabled", kNs))
        return;
    m_bEnabled = true;
    const std::string& resume = answer.Attr("resume");
    if (resume == "true" || resume == "1")
        m_strResumeId = answer.Attr("id");
    uint32_t max = 0;
    if (ParseCount(answer.Attr("max"), max))
        m_nMaxSeconds = max;
}

bool CXmppStreamManagement::IsEnabled() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bEnabled;
}

bool CXmppStreamManagement::OnSending(const std::string& xml)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bEnabled)
        return false;
    m_unacked.push_back(xml);
    m_nUnackedBytes += xml.size();
    size_t given = 0;
    while (m_unacked.size() > 1 && (m_unacked.size() > kMaxUnacked || m_nUnackedBytes > kMaxUnackedBytes)) {
        m_nUnackedBytes -= m_unacked.front().size();
        m_unacked.pop_front();
        ++m_nAcked;
        ++given;
    }
    if (given)
        CQorCoreLog::Write("the server acknowledges nothing: " + std::to_string(given) +
                           " sent stanzas are no longer kept for a resumption");
    return true;
}

void CXmppStreamManagement::OnHandled()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_bEnabled)
        ++m_nHandled;
}

bool CXmppStreamManagement::OnAck(const CXmlElement& a)
{
    uint32_t h = 0;
    const bool number = ParseCount(a.Attr("h"), h);
    std::lock_guard<std::mutex> lock(m_lock);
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
    // An h past what was sent leaves nothing owed: everything kept counts as acknowledged.
    const size_t drop = std::min(static_cast<size_t>(ahead), m_unacked.size());
    for (size_t i = 0; i < drop; ++i) {
        m_nUnackedBytes -= m_unacked.front().size();
        m_unacked.pop_front();
    }
    m_nAcked += static_cast<uint32_t>(drop);
    return static_cast<size_t>(ahead) == drop;
}

void CXmppStreamManagement::OnConnectionLost(ULONGLONG now)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lostAt = now;
    m_bLost = true;
    m_bResumeFutile = m_bResumed && m_nHandled == m_nHandledAtResume;
    m_bResumed = false;
}

bool CXmppStreamManagement::CanResume(ULONGLONG now) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bEnabled || m_strResumeId.empty() || !m_bLost || m_bResumeFutile)
        return false;
    return m_nMaxSeconds == 0 || now - m_lostAt <= static_cast<ULONGLONG>(m_nMaxSeconds) * 1000;
}

std::vector<std::string> CXmppStreamManagement::OnResumed(const CXmlElement& resumed)
{
    uint32_t h = 0;
    const bool number = ParseCount(resumed.Attr("h"), h);
    std::lock_guard<std::mutex> lock(m_lock);
    m_bLost = false;
    m_bResumed = true;
    m_nHandledAtResume = m_nHandled;
    if (!number) {
        CQorCoreLog::Write("the server resumed the session without saying what it had");
        return {};
    }
    if (!AckLocked(h))
        CQorCoreLog::Write("the server resumed the session with stanzas that were never sent");
    return std::vector<std::string>(m_unacked.begin(), m_unacked.end());
}

std::vector<std::string> CXmppStreamManagement::TakeUnackedMessages(const CXmlElement* failed)
{
    std::lock_guard<std::mutex> lock(m_lock);
    uint32_t h = 0;
    if (failed && m_bEnabled && ParseCount(failed->Attr("h"), h))
        AckLocked(h);
    std::vector<std::string> messages;
    for (const std::string& xml : m_unacked) {
        if (IsMessage(xml))
            messages.push_back(xml);
    }
    ResetLocked();
    return messages;
}

void CXmppStreamManagement::ResetLocked()
{
    m_bEnabled = false;
    m_strResumeId.clear();
    m_nMaxSeconds = 0;
    m_nHandled = 0;
    m_nAcked = 0;
    m_unacked.clear();
    m_nUnackedBytes = 0;
    m_lostAt = 0;
    m_bLost = false;
    m_bResumed = false;
    m_nHandledAtResume = 0;
    m_bResumeFutile = false;
}
