#pragma once

// Windows: the POSIX socket calls that base's HTTP server makes, on Winsock, so that the code calling them compiles
// unchanged: poll, sendmsg, a recv that does not wait (MSG_DONTWAIT), gmtime_r, and errno set from Winsock's error.
// On other systems the POSIX headers themselves (addresses, sockets, poll).
#ifdef _WIN32
#include <sys/types.h>
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cerrno>
#include <cstddef>
#include <ctime>

#include "base/sys/PosixTime.h"

#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0  // Winsock raises no signal on a closed peer
#endif
#ifndef MSG_DONTWAIT
#define MSG_DONTWAIT 0x40000000  // taken by recv below, never passed to Winsock
#endif
#ifndef SHUT_RDWR
#define SHUT_RDWR SD_BOTH
#endif
#ifndef SHUT_WR
#define SHUT_WR SD_SEND
#endif

struct iovec {
    void* iov_base;
    std::size_t iov_len;
};

struct msghdr {
    iovec* msg_iov;
    std::size_t msg_iovlen;
};

namespace base::sys::detail {

// errno from Winsock's last error, as the POSIX calls set it.
inline void setErrnoFromSockets() {
    switch (WSAGetLastError()) {
        case WSAEWOULDBLOCK:
            errno = EAGAIN;
            break;
        case WSAEINTR:
            errno = EINTR;
            break;
        case WSAECONNRESET:
            errno = ECONNRESET;
            break;
        default:
            errno = EIO;
    }
}

}  // namespace base::sys::detail

inline int poll(pollfd* fds, std::size_t count, int timeoutMs) {
    const int result = WSAPoll(fds, static_cast<ULONG>(count), timeoutMs);
    if (result < 0) base::sys::detail::setErrnoFromSockets();
    return result;
}

// With MSG_DONTWAIT: EAGAIN when nothing can be read at once (bytes or the end of the stream can).
inline ssize_t recv(SOCKET socket, char* buffer, std::size_t size, int flags) {
    if (flags & MSG_DONTWAIT) {
        pollfd fd{socket, POLLIN, 0};
        const int ready = WSAPoll(&fd, 1, 0);
        if (ready == 0) {
            errno = EAGAIN;
            return -1;
        }
        flags &= ~MSG_DONTWAIT;
    }
    const int n = ::recv(socket, buffer, static_cast<int>(size), flags);
    if (n < 0) base::sys::detail::setErrnoFromSockets();
    return n;
}

inline ssize_t sendmsg(SOCKET socket, const msghdr* message, int /*flags*/) {
    WSABUF parts[2];
    const std::size_t count = message->msg_iovlen < 2 ? message->msg_iovlen : 2;
    for (std::size_t i = 0; i < count; ++i) {
        parts[i].buf = static_cast<char*>(message->msg_iov[i].iov_base);
        parts[i].len = static_cast<ULONG>(message->msg_iov[i].iov_len);
    }
    DWORD sent = 0;
    if (WSASend(socket, parts, static_cast<DWORD>(count), &sent, 0, nullptr, nullptr) != 0) {
        base::sys::detail::setErrnoFromSockets();
        return -1;
    }
    return static_cast<ssize_t>(sent);
}

#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace base::sys {

// A socket of the system: a descriptor on POSIX systems, a handle of its own kind on Windows, which closes it with a
// call of its own (close() there takes the C runtime's descriptors only).
#ifdef _WIN32
using Socket = SOCKET;
inline constexpr Socket NO_SOCKET = INVALID_SOCKET;
inline int closeSocket(Socket socket) {
    return ::closesocket(socket);
}
#else
using Socket = int;
inline constexpr Socket NO_SOCKET = -1;
inline int closeSocket(Socket socket) {
    return ::close(socket);
}
#endif

}  // namespace base::sys

#ifdef _WIN32
namespace base::sys {

// Two connected loopback TCP sockets, each end readable when the other writes: 0, or -1 with errno set.
inline int openSocketPair(SOCKET ends[2]) {
    ends[0] = ends[1] = INVALID_SOCKET;
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) {
        detail::setErrnoFromSockets();
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    bool made = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                ::listen(listener, 1) == 0;
    if (made) ends[1] = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    made = made && ends[1] != INVALID_SOCKET &&
           ::connect(ends[1], reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (made) ends[0] = ::accept(listener, nullptr, nullptr);
    made = made && ends[0] != INVALID_SOCKET;
    if (!made) detail::setErrnoFromSockets();
    ::closesocket(listener);
    if (!made) {
        if (ends[1] != INVALID_SOCKET) ::closesocket(ends[1]);
        ends[0] = ends[1] = INVALID_SOCKET;
        return -1;
    }
    return 0;
}

}  // namespace base::sys
#endif
