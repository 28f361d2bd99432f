#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <memory>

#include "base/sys/System.h"

namespace base::sys {

namespace {

// Winsock, started once for the name lookups below; it stays up until the process ends.
bool socketsStarted() {
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

}  // namespace

std::optional<OsName> osName() {
    // The version the system runs, not the one it shows a program without a manifest.
    using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto get =
        ntdll ? reinterpret_cast<GetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion"))) : nullptr;
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!get || get(&info) != 0) return OsName{"Windows", ""};
    return OsName{"Windows", std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) + "." +
                                 std::to_string(info.dwBuildNumber)};
}

std::optional<std::string> hostName() {
    char name[256] = {};
    DWORD size = sizeof name;
    if (!GetComputerNameExA(ComputerNameDnsHostname, name, &size) || name[0] == '\0') return std::nullopt;
    return std::string(name, size);
}

std::optional<std::string> ipv4AddressOf(const std::string& host) {
    if (!socketsStarted()) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
    const std::unique_ptr<addrinfo, void(WSAAPI*)(addrinfo*)> owned(found, ::freeaddrinfo);
    char text[NI_MAXHOST] = {};
    if (::getnameinfo(found->ai_addr, static_cast<socklen_t>(found->ai_addrlen), text, sizeof text, nullptr, 0,
                      NI_NUMERICHOST) != 0) {
        return std::nullopt;
    }
    return std::string(text);
}

}  // namespace base::sys
