#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::platform::cli::commands::catalog::layer::stream {

// What stream put and stream ingest read: the regular files of an input tree, or pieces of the first line of
// standard input.
class StreamInput {
public:
    // "Please specify a delimiter for reading partitions from standard input" when neither is given.
    static void validateDelimiter(const std::optional<std::string>& inputPath,
                                  const std::optional<std::string>& delimiter);

    // The regular files below `path` to any depth, in the order of the walk, symbolic links not followed (a link is
    // neither a file to read nor a folder to enter); a path naming a regular file gives that file. A path that does
    // not exist fails with "Error while reading partitions" and the error as cause.
    static std::vector<std::filesystem::path> regularFiles(const std::string& path);

    // The first line of `in`, without its terminator (a line feed, a carriage return or both), taken as UTF-8 bytes
    // unchanged; the rest is not read. "Standard input has no data" when there is no line or it is empty.
    static std::string readFirstLine(std::istream& in);

    // The line cut at every match of the regular expression `delimiter`, empty pieces dropped. An expression that
    // matches the empty text cuts between characters; an invalid one fails with the expression parser's message.
    static std::vector<std::string> split(const std::string& line, const std::string& delimiter);
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
