// Secret masking of the request log. For a JSON text, the masked text holds the same tree except that the value
// of every member whose key (once its escapes are decoded) names a secret field is masked ("****", null stays
// null); for a form text, the value of every field whose decoded name names one is "****" and nothing else
// changes. No secret value survives either way. Credentials headers keep at most their scheme.
#include <boost/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "base/http/HttpClient.h"
#include "base/text/PercentEncoding.h"

namespace {

bool isSecret(std::string_view key) {
    for (const auto& name : base::http::secretFieldNames()) {
        if (base::http::equalsIgnoreCase(name, key)) return true;
    }
    return false;
}

// The tree as the masked text must hold it, a masked value being the text "****".
boost::json::value masked(const boost::json::value& value) {
    if (value.is_array()) {
        boost::json::array out;
        for (const auto& item : value.get_array()) out.push_back(masked(item));
        return out;
    }
    if (!value.is_object()) return value;
    boost::json::object out;
    for (const auto& member : value.get_object()) {
        if (isSecret(member.key())) {
            out[member.key()] = member.value().is_null() ? boost::json::value(nullptr) : boost::json::value("****");
        } else {
            out[member.key()] = masked(member.value());
        }
    }
    return out;
}

// The masked text with every mask outside a string quoted, so that it reads as JSON.
std::string quoteMasks(std::string_view text) {
    std::string out;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size()) {
                out += text[++i];
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (text.substr(i, 4) == "****") {
            out += "\"****\"";
            i += 3;
        } else {
            out += c;
        }
    }
    return out;
}

void checkJson(std::string_view text, const boost::json::value& tree) {
    const std::string result = base::http::maskSecrets(text);
    boost::json::error_code error;
    const auto read = boost::json::parse(quoteMasks(result), error);
    FUZZ_CHECK(!error, "the masked text is no longer JSON: " + result);
    FUZZ_CHECK(read == masked(tree), "the masked text holds another tree: " + result);
}

void checkForm(std::string_view text) {
    std::string expected;
    for (std::size_t from = 0;;) {
        const auto cut = text.find('&', from);
        const auto field = text.substr(from, cut == std::string_view::npos ? cut : cut - from);
        const auto equals = field.find('=');
        const auto name = base::text::percentDecodeStrict(field.substr(0, equals), true);
        if (equals != std::string_view::npos && name && isSecret(*name)) {
            expected += std::string(field.substr(0, equals + 1)) + "****";
        } else {
            expected += field;
        }
        if (cut == std::string_view::npos) break;
        expected += '&';
        from = cut + 1;
    }
    const std::string result = base::http::maskSecrets(text);
    FUZZ_CHECK(result == expected, "form text masked as " + result + ", not " + expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = qev::fuzz::asText(data, size);
    try {
        boost::json::error_code error;
        const auto tree = boost::json::parse(text, error);
        if (!error) {
            checkJson(text, tree);
        } else if (text.find_first_of("\"{") == std::string_view::npos) {
            checkForm(text);
        } else {
            (void)base::http::maskSecrets(text);
        }
        for (const char* header : {"Authorization", "proxy-authorization", "Cookie", "Set-Cookie"}) {
            const std::string shown = base::http::maskHeaderValue(header, text);
            FUZZ_CHECK(shown.ends_with("****") && shown.size() <= 4 + 16, "header value shown as " + shown);
        }
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
