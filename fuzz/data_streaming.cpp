// The data client's streaming parser: it accepts exactly the texts that the tree reader accepts, fails only with
// DataClientRetriableException, and gives the same labelled values however the text is cut.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/json/StreamingJsonParser.h"

namespace {

using namespace ostrel::platform::data::client;

// What one run of the parser gave; after a refusal, `values` still holds those handed out before
// it.
struct Outcome {
    std::vector<LabeledValue> values;
    bool accepted = false;
};

Outcome stream(std::string_view text, std::size_t piece) {
    auto chunks = std::make_unique<base::runtime::MemorySource>(base::runtime::toChunk(text), piece);
    auto values = StreamingJsonParser::flow(std::move(chunks), "fuzz");
    Outcome outcome;
    try {
        while (auto value = values->next()) outcome.values.push_back(std::move(*value));
        // Reached only once next() has returned empty; a refusal jumps past it, so `accepted`
        // stays false.
        outcome.accepted = true;
    } catch (const DataClientRetriableException&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    // Ranges from 1 to 16 and is never zero: a byte of 15 gives 16, a byte of 16 gives 1 again.
    const std::size_t piece = 1 + input.byte() % 16;
    const auto text = input.rest();
    bool valid = true;
    try {
        base::json::parseJson(text);
    } catch (const base::json::JsonRecordException&) {
        valid = false;
    }
    // A piece longer than the text leaves it uncut, and the added 1 keeps the size above zero for
    // an empty text.
    const Outcome whole = stream(text, text.size() + 1);
    const Outcome cut = stream(text, piece);
    FUZZ_CHECK(whole.accepted == valid, valid ? "a valid text was refused" : "an invalid text was accepted");
    FUZZ_CHECK(cut.accepted == whole.accepted, "cutting the text changed whether it is accepted");
    // Compared for accepted texts only, since a refused one may leave partial lists that nothing
    // here requires to match.
    if (whole.accepted) FUZZ_CHECK(cut.values == whole.values, "cutting the text changed the values");
    return 0;
}
