#include "platform/cli/util/mvnw/SchemaDoc.h"

#include <yaml-cpp/yaml.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/crypto/SecureRandom.h"
#include "base/fs/Utf8Path.h"
#include "base/runtime/HeldInitialisers.h"
#include "base/text/Text.h"

namespace ostrel::platform::cli::mvnw {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxBytes = 1024 * 1024;
// The YAML reader descends once per nesting level: deeper documents are refused before it sees them.
constexpr int kMaxNesting = 64;
constexpr std::size_t kMaxLinePrefix = 256;

void checkNesting(const std::string& text) {
    if (text.size() > kMaxBytes) throw std::runtime_error("the file is larger than 1 MiB");
    int depth = 0;
    std::size_t prefix = 0;
    bool atLineStart = true;
    for (const char c : text) {
        if (c == '\n') {
            atLineStart = true;
            prefix = 0;
            continue;
        }
        if (atLineStart) {
            if (c == ' ' || c == '-' || c == '\t' || c == '?' || c == ':') {
                if (++prefix > kMaxLinePrefix) throw std::runtime_error("the document is nested too deeply");
            } else {
                atLineStart = false;
            }
        }
        if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) throw std::runtime_error("the document is nested too deeply");
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

std::optional<std::string> scalar(const YAML::Node& map, const char* key) {
    const YAML::Node value = map[key];
    if (!value || value.IsNull()) return std::nullopt;
    if (!value.IsScalar()) throw std::runtime_error(std::string("the value of ") + key + " is not a plain value");
    return value.Scalar();
}

}  // namespace

// yaml-cpp's static initialisers run on its first use (base/runtime/HeldInitialisers.h).
SchemaDoc SchemaDoc::parse(const std::string& text) {
    base::runtime::runHeldInitialisers();
    checkNesting(text);
    YAML::Node root;
    try {
        root = YAML::Load(text);
    } catch (const YAML::Exception& e) {
        throw std::runtime_error(std::string("not a YAML document: ") + e.what());
    }
    if (!root.IsMap()) throw std::runtime_error("the document is not a YAML mapping");
    SchemaDoc doc;
    doc.name = scalar(root, "name");
    doc.summary = scalar(root, "summary");
    doc.docUrl = scalar(root, "docUrl");
    doc.type = scalar(root, "type");
    if (const auto layer = scalar(root, "layerSchema")) {
        const std::string value = base::text::toLower(*layer);
        if (value == "true") {
            doc.layerSchema = true;
        } else if (value != "false") {
            throw std::runtime_error("layerSchema is neither true nor false");
        }
    }
    return doc;
}

SchemaDoc SchemaDoc::read(const fs::path& file) {
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("the file cannot be opened");
        std::ostringstream text;
        text << in.rdbuf();
        return parse(text.str());
    } catch (const std::exception& e) {
        throw std::runtime_error("Cannot read " + base::fs::utf8FromPath(file) + ": " + e.what());
    }
}

std::string SchemaDoc::toYaml() const {
    base::runtime::runHeldInitialisers();
    YAML::Emitter out;
    out << YAML::BeginMap;
    if (name) out << YAML::Key << "name" << YAML::Value << YAML::DoubleQuoted << *name;
    if (summary) out << YAML::Key << "summary" << YAML::Value << YAML::DoubleQuoted << *summary;
    if (docUrl) out << YAML::Key << "docUrl" << YAML::Value << YAML::DoubleQuoted << *docUrl;
    out << YAML::Key << "layerSchema" << YAML::Value << layerSchema;
    if (type) out << YAML::Key << "type" << YAML::Value << YAML::DoubleQuoted << *type;
    out << YAML::EndMap;
    return std::string(out.c_str()) + "\n";
}

void SchemaDoc::write(const fs::path& file) const {
    const fs::path partial =
        base::fs::pathFromUtf8(base::fs::utf8FromPath(file) + "." + base::crypto::randomHex(8) + ".part");
    try {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << toYaml();
        out.close();
        if (!out) throw std::runtime_error("Cannot write " + base::fs::utf8FromPath(file));
        fs::rename(partial, file);
    } catch (...) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw;
    }
}

}  // namespace ostrel::platform::cli::mvnw
