#pragma once
// Named operations of the database library on what passed between the user and the contacts:
// a receiver's read marker on one of the user's sent messages, the read markers the user owes the
// senders of received messages, and the people the user exchanged messages with. Every value is
// bound as a statement parameter.
#include "framework/CString.h"
#include "framework/CStringArray.h"
#include <utility>
#include <vector>

class CYqConnect;

// One of the user's sent messages that waits for read markers: its id, subject and send date, and
// the receivers (account, name) who have not read it.
struct QorWaitingMsg {
    CString id, subject, sendDate;
    std::vector<std::pair<CString, CString>> receivers;
};

class CQorContactDB {
public:
    // The receiver (by account; by name on a receipt stored without one) has opened the sent
    // message at pszOpenDate: the receipt takes the date, and once no receipt of the message waits
    // any more, a message still waiting (read state 0 or 4) reads as opened by all
    // (QorDbValues::kStateOpened). 1 when a receipt took the date, 0 when none waited (an unknown
    // message or receiver, or one that had opened it before), -1 when a statement failed.
    static int SetReceiptOpened(CYqConnect* pConnect, LPCWSTR pszMsgID, LPCWSTR pszRecvLogin, LPCWSTR pszRecvName,
                                LPCWSTR pszOpenDate);
    // The newest nMax sent messages still waiting for their receipts (read state 0 or 4) with the
    // receivers who have not read them, those stored with an account only; newest first.
    static bool LoadWaitingSent(CYqConnect* pConnect, int nMax, std::vector<QorWaitingMsg>& out);
    // The read-marker keys (Col_MsgKey) of these received messages, each handed out once: a key
    // is cleared as it is taken. The ids of no stored received message go to pUnknownIds (may be
    // null). False when a statement failed.
    static bool TakeMarkerKeys(CYqConnect* pConnect, const CStringArray& arMsgIds, CStringArray& arKeys,
                               CStringArray* pUnknownIds = nullptr);
    // The ids of the received messages of this sender (account, compared without case) that are
    // still unread.
    static bool LoadUnreadFrom(CYqConnect* pConnect, LPCWSTR pszSender, CStringArray& arMsgIds);
    // The other people of the newest person messages (the sender of a received one, each receiver
    // of a sent one; never the user's own account), newest first, each once (accounts compared
    // without case), at most nMax, with the name each was shown under.
    static bool LoadRecentPeople(CYqConnect* pConnect, LPCWSTR pszOwnLogin, int nMax, CStringArray& arLogins,
                                 CStringArray& arNames);

private:
    CQorContactDB() = delete;
};
