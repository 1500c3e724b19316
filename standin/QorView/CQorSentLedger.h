#pragma once
// Where each message the user sent in this run is kept (the database file, the id it is stored
// under), for as long as the core may still give it up: a message the server never acknowledged
// is told by the core's notice kQorNoticeNotDelivered when the account's stream management is
// discarded (the user signed out, another account signed in, the server ended the session, the
// program ended). Such a message is taken out of the sent messages (nothing shows as sent that did
// not reach the server) and named with its receivers in the error log; one still waiting in the
// inbox is let go before it is written.
//
// The notice may come after the sign-out closed the user's database: the message is then taken
// out of its file through a connection of its own. The ledger remembers the newest kMaxKept
// messages, more than the core ever keeps unacknowledged.
#include "framework/CString.h"
#include "platform/QorCore/IQorCmd.h"
#include "platform/QorCore/IQorMsg.h"
#include <deque>
#include <map>
#include <vector>

class CQorViewMgr;

class CQorSentLedger {
public:
    enum { kMaxKept = 5000 };

    // The one ledger of the library, alive for the process.
    static CQorSentLedger& Instance();

    // A sent message was written to the database at strDbPath under strStoredId.
    void OnKept(IQorMsg* pMsg, const CString& strDbPath, const CString& strStoredId, bool bTalk);
    // The core's notice: takes each message it names out of the sent messages; the number taken
    // out (or let go before it was written).
    int OnNotDelivered(CQorViewMgr& mgr, IQorCmd* pNotice);

    // The receivers of a message as the error log names them: "account (name), ...".
    static CString ReceiverList(IQorMsg* pMsg);

private:
    struct Kept {
        CString dbPath, storedId, receivers;
        bool talk = false;
    };
    // Takes one kept message out of its database; false when that failed.
    static bool TakeOut(CQorViewMgr& mgr, const Kept& kept);
    int TakeOutAll(CQorViewMgr& mgr, const std::vector<CString>& ids);

    std::map<CString, Kept> m_kept; // by the id the core sent it under
    std::deque<CString> m_order;    // the ids in the order kept, oldest first
};
