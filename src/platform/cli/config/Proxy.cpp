#include "platform/cli/config/Proxy.h"

namespace ostrel::platform::cli::config {

std::string Proxy::toString() const {
    return "Proxy{host=" + host + ", port=" + (port ? std::to_string(*port) : "<none>") +
           ", username=" + (username ? *username : "<none>") + ", password=" + (password ? "****" : "<none>") + "}";
}

std::ostream& operator<<(std::ostream& out, const Proxy& proxy) {
    return out << proxy.toString();
}

}  // namespace ostrel::platform::cli::config
