#pragma once

#include <optional>
#include <string>

namespace ostrel::platform::data::local::dataservice::tools::copy {

// Whether an existing local catalog file may be reused unchanged: `Yes`, or `No` with the reason `why`.
class CanUse {
public:
    static CanUse Yes() { return CanUse(std::nullopt); }
    static CanUse No(std::string why) { return CanUse(std::move(why)); }

    bool isYes() const { return !why_; }
    bool isNo() const { return why_.has_value(); }
    // The reason of a `No`; empty text for `Yes`.
    const std::string& why() const {
        static const std::string none;
        return why_ ? *why_ : none;
    }
    bool operator==(const CanUse&) const = default;

private:
    explicit CanUse(std::optional<std::string> why) : why_(std::move(why)) {}
    std::optional<std::string> why_;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
