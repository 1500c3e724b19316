#include "platform/QorView/CQorEventMgr.h"
#include "platform/QorCore/QorContactNotices.h"
#include "platform/QorCore/QorCoreIds.h"
#include "platform/QorCore/QorDelivery.h"
#include "platform/QorCore/QorSharedFiles.h"
#include "platform/QorView/CQorViewMgr.h"
#include "standin/QorView/CQorBulletinStore.h"
#include "standin/QorView/CQorContactStore.h"
#include "standin/QorView/CQorFileSends.h"
#include "standin/QorView/CQorMsgInbox.h"
#include "standin/QorView/CQorReadMarks.h"
#include "standin/QorView/CQorSentLedger.h"
#include "standin/QorView/QorViewState.h"

using namespace qorview_detail;

namespace {

CString MsgId(IQorMsg* pMsg)
{
    BSTR b = nullptr;
    CString id;
    if (pMsg && SUCCEEDED(pMsg->get_MsgID(&b)) && b)
        id = b;
    ::SysFreeString(b);
    return id;
}

} // namespace

// Our library has no chat windows to feed: each event is recorded by its name or id, and the
// messages are kept.
BOOL CQorEventMgr::OnQorCmdRec(IQorCmd* pCmd)
{
    Record(L"CQorEventMgr::OnQorCmdRec", CmdName(pCmd));
    return pCmd != nullptr;
}

// Every chat and group message is kept in the user's message database; bulletins have a store
// of their own, which notes what each one says before the main window hears of it.
BOOL CQorEventMgr::OnQorMsgRec(IQorMsg* pMsg)
{
    Record(L"CQorEventMgr::OnQorMsgRec", MsgId(pMsg));
    if (!pMsg)
        return FALSE;
    long type = 0;
    pMsg->get_MsgType(&type);
    if (type == kQorMsgTypeBulletin)
        CQorBulletinStore::Instance().OnReceived(pMsg);
    else
        CQorMsgInbox::Instance().Add(pMsg, false);
    return TRUE;
}

// The core's notices of the account's contacts: the roster fills the contact view, a receiver's
// read receipt the receipt's open date; and how a message with files went.
BOOL CQorEventMgr::OnQorNteRec(IQorCmd* pNotice)
{
    const CString name = CmdName(pNotice);
    Record(L"CQorEventMgr::OnQorNteRec", name);
    if (name == kQorNoticeRoster)
        CQorContactStore::Instance().OnRoster(*CQorViewMgr::Instance(), pNotice);
    else if (name == kQorNoticeOpened)
        CQorReadMarks::OnOpenedByReceiver(*CQorViewMgr::Instance(), pNotice);
    else if (name == kQorNoticeFilesSent)
        CQorFileSends::Instance().OnNotice(pNotice);
    else if (name == kQorNoticeNotDelivered)
        CQorSentLedger::Instance().OnNotDelivered(*CQorViewMgr::Instance(), pNotice);
    return pNotice != nullptr;
}

BOOL CQorEventMgr::OnQorAddInMsgRec(const CString& strAddInName, IQorMsg* pMsg)
{
    Record(L"CQorEventMgr::OnQorAddInMsgRec", Join({strAddInName, MsgId(pMsg)}));
    return pMsg != nullptr;
}
