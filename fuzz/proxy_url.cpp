// Proxy URLs: a text is read or refused with ConfigFileException whose message never shows the password; a proxy
// that was read writes back to a URL that reads back to the same proxy, and the text forms of the proxy and of
// its credentials store do not depend on the password.
#include <cctype>
#include <string>

#include "FuzzSupport.h"
#include "base/text/PercentEncoding.h"
#include "platform/cli/config/ProxyUtil.h"
#include "platform/cli/exception/ConfigFileException.h"

namespace {

using ostrel::platform::cli::ConfigFileException;
using ostrel::platform::cli::config::Proxy;
using ostrel::platform::cli::config::ProxyUtil;

constexpr std::string_view kSource = "FUZZ_SOURCE";

bool isSchemeToken(std::string_view text) {
    for (const char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// A refusal may quote a scheme, "://" or text after the last "@"; nothing from where a user name and password can
// be.
void checkRefusal(std::string_view url, const std::string& message) {
    const std::string prefix = "Invalid proxy URL in " + std::string(kSource) + ": ";
    FUZZ_CHECK(message.starts_with(prefix), "refusal without its origin: " + message);
    const auto at = url.rfind('@');
    if (at == std::string_view::npos) return;
    const std::string_view detail = std::string_view(message).substr(prefix.size());
    const auto open = detail.find('"');
    const auto close = detail.rfind('"');
    if (open == std::string_view::npos || close == open) return;
    const auto quoted = detail.substr(open + 1, close - open - 1);
    FUZZ_CHECK(quoted == "://" || isSchemeToken(quoted) || url.substr(at + 1).find(quoted) != std::string_view::npos,
               "the refusal quotes text from before the '@': " + message);
}

std::string writeBack(const Proxy& proxy) {
    std::string url = "http://";
    if (proxy.username) {
        url += base::text::percentEncode(*proxy.username);
        if (proxy.password) url += ":" + base::text::percentEncode(*proxy.password);
        url += "@";
    }
    url += proxy.host.find(':') != std::string::npos ? "[" + proxy.host + "]" : proxy.host;
    return url + ":" + std::to_string(proxy.port.value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string url(qev::fuzz::asText(data, size));
    Proxy proxy;
    try {
        proxy = ProxyUtil::fromUrl(url, std::string(kSource));
    } catch (const ConfigFileException& refused) {
        checkRefusal(url, refused.what());
        return 0;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        FUZZ_CHECK(!proxy.host.empty() && proxy.port && *proxy.port >= 1 && *proxy.port <= 65535, "host and port");
        FUZZ_CHECK(!proxy.password || proxy.username, "a password without a user name");
        const std::string written = writeBack(proxy);
        FUZZ_CHECK(ProxyUtil::fromUrl(written, "written") == proxy, "the proxy writes back as " + written);

        Proxy other = proxy;
        if (other.password) other.password = *other.password + "-other";
        FUZZ_CHECK(other.toString() == proxy.toString(), "the text form shows the password");
        const auto store = ProxyUtil::getCredentialsProvider(proxy);
        FUZZ_CHECK(ProxyUtil::getCredentialsProvider(other).toString() == store.toString(),
                   "the credentials text shows the password");
        const auto settings = ProxyUtil::toProxySettings(proxy, store);
        FUZZ_CHECK(settings.host == proxy.host && settings.port == *proxy.port, "settings host and port");
        FUZZ_CHECK(settings.password == (proxy.username ? proxy.password : std::nullopt), "settings password");
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
