#pragma once
// The bulletins as the view library keeps them for the program. The core hands each one to the
// library's event manager (its core sink) first and to the main window (its application sink)
// after: the library notes what the bulletin says, the main window raises its tip and asks the
// library to keep it (InsertBulletin, for bulletins of others while the store flag is set), and
// a click on the tip asks the library to show it (ShowBulletin). Kept bulletins live in the
// signed-in user's message database (CQorBulletinDB), so that the next sign-in still has them;
// one that comes before the database is open waits for it.
#include "framework/CString.h"
#include "platform/QorCore/IQorMsg.h"
#include "platform/QorDB/CQorBulletinDB.h"
#include "standin/QorView/CQorBulletinDlg.h"
#include <deque>

class CQorViewMgr;

class CQorBulletinStore {
public:
    // The one store of the library, alive for the process (as the view manager is).
    static CQorBulletinStore& Instance();
    // How many delivered bulletins are remembered for InsertBulletin and ShowBulletin, and how
    // many wait for the database at most.
    enum { kMaxRemembered = 64, kMaxWaiting = 256 };

    // A bulletin the core delivered. Its text is the message's plain content, or its body when
    // it carries none (or a rich one); its send time is no later than now.
    void OnReceived(IQorMsg* pMsg);
    // Keeps a bulletin (the manager's InsertBulletin): the title, id, sender's name and local
    // time the main window hands over, with what the delivered bulletin of that id says.
    void Insert(CQorViewMgr& mgr, const CString& strSubject, const CString& strMsgId, const CString& strSenderName,
                const CString& strLocalTime);
    // The database was opened: the bulletins that waited for it are kept now.
    void OnDatabaseOpen(CQorViewMgr& mgr);
    // The bulletin of the notice id: the kept one, else one delivered in this session; false
    // when there is none.
    bool Find(CQorViewMgr& mgr, const CString& strId, QorBulletinRecord& bulletin);
    // Shows it in the bulletin window (ShowBulletin); false when there is no such bulletin.
    bool Show(CQorViewMgr& mgr, const CString& strId);
    // The end of the session: what waits is kept when it can be, the window closes, and the
    // delivered bulletins are forgotten.
    void Clear(CQorViewMgr& mgr);

    CQorBulletinDlg& GetWindow() { return m_window; }
    size_t GetWaiting() const { return m_waiting.size(); }

private:
    // Writes the bulletin now, or right after this thread's transaction; false while no
    // database is open.
    static bool Keep(CQorViewMgr& mgr, const QorBulletinRecord& bulletin);

    std::deque<QorBulletinRecord> m_received; // newest last
    std::deque<QorBulletinRecord> m_waiting;  // for the database, oldest first
    CQorBulletinDlg m_window;
};
