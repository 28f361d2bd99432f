#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "base/json/JsonRecords.h"
#include "base/runtime/Source.h"
#include "platform/data/local/common/db/RowCursor.h"

namespace ostrel::platform::data::local::common::server::utils {

// The rows of a cursor as the text of a JSON array, each row a record written by the JSON record mapper (or by a
// writer of its own), optionally inside an enclosing text (`{"items":` and `}`). Rows are pulled only as the text
// is: an answer sent with Exchange::sendSource reads no row before the connection takes the text before it. Chunks
// hold whole rows and grow to about `chunkBytes`.
template <class T>
class JsonArraySource final : public base::runtime::Source {
public:
    // Appends the JSON of one row to the text.
    using RowWriter = std::function<void(const T&, std::string&)>;

    explicit JsonArraySource(db::RowCursor<T> rows, std::size_t chunkBytes = 16 * 1024)
        : JsonArraySource(
              std::move(rows),
              [](const T& row, std::string& out) { base::json::writeCompact(base::json::toJson(row), out); }, "", "",
              chunkBytes) {}
    JsonArraySource(db::RowCursor<T> rows, RowWriter write, std::string before, std::string after,
                    std::size_t chunkBytes = 16 * 1024)
        : rows_(std::move(rows)),
          write_(std::move(write)),
          before_(std::move(before)),
          after_(std::move(after)),
          chunkBytes_(chunkBytes) {}

    std::optional<base::runtime::Chunk> next() override {
        if (ended_) return std::nullopt;
        std::string text = opened_ ? "" : before_ + "[";
        opened_ = true;
        while (text.size() < chunkBytes_) {
            auto row = rows_.next();
            if (!row) {
                text += ']';
                text += after_;
                ended_ = true;
                break;
            }
            if (written_++ > 0) text += ',';
            write_(*row, text);
        }
        return base::runtime::toChunk(text);
    }

private:
    db::RowCursor<T> rows_;
    RowWriter write_;
    std::string before_;
    std::string after_;
    std::size_t chunkBytes_;
    std::size_t written_ = 0;
    bool opened_ = false;
    bool ended_ = false;
};

}  // namespace ostrel::platform::data::local::common::server::utils
