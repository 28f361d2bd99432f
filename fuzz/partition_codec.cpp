// Partition listings as the metadata client reads them: the bytes are framed on "partitions" in chunks of the
// input's choosing, and each element is decoded by the partition codec. Refusals are only FramingException and
// JsonParseException; an accepted partition has no field beyond what its element held.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/data/client/json/CustomJsonFraming.h"
#include "platform/data/client/service/metadata/ReferencePartitionCodec.h"

using namespace ostrel::platform::data::client;
using namespace ostrel::platform::data::client::service::metadata;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::size_t step = 1 + input.byte() % 64;
    const std::string body(input.rest());
    std::vector<base::runtime::Chunk> chunks;
    for (std::size_t at = 0; at < body.size(); at += step)
        chunks.push_back(base::runtime::toChunk(body.substr(at, step)));
    static const ReferencePartitionCodec codec;
    try {
        // The whole input as one element first: the codec alone.
        PullJsonReader whole(body);
        auto p = codec.decodeValue(whole, codec.nullValue());
        FUZZ_CHECK(body.find("\"partition\"") != std::string::npos || body.find('\\') != std::string::npos,
                   "a partition without its key");
        FUZZ_CHECK(
            !p.checkpoint || body.find("checkpoint") != std::string::npos || body.find('\\') != std::string::npos,
            "a checkpoint from nowhere");
    } catch (const JsonParseException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    try {
        auto framed = CustomJsonFraming::objectScanner(
            "partitions", 1 << 16)(std::make_unique<base::runtime::MemorySource>(std::move(chunks)));
        while (auto chunk = framed->next()) {
            PullJsonReader reader(std::string_view(reinterpret_cast<const char*>(chunk->data()), chunk->size()));
            codec.decodeValue(reader, codec.nullValue());
        }
    } catch (const FramingException&) {
    } catch (const JsonParseException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
