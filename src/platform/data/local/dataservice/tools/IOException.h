#pragma once

#include <stdexcept>

namespace ostrel::platform::data::local::dataservice::tools {

// An input-output failure of the copy tool's file access; the message is the whole text.
class IOException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that must exist does not.
class FileNotFoundException : public IOException {
public:
    using IOException::IOException;
};

// A file that must not exist does.
class FileAlreadyExistsException : public IOException {
public:
    using IOException::IOException;
};

}  // namespace ostrel::platform::data::local::dataservice::tools
