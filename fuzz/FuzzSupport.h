#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <typeinfo>

// Shared helpers of the fuzz targets: property checks that abort with a message, and the one place that turns an
// exception of a type the layer does not promise into a crash.
namespace qev::fuzz {

[[noreturn]] inline void fail(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Aborts for an exception that escaped the refusal the target expects.
[[noreturn]] inline void unexpectedException(const char* file, int line) {
    try {
        throw;
    } catch (const std::exception& failure) {
        fail(file, line, std::string("unexpected exception ") + typeid(failure).name() + ": " + failure.what());
    } catch (...) {
        fail(file, line, "unexpected exception of a type that is not a std::exception");
    }
}

// A fresh folder under the system's temporary folder, made once per process, with the given subfolders.
inline std::filesystem::path scratchFolder(const std::string& prefix, std::initializer_list<const char*> subfolders) {
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(name.data()) == nullptr) std::abort();
    for (const char* sub : subfolders) std::filesystem::create_directories(std::filesystem::path(name) / sub);
    return name;
}

// Writes the text as the whole file.
inline void writeFile(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Reads the input from the front: small numbers for choices, then the rest as text.
class InputReader {
public:
    explicit InputReader(std::string_view input) : input_(input) {}

    std::uint8_t byte() {
        if (input_.empty()) return 0;
        const auto value = static_cast<std::uint8_t>(input_.front());
        input_.remove_prefix(1);
        return value;
    }
    template <class T>
    T number() {
        T value{};
        auto* bytes = reinterpret_cast<unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof value; ++i) bytes[i] = byte();
        return value;
    }
    // Text up to the next `separator` (dropped), or all that is left.
    std::string_view until(char separator) {
        const auto at = input_.find(separator);
        const auto piece = input_.substr(0, at);
        input_.remove_prefix(at == std::string_view::npos ? input_.size() : at + 1);
        return piece;
    }
    std::string_view rest() {
        const auto piece = input_;
        input_ = {};
        return piece;
    }
    bool empty() const { return input_.empty(); }

private:
    std::string_view input_;
};

}  // namespace qev::fuzz

#define FUZZ_CHECK(condition, what)                                    \
    do {                                                               \
        if (!(condition)) ::qev::fuzz::fail(__FILE__, __LINE__, what); \
    } while (false)

#define FUZZ_UNEXPECTED() ::qev::fuzz::unexpectedException(__FILE__, __LINE__)
