/*
 * Turns the JSON text of token answers and token files into the sign-in client's records. Both
 * readers first map the text, then test the optional fields that the data client can't do without,
 * and report either kind of failure as TokenAnswerFormatException.
 */
#include "platform/data/client/auth/TokenAnswers.h"

#include <optional>

#include "base/json/JsonRecords.h"

namespace ostrel::platform::data::client {

namespace {

// The mapper's messages name the field and the kinds of values, never a text that the answer holds.
template <class Record>
Record read(const std::string& text) {
    try {
        return base::json::readRecord<Record>(text);
    } catch (const base::json::JsonRecordException& e) {
        // Only the mapper's own exception is translated; anything else passes through unchanged.
        throw TokenAnswerFormatException(e.what());
    }
}

// Tests presence, not content: an expires_in of 0 passes.
template <class T>
void require(const std::optional<T>& field, const char* name) {
    if (!field) throw TokenAnswerFormatException(std::string("missing field ") + name);
}

}  // namespace

AccessTokenResponse TokenAnswers::readAccessTokenResponse(const std::string& text) {
    // The checks run in order, so the first missing field is the one named.
    auto answer = read<AccessTokenResponse>(text);
    require(answer.accessToken, "access_token");
    require(answer.tokenType, "token_type");
    require(answer.expiresIn, "expires_in");
    return answer;
}

account::FileAccessTokenResponse TokenAnswers::readTokenFile(const std::string& text) {
    auto token = read<account::FileAccessTokenResponse>(text);
    require(token.accessToken, "access_token");
    require(token.expiresIn, "expires_in");
    require(token.exp, "exp");
    return token;
}

}  // namespace ostrel::platform::data::client
