#pragma once

#include <optional>
#include <string>

// What the operating system tells about the machine.
namespace base::sys {

// The operating system's name and release ("Linux", "6.1.0-18-amd64").
struct OsName {
    std::string name;
    std::string release;  // may be empty
};

// The running system's name and release; none when the system does not tell.
std::optional<OsName> osName();

// The machine's host name; none when the system does not tell.
std::optional<std::string> hostName();

// The first IPv4 address that the resolver gives for a host name, in dotted text; none when it gives none.
// This may query the network's name service.
std::optional<std::string> ipv4AddressOf(const std::string& host);

}  // namespace base::sys
