#pragma once

#include <stdexcept>
#include <string>

#include "account/oauth2/TokenRecords.h"

namespace ostrel::platform::data::client {

// The token endpoint's answer: the sign-in client's record of it.
using AccessTokenResponse = account::AccessTokenResponse;

// A token answer that cannot be read. Its message names what is wrong, never the content (which holds the token).
class TokenAnswerFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The token records read through the record mapper, with the fields the data client needs checked.
namespace TokenAnswers {
// The token endpoint's answer; "access_token", "token_type" and "expires_in" are required.
AccessTokenResponse readAccessTokenResponse(const std::string& text);
// The content of a run-as token file; "access_token", "expires_in" and "exp" are required.
account::FileAccessTokenResponse readTokenFile(const std::string& text);
}  // namespace TokenAnswers

}  // namespace ostrel::platform::data::client
