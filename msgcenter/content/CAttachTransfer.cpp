/*
 * Asks the view library for a transfer's state in a temporary record, freed before returning; a
 * record that cannot be allocated or an unknown query counts as ended.
 */
#include "msgcenter/content/CAttachTransfer.h"
#include "platform/FileClient/FileClientApi.h"
#include "platform/QorView/CQorViewMgr.h"

bool CAttachTransfer::HasEnded(CFileQueryID& query)
{
    FiileItem_Info* info = AllocFileItem_Info();
    const bool ended = !info || CQorViewMgr::Instance()->GetDownloadFileInfo(&query, info) == -1 ||
                       info->nState == FILEITEM_STATE_CANCELLED || info->nState == FILEITEM_STATE_FAILED ||
                       info->nState == FILEITEM_STATE_DONE;
    FreeFileItem_Info(info);
    return ended;
}
