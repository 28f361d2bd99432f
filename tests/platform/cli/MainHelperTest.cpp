/*
 * Checks how a failure that ends a command is turned into the lines shown for it, and which folder
 * is taken as the home folder. The chainOf overloads build failures with causes nested inside
 * them, and the tables hand the resulting pointers to MainHelper and compare the text that comes
 * back. messageOf goes the other way and reads the message out of a pointer. The tests share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "base/sys/Platform.h"
#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/exception/ConfigFileException.h"
#include "platform/cli/exception/EnvironmentVariableException.h"
#include "platform/cli/exception/NotFoundException.h"
#include "platform/cli/exception/PipelineParameterException.h"
#include "platform/cli/exception/ResourceNotFoundException.h"
#include "platform/data/client/DataClientException.h"

namespace {

using ostrel::platform::cli::ConfigFileException;
using ostrel::platform::cli::MainHelper;
using ostrel::platform::cli::ResourceNotFoundException;
using ostrel::platform::data::client::DataClientException;

// A failure whose causes are `chain` from outermost to innermost.
template <typename... Failures>
std::exception_ptr chainOf(const Failures&... failures);

// Ends the recursion: the last argument becomes the innermost failure and gets nothing nested into
// it.
template <typename Outer>
std::exception_ptr chainOf(const Outer& outer) {
    return std::make_exception_ptr(outer);
}

// Works from the inside out: for (a, b, c) the pointer to c is made first, then b is thrown while
// c is being handled, then a while b is being handled.
template <typename Outer, typename Next, typename... Rest>
std::exception_ptr chainOf(const Outer& outer, const Next& next, const Rest&... rest) {
    std::exception_ptr inner = chainOf(next, rest...);
    try {
        try {
            std::rethrow_exception(inner);
        } catch (...) {
            // std::throw_with_nested captures whatever exception is being handled at this moment,
            // so the throw has to stay inside the catch block; elsewhere the nested pointer would
            // be null. The thrown object derives from Outer as well, so handlers for Outer still
            // match it.
            std::throw_with_nested(outer);
        }
    } catch (...) {
        return std::current_exception();
    }
    // Not reached, because the inner block always throws; it gives every path a return value.
    return nullptr;
}

// An exception_ptr can only be looked into by rethrowing it. The pointer must not be null, since
// rethrowing a null one is undefined.
std::string messageOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "?";
    }
}

TEST(MainHelper, RootCauseIsTheInnermostFailure) {
    std::exception_ptr single = chainOf(std::runtime_error("only"));
    // Two exception pointers are equal when they refer to the same exception object, so this asks
    // for the failure itself and not for one with the same text.
    EXPECT_EQ(MainHelper::getRootCause(single), single);
    EXPECT_EQ(messageOf(MainHelper::getRootCause(
                  chainOf(std::runtime_error("a"), std::logic_error("b"), std::invalid_argument("c")))),
              "c");
    // A null pointer comes back as null and is not rethrown on the way.
    EXPECT_EQ(MainHelper::getRootCause(nullptr), nullptr);
}

TEST(MainHelper, ErrorLinesOwnMessageThenRootCause) {
    // Stands in front of the type name when a failure has no message of its own to show.
    const std::string prefix = "An exception was thrown during command execution: ";
    struct Case {
        std::exception_ptr failure;
        std::vector<std::string> lines;
    };
    // At most two lines are expected however long the chain is: "outer", "middle", "inner" gives
    // "outer" and "inner". An empty outer message is left out if the root cause has one. A plain
    // std::exception counts as having no message, so its type name is printed behind the prefix.
    for (const auto& c : std::vector<Case>{
             {chainOf(std::runtime_error("alone")), {"alone"}},
             {chainOf(std::runtime_error("outer"), std::runtime_error("inner")), {"outer", "inner"}},
             {chainOf(std::runtime_error("outer"), std::runtime_error("middle"), std::runtime_error("inner")),
              {"outer", "inner"}},
             {chainOf(std::runtime_error(""), std::runtime_error("inner")), {"inner"}},
             {chainOf(std::runtime_error("outer"), std::exception()), {"outer", prefix + "std::exception"}},
             {chainOf(std::runtime_error("outer"), ResourceNotFoundException("")),
              {"outer", prefix + "com.ostrel.platform.cli.exception.ResourceNotFoundException"}},
             {chainOf(ConfigFileException("")), {prefix + "com.ostrel.platform.cli.exception.ConfigFileException"}},
             {chainOf(std::invalid_argument("")), {prefix + "std::invalid_argument"}},
             {std::make_exception_ptr(42), {prefix + "unknown exception"}},
             // A data client failure holds its cause beside it, not nested: the chain goes on through it.
             {chainOf(std::runtime_error("publishing failed"),
                      DataClientException("request failed", std::make_exception_ptr(std::runtime_error("timed out")))),
              {"publishing failed", "timed out"}},
             // A report that holds its cause's message already is printed alone.
             {chainOf(
                  DataClientException("Error executing request\n\terror=Unexpected status 404\n\tanswer",
                                      std::make_exception_ptr(std::runtime_error("Unexpected status 404\n\tanswer")))),
              {"Error executing request\n\terror=Unexpected status 404\n\tanswer"}},
         }) {
        // Whole vectors are compared, so an extra, missing or reordered line fails the case.
        EXPECT_EQ(MainHelper::errorMessageLines(c.failure), c.lines);
    }
}

// Each named failure is a type of its own that names itself when it carries no message; the other failure kinds are
// types of their own too, named by their standard family.
TEST(MainHelper, FailureKindsAreTypesOfTheirOwn) {
    using ostrel::platform::cli::EnvironmentVariableException;
    using ostrel::platform::cli::NotFoundException;
    using ostrel::platform::cli::PipelineParameterException;
    using ostrel::platform::cli::apiclient::RestDecodeException;
    using ostrel::platform::cli::apiclient::RestIoException;
    const std::string prefix = "An exception was thrown during command execution: ";
    const std::string named = prefix + "com.ostrel.platform.cli.exception.";
    struct Case {
        std::exception_ptr failure;
        std::string line;
    };
    // The empty messages force the type name into the line. The two Rest failures have no name of
    // their own there and show up as std::runtime_error.
    for (const auto& c : std::vector<Case>{
             {chainOf(ConfigFileException("")), named + "ConfigFileException"},
             {chainOf(EnvironmentVariableException("")), named + "EnvironmentVariableException"},
             {chainOf(NotFoundException("")), named + "NotFoundException"},
             {chainOf(PipelineParameterException("")), named + "PipelineParameterException"},
             {chainOf(ResourceNotFoundException("")), named + "ResourceNotFoundException"},
             {chainOf(RestIoException("")), prefix + "std::runtime_error"},
             {chainOf(RestDecodeException("")), prefix + "std::runtime_error"},
         }) {
        EXPECT_EQ(MainHelper::errorMessageLines(c.failure), std::vector<std::string>{c.line});
    }
    // The inner parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_FALSE((std::is_same_v<NotFoundException, ResourceNotFoundException>));
    EXPECT_FALSE((std::is_same_v<RestIoException, RestDecodeException>));
    // A handler of one kind lets a failure of another pass.
    const auto caughtAsResourceNotFound = [](const std::exception_ptr& failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ResourceNotFoundException&) {
            return true;
        } catch (...) {
            return false;
        }
    };
    // Ends in the catch-all handler, which shows that NotFoundException does not derive from
    // ResourceNotFoundException.
    EXPECT_FALSE(caughtAsResourceNotFound(chainOf(NotFoundException("missing"))));
    EXPECT_TRUE(caughtAsResourceNotFound(chainOf(ResourceNotFoundException("missing"))));
    EXPECT_EQ(messageOf(chainOf(RestIoException("no answer"))), "no answer");
}

TEST(MainHelper, HomeFolderIsDotOstrelUnderHome) {
    using ostrel::platform::cli::EnvironmentVariables;
    // The variables are passed in, so the result does not depend on the real home of whoever runs
    // the test. A variable that is set but empty, as in the second check, counts as no home.
    EXPECT_EQ(MainHelper::findOstrelHomeFolder(*EnvironmentVariables::of({{base::sys::HOME_VARIABLE, "/some/home"}})),
              std::filesystem::path("/some/home/.ostrel"));
    // No home folder: the current folder.
    EXPECT_EQ(MainHelper::findOstrelHomeFolder(*EnvironmentVariables::of({{base::sys::HOME_VARIABLE, ""}})),
              std::filesystem::current_path() / ".ostrel");
}

}  // namespace
