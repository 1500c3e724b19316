/*
 * Storage for the three lists shared by every EventSink.
 */
#include "tests/standin/EventSink.h"

std::vector<std::wstring> EventSink::events;
std::vector<std::wstring> EventSink::notices;
std::vector<DWORD> EventSink::threads;
