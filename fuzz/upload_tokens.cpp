// Upload handles and page tokens as clients send them back: any text. Decoding refuses every text that is not a
// token this process issued for the request's layer and key (std::invalid_argument only); tokens it issued, for
// any UTF-8 layer and blob id, decode back to the same handle.
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/text/Utf8.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByIdApi.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByKeyApi.h"

namespace {

namespace ds = ostrel::platform::data::local::dataservice::db;
using ds::objectstore::BlobByIdApi;
using ds::objectstore::BlobByKeyApi;

template <class F>
void refused(F&& decode) {
    try {
        decode();
    } catch (const std::invalid_argument&) {
        return;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    FUZZ_CHECK(false, "a token this process never issued was accepted");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const auto choice = input.byte();
    const std::string layer(input.until('\n'));
    const std::string key(input.until('\n'));
    const std::string rest(input.rest());

    refused([&] { BlobByIdApi::MultiPartUpload::apply(rest); });
    refused([&] { BlobByKeyApi::MultiPartUpload::apply(rest, layer, key); });
    refused([&] { BlobByKeyApi::PageToken::apply(rest, layer, key, (choice & 1) != 0); });

    const auto nameText = [](const std::string& text) {
        return base::text::isValidUtf8(text) && text.find('\0') == std::string::npos;
    };
    if (!nameText(layer) || !nameText(key)) {
        // Tokens are JSON text: names that are not UTF-8, or hold a NUL, get no token.
        refused([&] { BlobByIdApi::MultiPartUpload::create(layer, key); });
        return 0;
    }
    try {
        const auto byId = BlobByIdApi::MultiPartUpload::create(layer, key);
        FUZZ_CHECK(BlobByIdApi::MultiPartUpload::apply(BlobByIdApi::MultiPartUpload::toToken(byId)) == byId,
                   "an issued upload token did not decode to its handle");
        // A by-id token is no by-key handle, and a handle is no page token.
        const auto token = BlobByIdApi::MultiPartUpload::toToken(byId);
        refused([&] { BlobByKeyApi::MultiPartUpload::apply(token, layer, key); });
        refused([&] { BlobByKeyApi::PageToken::apply(token, layer, key, (choice & 1) != 0); });
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
