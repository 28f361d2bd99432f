#include <gtest/gtest.h>

#include "platform/data/client/DataClientException.h"

namespace ostrel::platform::data::client {
namespace {

template <class E>
std::string rootMessage(const std::exception_ptr& p) {
    try {
        std::rethrow_exception(p);
    } catch (const E& e) {
        return e.what();
    } catch (...) {
        return "other kind";
    }
}

TEST(DataClientExceptionTest, FromKeepsOwnFailuresAndWrapsForeignOnes) {
    auto notFound = std::make_exception_ptr(NotFoundException("no such partition"));
    EXPECT_EQ(DataClientException::from(notFound), notFound);

    auto status = std::make_exception_ptr(HttpStatusException(503, "Unexpected response status 503"));
    auto wrapped = DataClientException::from(status);
    ASSERT_NE(wrapped, status);
    try {
        std::rethrow_exception(wrapped);
    } catch (const NotFoundException&) {
        FAIL() << "not a plain wrapper";
    } catch (const DataClientException& e) {
        EXPECT_EQ(e.message(), "Unexpected response status 503");
        EXPECT_EQ(e.cause(), status);
        auto [message, cause] = DataClientException::unapply(e);
        EXPECT_EQ(message, "Unexpected response status 503");
        EXPECT_EQ(cause, status);
    }

    auto silent = std::make_exception_ptr(42);
    try {
        std::rethrow_exception(DataClientException::from(silent));
    } catch (const DataClientException& e) {
        EXPECT_FALSE(e.message());
        EXPECT_EQ(e.cause(), silent);
    }
    auto [m, c] = DataClientException::unapply(DataClientException("only a message"));
    EXPECT_EQ(m, "only a message");
    EXPECT_FALSE(c);
}

TEST(DataClientExceptionTest, ErrorDetailsWalkAtMostFourCauses) {
    EXPECT_EQ(ExceptionUtils::getErrorDetails(std::make_exception_ptr(DataClientException("alone"))), "alone");
    EXPECT_EQ(ExceptionUtils::getErrorDetails(std::make_exception_ptr(DataClientException())), "null");

    auto status = std::make_exception_ptr(HttpStatusException(500, "Unexpected response status 500\nbody"));
    EXPECT_EQ(ExceptionUtils::getErrorDetails(std::make_exception_ptr(DataClientException("request failed", status))),
              "request failed\n\tcom.ostrel.platform.data.client.HttpStatusException: Unexpected response status "
              "500\nbody");

    std::exception_ptr chain = std::make_exception_ptr(DataClientException("f6"));
    for (int i = 5; i >= 0; --i) {
        chain = std::make_exception_ptr(DataClientRetriableException("f" + std::to_string(i), chain));
    }
    auto text = ExceptionUtils::getErrorDetails(chain);
    EXPECT_EQ(text,
              "f0\n\tcom.ostrel.platform.data.client.DataClientRetriableException: f1"
              "\n\tcom.ostrel.platform.data.client.DataClientRetriableException: f2"
              "\n\tcom.ostrel.platform.data.client.DataClientRetriableException: f3"
              "\n\tcom.ostrel.platform.data.client.DataClientRetriableException: f4");
}

TEST(DataClientExceptionTest, RequiredFieldErrorAndBranches) {
    try {
        ExceptionUtils::requiredFieldError("groupName");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "groupName is a required property.");
    }
    auto isNonRetriable = [](const std::exception_ptr& p) {
        try {
            std::rethrow_exception(p);
        } catch (const NonRetriableException&) {
            return true;
        } catch (...) {
            return false;
        }
    };
    EXPECT_TRUE(isNonRetriable(std::make_exception_ptr(DataClientNonRetriableException("x"))));
    EXPECT_TRUE(isNonRetriable(std::make_exception_ptr(NotFoundException("x"))));
    EXPECT_TRUE(isNonRetriable(std::make_exception_ptr(BatchPublicationFailedException("x"))));
    EXPECT_TRUE(isNonRetriable(std::make_exception_ptr(StreamSubscriptionShutDownException("x"))));
    EXPECT_FALSE(isNonRetriable(std::make_exception_ptr(DataClientRetriableException("x"))));
    EXPECT_FALSE(isNonRetriable(std::make_exception_ptr(DataClientException("x"))));
    EXPECT_FALSE(isNonRetriable(std::make_exception_ptr(ConflictException("x", "h", 1, std::nullopt))));
}

TEST(DataClientExceptionTest, RecordKindsCompareByKindAndFields) {
    EXPECT_EQ(NotFoundException("gone"), NotFoundException("gone"));
    EXPECT_FALSE(NotFoundException("gone") == NotFoundException("other"));
    EXPECT_EQ(ConflictException("c", "h", 1, 2), ConflictException("c", "h", 1, 2));
    EXPECT_FALSE(ConflictException("c", "h", 1, 2) == ConflictException("c", "h", 1, std::nullopt));
    EXPECT_EQ(HttpStatusException(404, "x").statusCode(), 404);
    // Different kinds with the same message are different failures.
    EXPECT_NE(NotFoundException("same").kindName(), BatchPublicationFailedException("same").kindName());
    EXPECT_EQ(rootMessage<DataClientException>(std::make_exception_ptr(NotFoundException("gone"))), "gone");
}

}  // namespace
}  // namespace ostrel::platform::data::client
