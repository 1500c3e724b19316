#pragma once
// The user's messages with files that the core is still putting on the server's upload service
// (its SendMsg answered kQorSendingFiles): each waits here, with a reference of its own, for the
// core's notice of how it went (kQorNoticeFilesSent). A message that went out is kept among the
// sent messages, as a message without files is at once; one that did not is let go, nothing of
// it is kept as sent, and the user is told which file stopped it and why, in a message box over
// the main window, and the error log gets the same line.
#include "framework/CString.h"
#include "platform/QorCore/IQorCmd.h"
#include "platform/QorCore/IQorMsg.h"
#include <map>

class CQorFileSends {
public:
    // The one list of the library, alive for the process (as the view manager is).
    static CQorFileSends& Instance();

    CQorFileSends() = default;
    ~CQorFileSends();
    CQorFileSends(const CQorFileSends&) = delete;
    CQorFileSends& operator=(const CQorFileSends&) = delete;

    // A message the core took to send once its files are on the server (a reference is taken).
    void Add(IQorMsg* pMsg);
    // The core's notice of one: true when it named a message that waited here.
    bool OnNotice(IQorCmd* pNotice);
    // The session ended: what still waits will not be told of any more (logged, let go).
    void Clear();
    size_t GetPending() const { return m_pending.size(); }

    // What the user is told of a message that was not sent: the result (QorFileSendResult), the
    // file concerned, the detail and, for a failed upload, how it failed and the server's status.
    static CString FailureText(long nResult, const CString& strFile, const CString& strDetail, long nHow, long nStatus);

private:
    std::map<CString, IQorMsg*> m_pending; // by message id
};
