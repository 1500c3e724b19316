/*
 * Serves the folder tree's context menu and its one action, deleting a discussion. A right click
 * resolves the node under the cursor, selects it, and shows the menu only when the node's parent
 * is the discussion root, labelled by its resource string. The menu's command goes to the frame
 * window, which calls DeleteSelectedTalk. That method confirms with the user, removes the talk's
 * rows in a transaction through DeleteTalk, and removes the node only after the commit.
 */
#include "msgcenter/manager/CMsgMgrMenus.h"
#include "framework/CMenu.h"
#include "framework/CWaitCursor.h"
#include "msgcenter/manager/CMsgFolderTree.h"
#include "msgcenter/MsgDb.h"
#include "platform/QorDB/CYqConnect.h"
#include "platform/QorResource/MsgCenterResourceIds.h"
#include "platform/QorResource/ResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/QorMessageBox.h"

void CMsgMgrMenus::OnTreeRightClick()
{
    CWaitCursor wait;
    CFolderTreeCtrl& tree = m_folders.Tree();
    POINT ptScreen;
    ::GetCursorPos(&ptScreen);
    POINT ptTree = ptScreen;
    tree.ScreenToClient(&ptTree);
    UINT nFlags = 0;
    // HitTest works in client coordinates, so the screen position is converted first; the
    // unconverted point is kept for placing the menu.
    HTREEITEM hItem = tree.HitTest(CPoint(ptTree.x, ptTree.y), &nFlags);
    // A click on empty space or beside a node's label and icon (no TVHT_ONITEM) gets no menu.
    if (!hItem || !(nFlags & TVHT_ONITEM))
        return;
    if (tree.GetSelectedItem() != hItem)
        tree.SelectItem(hItem);
    HTREEITEM hParent = tree.GetParentItem(hItem);
    // A discussion is recognised by its parent's text matching the discussion root's label, so
    // only direct children of that root get the menu.
    if (!hParent || tree.GetItemText(hParent) != CQorViewBaseFun::LoadStringW(IDS_MSG_TALK_ROOT))
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_MENU_MSG_TALK))
        return;
    HMENU hPopup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
    if (hPopup)
        ::TrackPopupMenu(hPopup, TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, 0, m_frame.GetSafeHwnd(), nullptr);
}

bool CMsgMgrMenus::DeleteSelectedTalk()
{
    CWaitCursor wait;
    CMsgFolderTree::Node node;
    // Only a discussion node's data indexes the talks: a folder root's data (1, 2, 6, 7) would
    // otherwise name some other talk.
    if (!m_folders.GetSelectedNode(node) || node.nImage != CMsgFolderTree::kTalk)
        return false;
    if (QorMessageBox(CQorViewBaseFun::LoadStringW(IDS_MSG_ASK_DELETE_TALK),
                      CQorViewBaseFun::LoadStringW(IDS_MSGBOX_CAPTION), &m_frame, MB_OKCANCEL, MB_ICONQUESTION) != IDOK)
        return false;
    // An index outside talkIds gives an empty id, and the method gives up quietly after the user
    // already confirmed.
    const CString talkId = m_folders.TalkIdAt(node.nData);
    if (talkId.IsEmpty())
        return false;
    CFolderTreeCtrl& tree = m_folders.Tree();
    tree.SendMessage(WM_SETREDRAW, FALSE, 0);
    const bool bDeleted = DeleteTalk(talkId);
    // The node goes only after the rows are gone, so a failed deletion leaves the tree showing the
    // talk that still exists.
    if (bDeleted)
        tree.DeleteItem(node.hItem);
    tree.SendMessage(WM_SETREDRAW, TRUE, 0);
    tree.Invalidate();
    if (!bDeleted)
        QorMessageBox(CQorViewBaseFun::LoadStringW(IDS_MSG_DELETE_TALK_FAILED),
                      CQorViewBaseFun::LoadStringW(IDS_MSGBOX_CAPTION), &m_frame, MB_OK, MB_ICONWARNING);
    return bDeleted;
}

bool CMsgMgrMenus::DeleteTalk(const CString& strTalkId)
{
    CYqConnect* pConnect = CQorViewMgr::Instance()->m_pConnect;
    // No connection, or a transaction that cannot start, fails before any row is touched.
    if (!pConnect || !pConnect->BeginTrans())
        return false;
    if (!MsgDb::DeleteTalkRows(pConnect, strTalkId)) {
        pConnect->RollbackTrans();
        return false;
    }
    // A failed commit is reported as a failed deletion, although the node removal in the caller
    // depends only on this result.
    return pConnect->CommitTrans();
}
