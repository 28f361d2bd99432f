#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/data/client/DataClientException.h"

namespace ostrel::platform::data::client::service::blobstore {

// The fold of the outcomes of an upload of parts of type Part: empty, then a single result, or a multipart result
// with its parts in the order added. A single result takes no further addition: adding to it fails with
// DataClientNonRetriableException "<singleName> can not use method add".
template <class Part, const char* singleName>
class UploadResultOf {
public:
    static UploadResultOf apply() { return UploadResultOf(Empty{}); }
    // A part gives (or extends) a multipart result; anything else (no part) gives a single result.
    UploadResultOf add(const std::optional<Part>& step) const {
        if (isSingle()) throw DataClientNonRetriableException(std::string(singleName) + " can not use method add");
        if (auto* multi = std::get_if<Multi>(&value_)) {
            if (!step) throw std::logic_error("a multipart upload result takes only parts");
            Multi next = *multi;
            next.parts.push_back(*step);
            return UploadResultOf(std::move(next));
        }
        if (step) return UploadResultOf(Multi{{*step}});
        return UploadResultOf(Single{});
    }

    bool isSingle() const { return std::holds_alternative<Single>(value_); }
    bool isMulti() const { return std::holds_alternative<Multi>(value_); }
    const std::vector<Part>& parts() const {
        static const std::vector<Part> none;
        if (auto* multi = std::get_if<Multi>(&value_)) return multi->parts;
        return none;
    }
    bool operator==(const UploadResultOf&) const = default;

private:
    struct Empty {
        bool operator==(const Empty&) const = default;
    };
    struct Single {
        bool operator==(const Single&) const = default;
    };
    struct Multi {
        std::vector<Part> parts;
        bool operator==(const Multi&) const = default;
    };

    explicit UploadResultOf(std::variant<Empty, Single, Multi> v) : value_(std::move(v)) {}
    std::variant<Empty, Single, Multi> value_;
};

}  // namespace ostrel::platform::data::client::service::blobstore
