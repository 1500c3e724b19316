/*
 * Shared inner helpers of the view library, with one critical section, g_lock, guarding both the
 * call log and the test script. Record appends to the log, and the qorview_test functions read it
 * and set the scripted answers. Settings flow from ProfileRoot through ConfigFile, which creates
 * the Option folder and a UTF-16 INI file, to the typed read and write functions. Secrets are
 * enciphered with DPAPI and stored as hex, and the command readers turn a missing value into an
 * empty string or zero.
 */
#include "standin/QorView/QorViewState.h"
#include "common/CTimeText.h"
#include "framework/CWnd.h"
#include "framework/Platform.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/CWqCriticalSection.h"
#include "platform/QorView/QorViewTestHooks.h"
#include <shlobj.h>
#include <wincrypt.h>
#include <vector>

namespace qorview_detail {

namespace {

// A critical section rather than std::mutex: it is re-entrant and cheap under Wine.
CWqCriticalSection g_lock;
// Pairs of operation name and joined arguments; the log grows until ClearCalls empties it.
std::vector<qorview_test::CallRecord> g_calls;

Script& ScriptInstance()
{
    // As a function-local static, the script is built on first use, whatever order other globals
    // are initialised in.
    static Script s;
    return s;
}

} // namespace

HINSTANCE OwnModule()
{
    // The address of a function in this module picks this DLL rather than the executable; the
    // unchanged reference count means nothing has to be released. The result is null if the lookup
    // fails.
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&OwnModule), &module);
    return module;
}

HWND MainWindow()
{
    CWnd* pMain = CQorViewMgr::Instance()->m_pMainWnd;
    // Null when the manager has no main window or its window has been destroyed.
    return pMain && ::IsWindow(pMain->GetSafeHwnd()) ? pMain->GetSafeHwnd() : nullptr;
}

void Record(const wchar_t* operation, const CString& args)
{
    CWqCriticalSection::Owner lock(g_lock);
    g_calls.emplace_back(operation, args.GetString());
}

CString Join(std::initializer_list<CString> parts)
{
    // Join({"a", "", "b"}) gives "a||b": empty parts keep their place.
    CString out;
    bool first = true;
    for (const CString& p : parts) {
        if (!first)
            out += L"|";
        out += p;
        first = false;
    }
    return out;
}

CString Num(long long n)
{
    CString s;
    s.Format(L"%lld", n);
    return s;
}

Script& GetScript() { return ScriptInstance(); }
// Each LockScript must be matched by an UnlockScript on the same thread, since both act on the
// same lock as the log.
void LockScript() { g_lock.Lock(); }
void UnlockScript() { g_lock.Unlock(); }

CString EnsureFolder(const CString& path)
{
    // An empty result means failure to every caller, so an empty path fails at once.
    if (path.IsEmpty())
        return CString();
    DWORD attr = ::GetFileAttributesW(path);
    // An existing file that is not a folder yields failure rather than being replaced.
    if (attr != INVALID_FILE_ATTRIBUTES)
        return (attr & FILE_ATTRIBUTE_DIRECTORY) ? path : CString();
    int rc = ::SHCreateDirectoryExW(nullptr, path, nullptr);
    // The "already exists" codes count as success, so a folder that appears between the two calls
    // is still returned.
    return (rc == ERROR_SUCCESS || rc == ERROR_ALREADY_EXISTS || rc == ERROR_FILE_EXISTS) ? path : CString();
}

bool ParseTime(const CString& text, SYSTEMTIME& st)
{
    return CTimeText::Parse(text, st);
}

CString FormatTime(const SYSTEMTIME& st)
{
    return CTimeText::Format(st);
}

CString SafeFileName(const CString& text)
{
    CString out = text;
    for (const wchar_t* bad = L"\\/:*?\"<>|"; *bad; ++bad)
        out.Replace(*bad, L'_');
    // An empty name starts as not dots-only and stays empty; ".." becomes "__", while "a.." is
    // kept.
    bool dotsOnly = !out.IsEmpty();
    for (int i = 0; i < out.GetLength(); ++i) {
        // A control character becomes "_" before the dots test reads it, so it also ends a
        // dots-only run.
        if (out[i] < L' ')
            out.SetAt(i, L'_');
        dotsOnly = dotsOnly && out[i] == L'.';
    }
    if (dotsOnly)
        out.Replace(L'.', L'_');
    return out;
}

// The root is, in this order: the test hook's folder, the KORVEL_PROFILE_ROOT environment
// variable, the user's application-data folder + "\KorvelSoft\Korvel".
CString ProfileRoot()
{
    CString root;
    {
        CWqCriticalSection::Owner lock(g_lock);
        // Only the copy is taken under the lock; the environment and shell lookups run outside it.
        root = ScriptInstance().profileRoot.c_str();
    }
    if (root.IsEmpty()) {
        wchar_t buf[MAX_PATH * 2] = {};
        DWORD n = ::GetEnvironmentVariableW(L"KORVEL_PROFILE_ROOT", buf, MAX_PATH * 2);
        // A return of the buffer size or more is the size the variable needs, so a value that long
        // is ignored.
        if (n > 0 && n < MAX_PATH * 2)
            root = buf;
    }
    if (root.IsEmpty()) {
        wchar_t buf[MAX_PATH] = {};
        if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, buf)))
            root = CString(buf) + L"\\KorvelSoft\\Korvel";
    }
    // Trailing backslashes are trimmed so that appending "\Option" yields a single separator.
    root.TrimRight(L"\\");
    return EnsureFolder(root);
}

CString ConfigFile()
{
    CString folder = EnsureFolder(ProfileRoot() + L"\\Option");
    if (folder.IsEmpty())
        return CString();
    CString file = folder + L"\\Korvel.ini";
    // The file is created as UTF-16 before any profile function first writes it.
    EnsureUnicodeIni(file);
    return file;
}

void EnsureUnicodeIni(const CString& file)
{
    // A file that already exists is left as it is, whatever its encoding.
    if (file.IsEmpty() || ::GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES)
        return;
    HANDLE h = ::CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    // The UTF-16 little-endian byte-order mark, which makes the profile functions read and write
    // the file as Unicode.
    static const BYTE bom[2] = {0xFF, 0xFE};
    DWORD written = 0;
    ::WriteFile(h, bom, sizeof(bom), &written, nullptr);
    ::CloseHandle(h);
}

CString ReadString(const wchar_t* section, const CString& key, const CString& def, const CString& file)
{
    CString path = file.IsEmpty() ? ConfigFile() : file;
    if (path.IsEmpty())
        return def;
    // The profile functions cut the value at the buffer's end; grow until it fits.
    std::vector<wchar_t> buf(256);
    for (;;) {
        DWORD n = ::GetPrivateProfileStringW(section, key, def, buf.data(), static_cast<DWORD>(buf.size()), path);
        // A cut value returns size - 1 or size - 2, so n + 2 < size means it fit. With 256 slots,
        // a 300-character value returns 255 and the buffer grows to 1024, where it fits.
        if (n + 2 < buf.size())
            return CString(buf.data(), static_cast<int>(n));
        // The sizes go 256, 1024 and so on up to 1048576; at that size a longer value is returned
        // cut off.
        if (buf.size() >= 1u << 20)
            return CString(buf.data(), static_cast<int>(n));
        buf.resize(buf.size() * 4);
    }
}

int ReadInt(const wchar_t* section, const CString& key, int def, const CString& file)
{
    // An empty default lets a missing or blank key return def; other non-numeric text gives
    // _wtoi's 0.
    CString text = ReadString(section, key, CString(), file);
    text.Trim();
    if (text.IsEmpty())
        return def;
    return _wtoi(text);
}

BOOL WriteString(const wchar_t* section, const CString& key, const CString& value, const CString& file)
{
    CString path = file.IsEmpty() ? ConfigFile() : file;
    if (path.IsEmpty())
        return FALSE;
    // A file passed in explicitly also gets the byte-order mark if it does not exist yet.
    EnsureUnicodeIni(path);
    // A line break inside a value would start a new key; quotes keep outer blanks.
    CString clean = value;
    clean.Replace(L'\r', L' ');
    clean.Replace(L'\n', L' ');
    // GetPrivateProfileString strips the enclosing quotes on reading, so leading and trailing
    // blanks survive.
    CString quoted = L"\"" + clean + L"\"";
    return ::WritePrivateProfileStringW(section, key, quoted, path);
}

BOOL WriteInt(const wchar_t* section, const CString& key, int value, const CString& file)
{
    return WriteString(section, key, Num(value), file);
}

BOOL DeleteSection(const wchar_t* section, const CString& file)
{
    CString path = file.IsEmpty() ? ConfigFile() : file;
    if (path.IsEmpty())
        return FALSE;
    // A null key deletes the whole section.
    return ::WritePrivateProfileStringW(section, nullptr, nullptr, path);
}

COLORREF SkinColor(const wchar_t* name)
{
    struct Entry {
        const wchar_t* name;
        COLORREF color;
    };
    static const Entry colors[] = {
        {L"c.font.normal", RGB(0x33, 0x33, 0x33)},
        {L"c.font.link", RGB(0x29, 0x6E, 0xBE)},
        {L"c.font.error", RGB(0xFF, 0x25, 0x25)},
        {L"c.bk.normal", RGB(0xFF, 0xFF, 0xFF)},
    };
    for (const Entry& e : colors) {
        // Names match without regard to case; a null name matches nothing and gives black.
        if (name && lstrcmpiW(e.name, name) == 0)
            return e.color;
    }
    return RGB(0, 0, 0);
}

CString ProtectText(const CString& text)
{
    if (text.IsEmpty())
        return CString();
    // The length counts the terminating null, so the null is enciphered too; UnprotectText drops
    // it again.
    DATA_BLOB in = {static_cast<DWORD>((text.GetLength() + 1) * sizeof(wchar_t)),
                    reinterpret_cast<BYTE*>(const_cast<wchar_t*>(text.GetString()))};
    DATA_BLOB out = {};
    if (!::CryptProtectData(&in, L"Korvel", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return CString(); // never store a secret in the clear
    CString hex;
    // Two lowercase hex digits per byte, so the text is twice as long as the blob.
    for (DWORD i = 0; i < out.cbData; ++i)
        hex.AppendFormat(L"%02x", out.pbData[i]);
    ::LocalFree(out.pbData);
    return hex;
}

CString UnprotectText(const CString& hex)
{
    // An odd length cannot be whole bytes and is rejected.
    if (hex.IsEmpty() || hex.GetLength() % 2 != 0)
        return CString();
    std::vector<BYTE> bytes;
    for (int i = 0; i < hex.GetLength(); i += 2) {
        wchar_t pair[3] = {hex[i], hex[i + 1], 0};
        wchar_t* end = nullptr;
        unsigned long v = wcstoul(pair, &end, 16);
        // Any pair that does not parse as two hex digits fails the whole text.
        if (end != pair + 2)
            return CString();
        bytes.push_back(static_cast<BYTE>(v));
    }
    DATA_BLOB in = {static_cast<DWORD>(bytes.size()), bytes.data()};
    DATA_BLOB out = {};
    if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return CString();
    CString text;
    size_t chars = out.cbData / sizeof(wchar_t);
    const wchar_t* p = reinterpret_cast<const wchar_t*>(out.pbData);
    // Trailing nulls, including the one ProtectText added, are dropped.
    while (chars > 0 && p[chars - 1] == 0)
        --chars;
    text = CString(p, static_cast<int>(chars));
    ::SecureZeroMemory(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    return text;
}

CString CmdName(IQorCmd* pCmd)
{
    BSTR b = nullptr;
    CString name;
    // A missing name leaves b null, and SysFreeString accepts null.
    if (pCmd && SUCCEEDED(pCmd->get_Name(&b)) && b)
        name = CString(b, static_cast<int>(::SysStringLen(b)));
    ::SysFreeString(b);
    return name;
}

CString CmdField(IQorCmd* pCmd, const wchar_t* name)
{
    BSTR n = ::SysAllocString(name), v = nullptr;
    CString text;
    if (pCmd && SUCCEEDED(pCmd->GetField(n, &v)) && v)
        text = CString(v, static_cast<int>(::SysStringLen(v)));
    ::SysFreeString(n);
    ::SysFreeString(v);
    return text;
}

CString CmdStr(IQorCmd* pCmd, long nIndex)
{
    BSTR b = nullptr;
    CString text;
    if (pCmd && SUCCEEDED(pCmd->GetStrArg(nIndex, &b)) && b)
        text = CString(b, static_cast<int>(::SysStringLen(b)));
    ::SysFreeString(b);
    return text;
}

long CmdInt(IQorCmd* pCmd, long nIndex)
{
    long value = 0;
    // A failing call gives 0 whatever it may have left in value.
    if (pCmd && FAILED(pCmd->GetIntArg(nIndex, &value)))
        value = 0;
    return value;
}

} // namespace qorview_detail

namespace qorview_test {

using namespace qorview_detail;

void ClearCalls()
{
    CWqCriticalSection::Owner lock(g_lock);
    g_calls.clear();
}

std::vector<CallRecord> Calls()
{
    CWqCriticalSection::Owner lock(g_lock);
    // A copy is returned so the caller can read it without holding the lock.
    return g_calls;
}

int CountCalls(const wchar_t* operation)
{
    CWqCriticalSection::Owner lock(g_lock);
    int n = 0;
    for (const auto& c : g_calls)
        n += c.first == operation ? 1 : 0;
    return n;
}

std::wstring LastArgs(const wchar_t* operation)
{
    CWqCriticalSection::Owner lock(g_lock);
    // The search runs from the end, so the newest matching call is found.
    for (auto it = g_calls.rbegin(); it != g_calls.rend(); ++it) {
        if (it->first == operation)
            return it->second;
    }
    return std::wstring();
}

void SetProfileRoot(const std::wstring& root)
{
    CWqCriticalSection::Owner lock(g_lock);
    ScriptInstance().profileRoot = root;
}

std::wstring GetProfileRoot() { return ProfileRoot().GetString(); }

void SetWorkDir(const std::wstring& dir)
{
    CWqCriticalSection::Owner lock(g_lock);
    ScriptInstance().workDir = dir;
}

void PushMessageBoxAnswer(int answer)
{
    CWqCriticalSection::Owner lock(g_lock);
    ScriptInstance().messageBoxAnswers.push_back(answer);
}

void SetDefaultMessageBoxAnswer(int answer)
{
    CWqCriticalSection::Owner lock(g_lock);
    ScriptInstance().defaultMessageBoxAnswer = answer;
}

void ClearMessageBoxAnswers()
{
    CWqCriticalSection::Owner lock(g_lock);
    ScriptInstance().messageBoxAnswers.clear();
    // Clearing also resets the default answer to 0.
    ScriptInstance().defaultMessageBoxAnswer = 0;
}

void SetLoginResult(int code, int detail)
{
    CWqCriticalSection::Owner lock(g_lock);
    Script& s = ScriptInstance();
    s.loginMode = Script::LoginScripted;
    s.loginCode = code;
    s.loginDetail = detail;
}

void ClearLoginResult()
{
    CWqCriticalSection::Owner lock(g_lock);
    ScriptInstance().loginMode = Script::LoginSilent;
}

void SetCoreOnline(int answer)
{
    CWqCriticalSection::Owner lock(g_lock);
    // Any negative value asks the core, 0 answers offline and any positive value answers online.
    ScriptInstance().coreOnline = answer < 0 ? -1 : (answer ? 1 : 0);
}

void UseCoreSignIn()
{
    CWqCriticalSection::Owner lock(g_lock);
    ScriptInstance().loginMode = Script::LoginThroughCore;
}

int FireConnectState(long state, long detail, long param)
{
    // -1 means there is no core callback; otherwise the callback's result is returned.
    IQorCallback* cb = CQorViewMgr::Instance()->m_pCoreCallback;
    if (!cb)
        return -1;
    // The reference taken here keeps the callback alive while it runs.
    cb->AddRef();
    BOOL result = FALSE;
    cb->OnConnectStateChange(state, detail, param, &result);
    cb->Release();
    return result;
}

BOOL EnsureCoreRegistered() { return qorview_detail::EnsureCoreRegistered(); }

void SetDomainAccountCheck(bool exists, bool passwordOk)
{
    CWqCriticalSection::Owner lock(g_lock);
    ScriptInstance().domainAccountExists = exists;
    ScriptInstance().domainPasswordOk = passwordOk;
}

void SetHttpReply(const std::string& reply, int result)
{
    CWqCriticalSection::Owner lock(g_lock);
    Script& s = ScriptInstance();
    s.hasHttpReply = true;
    s.httpReply = reply;
    s.httpResult = result;
}

void ClearHttpReply()
{
    CWqCriticalSection::Owner lock(g_lock);
    ScriptInstance().hasHttpReply = false;
}

void SetSelectedFolder(const std::wstring& folder)
{
    CWqCriticalSection::Owner lock(g_lock);
    ScriptInstance().selectedFolders.push_back(folder);
}

void PushPasswordPromptAnswer(int answer)
{
    CWqCriticalSection::Owner lock(g_lock);
    ScriptInstance().passwordPromptAnswers.push_back(answer);
}

void SetMuteSounds(bool mute)
{
    CWqCriticalSection::Owner lock(g_lock);
    ScriptInstance().muteSounds = mute;
}

} // namespace qorview_test
