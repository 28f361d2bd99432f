// Host header values as the token endpoint reads them: whatever the text, the check answers without failing, and it
// accepts only the loopback names with an optional decimal port.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/data/local/dataservice/server/token/TokenServlet.h"

namespace {

using ostrel::platform::data::local::dataservice::server::token::TokenServlet;

bool plainPort(const std::string& port) {
    if (port.empty() || port.size() > 5) return false;
    for (const char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// The accepted forms, written out once more: name, or name ":" digits.
bool expected(const std::string& header) {
    for (const std::string name : {"127.0.0.1", "localhost", "[::1]"}) {
        if (header.size() < name.size()) continue;
        std::string head = header.substr(0, name.size());
        if (name == "localhost") {
            for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (head != name) continue;
        const auto rest = header.substr(name.size());
        if (rest.empty()) return true;
        if (rest.front() == ':' && plainPort(rest.substr(1))) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string header(qev::fuzz::asText(data, size));
    try {
        if (TokenServlet::isLoopbackHostHeader(header) != expected(header)) {
            qev::fuzz::fail(__FILE__, __LINE__, "loopback check disagrees for \"" + header + "\"");
        }
    } catch (...) {
        qev::fuzz::unexpectedException(__FILE__, __LINE__);
    }
    return 0;
}
