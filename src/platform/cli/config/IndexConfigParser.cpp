#include "platform/cli/config/IndexConfigParser.h"

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/LineSeparator.h"
#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/IndexFieldsValidator.h"
#include "platform/data/client/model/LayerSettings.h"

namespace ostrel::platform::cli::config {

namespace {

namespace model = data::client::model;

constexpr std::array<std::string_view, 4> KEYS = {"fileMask", "indexType", "indexKey", "indexValue"};

// Trimmed of the characters up to and including the blank, as the file format defines white space.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

std::string prefix(const std::filesystem::path& path, const std::string& line, long lineNumber) {
    return "Invalid index configuration '" + EchoedInput::of(line) + "' in " +
           EchoedInput::of(base::fs::utf8FromPath(path)) + " file on line number " + std::to_string(lineNumber) +
           base::LINE_SEPARATOR;
}

// The lines of a text ending at "\n", "\r" or "\r\n"; a last line without an end counts too.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text, start, i - start);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text, start);
    return lines;
}

std::string readAll(const std::filesystem::path& path) {
    const auto failed = [&path](const std::string& reason) {
        return ParameterException("Cannot read the index configuration file " +
                                  EchoedInput::of(base::fs::utf8FromPath(path)) + ": " + reason);
    };
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw failed("it is a directory");
    std::ifstream stream(path, std::ios::in | std::ios::binary);
    if (!stream.is_open()) throw failed("it cannot be opened");
    std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) throw failed("reading failed");
    return text;
}

}  // namespace

const std::string IndexConfigParser::GENERIC_MESSAGE_TEMPLATE =
    std::string("Invalid index configuration '%s' in %s file on line number %s") + base::LINE_SEPARATOR;

std::filesystem::path IndexConfigParser::getFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        throw ParameterException(EchoedInput::of(base::fs::utf8FromPath(path)) + " file not found.");
    }
    return path;
}

std::pair<std::string, std::string> IndexConfigParser::validateLine(const std::filesystem::path& path,
                                                                    const std::string& line, long lineNumber) {
    const auto equals = line.find('=');
    if (equals == std::string::npos || line.find('=', equals + 1) != std::string::npos) {
        throw ParameterException(prefix(path, line, lineNumber) + "Expected format: key=value");
    }
    return {line.substr(0, equals), line.substr(equals + 1)};
}

std::string IndexConfigParser::validateKey(const std::string& messagePrefix, const std::string& key) {
    const std::string_view name = trimmed(key);
    if (name.empty()) throw ParameterException(messagePrefix + "Empty key.");
    for (const auto known : KEYS) {
        if (name == known) return std::string(name);
    }
    throw ParameterException(messagePrefix + "Supported keys are: " + base::text::join(KEYS, ","));
}

std::string IndexConfigParser::validateNotEmpty(const std::string& text, const std::string& messagePrefix,
                                                const std::string& reason) {
    const std::string_view value = trimmed(text);
    if (value.empty()) throw ParameterException(messagePrefix + reason);
    return std::string(value);
}

std::vector<LayerPartitionPutIndexDefinition> IndexConfigParser::loadIndexConfig(const std::filesystem::path& path) {
    const std::string text = readAll(getFile(path));
    std::vector<LayerPartitionPutIndexDefinition> result;
    LayerPartitionPutIndexDefinition definition;
    long lineNumber = 0;
    long valueLine = 0;
    long startLine = 0;
    for (const auto& line : linesOf(text)) {
        ++lineNumber;
        if (trimmed(line).empty()) continue;
        const auto [keyText, valueText] = validateLine(path, line, lineNumber);
        const std::string key = validateKey(prefix(path, line, lineNumber), keyText);
        const std::string value = validateNotEmpty(valueText, prefix(path, line, lineNumber), "Empty value");
        if (startLine == 0) startLine = lineNumber;
        if (key == "fileMask") {
            definition.fileMask = value;
        } else if (key == "indexType") {
            definition.indexType = value;
        } else if (key == "indexKey") {
            definition.indexKey = value;
        } else {
            definition.indexValue = value;
            valueLine = lineNumber;
        }
        if (!definition.complete()) continue;
        const auto type = model::valueOfIgnoreCase<model::IndexType>(definition.indexType);
        IndexFieldsValidator::validateIndexKeyValue(type, definition.indexValue,
                                                    "Invalid index value '" + EchoedInput::of(definition.indexValue) +
                                                        "' for key " + EchoedInput::of(definition.indexKey) + " in " +
                                                        EchoedInput::of(base::fs::utf8FromPath(path)) +
                                                        " on line number " + std::to_string(valueLine) + ". ");
        result.push_back(std::move(definition));
        definition = {};
        startLine = 0;
    }
    if (startLine != 0) {
        std::vector<std::string_view> missing;
        const std::array<const std::string*, 4> fields = {&definition.fileMask, &definition.indexType,
                                                          &definition.indexKey, &definition.indexValue};
        for (std::size_t i = 0; i < KEYS.size(); ++i) {
            if (fields[i]->empty()) missing.push_back(KEYS[i]);
        }
        throw ParameterException("Incomplete index definition in " + EchoedInput::of(base::fs::utf8FromPath(path)) +
                                 " file starting on line number " + std::to_string(startLine) + ": missing " +
                                 base::text::join(missing, ","));
    }
    return result;
}

}  // namespace ostrel::platform::cli::config
