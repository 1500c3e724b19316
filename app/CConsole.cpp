/*
 * Implements console methods that let another component read the signed-in session's data and send
 * messages through it. Each method first holds a CResourceMgr built from the application's call
 * module state for the rest of the call, then looks for the console owner. With no owner most
 * methods return S_FALSE, and IsSignedIn reports 0. Text goes out as a newly allocated BSTR
 * through Out, which the caller then owns and frees. Selected users are flattened into
 * ";"-separated records of comma-separated fields.
 */
#include "app/CConsole.h"
#include "app/CKorvelApp.h"
#include "app/IConsoleOwner.h"
#include "app/KorvelMessages.h"
#include "common/CResourceMgr.h"
#include "framework/CArray.h"
#include "framework/CStringArray.h"
#include "platform/QorCore/QorCoreIds.h"
#include "platform/QorView/CQorViewMgr.h"

namespace {

// Allocates a BSTR of exactly the string's length, so embedded nulls survive; a failed allocation
// leaves *out null and gives E_OUTOFMEMORY.
HRESULT Out(const CString& text, BSTR* out)
{
    *out = ::SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

CString FromBstr(BSTR text)
{
    // Takes the length from SysStringLen instead of scanning for a terminator. A null BSTR, which
    // COM uses for an empty string, gives an empty CString.
    return text ? CString(text, static_cast<int>(::SysStringLen(text))) : CString();
}

} // namespace

HRESULT STDMETHODCALLTYPE CConsole::GetRecentContacts(BSTR* contacts)
{
    if (!contacts)
        return E_POINTER;
    CResourceMgr scope(CKorvelApp::GetCallModuleState());
    if (!CKorvelApp::GetConsoleOwner())
        return S_OK;
    return Out(CQorViewMgr::Instance()->GetRecentContacts(), contacts);
}

// All three arguments are ignored and success is always reported.
HRESULT STDMETHODCALLTYPE CConsole::Notify(LONG, LONG, BSTR)
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CConsole::IsSignedIn(LONG* signedIn)
{
    if (!signedIn)
        return E_POINTER;
    CResourceMgr scope(CKorvelApp::GetCallModuleState());
    IConsoleOwner* pMain = CKorvelApp::GetConsoleOwner();
    *signedIn = pMain && pMain->IsSignedIn() ? 1 : 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CConsole::SendMsg(IMessage* message, LONG quickSend, LONG)
{
    CResourceMgr scope(CKorvelApp::GetCallModuleState());
    IConsoleOwner* pMain = CKorvelApp::GetConsoleOwner();
    // A message the core would refuse (no session with the server) is refused here, before it
    // is posted: the caller learns it at once instead of the message vanishing later.
    if (!pMain || !pMain->CanSendMessages() || !pMain->SendQorMsg(message))
        return S_FALSE;
    // quickSend travels unchanged as the posted WPARAM; the third argument is ignored.
    pMain->PostQuickSend(static_cast<WPARAM>(quickSend));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CConsole::CreateMsg(IDispatch** message)
{
    if (!message)
        return E_POINTER;
    *message = nullptr;
    CResourceMgr scope(CKorvelApp::GetCallModuleState());
    // A caller that is told S_OK uses the object at once: the reason the core's message class
    // could not be made goes back instead (not registered, not creatable, no IDispatch).
    CLSID clsid = {};
    HRESULT hr = ::CLSIDFromProgID(kProgIdQorMsg, &clsid);
    if (SUCCEEDED(hr))
        hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(message));
    // A success code with no object is turned into E_FAIL, so S_OK always comes with a non-null
    // *message.
    if (SUCCEEDED(hr) && !*message)
        hr = E_FAIL;
    if (FAILED(hr))
        *message = nullptr;
    // Success codes other than S_OK, such as S_FALSE, are reported as S_OK.
    return FAILED(hr) ? hr : S_OK;
}

// "first,second;" for each selected user, without the last ";".
HRESULT CConsole::SelectedUsers(BOOL bOptions, BSTR* users)
{
    if (!users)
        return E_POINTER;
    *users = nullptr;
    CResourceMgr scope(CKorvelApp::GetCallModuleState());
    if (!CKorvelApp::GetConsoleOwner())
        return S_FALSE;
    CStringArray first, second;
    // The same flag is passed for both options: TRUE from GetSelectedUsers and FALSE from
    // GetSelectedUsersAll.
    if (!CQorViewMgr::Instance()->GetSelectedUsers(first, second, bOptions, bOptions))
        return S_FALSE;
    return Out(JoinSelectedUsers(first, second), users);
}

// A missing second entry becomes an empty field, and extra second entries are ignored. For first
// {"a","b"} and second {"A"}, the loop builds "a,A;b,;" and the final ";" is dropped, giving
// "a,A;b,". An empty first array gives "".
CString CConsole::JoinSelectedUsers(const CStringArray& arFirst, const CStringArray& arSecond)
{
    CString text;
    for (INT_PTR i = 0; i < arFirst.GetSize(); ++i) {
        text += arFirst[i];
        text += L",";
        text += i < arSecond.GetSize() ? arSecond[i] : CString();
        text += L";";
    }
    if (!text.IsEmpty())
        text.Delete(text.GetLength() - 1);
    return text;
}

// Only as many records as the shortest of the three arrays are written. For ids {7,9}, first
// {"a","b"} and second {"A"}, count is 1, so the result is "7,a,A".
CString CConsole::JoinSelectedUsersWithIds(const CArray<int, int>& arIds, const CStringArray& arFirst,
                                           const CStringArray& arSecond)
{
    INT_PTR count = arIds.GetSize();
    if (arFirst.GetSize() < count)
        count = arFirst.GetSize();
    if (arSecond.GetSize() < count)
        count = arSecond.GetSize();
    CString text;
    for (INT_PTR i = 0; i < count; ++i) {
        CString one;
        one.Format(L"%d,%s,%s;", arIds[i], arFirst[i].GetString(), arSecond[i].GetString());
        text += one;
    }
    if (!text.IsEmpty())
        text.Delete(text.GetLength() - 1);
    return text;
}

HRESULT STDMETHODCALLTYPE CConsole::GetSelectedUsers(BSTR* users)
{
    return SelectedUsers(TRUE, users);
}

HRESULT STDMETHODCALLTYPE CConsole::GetSelectedUsersAll(BSTR* users)
{
    return SelectedUsers(FALSE, users);
}

HRESULT STDMETHODCALLTYPE CConsole::GetSelectedUsersWithIds(BSTR* users)
{
    if (!users)
        return E_POINTER;
    *users = nullptr;
    CResourceMgr scope(CKorvelApp::GetCallModuleState());
    if (!CKorvelApp::GetConsoleOwner())
        return S_FALSE;
    CArray<int, int> ids;
    CStringArray first, second;
    // The overload with ids is always asked with both options TRUE.
    if (!CQorViewMgr::Instance()->GetSelectedUsers(ids, first, second, TRUE, TRUE))
        return S_FALSE;
    return Out(JoinSelectedUsersWithIds(ids, first, second), users);
}

HRESULT STDMETHODCALLTYPE CConsole::GetADSServer(BSTR* server)
{
    if (!server)
        return E_POINTER;
    *server = nullptr;
    CResourceMgr scope(CKorvelApp::GetCallModuleState());
    if (!CKorvelApp::GetConsoleOwner())
        return S_FALSE;
    return Out(CQorViewMgr::Instance()->GetQorLoginPropInfo(L"ADSServer"), server);
}

// Without an owner the method returns S_FALSE and leaves *port unwritten.
HRESULT STDMETHODCALLTYPE CConsole::GetADSPort(LONG* port)
{
    if (!port)
        return E_POINTER;
    CResourceMgr scope(CKorvelApp::GetCallModuleState());
    if (!CKorvelApp::GetConsoleOwner())
        return S_FALSE;
    *port = CQorViewMgr::Instance()->GetQorLoginPropInfoInt(L"ADSPort");
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CConsole::GetSessionString1(BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    CResourceMgr scope(CKorvelApp::GetCallModuleState());
    if (!CKorvelApp::GetConsoleOwner())
        return S_FALSE;
    // The text is read straight from the view manager's member, with no copy kept here.
    return Out(CQorViewMgr::Instance()->m_strSessionText1, text);
}

HRESULT STDMETHODCALLTYPE CConsole::GetSessionString2(BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    CResourceMgr scope(CKorvelApp::GetCallModuleState());
    if (!CKorvelApp::GetConsoleOwner())
        return S_FALSE;
    return Out(CQorViewMgr::Instance()->m_strSessionText2, text);
}

HRESULT STDMETHODCALLTYPE CConsole::OpenChatDlg(BSTR account, BSTR name)
{
    CResourceMgr scope(CKorvelApp::GetCallModuleState());
    if (!CKorvelApp::GetConsoleOwner())
        return S_FALSE;
    // Null BSTRs arrive as empty strings, and S_OK follows whenever an owner exists.
    CQorViewMgr::Instance()->NewChatDlg(FromBstr(account), FromBstr(name), CString(), CString(), TRUE, FALSE);
    return S_OK;
}
