/*
 * Keeps bulletins in three places: a bounded list of the ones the core delivered (OnReceived), the
 * signed-in user's message database reached through the view manager's database manager, and a
 * bounded queue of ones that came while no database was connected. Insert joins what the main
 * window hands over with the delivered record of the same id, then writes it through Keep or
 * queues it; OnDatabaseOpen drains that queue in order. Find looks in the database, then the
 * queue, then the delivered list, and Show puts the result in the one dialog the store owns. Clear
 * writes what it can, logs the rest and closes the window.
 */
#include "standin/QorView/CQorBulletinStore.h"
#include "common/CTimeText.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorDB/CYqConnect.h"
#include "platform/QorDB/QorDBValues.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "standin/QorView/CQorMsgStore.h"
#include "standin/QorView/QorViewState.h"

using namespace qorview_detail;

namespace {

// Null unless the database manager exists and reports itself connected; Keep and Find treat null
// as "no database".
CYqConnect* OpenConnection(CQorViewMgr& mgr)
{
    return mgr.m_pDBMgr && mgr.m_pDBMgr->IsConnected() ? mgr.m_pDBMgr->GetConnect() : nullptr;
}

} // namespace

CQorBulletinStore& CQorBulletinStore::Instance()
{
    // Never destroyed, like the view manager: its window may outlive every other object.
    static CQorBulletinStore* store = new CQorBulletinStore;
    return *store;
}

// Two deliveries with the same id are both remembered; Insert and Find search newest first, so the
// later one wins.
void CQorBulletinStore::OnReceived(IQorMsg* pMsg)
{
    if (!pMsg)
        return;
    QorBulletinRecord b;
    b.id = CQorMsgStore::Text(pMsg, &IQorMsg::get_MsgID);
    if (b.id.IsEmpty())
        return; // no tip could ever name it
    b.subject = CQorMsgStore::Text(pMsg, &IQorMsg::get_Subject);
    b.sender = CQorMsgStore::Text(pMsg, &IQorMsg::get_Sender);
    b.senderName = CQorMsgStore::Text(pMsg, &IQorMsg::get_SenderName);
    b.sendDate = CQorMsgStore::StoredDate(CQorMsgStore::Text(pMsg, &IQorMsg::get_SendTime));
    // The window shows plain text: a rich body (RTF, KTF) it cannot show gives way to the
    // message's own text.
    const CString type = CQorMsgStore::Text(pMsg, &IQorMsg::get_ContentType);
    const CString content = CQorMsgStore::Text(pMsg, &IQorMsg::get_Content);
    // Plain means an empty type, QorDbValues::kContentUtf8, or "Text/Text" in any letter case; any
    // other type, or empty content, leaves the subject as the text.
    const bool plain = type.IsEmpty() || type == QorDbValues::kContentUtf8 || type.CompareNoCase(L"Text/Text") == 0;
    b.text = plain && !content.IsEmpty() ? content : b.subject;
    m_received.push_back(b);
    // With kMaxRemembered at 64, the 65th delivery drops the oldest, after which Insert finds no
    // delivered record for that id.
    while (m_received.size() > kMaxRemembered)
        m_received.pop_front();
}

void CQorBulletinStore::Insert(CQorViewMgr& mgr, const CString& strSubject, const CString& strMsgId,
                               const CString& strSenderName, const CString& strLocalTime)
{
    if (strMsgId.IsEmpty())
        return;
    QorBulletinRecord b;
    // The main window's title, id and sender name override the delivered record's; its sender
    // login and text stay.
    for (auto it = m_received.rbegin(); it != m_received.rend(); ++it) {
        if (it->id == strMsgId) {
            b = *it;
            break;
        }
    }
    b.id = strMsgId;
    b.subject = strSubject;
    b.senderName = strSenderName;
    // The time as the program hands it over, in the stored form, and never after now.
    SYSTEMTIME when = {};
    // A time that parses wins; otherwise the delivered record's date stays, and with none
    // StoredDate is asked for an empty time.
    if (CTimeText::Parse(CTimeText::NotAfterNow(strLocalTime, true), when))
        b.sendDate = CTimeText::Format(when);
    else if (b.sendDate.IsEmpty())
        b.sendDate = CQorMsgStore::StoredDate(CString());
    if (b.text.IsEmpty())
        b.text = strSubject;
    // Keep returns false only when no connection is open; past kMaxWaiting (256) the oldest
    // waiting bulletin is dropped and one log line is written per drop.
    if (Keep(mgr, b))
        return;
    m_waiting.push_back(b);
    if (m_waiting.size() > kMaxWaiting) {
        m_waiting.pop_front();
        CQorViewBaseFun::WriteErrorLogFile(L"A bulletin was not kept: too many waited for the database\r\n");
    }
}

// True as soon as a connection exists, before the write runs; a failed write is only logged and
// never queued again. The lambda holds its own copy of the bulletin.
bool CQorBulletinStore::Keep(CQorViewMgr& mgr, const QorBulletinRecord& bulletin)
{
    CYqConnect* pConnect = OpenConnection(mgr);
    if (!pConnect)
        return false;
    // Inside a transaction of this thread's own (the message centre's deletion lets events
    // through between its statements) the bulletin would go with a rollback: it is written
    // right after the transaction instead.
    pConnect->AfterTrans([pConnect, bulletin] {
        if (!CQorBulletinDB::Add(pConnect, bulletin)) {
            CString line;
            line.Format(L"The bulletin %s could not be kept: %s\r\n", bulletin.id.GetString(),
                        pConnect->GetLastError().GetString());
            CQorViewBaseFun::WriteErrorLogFile(line);
        }
    });
    return true;
}

void CQorBulletinStore::OnDatabaseOpen(CQorViewMgr& mgr)
{
    // Oldest first; the first failure (no connection) stops the loop and leaves the rest in order.
    while (!m_waiting.empty() && Keep(mgr, m_waiting.front()))
        m_waiting.pop_front();
}

bool CQorBulletinStore::Find(CQorViewMgr& mgr, const CString& strId, QorBulletinRecord& bulletin)
{
    if (strId.IsEmpty())
        return false;
    if (CYqConnect* pConnect = OpenConnection(mgr)) {
        if (CQorBulletinDB::Find(pConnect, strId, bulletin))
            return true;
    }
    // The waiting copy already carries the main window's title and time, so it is preferred to the
    // raw delivered one.
    for (auto list : {&m_waiting, &m_received}) {
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            if (it->id == strId) {
                bulletin = *it;
                return true;
            }
        }
    }
    return false;
}

bool CQorBulletinStore::Show(CQorViewMgr& mgr, const CString& strId)
{
    QorBulletinRecord bulletin;
    if (!Find(mgr, strId, bulletin))
        return false;
    // The same dialog is reused; a missing or windowless main window makes it unowned.
    return m_window.ShowBulletin(bulletin, mgr.m_pMainWnd) != FALSE;
}

void CQorBulletinStore::Clear(CQorViewMgr& mgr)
{
    // Once connected Keep always succeeds, so anything still waiting after this means no database
    // was open.
    OnDatabaseOpen(mgr);
    if (!m_waiting.empty()) {
        CString line;
        line.Format(L"%d bulletins were not kept: the session ended before the database could take them\r\n",
                    static_cast<int>(m_waiting.size()));
        CQorViewBaseFun::WriteErrorLogFile(line);
    }
    m_waiting.clear();
    m_received.clear();
    m_window.Close();
}
