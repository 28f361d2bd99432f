#pragma once

namespace ostrel::platform::cli {

// A failure type that names itself; the name is printed when the failure carries no message.
class NamedFailure {
public:
    virtual ~NamedFailure() = default;
    virtual const char* typeName() const noexcept = 0;
};

}  // namespace ostrel::platform::cli
