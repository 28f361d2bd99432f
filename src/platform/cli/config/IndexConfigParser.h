#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/config/IndexDefinitionRecord.h"

namespace ostrel::platform::cli::config {

// The reader of "index.properties": key=value lines grouped into index definitions of partition put.
class IndexConfigParser {
public:
    // "Invalid index configuration '%s' in %s file on line number %s" and the line separator.
    static const std::string GENERIC_MESSAGE_TEMPLATE;

    // The definitions in the order they were completed. Fails with ParameterException on the first bad line, when
    // the file cannot be read, and when the file ends inside a definition.
    static std::vector<LayerPartitionPutIndexDefinition> loadIndexConfig(const std::filesystem::path& path);
    // The path; ParameterException "<path> file not found." when nothing exists there.
    static std::filesystem::path getFile(const std::filesystem::path& path);
    // The texts before and after the single "=", untrimmed.
    static std::pair<std::string, std::string> validateLine(const std::filesystem::path& path, const std::string& line,
                                                            long lineNumber);
    // The trimmed key, one of fileMask, indexType, indexKey, indexValue.
    static std::string validateKey(const std::string& messagePrefix, const std::string& key);
    // The trimmed text; ParameterException prefix + reason when it is blank.
    static std::string validateNotEmpty(const std::string& text, const std::string& messagePrefix,
                                        const std::string& reason);
};

}  // namespace ostrel::platform::cli::config
