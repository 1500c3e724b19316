/*
 * Turns the core's application commands into tips, status changes and posted sign-out requests.
 * OnAppCommand looks up the command's name in a fixed table and calls the matching member through
 * a member pointer. Most handlers read positional string arguments, queue a tip in the tip manager
 * and then have the core-event dispatcher raise it. The chat and group handlers open unread items
 * instead, through the visible tip or through the view library's store. SafeNudgeSound keeps a
 * sound path named in a command inside the work directory's Sound folder or the skin path.
 */
#include "app/CAppCommandDispatch.h"
#include "app/CCoreEventDispatch.h"
#include "app/CQorCoreReader.h"
#include "app/CQorTipMgr.h"
#include "app/IAppCommandOwner.h"
#include "app/KorvelMessages.h"
#include "common/CBaseFun.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"

namespace {

CQorViewMgr* ViewMgr() { return CQorViewMgr::Instance(); }
CString Arg(IQorCmd* pCmd, long nIndex) { return CQorCoreReader::CmdStr(pCmd, nIndex); }

// Counts "X:" at the start, or a leading slash of either kind, as absolute. It expects non-empty
// text, since s[0] is read whatever the length; SafeNudgeSound trims and rejects empty input
// first.
bool IsAbsolutePath(const CString& s)
{
    return (s.GetLength() >= 2 && s[1] == L':') || s[0] == L'\\' || s[0] == L'/';
}

// The canonical form of a path: "." and ".." resolved, "/" turned into "\"; empty on failure.
CString FullPath(const CString& strPath)
{
    wchar_t buffer[MAX_PATH * 2] = {};
    // GetFullPathNameW returns 0 on failure, or the size it needs when the buffer is too small, so
    // a result that would not fit is treated as a failure too.
    const DWORD n = ::GetFullPathNameW(strPath, MAX_PATH * 2, buffer, nullptr);
    if (n == 0 || n >= MAX_PATH * 2)
        return CString();
    return CString(buffer);
}

// Compares case-insensitively against the folder's canonical form with a trailing backslash.
// "C:\App\SoundX\a.wav" therefore does not match "C:\App\Sound", and the folder itself, being no
// longer than the prefix, is not inside. strFull must already be canonical.
bool IsInside(const CString& strFull, const CString& strFolder)
{
    if (strFolder.IsEmpty())
        return false;
    CString folder = FullPath(strFolder);
    if (folder.IsEmpty())
        return false;
    if (folder[folder.GetLength() - 1] != L'\\')
        folder += L'\\';
    return strFull.GetLength() > folder.GetLength() && strFull.Left(folder.GetLength()).CompareNoCase(folder) == 0;
}

} // namespace

int CAppCommandDispatch::OnAppCommand(IQorCmd* pCmd)
{
    if (!pCmd)
        return 1;
    // Built once, on the first call; each row pairs a command name with the member that handles
    // it.
    static const struct {
        const wchar_t* name;
        Handler handler;
    } kTable[] = {
        {L"OUT", &CAppCommandDispatch::OnSignOutNotice},
        {L"C_OPENMSGTIP", &CAppCommandDispatch::OnReadReceipt},
        {L"C_SENDMSGOK", &CAppCommandDispatch::OnSentConfirmation},
        {L"C_NEWGROUPIDSDLG", &CAppCommandDispatch::OnNewGroup},
        {L"C_NEWCHAT", &CAppCommandDispatch::OnNewChat},
        {L"C_STATUS", &CAppCommandDispatch::OnStatus},
        {L"C_SIGNOUT", &CAppCommandDispatch::OnSignOut},
        {L"C_SIGNOUT_EX", &CAppCommandDispatch::OnSignOutEx},
        {L"C_ONLINEINFORM", &CAppCommandDispatch::OnOnline},
        {L"C_SHAKE", &CAppCommandDispatch::OnShake},
        {L"C_REFUSEFILE", &CAppCommandDispatch::OnRefusedFile},
        {L"C_DOWNLOADFILE", &CAppCommandDispatch::OnDownloadedFile},
        {L"C_FLASHLOGIN", &CAppCommandDispatch::OnFlashLogin},
        {L"C_NEWMAIL", &CAppCommandDispatch::OnNewMail},
    };
    const CString name = CQorCoreReader::CmdName(pCmd);
    for (const auto& row : kTable) {
        // The comparison is case-sensitive and the first matching row wins; a name not in the
        // table is ignored.
        if (name == row.name) {
            (this->*row.handler)(pCmd);
            break;
        }
    }
    // 1 is returned whether a handler ran or not, and also for a null command.
    return 1;
}

CString CAppCommandDispatch::SafeNudgeSound(const CString& strWire)
{
    CString s = strWire;
    s.Trim();
    // Paths that start like a network share are refused before they are resolved.
    if (s.IsEmpty() || s.Left(2) == L"\\\\" || s.Left(2) == L"//")
        return CString();
    const CString strSoundDir = CQorViewBaseFun::GetWorkDir() + L"\\Sound";
    // A bare name is taken relative to the Sound folder. "ding.wav" becomes "<work
    // dir>\Sound\ding.wav", while "..\x.wav" resolves into the work directory itself and then
    // fails both IsInside checks.
    const CString strFull = FullPath(IsAbsolutePath(s) ? s : strSoundDir + L"\\" + s);
    if (strFull.IsEmpty() || strFull.Left(2) == L"\\\\")
        return CString();
    // An empty result means no sound at all; OnShake passes it on unchanged.
    if (IsInside(strFull, strSoundDir) || IsInside(strFull, CQorViewBaseFun::GetMySkinFilePathInfo()))
        return strFull;
    return CString();
}

void CAppCommandDispatch::OnSignOutNotice(IQorCmd* pCmd)
{
    // The reason, and the server's own words when it gave any.
    m_coreEvents.OnServerSignOut(CQorCoreReader::CmdInt(pCmd, 0), CQorCoreReader::CmdStr(pCmd, 0));
}

void CAppCommandDispatch::OnReadReceipt(IQorCmd* pCmd) { m_coreEvents.ShowReadReceiptTip(pCmd); }
void CAppCommandDispatch::OnSentConfirmation(IQorCmd* pCmd) { m_coreEvents.ShowSentMsgTip(pCmd); }

// While a tip is on screen its queue may hold the group's messages; otherwise the view library
// opens the group from the stored unread messages.
void CAppCommandDispatch::OnNewGroup(IQorCmd* pCmd)
{
    const CString strTalkId = CQorCoreReader::CmdField(pCmd, L"TalkID");
    if (m_tips.IsTipVisible())
        m_tips.OpenUnreadGroup(strTalkId);
    else
        ViewMgr()->DoUnReadGroupFromDB(strTalkId);
}

// The sender's account and display name come from named fields, and the branch on a visible tip
// mirrors OnNewGroup.
void CAppCommandDispatch::OnNewChat(IQorCmd* pCmd)
{
    const CString strSender = CQorCoreReader::CmdField(pCmd, L"Sender");
    const CString strName = CQorCoreReader::CmdField(pCmd, L"SenderName");
    if (m_tips.IsTipVisible())
        m_tips.OpenUnreadChat(strSender, strName);
    else
        ViewMgr()->DoUnReadChatFromDB(strSender, strName);
}

void CAppCommandDispatch::OnStatus(IQorCmd* pCmd)
{
    // The one status number goes to the tray image, the owner's login state and the view library,
    // in that order.
    const int nStatus = CQorCoreReader::CmdInt(pCmd, 0);
    m_owner.SetTrayStatusImage(nStatus);
    m_owner.SetLoginStatus(nStatus);
    CQorViewBaseFun::SetLoginStatus(nStatus);
}

// Posted, so the sign-out runs from the window's queue once the message loop reaches it; wParam 0
// marks the plain sign-out, 1 the one that moves the data folder.
void CAppCommandDispatch::OnSignOut(IQorCmd*) { ::PostMessageW(m_owner.GetCommandHwnd(), WM_LOGIN_CANCEL, 0, 0); }
// Signs out, then moves the data folder (WM_USER+825 after the sign-out).
void CAppCommandDispatch::OnSignOutEx(IQorCmd*) { ::PostMessageW(m_owner.GetCommandHwnd(), WM_LOGIN_CANCEL, 1, 0); }

void CAppCommandDispatch::OnOnline(IQorCmd* pCmd)
{
    // Arguments reach the tip in the order 1, 0, 2; the tip is raised without a sound.
    m_tips.AddOnlineTip(Arg(pCmd, 1), Arg(pCmd, 0), Arg(pCmd, 2));
    m_coreEvents.RaiseTip(FALSE);
}

void CAppCommandDispatch::OnShake(IQorCmd* pCmd)
{
    // Argument 2 is the sound path, filtered through SafeNudgeSound, and argument 3 comes before
    // it in the call.
    m_tips.AddShakeTip(Arg(pCmd, 1), Arg(pCmd, 0), Arg(pCmd, 3), SafeNudgeSound(Arg(pCmd, 2)));
    m_coreEvents.RaiseTip(FALSE);
}

void CAppCommandDispatch::OnRefusedFile(IQorCmd* pCmd)
{
    // The refused-file and downloaded-file tips take arguments in the same order: 1, 0, 3, 2, 4.
    m_tips.AddRefusedFileTip(Arg(pCmd, 1), Arg(pCmd, 0), Arg(pCmd, 3), Arg(pCmd, 2), Arg(pCmd, 4));
    m_coreEvents.RaiseTip(FALSE);
}

void CAppCommandDispatch::OnDownloadedFile(IQorCmd* pCmd)
{
    m_tips.AddDownloadTip(Arg(pCmd, 1), Arg(pCmd, 0), Arg(pCmd, 3), Arg(pCmd, 2), Arg(pCmd, 4));
    m_coreEvents.RaiseTip(FALSE);
}

void CAppCommandDispatch::OnFlashLogin(IQorCmd* pCmd)
{
    m_tips.AddFlashLoginTip(Arg(pCmd, 1), Arg(pCmd, 0));
    m_coreEvents.RaiseTip(FALSE);
}

// New mail is shown whatever the user's status. Only a mail or web address is kept for the
// click to open.
void CAppCommandDispatch::OnNewMail(IQorCmd* pCmd)
{
    const CString strUrl = Arg(pCmd, 1);
    m_tips.AddMailTip(Arg(pCmd, 0), CBaseFun::IsOpenableLink(strUrl) ? strUrl : CString());
    m_coreEvents.RaiseTip(FALSE, TRUE);
}
