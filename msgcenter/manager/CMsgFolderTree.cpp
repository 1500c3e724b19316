/*
 * Builds and queries the manager's folder tree, a tree control whose node images double as node
 * kinds and whose item data indexes talkIds and the person arrays. Rebuild lays down the fixed
 * roots and reads the discussions from Qor_Talk through ForEachTalk and ForEachRow. Later calls
 * add to that tree in place: stored talks, the persons header, user folders from qor_Msg. Lookups
 * walk only one level of siblings, by image, and by whole talk id for discussions. Deleting or
 * re-listing nodes leaves entries in the backing arrays, so every index read goes through a
 * bounds-checked accessor.
 */
#include "msgcenter/manager/CMsgFolderTree.h"
#include "framework/CBitmap.h"
#include "framework/CDataExchange.h"
#include "msgcenter/MsgDb.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorResource/MsgCenterResourceIds.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"

namespace {

CString ResString(UINT nId) { return CQorViewBaseFun::LoadStringW(nId); }


// Runs a query on the shared connection and hands each row to read; false when it cannot run.
template <class ReadRow>
bool ForEachRow(const CString& sql, ReadRow read)
{
    CYqRecordset rs;
    // A failed open returns before any row is read, so read is not called and the caller gets
    // false; a query with no rows still returns true.
    if (!rs.Open(sql, CQorViewMgr::Instance()->m_pConnect))
        return false;
    rs.MoveFirst();
    while (!rs.IsEOF()) {
        // read gets the recordset positioned on the current row and only reads columns from it;
        // this loop does the moving.
        read(rs);
        rs.MoveNext();
    }
    rs.Close();
    return true;
}

} // namespace

void CMsgFolderTree::BindControl(CDataExchange* pDX) { DDX_Control(pDX, IDC_MGR_TREE, m_tree); }

void CMsgFolderTree::InitTree()
{
    // 16×16 masked icons with an initial capacity of 10 that grows by 6. The image index a node is
    // inserted with is its NodeImage value, so the bitmap's icons must sit in that order, with
    // white as the transparent colour.
    m_imageList.Create(16, 16, ILC_MASK | ILC_COLOR8, 10, 6);
    CBitmap bitmap;
    // When the bitmap cannot be loaded, the list stays empty and nodes are drawn without icons,
    // but each node keeps its image number, which is still its kind.
    if (bitmap.LoadBitmap(IDB_MSG_TREE_IMAGES))
        m_imageList.Add(&bitmap, RGB(0xFF, 0xFF, 0xFF));
    m_tree.ApplySkinFont();
    m_tree.SetImageList(&m_imageList, TVSIL_NORMAL);
    CQorViewMgr::Instance()->SinkWindowScrollbar(m_tree.GetSafeHwnd());
}

HTREEITEM CMsgFolderTree::AppendNode(HTREEITEM hParent, const CString& strText, int nImage, DWORD_PTR nData)
{
    // A null parent means the top level. The same image is used selected and unselected, so
    // GetImage can read the kind from the normal image alone.
    HTREEITEM hItem = m_tree.InsertItem(strText, nImage, nImage, hParent ? hParent : TVI_ROOT, TVI_LAST);
    // Item data is set only on a node that was actually inserted; a failed insert returns null and
    // leaves the caller's index unused in the tree.
    if (hItem)
        m_tree.SetItemData(hItem, nData);
    return hItem;
}

int CMsgFolderTree::GetImage(HTREEITEM hItem) const
{
    // A null item, or one whose image cannot be read, reports kNone, which matches no switch case
    // in the views.
    int nImage = kNone, nSelected = kNone;
    if (!hItem || !m_tree.GetItemImage(hItem, nImage, nSelected))
        return kNone;
    return nImage;
}

bool CMsgFolderTree::GetSelectedNode(Node& node) const
{
    // Without a live control window there is no selection to read, so the method reports false
    // instead of querying an unbound control.
    HTREEITEM hItem = ::IsWindow(m_tree.GetSafeHwnd()) ? m_tree.GetSelectedItem() : nullptr;
    if (!hItem)
        return false;
    node.hItem = hItem;
    node.nImage = GetImage(hItem);
    node.nData = m_tree.GetItemData(hItem);
    return true;
}

void CMsgFolderTree::Rebuild()
{
    CFolderTreeCtrl& tree = m_tree;
    tree.DeleteAllItems();
    // Every discussion node is about to be recreated with indexes counted from 0 again, so the old
    // entries are dropped first. The person arrays are kept, although DeleteAllItems removes their
    // header.
    talkIds.RemoveAll();
    receivedRoot = AppendNode(nullptr, ResString(IDS_MSG_RECEIVED), kReceived, 1);
    AppendNode(nullptr, ResString(IDS_MSG_SENT), kSent, 2);
    // talkRoot must be set before LoadTalkNodes, which appends under it.
    talkRoot = AppendNode(nullptr, ResString(IDS_MSG_TALK_ROOT), kTalkRoot, 7);
    LoadTalkNodes();
    tree.Expand(talkRoot, TVE_EXPAND);
    AppendNode(nullptr, ResString(IDS_MSG_UNREAD_BY_RECIPIENTS), kUnreadByRecipients, 6);
    // The user-folder root exists only when a caller made one; a rebuilt tree has none.
    userFolderRoot = nullptr;
}

void CMsgFolderTree::DeleteRootByImage(int nImage)
{
    HTREEITEM hItem = FindRootItemByImage(nullptr, nImage);
    if (!hItem)
        return;
    // The tree hands the selection of a node it deletes to a neighbour, which would then show
    // its view for nothing (the caller selects the node it makes next): the selection goes first.
    for (HTREEITEM h = m_tree.GetSelectedItem(); h; h = m_tree.GetParentItem(h)) {
        // The walk climbs from the selection to the top level. For example, with a person child
        // selected under the persons header, the child's parent equals hItem, so the selection is
        // cleared before the whole header goes.
        if (h == hItem) {
            m_tree.SelectItem(nullptr);
            break;
        }
    }
    m_tree.DeleteItem(hItem);
}

void CMsgFolderTree::SetPersons(const CStringArray& arIds, const CStringArray& arNames)
{
    personIds.Copy(arIds);
    personNames.Copy(arNames);
}

bool CMsgFolderTree::HasPersonAt(DWORD_PTR nIndex) const
{
    // DWORD_PTR is unsigned, so this one comparison also rejects values that were negative when
    // stored. Only personIds is checked; personNames is indexed by the same number.
    return nIndex < static_cast<DWORD_PTR>(personIds.GetSize());
}

CString CMsgFolderTree::PersonIdAt(DWORD_PTR nIndex) const
{
    return HasPersonAt(nIndex) ? personIds[static_cast<INT_PTR>(nIndex)] : CString();
}

HTREEITEM CMsgFolderTree::RebuildPersons()
{
    DeleteRootByImage(kPersons);
    HTREEITEM hHeader = AppendNode(nullptr, ResString(IDS_MSG_PERSONS), kPersons, 0);
    // Child i gets item data i. For example, names {A, B} give children with data 0 and 1, which
    // PersonIdAt maps to personIds[0] and [1].
    for (INT_PTR i = 0; i < personNames.GetSize(); ++i)
        AppendNode(hHeader, personNames[i], kPerson, static_cast<DWORD_PTR>(i));
    m_tree.Expand(hHeader, TVE_EXPAND);
    // Null when the header could not be made or the name list is empty.
    return hHeader ? m_tree.GetChildItem(hHeader) : nullptr;
}

void CMsgFolderTree::ListPersons(const CStringArray& arIds, const CStringArray& arNames)
{
    SetPersons(arIds, arNames);
    HTREEITEM hFirst = RebuildPersons();
    if (hFirst)
        m_tree.SelectItem(hFirst);
}

void CMsgFolderTree::SelectTalk(const CString& strTalkId)
{
    // While SelectItem runs, GetPendingTalkId returns the requested id to any handler the
    // selection reaches; afterwards it is empty again.
    pendingTalkId = strTalkId;
    m_tree.SelectItem(FindTalkItem(pendingTalkId, talkRoot));
    pendingTalkId.Empty();
}

BOOL CMsgFolderTree::LoadUserFolders(HTREEITEM hParent)
{
    CFolderTreeCtrl& tree = m_tree;
    // The next sibling is fetched before each delete, because a deleted item has no siblings to
    // ask for. A null parent skips clearing, and the folders are then appended at the top level.
    for (HTREEITEM hChild = hParent ? tree.GetChildItem(hParent) : nullptr; hChild;) {
        HTREEITEM hNext = tree.GetNextSiblingItem(hChild);
        tree.DeleteItem(hChild);
        hChild = hNext;
    }
    // Rows with an empty folder name make no node. A failed query returns false after the old
    // children were already removed.
    return ForEachRow(L"SELECT DISTINCT Col_FolderName FROM qor_Msg WHERE Col_Type = 3", [&](CYqRecordset& rs) {
        CString name;
        rs.GetValue(0, name);
        if (!name.IsEmpty())
            AppendNode(hParent, name, kUserFolder, 5);
    });
}

namespace {

// The discussions the tree lists, of both kinds: id and subject of each.
template <class ReadTalk>
bool ForEachTalk(ReadTalk read)
{
    CString sql;
    sql.Format(L"SELECT Col_ID, Col_Subject\t\t\t\t\t\t\tFROM Qor_Talk WHERE Col_Type = %d OR Col_Type = %d",
               MsgDb::kTalkDiscussionOther, MsgDb::kTalkDiscussion);
    return ForEachRow(sql, [&](CYqRecordset& rs) {
        CString id, subject;
        rs.GetValue(0, id);
        rs.GetValue(1, subject);
        read(id, subject);
    });
}

} // namespace

void CMsgFolderTree::LoadTalkNodes()
{
    ForEachTalk([&](const CString& id, const CString& subject) {
        // The index talkIds.Add returns becomes the node's item data, so the node and its id stay
        // paired even when rows share a subject.
        AppendNode(talkRoot, subject, kTalk, static_cast<DWORD_PTR>(talkIds.Add(id)));
    });
    m_tree.SendMessage(WM_SETREDRAW, TRUE, 0);
    m_tree.Invalidate();
}

int CMsgFolderTree::AddStoredTalks()
{
    int added = 0;
    if (!talkRoot || !::IsWindow(m_tree.GetSafeHwnd()))
        return 0;
    ForEachTalk([&](const CString& id, const CString& subject) {
        // A talk already shown under the root, matched by whole id, is skipped, so repeated calls
        // add only talks stored since.
        if (FindTalkItem(id, talkRoot))
            return;
        if (AppendNode(talkRoot, subject, kTalk, static_cast<DWORD_PTR>(talkIds.Add(id))))
            ++added;
    });
    if (added > 0)
        m_tree.Expand(talkRoot, TVE_EXPAND);
    return added;
}

CString CMsgFolderTree::TalkIdAt(DWORD_PTR nIndex) const
{
    return nIndex < static_cast<DWORD_PTR>(talkIds.GetSize()) ? talkIds[static_cast<INT_PTR>(nIndex)] : CString();
}

HTREEITEM CMsgFolderTree::FindTalkItem(const CString& strTalkId, HTREEITEM hParent) const
{
    const CFolderTreeCtrl& tree = m_tree;
    // An empty id or a null parent finds nothing, so an empty TalkIdAt result from a stale index
    // never matches.
    for (HTREEITEM hChild = hParent && !strTalkId.IsEmpty() ? tree.GetChildItem(hParent) : nullptr; hChild;
         hChild = tree.GetNextSiblingItem(hChild)) {
        if (GetImage(hChild) == kTalk && TalkIdAt(tree.GetItemData(hChild)) == strTalkId)
            return hChild;
    }
    return nullptr;
}

HTREEITEM CMsgFolderTree::FindRootItemByImage(HTREEITEM hStart, int nImage) const
{
    const CFolderTreeCtrl& tree = m_tree;
    // A null hStart searches the top level; otherwise only hStart's direct children are searched.
    // Deeper levels are never searched, and the first match wins.
    for (HTREEITEM hItem = hStart ? tree.GetChildItem(hStart) : tree.GetRootItem(); hItem;
         hItem = tree.GetNextSiblingItem(hItem)) {
        if (GetImage(hItem) == nImage)
            return hItem;
    }
    return nullptr;
}
