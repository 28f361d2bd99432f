#pragma once

#include <istream>
#include <memory>
#include <string>

namespace ostrel::platform::cli {

class InputStreamHelper {
public:
    // "-" gives the process's standard input, any other text the file of that path, opened for reading in binary.
    // A missing file fails with "File " + its absolute path + " does not exist". The caller owns the stream;
    // releasing it closes the file (never standard input).
    static std::unique_ptr<std::istream> open(const std::string& path);
    // As above, "-" giving the run's standard input `in` (ExecutionContext::input).
    static std::unique_ptr<std::istream> open(const std::string& path, std::istream& in);
};

}  // namespace ostrel::platform::cli
