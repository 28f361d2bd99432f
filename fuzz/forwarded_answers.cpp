// Answers of the cloud platform as the request forwarding passes them on: the header map (names in lower case, the
// first value of each name, never "access-control-allow-origin") and the body read as JSON, decompressed when the
// headers say "gzip". Reading refuses a body only with the JSON reader's failure, or with the decompression's failure
// when the body is declared gzip.
#include <cctype>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "base/json/JsonRecords.h"
#include "platform/data/local/common/server/utils/Dispatch.h"

using ostrel::platform::data::local::common::server::utils::ForwardedAnswer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const int status = 100 + input.byte() * 2;
    base::http::Headers remote;
    for (auto line = input.until('\n'); !line.empty(); line = input.until('\n')) {
        const auto colon = line.find(':');
        remote.add(std::string(line.substr(0, colon)),
                   colon == std::string_view::npos ? std::string() : std::string(line.substr(colon + 1)));
    }
    const std::string body(input.rest());

    const auto headers = ForwardedAnswer::answerHeaders(remote);
    for (const auto& [name, value] : headers) {
        for (const char c : name) FUZZ_CHECK(!std::isupper(static_cast<unsigned char>(c)), "upper case in " + name);
        FUZZ_CHECK(name != "access-control-allow-origin", "the cloud's cross-origin header was kept");
        const auto all = remote.getAll(name);
        FUZZ_CHECK(!all.empty() && all.front() == value, "not the first value of " + name);
    }
    FUZZ_CHECK(headers.size() <= remote.entries().size(), "more headers than received");

    std::vector<base::runtime::Chunk> chunks{base::runtime::toChunk(body)};
    ForwardedAnswer answer(status, headers, std::make_shared<base::runtime::MemorySource>(std::move(chunks)));
    const auto result = answer.actionResult();
    FUZZ_CHECK(result.status == status, "the status was changed");
    FUZZ_CHECK(static_cast<bool>(result.bodySource) == (status != 204 && status != 304), "body of a bodiless status");
    const auto encoding = headers.find("content-encoding");
    const bool gzip = encoding != headers.end() && encoding->second == "gzip";
    try {
        answer.getParsedBody();
    } catch (const base::json::JsonRecordException&) {
        // not JSON
    } catch (const std::runtime_error&) {
        if (!gzip) qev::fuzz::unexpectedException(__FILE__, __LINE__);
    } catch (...) {
        qev::fuzz::unexpectedException(__FILE__, __LINE__);
    }
    return 0;
}
