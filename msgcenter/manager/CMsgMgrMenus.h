#pragma once
// CMsgMgrMenus: the folder tree's context menu and what it offers, the deletion of a group
// discussion. The menu concerns the node under the mouse, which becomes the selection first;
// only a direct child of the discussion root has one (menu 174). It sees the manager only as
// the owner of the menu and the parent of its boxes, and the tree through CMsgFolderTree.
#include "framework/CString.h"
#include "framework/Platform.h"
#include <commctrl.h>

class CMsgFolderTree;
class CWnd;

class CMsgMgrMenus {
public:
    CMsgMgrMenus(CWnd& frame, CMsgFolderTree& folders) : m_frame(frame), m_folders(folders) {}
    CMsgMgrMenus(const CMsgMgrMenus&) = delete;
    CMsgMgrMenus& operator=(const CMsgMgrMenus&) = delete;

    // NM_RCLICK of the tree, at the cursor's position.
    void OnTreeRightClick();
    // Command 32801: asks, then deletes the selected discussion (the talk its node was made
    // for, by its whole id). Its deletions run in one transaction; when one of them fails,
    // nothing is deleted, the node stays and the user is told. True when the talk went.
    bool DeleteSelectedTalk();
    // Every row of one talk (MsgDb::DeleteTalkRows, its entries' unread marks among them) in one
    // transaction; false (rolled back) when any deletion failed.
    static bool DeleteTalk(const CString& strTalkId);

private:
    CWnd& m_frame;
    CMsgFolderTree& m_folders;
};
