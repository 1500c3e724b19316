#pragma once
// Sending on a connected socket: the whole buffer, in as many calls as it takes. The one loop of
// its kind, for the core's stream and a proxy's tunnel request alike.
#include "framework/Platform.h"
#include <cstddef>

// False when the connection failed before everything went out.
bool SendAllOnSocket(SOCKET s, const char* data, size_t n);
