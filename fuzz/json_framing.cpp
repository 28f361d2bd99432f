// The object scanner, fed in chunks of sizes the input chooses: it never fails with anything but FramingException,
// every chunk it emits is one JSON object no longer than the limit, and cutting the input differently gives the same
// chunks (or a failure after the same chunks).
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/data/client/json/CustomJsonFraming.h"

namespace {

using ostrel::platform::data::client::FramingException;

struct Outcome {
    std::vector<std::string> chunks;
    bool failed = false;
    bool operator==(const Outcome&) const = default;
};

Outcome scan(std::string_view text, std::size_t piece, std::int32_t limit) {
    auto chunks = std::make_unique<base::runtime::MemorySource>(base::runtime::toChunk(text), piece);
    namespace framing = ostrel::platform::data::client::CustomJsonFraming;
    auto source = framing::objectScanner("items", limit)(std::move(chunks));
    Outcome outcome;
    try {
        while (auto chunk = source->next()) outcome.chunks.push_back(base::runtime::toString(*chunk));
    } catch (const FramingException&) {
        outcome.failed = true;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::size_t piece = 1 + input.byte() % 16;
    const std::int32_t limit = input.byte();
    const auto text = input.rest();
    const Outcome whole = scan(text, text.size() + 1, limit);
    const Outcome cut = scan(text, piece, limit);
    FUZZ_CHECK(whole == cut, "cutting the input changed the chunks");
    for (const auto& chunk : whole.chunks) {
        FUZZ_CHECK(chunk.size() <= static_cast<std::size_t>(limit), "chunk longer than the limit");
        FUZZ_CHECK(chunk.front() == '{' && chunk.back() == '}', "chunk is no object: " + chunk);
    }
    return 0;
}
