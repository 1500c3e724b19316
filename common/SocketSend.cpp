/*
 * Calls send until every byte is out, stepping past each partial write; zero or an error answers
 * false.
 */
#include "common/SocketSend.h"

bool SendAllOnSocket(SOCKET s, const char* data, size_t n)
{
    while (n > 0) {
        const int sent = ::send(s, data, static_cast<int>(n), 0);
        if (sent <= 0)
            return false;
        data += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}
