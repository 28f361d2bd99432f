// The index API's query and parts answers as the index client reads them, fed in small chunks: rows come out or the
// stream is refused with the incremental reader's failure (DataClientException) or the row reader's
// (JsonRecordException); every row read has one field per index definition of the layer.
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "base/runtime/Source.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/service/index/IndexPartitionDeserializer.h"

namespace {

using namespace ostrel::platform::data::client;
using model::IndexDefinition;
using model::IndexType;

// The body in chunks of 7 bytes, so that values straddle chunk borders.
class ChunkedSource final : public base::runtime::Source {
public:
    explicit ChunkedSource(std::string text) : text_(std::move(text)) {}
    std::optional<base::runtime::Chunk> next() override {
        if (at_ >= text_.size()) return std::nullopt;
        const auto n = std::min<std::size_t>(7, text_.size() - at_);
        auto chunk = base::runtime::toChunk(std::string_view(text_).substr(at_, n));
        at_ += n;
        return chunk;
    }

private:
    std::string text_;
    std::size_t at_ = 0;
};

template <class Read>
void readOrRefuse(Read read) {
    try {
        read();
    } catch (const DataClientException&) {
    } catch (const base::json::JsonRecordException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const service::index::IndexPartitionDeserializer deserializer{
        "idx",
        size % 2 == 0,
        {IndexDefinition("a", IndexType::Int), IndexDefinition("b", IndexType::String),
         IndexDefinition("f", IndexType::Bool), IndexDefinition("t", IndexType::TimeWindow, 1000),
         IndexDefinition("q", IndexType::OstrelTile, std::nullopt, 12), IndexDefinition("u", IndexType::Unsupported)}};
    readOrRefuse([&] {
        auto rows = service::index::IndexParser::parse(std::make_unique<ChunkedSource>(text), "fuzz", deserializer);
        while (auto row = rows->next()) {
            FUZZ_CHECK(row->fields && row->fields->size() == 6, "a row without one field per definition");
            FUZZ_CHECK(row->layer == "idx", "a row of another layer");
            FUZZ_CHECK(!(row->dataSize && row->compressedDataSize), "both sizes set");
        }
    });
    readOrRefuse([&] { service::index::IndexPartsParser::parse(std::make_unique<ChunkedSource>(text), "fuzz"); });
    return 0;
}
