#pragma once
// What the view library keeps of the core's messages in the signed-in user's message database,
// in the tables the message centre reads: a chat message as one qor_Msg row (received: folder 1,
// unread, with its unread mark; sent: folder 2, waiting for its receipts, one receipt row per
// receiver), its body and its attachments; a group message as an entry of its talk (the talk
// made when it is new, under an id that ends in "_<number>", the form the talks of the message
// database have always had) with its attachments and unread mark. Each message is written
// whole, in one transaction on the shared connection, or not at all.
//
// Whatever comes from another person is hostile: a message id or talk id goes into the message
// centre's literal SQL, so only its safe form is ever stored (SafeKey); a send time that is no
// time, or one after now (the sender's clock runs ahead, or the sender wants the message to stay
// on top of every list), is taken as now; an id that another stored message has already (another
// sender's, or the same sender's with another body) is not reused.
#include "framework/CString.h"
#include "framework/CStringArray.h"
#include "platform/QorCore/IQorMsg.h"

class CQorMsgDBMgr;
class CQorMsgItem;
class CYqConnect;

class CQorMsgStore {
public:
    enum Result {
        kStored,  // the rows were written
        kKnown,   // the same message (id, sender and body) is stored already: nothing written
        kFailed,  // a write failed: nothing of the message was kept
    };

    // A received chat or group message. pItem (may be null) gets what the main window is told of
    // the message (WM_USER+611), its id the one it is stored under. A message is stored already
    // (kKnown) only when its id, its sender and its body all match a stored one; another one
    // under a used id is kept under an id of its own. strGivenId: the id the inbox gave the
    // message already (ReceivedId, which is safe: made safe again, a marked character would be
    // marked twice); empty: the message's own id, made safe.
    static Result StoreReceived(CQorMsgDBMgr& db, IQorMsg* pMsg, const CString& strOwnLogin,
                                const CString& strOwnName, CQorMsgItem* pItem, const CString& strGivenId = CString());
    // The id StoreReceived would keep a received message under now: its safe form, or one of its
    // own when another message has that already (the safe form without an open database).
    static CString ReceivedId(CQorMsgDBMgr* pDb, IQorMsg* pMsg);
    // A message the user sent through the core. pStoredId and pbTalk (may be null) get the id it
    // is stored under and whether it is a group talk's entry.
    static Result StoreSent(CQorMsgDBMgr& db, IQorMsg* pMsg, const CString& strOwnLogin, const CString& strOwnName,
                            CString* pStoredId = nullptr, bool* pbTalk = nullptr);
    // Takes a sent message out again, all its rows in one transaction (a talk's entry alone, the
    // talk staying): false when that failed (nothing was taken out).
    static bool RemoveSent(CYqConnect* pConnect, const CString& strStoredId, bool bTalk);
    // The user has read these messages, named by their stored ids (their unread marks go, a
    // received one reads as read); the number of ids the database took (an id of no stored
    // message among them).
    static int MarkRead(CQorMsgDBMgr& db, const CStringArray& arMsgIds);

    // An id as it may stand between quotes in any statement: letters, digits and "-_.{}@" stay,
    // every other character becomes "~" and its four hexadecimal digits (so two ids never share
    // a safe form, and a talk id keeps its closing "_<number>"). An empty id, or one whose safe
    // form would be longer than kMaxKey, becomes a new GUID text.
    static CString SafeKey(const CString& strKey);
    static const int kMaxKey = 120;
    // The stored date (local time, "YYYY-MM-DD HH:MM:SS") of a send time in UTC; now when the
    // text is no time or a time after now.
    static CString StoredDate(const CString& strUtcTime);
    // The text of a message field.
    static CString Text(IQorMsg* pMsg, HRESULT (STDMETHODCALLTYPE IQorMsg::*getter)(BSTR*));

private:
    CQorMsgStore() = delete;
};
