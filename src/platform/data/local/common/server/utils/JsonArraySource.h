#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/json/JsonRecords.h"
#include "base/runtime/Source.h"
#include "platform/data/local/common/db/RowCursor.h"

namespace ostrel::platform::data::local::common::server::utils {

// The rows of a cursor as the text of a JSON array, each row a record written by the JSON record mapper. Rows are
// pulled only as the text is: an answer sent with Exchange::sendSource reads no row before the connection takes
// the text before it. Chunks hold whole rows and grow to about `chunkBytes`.
template <class T>
class JsonArraySource final : public base::runtime::Source {
public:
    explicit JsonArraySource(db::RowCursor<T> rows, std::size_t chunkBytes = 16 * 1024)
        : rows_(std::move(rows)), chunkBytes_(chunkBytes) {}

    std::optional<base::runtime::Chunk> next() override {
        if (ended_) return std::nullopt;
        std::string text = first_ ? "[" : "";
        while (text.size() < chunkBytes_) {
            auto row = rows_.next();
            if (!row) {
                text += ']';
                ended_ = true;
                break;
            }
            if (!first_) text += ',';
            first_ = false;
            base::json::writeCompact(base::json::toJson(*row), text);
        }
        return base::runtime::toChunk(text);
    }

private:
    db::RowCursor<T> rows_;
    std::size_t chunkBytes_;
    bool first_ = true;
    bool ended_ = false;
};

}  // namespace ostrel::platform::data::local::common::server::utils
