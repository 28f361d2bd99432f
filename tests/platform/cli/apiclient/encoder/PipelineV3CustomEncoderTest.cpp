// The multipart bodies of the pipeline service, version 3: the exact bytes of file and JSON parts, a random boundary
// that none of the parts holds, packages streamed from disk, and the files and file names that are refused before
// anything is sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/http/HttpClient.h"
#include "platform/cli/apiclient/encoder/PipelineV3CustomEncoder.h"
#include "support/TempDir.h"

namespace {

using namespace ostrel::platform::cli::apiclient;

// Boundaries handed out in order, then "fallback".
PipelineV3CustomEncoder::Boundaries listed(std::vector<std::string> boundaries) {
    auto next = std::make_shared<std::size_t>(0);
    return [boundaries, next]() -> std::string {
        return *next < boundaries.size() ? boundaries[(*next)++] : std::string("fallback");
    };
}

PipelineV3CustomEncoder encoderWith(std::vector<std::string> boundaries) {
    return PipelineV3CustomEncoder(std::make_shared<JsonEncoder>(), listed(std::move(boundaries)));
}

base::http::Request encoded(const PipelineV3CustomEncoder& encoder, const RequestBody& body) {
    base::http::Request request;
    request.headers.set("Content-Type", "multipart/form-data");
    encoder.encode(body, request);
    return request;
}

// The whole streamed body, read in small pieces.
std::string drain(const base::http::Request& request) {
    if (!request.bodySource) return request.body;
    std::string out;
    char buffer[7];
    while (const std::size_t got = request.bodySource(buffer, sizeof buffer)) out.append(buffer, got);
    return out;
}

std::string filePartHead(const std::string& boundary, const std::string& fileName) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"package\"; filename=\"" + fileName +
           "\"\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n";
}

std::string jsonPart(const std::string& boundary, const std::string& name, const std::string& json) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
           "\"\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n" + json + "\r\n";
}

struct PipelineV3CustomEncoderTest : ::testing::Test {
    qev::test::TempDir dir;
};

TEST_F(PipelineV3CustomEncoderTest, WritesTheFilePartAndTheJsonPartsInTheirOrder) {
    const std::string package("PK\x03\x04\0\xff\r\n--", 10);
    const auto file = dir.write("p1.pkg", package);
    const FormBody form{{{"_package", "", file},
                         {"pipelineTemplate", R"({"name":"t"})", std::nullopt},
                         {"pipelineTemplateVersion", "{\"versionNote\":\"\xC3\xA4\"}", std::nullopt}}};
    const auto request = encoded(encoderWith({"b1"}), form);
    const std::string expected =
        filePartHead("b1", "p1.pkg") + package + "\r\n" + jsonPart("b1", "pipelineTemplate", R"({"name":"t"})") +
        jsonPart("b1", "pipelineTemplateVersion", "{\"versionNote\":\"\xC3\xA4\"}") + "--b1--\r\n";
    EXPECT_EQ(drain(request), expected);
    EXPECT_EQ(request.bodyLength, static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(request.headers.get("Content-Type"), "multipart/form-data; boundary=b1");
}

TEST_F(PipelineV3CustomEncoderTest, AnEmptyPackageAndAJsonPartAlone) {
    const auto empty = dir.write("empty.jar", "");
    EXPECT_EQ(drain(encoded(encoderWith({"b"}), FormBody{{{"pkg", "", empty}}})),
              "--b\r\nContent-Disposition: form-data; name=\"pkg\"; filename=\"empty.jar\"\r\nContent-Type: "
              "application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n\r\n--b--\r\n");
    EXPECT_EQ(drain(encoded(encoderWith({"b"}), FormBody{{{"pipelineTemplateVersion", "{}", std::nullopt}}})),
              jsonPart("b", "pipelineTemplateVersion", "{}") + "--b--\r\n");
}

TEST_F(PipelineV3CustomEncoderTest, ABoundaryThatAPartHoldsIsNotUsed) {
    // The file holds the first candidate across the edge of the 64 KiB chunks it is read in, a JSON part the second.
    std::string large(64 * 1024 - 3, 'x');
    large += "first-candidate";
    large.append(100 * 1024, 'y');
    const auto file = dir.write("large.bin", large);
    const FormBody form{{{"_package", "", file}, {"pipelineTemplate", R"({"name":"second-candidate"})", std::nullopt}}};
    const auto request = encoded(encoderWith({"first-candidate", "second-candidate", "third"}), form);
    EXPECT_EQ(request.headers.get("Content-Type"), "multipart/form-data; boundary=third");
    const std::string body = drain(request);
    EXPECT_EQ(body, filePartHead("third", "large.bin") + large + "\r\n" +
                        jsonPart("third", "pipelineTemplate", R"({"name":"second-candidate"})") + "--third--\r\n");

    // Every candidate is held: the body is refused.
    try {
        encoded(encoderWith(std::vector<std::string>(PipelineV3CustomEncoder::BOUNDARY_ATTEMPTS, "name")),
                FormBody{{{"pipelineTemplate", R"({"name":"t"})", std::nullopt}}});
        ADD_FAILURE() << "no failure";
    } catch (const EncodeException& e) {
        EXPECT_STREQ(e.what(), "No multipart boundary could be found for the body");
    }
}

TEST_F(PipelineV3CustomEncoderTest, RandomBoundariesDifferFromBodyToBody) {
    const PipelineV3CustomEncoder encoder(std::make_shared<JsonEncoder>());
    const FormBody form{{{"pipelineTemplate", "{}", std::nullopt}}};
    const auto first = encoded(encoder, form).headers.get("Content-Type").value_or("");
    const auto second = encoded(encoder, form).headers.get("Content-Type").value_or("");
    const std::string prefix = "multipart/form-data; boundary=";
    ASSERT_EQ(first.rfind(prefix, 0), 0u);
    const std::string boundary = first.substr(prefix.size());
    EXPECT_EQ(boundary.size(), 32u);
    EXPECT_EQ(boundary.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, second);
}

TEST_F(PipelineV3CustomEncoderTest, FilesAndFileNamesThatAreRefused) {
    const auto quoted = dir.write("a\"b\\c.jar", "x");
    EXPECT_EQ(drain(encoded(encoderWith({"b"}), FormBody{{{"_package", "", quoted}}})),
              filePartHead("b", "a\\\"b\\\\c.jar") + "x\r\n--b--\r\n");

    const auto missing = dir.path() / "missing.jar";
    const auto broken = dir.write("a\r\nX-Injected: 1.jar", "x");
    const struct {
        std::string label;
        std::filesystem::path file;
        std::string message;
    } cases[] = {
        {"a missing file", missing, "Specified file " + std::filesystem::absolute(missing).string() + " doesn't exist"},
        {"a folder", dir.path(), "Specified file " + std::filesystem::absolute(dir.path()).string() + " doesn't exist"},
        {"a line break in the name", broken,
         "The name of the file " + std::filesystem::absolute(broken).string() + " holds a line break"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            encoded(encoderWith({"b"}), FormBody{{{"pipelineTemplate", "{}", std::nullopt}, {"_package", "", c.file}}});
            ADD_FAILURE() << "no failure";
        } catch (const EncodeException& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST_F(PipelineV3CustomEncoderTest, APackageThatChangesAfterItWasMeasuredSendsNoOtherLength) {
    const auto file = dir.write("p.jar", "0123456789");
    const FormBody form{{{"_package", "", file}}};

    // Shorter when it is sent: the body fails instead of ending short.
    auto request = encoded(encoderWith({"b"}), form);
    std::filesystem::resize_file(file, 4);
    try {
        drain(request);
        ADD_FAILURE() << "no failure";
    } catch (const FileReadException& e) {
        EXPECT_EQ(std::string(e.what()), "Can't read file " + file.string() + ": it ended after 4 of 10 bytes");
    }

    // Longer: the length measured is sent.
    dir.write("p.jar", "0123");
    request = encoded(encoderWith({"b"}), form);
    dir.write("p.jar", "0123456789");
    const std::string body = drain(request);
    EXPECT_EQ(body, filePartHead("b", "p.jar") + "0123\r\n--b--\r\n");
    EXPECT_EQ(request.bodyLength, static_cast<std::int64_t>(body.size()));
}

TEST_F(PipelineV3CustomEncoderTest, OtherBodiesGoToTheDelegate) {
    base::http::Request request;
    encoderWith({"b"}).encode(JsonBody{R"({"a":1})"}, request);
    EXPECT_EQ(request.body, R"({"a":1})");
    EXPECT_EQ(request.headers.get("Content-Type"), "application/json");
    EXPECT_FALSE(request.bodySource);
}

}  // namespace
