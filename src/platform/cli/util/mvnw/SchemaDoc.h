#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ostrel::platform::cli::mvnw {

// The schema.yml of a schema project: a YAML mapping of name, summary, docUrl, layerSchema and type, in this order.
// Other keys are dropped when the file is rewritten; absent values are left out, layerSchema is always written.
struct SchemaDoc {
    std::optional<std::string> name;
    std::optional<std::string> summary;
    std::optional<std::string> docUrl;
    bool layerSchema = false;
    std::optional<std::string> type;

    // std::runtime_error "Cannot read <file>: <reason>" when the file is missing, not YAML or not a mapping, or a
    // value of the five keys is not a plain value (true or false, in any letter case, for layerSchema).
    static SchemaDoc read(const std::filesystem::path& file);
    static SchemaDoc parse(const std::string& text);
    std::string toYaml() const;
    // Replaces the file (written beside it, then renamed).
    void write(const std::filesystem::path& file) const;
};

}  // namespace ostrel::platform::cli::mvnw
