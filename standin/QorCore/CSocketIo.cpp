/*
 * Waits up to a timeout for the socket to become readable, then appends whatever one read returns
 * to the caller's buffer; sending is passed straight to a shared helper.
 */
#include "standin/QorCore/CSocketIo.h"
#include "common/SocketSend.h"

bool CSocketIo::SendAll(SOCKET s, const char* data, size_t n)
{
    return SendAllOnSocket(s, data, n);
}

int CSocketIo::Receive(SOCKET s, DWORD nTimeoutMs, std::string& strIn)
{
    fd_set rd;
    FD_ZERO(&rd);
    FD_SET(s, &rd);
    // Splits milliseconds into seconds and microseconds: 2500 ms becomes 2 s and 500000 µs.
    timeval tv = {static_cast<long>(nTimeoutMs / 1000), static_cast<long>((nTimeoutMs % 1000) * 1000)};
    const int r = ::select(0, &rd, nullptr, nullptr, &tv);
    // A timeout returns 0 and a select error returns -1; the buffer is untouched either way.
    if (r <= 0)
        return r < 0 ? -1 : 0;
    char buffer[16 * 1024];
    const int n = ::recv(s, buffer, sizeof(buffer), 0);
    // A peer that closed the connection (recv returns 0) counts as a failure, like an error.
    if (n <= 0)
        return -1;
    strIn.append(buffer, static_cast<size_t>(n));
    return 1;
}
