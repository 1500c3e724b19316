#pragma once
// A thread that nobody waits for: it runs one function and holds the module it was started from
// (the one this code is linked into) until the function has returned, so that a thread left
// behind by its owner (a blocked read of a cancelled transfer, an upload outliving the object that
// asked for it) never runs the code of a module that was let go meanwhile.
//
// https://learn.microsoft.com/windows/win32/api/libloaderapi/nf-libloaderapi-freelibraryandexitthread
#include "framework/Platform.h"
#include <functional>

class CModuleThread {
public:
    // Starts the thread; false (and the function not run) when it could not be started. Whatever
    // the function throws ends there, never the process.
    static bool Start(std::function<void()> fn);

private:
    static DWORD WINAPI ThreadProc(void* p);
};
