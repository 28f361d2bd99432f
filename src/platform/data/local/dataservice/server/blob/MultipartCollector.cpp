/*
 * Keeps the parts of one upload in a map sorted by number, with a running byte total, until they
 * are built into a blob or cleared. Public calls take the mutex, and a successful build closes the
 * collector to further parts.
 */
#include "platform/data/local/dataservice/server/blob/MultipartCollector.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "base/httpserver/Router.h"

namespace ostrel::platform::data::local::dataservice::server::blob {

namespace {

void requirement(bool condition) {
    if (!condition) throw std::invalid_argument("requirement failed");
}

base::httpserver::RequestBodyTooLargeException tooLarge(std::uint64_t maxBytes) {
    return base::httpserver::RequestBodyTooLargeException("The parts of the upload would hold more than " +
                                                          std::to_string(maxBytes) + " bytes");
}

}  // namespace

std::optional<MultipartCollector::Part> MultipartCollector::put(std::int32_t partNumber, Part part) {
    std::lock_guard lock(mutex_);
    requirement(!built_ && partNumber <= MaxPartNumber);
    const auto found = parts_.find(partNumber);
    const std::uint64_t replaced = found == parts_.end() ? 0 : found->second.size;
    const std::uint64_t others = size_ - replaced;
    // The first test keeps the subtraction in the second from wrapping, and no sum can overflow.
    // With a limit of 100, 90 bytes kept and a part of 30 being replaced, others is 60: a new part
    // of 40 fits, one of 45 is refused.
    if (part.size > maxBytes_ || others > maxBytes_ - part.size) throw tooLarge(maxBytes_);
    size_ = others + part.size;
    std::optional<Part> previous;
    // Moved out before the entry is overwritten, so the caller still learns which pieces to
    // delete.
    if (found != parts_.end()) previous = std::move(found->second);
    parts_.insert_or_assign(partNumber, std::move(part));
    return previous;
}

// The caller must hold mutex_, which is not recursive. The parts are copied, so parts_ survives a
// failed build.
std::vector<MultipartCollector::Part> MultipartCollector::ordered() const {
    if (size_ > maxBytes_) throw tooLarge(maxBytes_);
    std::vector<Part> parts;
    parts.reserve(parts_.size());
    for (const auto& [number, part] : parts_) parts.push_back(part);
    return parts;
}

std::vector<MultipartCollector::Part> MultipartCollector::build() {
    std::lock_guard lock(mutex_);
    requirement(!built_);
    auto parts = ordered();
    built_ = true;
    parts_.clear();
    size_ = 0;
    return parts;
}

void MultipartCollector::buildWith(const std::function<bool(const std::vector<Part>& parts)>& store) {
    std::lock_guard lock(mutex_);
    requirement(!built_);
    // store runs under the lock and must not call back into this collector; a concurrent put waits
    // for its outcome.
    if (!store(ordered())) return;
    built_ = true;
    parts_.clear();
    size_ = 0;
}

std::vector<std::int32_t> MultipartCollector::missing(const std::vector<std::int32_t>& numbers) const {
    std::lock_guard lock(mutex_);
    std::vector<std::int32_t> absent;
    for (const auto number : numbers) {
        // If only part 1 is kept, the numbers 3, 1, 3, 2 give 3, 2.
        if (!parts_.count(number) && std::find(absent.begin(), absent.end(), number) == absent.end())
            absent.push_back(number);
    }
    return absent;
}

// built_ is left as it is, so clearing alone does not stop later puts.
std::vector<MultipartCollector::Part> MultipartCollector::clear() {
    std::lock_guard lock(mutex_);
    std::vector<Part> parts;
    for (auto& [number, part] : parts_) parts.push_back(std::move(part));
    parts_.clear();
    size_ = 0;
    return parts;
}

}  // namespace ostrel::platform::data::local::dataservice::server::blob
