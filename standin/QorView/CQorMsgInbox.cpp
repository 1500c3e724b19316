/*
 * Queues messages for the message database and writes them later, from the message loop of the
 * thread that owns a hidden message-only window. Add takes a reference, fixes a received message's
 * send time and id, and asks Schedule to post kWmFlush; WndProc then runs Flush, which writes
 * every entry once the database is connected and outside any transaction, telling the main window
 * and the contact and sent-message stores. m_bScheduled, m_bFlushing and m_bAfterTrans each allow
 * one posted flush, one running flush and one after-transaction callback. ForgetSent withdraws a
 * queued sent message, and Clear writes what it can and drops the rest.
 */
#include "standin/QorView/CQorMsgInbox.h"
#include "common/CTimeText.h"
#include "platform/QorCore/QorCoreIds.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorDB/CYqConnect.h"
#include "platform/QorView/CQorMsgItem.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorViewMessages.h"
#include "standin/QorView/CQorContactStore.h"
#include "standin/QorView/CQorMsgStore.h"
#include "standin/QorView/CQorSentLedger.h"
#include "standin/QorView/QorViewState.h"

using namespace qorview_detail;

namespace {

const wchar_t kClass[] = L"QorViewMsgInbox";
// A private message, handled only by this window class.
const UINT kWmFlush = WM_APP + 1;

} // namespace

CQorMsgInbox& CQorMsgInbox::Instance()
{
    // Never destroyed, like the view manager: a message may still be queued while the process ends.
    static CQorMsgInbox* inbox = new CQorMsgInbox;
    return *inbox;
}

CQorMsgInbox::~CQorMsgInbox()
{
    for (Entry& e : m_queue)
        e.pMsg->Release();
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

bool CQorMsgInbox::EnsureWindow()
{
    if (m_hWnd)
        return true;
    // The class is registered once per process; a failed registration leaves the atom 0, so the
    // next call tries again.
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &CQorMsgInbox::WndProc;
        wc.hInstance = OwnModule();
        wc.lpszClassName = kClass;
        atom = ::RegisterClassW(&wc);
    }
    // HWND_MESSAGE makes the window message-only, never shown; it belongs to the creating thread,
    // so posted flushes run on that thread.
    m_hWnd = ::CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, OwnModule(), nullptr);
    if (m_hWnd)
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return m_hWnd != nullptr;
}

LRESULT CALLBACK CQorMsgInbox::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CQorMsgInbox*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    // Messages that come before the user data is set (during creation) find null and go to
    // DefWindowProcW; the flag is cleared before Flush so a Schedule inside it can post again.
    if (self && msg == kWmFlush) {
        self->m_bScheduled = false;
        self->Flush();
        return 0;
    }
    return ::DefWindowProcW(hWnd, msg, wParam, lParam);
}

void CQorMsgInbox::Add(IQorMsg* pMsg, bool bSent)
{
    if (!pMsg)
        return;
    CString stored;
    if (!bSent) {
        // The sender's clock is not ours: a send time after the moment the message came is that
        // moment, for the main window's tip as for the store.
        const CString sent = CQorMsgStore::Text(pMsg, &IQorMsg::get_SendTime);
        const CString received = CTimeText::NotAfterNow(sent);
        if (received != sent) {
            BSTR b = ::SysAllocString(received);
            pMsg->put_SendTime(b);
            ::SysFreeString(b);
        }
        const CString id = CQorMsgStore::Text(pMsg, &IQorMsg::get_MsgID);
        // The id ReceivedId returns is also kept in the entry and handed to StoreReceived; sent
        // messages keep their fields and an empty stored id.
        stored = CQorMsgStore::ReceivedId(CQorViewMgr::Instance()->m_pDBMgr, pMsg);
        if (stored != id) {
            BSTR b = ::SysAllocString(stored);
            pMsg->put_MsgID(b);
            ::SysFreeString(b);
        }
    }
    // Held until Flush, ForgetSent or Clear releases it.
    pMsg->AddRef();
    m_queue.push_back(Entry{pMsg, bSent, stored});
    Schedule();
}

void CQorMsgInbox::Schedule()
{
    if (m_queue.empty() || m_bScheduled || !EnsureWindow())
        return;
    // If the post fails the flag stays false, so the next Add tries again.
    m_bScheduled = ::PostMessageW(m_hWnd, kWmFlush, 0, 0) != FALSE;
}

void CQorMsgInbox::Flush()
{
    // A nested call, such as one reached while SendMessageW waits on the main window, returns here
    // at once.
    if (m_bFlushing || m_queue.empty())
        return;
    CQorViewMgr* pMgr = CQorViewMgr::Instance();
    CQorMsgDBMgr* pDB = pMgr->m_pDBMgr;
    // The queue stays untouched, to be written by a later flush.
    if (!pDB || !pDB->IsConnected())
        return; // the sign-in opens the database and schedules the queue
    // Inside a transaction of this thread's own (the message centre's deletion lets messages
    // through between its statements) a message would go or stay with that transaction: it is
    // written right after it ends instead.
    CYqConnect* pConnect = pDB->GetConnect();
    if (pConnect->GetTransDepth() > 0) {
        // Only one callback is registered per transaction; it clears the flag and schedules again.
        if (!m_bAfterTrans) {
            m_bAfterTrans = true;
            pConnect->AfterTrans([this] {
                m_bAfterTrans = false;
                Schedule();
            });
        }
        return;
    }
    m_bAfterTrans = false; // outside a transaction nothing waits for one (a closed connection drops it)
    m_bFlushing = true;
    bool received = false;
    while (!m_queue.empty()) {
        Entry e = m_queue.front();
        // Each entry is taken off before it is stored; one that is not kStored is released and not
        // tried again.
        m_queue.pop_front();
        if (e.bSent) {
            CString stored;
            bool talk = false;
            if (CQorMsgStore::StoreSent(*pDB, e.pMsg, pMgr->m_strAccount, pMgr->m_strUserName, &stored, &talk) ==
                CQorMsgStore::kStored) {
                // Where it is kept, should the core give it up (CQorSentLedger).
                CQorSentLedger::Instance().OnKept(e.pMsg, pConnect->GetPath(), stored, talk);
                CQorContactStore::Instance().OnMessageKept(*pMgr, e.pMsg, true);
            }
        } else {
            CQorMsgItem item;
            if (CQorMsgStore::StoreReceived(*pDB, e.pMsg, pMgr->m_strAccount, pMgr->m_strUserName, &item, e.strId) ==
                CQorMsgStore::kStored) {
                received = true;
                CQorContactStore::Instance().OnMessageKept(*pMgr, e.pMsg, false);
                if (item.nMsgType != kQorMsgTypeGroup && item.nMsgType != kQorMsgTypeGroupOpt)
                    item.strPicture = CQorViewBaseFun::GetUserPicFile(item.strSender, pMgr->m_strIdentity);
                // SendMessageW runs the main window's handler before returning, so the pointer to
                // this stack item is valid only during the call.
                if (HWND hMain = MainWindow())
                    ::SendMessageW(hMain, WM_NEW_MESSAGE, reinterpret_cast<WPARAM>(&item), 0);
            }
        }
        e.pMsg->Release();
    }
    m_bFlushing = false;
    // At most one WM_UNREAD_COUNT post per flush, and only when a received message was stored.
    if (HWND hMain = received ? MainWindow() : nullptr)
        ::PostMessageW(hMain, WM_UNREAD_COUNT, 0, 0);
}

bool CQorMsgInbox::ForgetSent(const CString& strMsgId, CString* pReceivers)
{
    // Only sent messages still waiting here match, the first one only; the receivers are read
    // before the reference goes.
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (!it->bSent || CQorMsgStore::Text(it->pMsg, &IQorMsg::get_MsgID) != strMsgId)
            continue;
        if (pReceivers)
            *pReceivers = CQorSentLedger::ReceiverList(it->pMsg);
        it->pMsg->Release();
        m_queue.erase(it);
        return true;
    }
    return false;
}

void CQorMsgInbox::Clear()
{
    // Without a connection, or inside a transaction, Flush writes nothing, and everything queued
    // is counted in the log and released.
    Flush();
    if (!m_queue.empty()) {
        CString line;
        line.Format(L"%d messages were not stored: the session ended before the database could take them\r\n",
                    static_cast<int>(m_queue.size()));
        CQorViewBaseFun::WriteErrorLogFile(line);
    }
    for (Entry& e : m_queue)
        e.pMsg->Release();
    m_queue.clear();
}
