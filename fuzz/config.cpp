// The configuration reader with includes and substitutions. The input is cut at NUL bytes into a main file and up
// to three files it may include ("a.conf", "b.conf", "sub/c.conf", written to a temporary folder); the documents
// are read, merged, resolved and every setting read with every getter. The only failure is ConfigException
// (std::invalid_argument from the two value parsers, as they promise).
#include "base/config/Config.h"

#include <filesystem>
#include <string>

#include "FuzzSupport.h"

namespace {

using base::config::Config;
using base::config::ConfigException;

const std::filesystem::path& folder() {
    static const std::filesystem::path path = qev::fuzz::scratchFolder("qev-fuzz-config", {"sub"});
    return path;
}

void write(const std::filesystem::path& file, std::string_view text) {
    qev::fuzz::writeFile(file, text);
}

// A path element quoted so that dots and blanks in it stay part of the key.
std::string quoted(const std::string& key) {
    std::string out = "\"";
    for (const unsigned char c : key) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

template <class Read>
void attempt(Read read) {
    try {
        read();
    } catch (const ConfigException&) {
    }
}

void readAll(const Config& config, const std::string& prefix, int depth) {
    for (const auto& key : config.keys()) {
        const std::string path = prefix.empty() ? quoted(key) : prefix + "." + quoted(key);
        attempt([&] { (void)config.hasPath(path); });
        attempt([&] {
            const std::string text = config.getString(path);
            try {
                (void)Config::parseDuration(text);
            } catch (const std::invalid_argument&) {
            }
            try {
                (void)Config::parseBytes(text);
            } catch (const std::invalid_argument&) {
            }
        });
        attempt([&] { (void)config.getInt(path); });
        attempt([&] { (void)config.getLong(path); });
        attempt([&] { (void)config.getBool(path); });
        attempt([&] { (void)config.getDouble(path); });
        attempt([&] { (void)config.getDuration(path); });
        attempt([&] { (void)config.getBytes(path); });
        attempt([&] { (void)config.getStringList(path); });
        if (depth < 8) attempt([&] { readAll(config.getConfig(path), "", depth + 1); });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const auto main = input.until('\0');
    write(folder() / "main.conf", main);
    write(folder() / "a.conf", input.until('\0'));
    write(folder() / "b.conf", input.until('\0'));
    write(folder() / "sub" / "c.conf", input.rest());
    try {
        const Config file = Config::parseFile(folder() / "main.conf");
        const Config text = Config::parseString("fallback { x = 1, y = ${?fallback.x} }");
        const Config resolved = file.withFallback(text).resolve();
        FUZZ_CHECK(resolved.isResolved(), "resolve() gave an unresolved configuration");
        readAll(resolved, "", 0);
    } catch (const ConfigException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
