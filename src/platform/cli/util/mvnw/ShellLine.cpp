#include "platform/cli/util/mvnw/ShellLine.h"

#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "base/sys/CommandLine.h"
#include "base/sys/Platform.h"

namespace ostrel::platform::cli::mvnw {

namespace {

bool isPlain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '/' || c == ',' || c == ':' || c == '=' || c == '+' || c == '@';
}

std::invalid_argument refused(const std::string& value) {
    return std::invalid_argument("The value \"" + value +
                                 "\" holds characters that cannot be passed to the shell safely");
}

}  // namespace

Shell hostShell() {
    return base::sys::WINDOWS ? Shell::WINDOWS_CMD : Shell::POSIX_SH;
}

std::string quoteArgument(const std::string& value, Shell shell) {
    bool plain = !value.empty();
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) throw refused(value);
        if (shell == Shell::WINDOWS_CMD &&
            (byte < 0x20 || byte == 0x7f || c == '%' || c == '!' || c == '"' || c == '^')) {
            throw refused(value);
        }
        plain = plain && isPlain(c);
    }
    if (plain) return value;
    if (shell == Shell::WINDOWS_CMD) return "\"" + value + "\"";
    std::string out = "'";
    for (const char c : value) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::vector<std::string> shellArguments(Shell shell, const std::filesystem::path& script, const std::string& options,
                                        const std::vector<std::string>& arguments) {
    std::string line = quoteArgument(base::fs::utf8FromPath(script), shell) + " " + options + " ";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += " ";
        line += quoteArgument(arguments[i], shell);
    }
    if (shell == Shell::WINDOWS_CMD) return base::sys::cmdArguments(line);
    return {"/bin/sh", "-c", line};
}

}  // namespace ostrel::platform::cli::mvnw
