#pragma once
// Read markers both ways, as the view library keeps them in the user's message database:
//   - a receiver has read one of the user's messages (the core's read receipt, on the core sink):
//     the receipt takes its open date, and the message, once every receiver has read it, leaves
//     the messages waiting for their receipts;
//     (the core hears at sign-in which stored messages wait for whom, so that a marker of a
//     message sent in an earlier run counts too);
//   - the user has opened received messages (from a tip, the unread-message box or their
//     conversation): they are read, and each sender that asked for a read marker gets it through
//     the core (its console's open-message operation with the message's key), once.
// A write that would fall inside a transaction of the thread's own (the message centre's
// deletion, which lets events through between its statements) waits for its end.
#include "framework/CString.h"
#include "framework/CStringArray.h"
#include "platform/QorCore/IQorCmd.h"

class CQorViewMgr;

class CQorReadMarks {
public:
    // The core's read receipt (kQorNoticeOpened) of a receiver.
    static void OnOpenedByReceiver(CQorViewMgr& mgr, IQorCmd* pCmd);
    // The user opened these received messages: their stored ids, and the keys the core gave them
    // (parallel to the ids, or empty; a stored message's key is found by its id). Returns how
    // many of them became read.
    static int OnUserOpened(CQorViewMgr& mgr, const CStringArray& arMsgKeys, const CStringArray& arMsgIds);
    // The user opened the conversation with this sender: its unread messages are opened.
    static int OnConversationOpened(CQorViewMgr& mgr, const CString& strSender);
    // The database is open (the sign-in): the core is told which of the user's messages still
    // wait for whose read markers, the newest kMaxWaiting.
    static void ExpectReceipts(CQorViewMgr& mgr);
    enum { kMaxWaiting = 1000 };

private:
    CQorReadMarks() = delete;
};
