/*
 * Asks the C library for the system's name, the host name and a host's IPv4 address, and turns a
 * failed call or an empty name into no value.
 */
#include "base/sys/System.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <memory>

namespace base::sys {

std::optional<OsName> osName() {
    utsname system{};
    if (::uname(&system) != 0 || system.sysname[0] == '\0') return std::nullopt;
    return OsName{system.sysname, system.release};
}

std::optional<std::string> hostName() {
    // One byte less is offered than the buffer holds, so the last stays zero and ends the text
    // even if the name is cut off.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::nullopt;
    return std::string(name);
}

std::optional<std::string> ipv4AddressOf(const std::string& host) {
    addrinfo hints{};
    // Limits the results to IPv4, so the first entry can be used without checking its family.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
    // Frees the whole result list on either return below.
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> owned(found, ::freeaddrinfo);
    char text[NI_MAXHOST] = {};
    // NI_NUMERICHOST writes the address as digits instead of looking up a name for it.
    if (::getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) {
        return std::nullopt;
    }
    return std::string(text);
}

}  // namespace base::sys
