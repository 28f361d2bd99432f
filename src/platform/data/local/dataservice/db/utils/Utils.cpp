#include "platform/data/local/dataservice/db/utils/Utils.h"

#include <stdexcept>

#include "base/json/JsonWriter.h"
#include "base/text/Base64.h"

namespace ostrel::platform::data::local::dataservice::db::utils {

std::string base64Encode(std::string_view bytes) {
    return base::text::base64Encode(bytes);
}

std::string base64Decode(std::string_view text) {
    return base::text::base64Decode<std::string>(text, {.fill = base::text::Base64Fill::OPTIONAL});
}

std::string Utils::Tokenizer::toToken(const boost::json::value& json) {
    // The JSON text is UTF-8; nothing is converted to a narrower character set. URL-safe and unpadded, so that a
    // token is one path segment and survives a query text unchanged.
    return base::text::base64Encode(base::json::writeCompact(json), base::text::Base64Alphabet::URL_SAFE, false);
}

boost::json::value Utils::Tokenizer::fromToken(std::string_view token) {
    // Tokens in the standard alphabet (as issued before) read too. The parser checks that the text is valid UTF-8.
    const bool urlSafe = token.find_first_of("-_") != std::string_view::npos;
    return boost::json::parse(base::text::base64Decode<std::string>(
        token, {.alphabet = urlSafe ? base::text::Base64Alphabet::URL_SAFE : base::text::Base64Alphabet::STANDARD,
                .fill = base::text::Base64Fill::OPTIONAL}));
}

}  // namespace ostrel::platform::data::local::dataservice::db::utils
