#include "platform/data/local/dataservice/server/blob/MultipartCollector.h"

#include <cstring>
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

void MultipartCollector::put(std::int32_t partNumber, common::db::Bytes part) {
    std::lock_guard lock(mutex_);
    requirement(!built_ && partNumber <= MaxPartNumber);
    const auto found = parts_.find(partNumber);
    const std::uint64_t replaced = found == parts_.end() ? 0 : found->second.size();
    const std::uint64_t others = size_ - replaced;
    if (part.size() > maxBytes_ || others > maxBytes_ - part.size()) throw tooLarge(maxBytes_);
    size_ = others + part.size();
    parts_.insert_or_assign(partNumber, std::move(part));
}

common::db::Bytes MultipartCollector::join() const {
    if (size_ > maxBytes_) throw tooLarge(maxBytes_);
    common::db::Bytes blob(static_cast<std::size_t>(size_));
    std::size_t offset = 0;
    for (const auto& [number, part] : parts_) {
        if (!part.empty()) std::memcpy(blob.data() + offset, part.data(), part.size());
        offset += part.size();
    }
    return blob;
}

common::db::Bytes MultipartCollector::build() {
    std::lock_guard lock(mutex_);
    requirement(!built_);
    auto blob = join();
    built_ = true;
    parts_.clear();
    size_ = 0;
    return blob;
}

void MultipartCollector::buildWith(const std::function<bool(const common::db::Bytes& blob)>& store) {
    std::lock_guard lock(mutex_);
    requirement(!built_);
    if (!store(join())) return;
    built_ = true;
    parts_.clear();
    size_ = 0;
}

bool MultipartCollector::built() const {
    std::lock_guard lock(mutex_);
    return built_;
}

std::uint64_t MultipartCollector::size() const {
    std::lock_guard lock(mutex_);
    return size_;
}

void MultipartCollector::clear() {
    std::lock_guard lock(mutex_);
    parts_.clear();
    size_ = 0;
}

}  // namespace ostrel::platform::data::local::dataservice::server::blob
