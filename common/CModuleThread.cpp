#include "common/CModuleThread.h"
#include <memory>
#include <new>

namespace {

struct Launch {
    std::function<void()> fn;
    HMODULE module = nullptr;
};

} // namespace

bool CModuleThread::Start(std::function<void()> fn)
{
    auto launch = std::unique_ptr<Launch>(new (std::nothrow) Launch);
    if (!launch || !fn)
        return false;
    launch->fn = std::move(fn);
    // The module of this very code: each library that links these utilities holds itself.
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&CModuleThread::ThreadProc),
                              &launch->module))
        return false;
    HANDLE thread = ::CreateThread(nullptr, 0, &CModuleThread::ThreadProc, launch.get(), 0, nullptr);
    if (!thread) {
        ::FreeLibrary(launch->module);
        return false;
    }
    launch.release();
    ::CloseHandle(thread);
    return true;
}

DWORD WINAPI CModuleThread::ThreadProc(void* p)
{
    HMODULE module = nullptr;
    {
        std::unique_ptr<Launch> launch(static_cast<Launch*>(p));
        module = launch->module;
        try {
            launch->fn();
        } catch (...) {
        }
    } // what the function held goes while the module is still there
    ::FreeLibraryAndExitThread(module, 0);
    return 0;
}
