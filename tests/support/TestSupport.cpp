/*
 * Gives tests helpers for Windows under Wine: draining this thread's message queue, temporary
 * folders, writing BMP files and reading the screen's pixels, sending keyboard and mouse input,
 * finding child windows by their text, running a program with a time limit, reading the registry,
 * and converting paths and text. GrabDib captures a rectangle once and serves both SaveScreenshot,
 * which writes the rows as they are, and GrabScreen, which turns them into top-down colours.
 * ResourceModuleScope swaps the MFC resource handle for its own lifetime.
 * TemplateWithUnknownControl builds an in-memory dialog template by hand.
 */
#include "tests/support/TestSupport.h"
#include "framework/ModuleState.h"
#include <wincrypt.h>
#include <cstring>
#include <fstream>
#include <shellapi.h>
#include <sstream>
#include <vector>

namespace testsupport {

int PumpMessages(int maxRounds)
{
    // The return value counts every message dispatched across all rounds.
    int count = 0;
    MSG msg;
    for (int round = 0; round < maxRounds; ++round) {
        bool any = false;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            ++count;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // A round that finds no messages ends the pumping early; messages posted during a dispatch
        // are handled in the next round, up to maxRounds.
        if (!any)
            break;
    }
    return count;
}

std::wstring TempDir(const wchar_t* name)
{
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    // The process id in the name keeps concurrent test runs apart, e.g. "<temp>\...-mail-1234".
    std::wstring dir = std::wstring(base) + L"korvel-test-" + name + L"-" + std::to_wstring(::GetCurrentProcessId());
    // Leftovers from an earlier run with the same pid are removed first, so the folder always
    // starts empty.
    RemoveTree(dir);
    ::CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

void RemoveTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = dir + L"\\" + name;
            // Subfolders are emptied first, because RemoveDirectoryW removes only empty folders.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else {
                ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(path.c_str());
            }
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
    ::RemoveDirectoryW(dir.c_str());
}

bool WriteStripBitmap(const std::wstring& path, int frames, int size)
{
    const int w = frames * size, h = size;
    // Rows are padded to 4 bytes, e.g. a width of 5 gives 15 bytes, rounded up to 16.
    const int stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(stride * h);
    std::vector<BYTE> file(sizeof(fh) + sizeof(ih) + static_cast<size_t>(stride) * h);
    memcpy(file.data(), &fh, sizeof(fh));
    memcpy(file.data() + sizeof(fh), &ih, sizeof(ih));
    BYTE* pixels = file.data() + sizeof(fh) + sizeof(ih);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = pixels + static_cast<size_t>(y) * stride + x * 3;
            // Each frame is a square of its own grey, 40 brighter per frame: frame 0 is 40, frame
            // 1 is 80, frame 2 is 120.
            p[0] = p[1] = p[2] = static_cast<BYTE>(40 + 40 * (x / size));
        }
    HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // The write counts only if every byte was written.
    const bool ok = ::WriteFile(f, file.data(), static_cast<DWORD>(file.size()), &written, nullptr) &&
                    written == file.size();
    ::CloseHandle(f);
    return ok;
}

namespace {

// The screen's pixels of a rectangle as a bottom-up 24-bit DIB (the BMP file's own layout).
std::vector<BYTE> GrabDib(const RECT& rc, BITMAPINFOHEADER& bi, DWORD& stride)
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    bi = {};
    bi.biSize = sizeof(bi);
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    bi.biCompression = BI_RGB;
    // The stride is set before the size check, so callers get a valid stride even when the result
    // is empty.
    stride = ((w * 3) + 3) & ~3u;
    // An empty or inverted rectangle returns no pixels, which callers treat as failure.
    if (w <= 0 || h <= 0)
        return {};
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
    // The bitmap is selected into the memory DC only for the BitBlt, and is deselected before
    // GetDIBits reads it.
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    ::SelectObject(mem, old);
    std::vector<BYTE> pixels(stride * h);
    ::GetDIBits(mem, bmp, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

} // namespace

bool SaveScreenshot(const std::wstring& bmpPath, HWND hwnd)
{
    RECT rc;
    // With a window, its whole rectangle including the frame is saved; with none, the primary
    // screen is saved.
    if (hwnd)
        ::GetWindowRect(hwnd, &rc);
    else
        ::SetRect(&rc, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    BITMAPINFOHEADER bi;
    DWORD stride = 0;
    const std::vector<BYTE> pixels = GrabDib(rc, bi, stride);
    if (pixels.empty())
        return false;

    BITMAPFILEHEADER bf = {};
    bf.bfType = 0x4D42;
    bf.bfOffBits = sizeof(bf) + sizeof(bi);
    bf.bfSize = bf.bfOffBits + static_cast<DWORD>(pixels.size());
    HANDLE f = ::CreateFileW(bmpPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // The rows are written bottom-up as GrabDib returned them, which matches the positive height
    // in bi.
    bool ok = ::WriteFile(f, &bf, sizeof(bf), &written, nullptr) && ::WriteFile(f, &bi, sizeof(bi), &written, nullptr) &&
              ::WriteFile(f, pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
    ::CloseHandle(f);
    return ok;
}

std::vector<COLORREF> GrabScreen(const RECT& rc)
{
    BITMAPINFOHEADER bi;
    DWORD stride = 0;
    const std::vector<BYTE> dib = GrabDib(rc, bi, stride);
    std::vector<COLORREF> out;
    if (dib.empty())
        return out;
    const int w = bi.biWidth, h = bi.biHeight;
    out.reserve(static_cast<size_t>(w) * h);
    // The DIB's last row is the top of the screen, so rows are read in reverse; the output index
    // for screen point (x, y) from the top-left is y * w + x.
    for (int y = h - 1; y >= 0; --y) {
        const BYTE* row = dib.data() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x)
            out.push_back(RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    return out;
}

void PaintNow(HWND hwnd)
{
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ::GdiFlush();
}

RECT ClientRectOnScreen(HWND hwnd)
{
    RECT rc = {};
    ::GetClientRect(hwnd, &rc);
    ::MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

bool IsDark(COLORREF c)
{
    // Weighted brightness is compared against 100 out of 255: pure red gives 255*30 = 7650, under
    // 10000, so it is dark; pure green gives 255*59 = 15045, which is not.
    return GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11 < 100 * 100;
}

std::wstring DosPath(const std::string& unixPath)
{
    using Convert = wchar_t* (CDECL*)(const char*);
    auto convert = reinterpret_cast<Convert>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name"));
    if (convert) {
        // Wine's export returns a string allocated on the process heap, which is freed here after
        // copying.
        if (wchar_t* dos = convert(unixPath.c_str())) {
            std::wstring out(dos);
            ::HeapFree(::GetProcessHeap(), 0, dos);
            return out;
        }
    }
    // Without that export the path is converted by hand, e.g. "/tmp/a" becomes "Z:\tmp\a".
    std::wstring out = L"Z:";
    for (char c : unixPath)
        out += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

std::string ReadPemCertificate(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream pem;
    pem << in.rdbuf();
    const std::string text = pem.str();
    DWORD size = 0;
    // The first call passes no buffer and only reports the size needed; an empty or unreadable
    // file returns an empty string.
    if (text.empty() || !::CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64HEADER,
                                                nullptr, &size, nullptr, nullptr))
        return std::string();
    std::string der(size, '\0');
    if (!::CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64HEADER,
                                reinterpret_cast<BYTE*>(&der[0]), &size, nullptr, nullptr))
        return std::string();
    // The second call may need fewer bytes than the first reported, so the string is cut to the
    // count it wrote.
    der.resize(size);
    return der;
}

std::wstring ExeDir()
{
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s = path;
    // The path is cut at its last separator, so the folder is returned without a trailing one.
    return s.substr(0, s.find_last_of(L"\\/"));
}

namespace {

struct ChildSearch {
    const wchar_t* text;
    HWND found;
};

BOOL CALLBACK MatchChildText(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<ChildSearch*>(lParam);
    wchar_t text[256] = {};
    ::GetWindowTextW(hWnd, text, 256);
    // Only an exact match of the first 255 characters counts; returning FALSE stops the search at
    // the first match.
    if (wcscmp(text, search->text) != 0)
        return TRUE;
    search->found = hWnd;
    return FALSE;
}

} // namespace

bool PressKeys(std::initializer_list<WORD> keys, std::initializer_list<WORD> held)
{
    std::vector<INPUT> input;
    auto add = [&](WORD vk, bool up) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        input.push_back(in);
    };
    // Held keys are pressed first and released last, e.g. keys {'A'} held with {VK_CONTROL} gives
    // Ctrl down, A down, A up, Ctrl up.
    for (WORD vk : held)
        add(vk, false);
    for (WORD vk : keys) {
        add(vk, false);
        add(vk, true);
    }
    for (WORD vk : held)
        add(vk, true);
    // All events go in one SendInput call, so other input cannot come between them; the result is
    // true only if every event was inserted.
    return ::SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)) == input.size();
}

bool RightClickAt(POINT pt)
{
    ::SetCursorPos(pt.x, pt.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    return ::SendInput(2, in, sizeof(INPUT)) == 2;
}

HWND FindChildByText(HWND hParent, const wchar_t* text)
{
    ChildSearch search = {text, nullptr};
    // A null parent returns null without any search.
    if (hParent)
        ::EnumChildWindows(hParent, MatchChildText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string Utf8(const wchar_t* pszText)
{
    // A null pointer gives an empty string; the length is passed explicitly, so the output has no
    // terminator.
    const int length = pszText ? static_cast<int>(wcslen(pszText)) : 0;
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, pszText, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, pszText, length, &out[0], n, nullptr, nullptr);
    return out;
}

bool WaitForProcess(HANDLE process, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        // Waking on any input lets this thread's windows keep handling messages while the process
        // runs; each wait lasts at most 200 ms.
        if (::MsgWaitForMultipleObjects(1, &process, FALSE, 200, QS_ALLINPUT) == WAIT_OBJECT_0)
            return true;
        PumpMessages(5);
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
        if (::GetTickCount() - start > timeoutMs)
            return false;
    }
}

int RunProgram(const std::wstring& exe, const std::wstring& args)
{
    // The executable is quoted as the first argument; CreateProcessW may write into the command
    // line, so it is passed as a writable buffer.
    std::wstring cmd = L"\"" + exe + L"\" " + args;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    ::CloseHandle(pi.hThread);
    int rc = -1;
    // A process that outlives the wait is terminated and -1 is returned, as it is when the process
    // could not be started.
    if (WaitForProcess(pi.hProcess)) {
        DWORD code = 0;
        ::GetExitCodeProcess(pi.hProcess, &code);
        rc = static_cast<int>(code);
    } else {
        ::TerminateProcess(pi.hProcess, 99);
    }
    ::CloseHandle(pi.hProcess);
    return rc;
}

std::wstring ReadRegText(HKEY root, const std::wstring& path, const wchar_t* name)
{
    wchar_t buf[1024] = {};
    // One wchar_t is held back from size, so a value stored without its terminator still ends in a
    // zero from the zeroed buffer.
    DWORD size = sizeof(buf) - sizeof(wchar_t);
    DWORD type = 0;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return L"";
    LONG rc = ::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    ::RegCloseKey(key);
    // Only REG_SZ values are returned; a missing key or value, or one of any other type, gives an
    // empty string.
    return (rc == ERROR_SUCCESS && type == REG_SZ) ? std::wstring(buf) : L"";
}

bool RegKeyExists(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

ResourceModuleScope::ResourceModuleScope()
{
    // The current handle is saved before the swap, so the destructor can put it back.
    m_hSaved = AfxGetResourceHandle();
    m_hModule = ::LoadLibraryW((ExeDir() + L"\\QorResource.dll").c_str());
    // When the library fails to load, the resource handle is left as it was.
    if (m_hModule)
        AfxSetResourceHandle(m_hModule);
}

ResourceModuleScope::~ResourceModuleScope()
{
    // The saved handle is restored before the library is freed, so MFC never holds a handle to an
    // unloaded module.
    AfxSetResourceHandle(m_hSaved);
    if (m_hModule)
        ::FreeLibrary(m_hModule);
}

std::vector<WORD> TemplateWithUnknownControl()
{
    std::vector<WORD> t;
    // A DWORD goes in as two WORDs, low word first, as the template's little-endian layout needs.
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    // The loop pushes each character together with the terminating zero.
    auto text = [&](const wchar_t* p) {
        do
            t.push_back(*p);
        while (*p++);
    };
    dword(WS_POPUP | WS_CAPTION); // DLGTEMPLATE: style, extended style, one control, x y cx cy
    dword(0);
    // The control count of 1 matches the single item that follows.
    t.push_back(1);
    t.insert(t.end(), {0, 0, 100, 60});
    t.push_back(0);               // no menu
    t.push_back(0);               // the dialog class
    text(L"bad control");
    // At this point the template holds 23 WORDs (11 before the title and 12 for "bad control" with
    // its zero), so one WORD of padding is added.
    if (t.size() % 2)
        t.push_back(0);           // each DLGITEMTEMPLATE starts on a DWORD boundary
    dword(WS_CHILD | WS_VISIBLE); // style, extended style, x y cx cy, id
    dword(0);
    t.insert(t.end(), {4, 4, 50, 12, 100});
    // The class is given by name rather than as an ordinal, so creating the dialog must look up a
    // window class that is not registered.
    text(L"KorvelNoSuchWindowClass");
    text(L"");
    t.push_back(0);               // no creation data
    return t;
}

} // namespace testsupport
