#pragma once

#include <google/protobuf/descriptor.pb.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "support/ZipFixture.h"

// Schema bundles for the converter tests: the sample schema's descriptor set (made by protoc at build time) and zip
// archives written with libzip.
namespace qev::test::bundles {

inline const char* kSampleMessage = "qev.fixture.sample.Sample";

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The wire form of the sample's FileDescriptorSet: common.proto, the well-known files it imports and sample.proto.
inline std::string sampleDescriptorSet() {
    return readFile(std::filesystem::path(qev::test::testPath("proto-fixtures")) / "sample.fds");
}

inline google::protobuf::FileDescriptorSet sampleSet() {
    google::protobuf::FileDescriptorSet set;
    if (!set.ParseFromString(sampleDescriptorSet())) throw std::runtime_error("sample.fds does not parse");
    return set;
}

// The archive with every occurrence of the entry name `from` changed into `to` (of the same length): the way to
// give two entries one name, which the zip writer would merge.
inline std::vector<std::byte> renamed(std::vector<std::byte> archive, const std::string& from, const std::string& to) {
    if (from.size() != to.size()) throw std::invalid_argument("names of different lengths");
    std::string text(reinterpret_cast<const char*>(archive.data()), archive.size());
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    const auto* begin = reinterpret_cast<const std::byte*>(text.data());
    return std::vector<std::byte>(begin, begin + text.size());
}

inline std::string manifestOf(const std::string& message) {
    return R"({"id":"sample","main":{"message":")" + message + R"("},"other":{"message":"x"}})";
}

// The bytes of a zip archive of the given entries, in order.
inline std::vector<std::byte> zipBytes(const std::vector<support::ZipFixtureEntry>& entries) {
    TempDir dir;
    const auto archive = dir.path() / "bundle.zip";
    support::writeZip(archive, entries);
    const std::string content = readFile(archive);
    const auto* begin = reinterpret_cast<const std::byte*>(content.data());
    return std::vector<std::byte>(begin, begin + content.size());
}

// A bundle of a manifest naming `message` and the descriptor set `fds`, with a source file before them.
inline std::vector<std::byte> bundle(const std::string& fds, const std::string& message = kSampleMessage) {
    return zipBytes({{"proto/sample.proto", "syntax = \"proto3\";", std::nullopt},
                     {"META-INF/layer.manifest.json", manifestOf(message), std::nullopt},
                     {"META-INF/layer.fds", fds, std::nullopt}});
}

inline std::vector<std::byte> sampleBundle() {
    return bundle(sampleDescriptorSet());
}

inline std::vector<std::byte> bytesOf(std::string_view text) {
    const auto* begin = reinterpret_cast<const std::byte*>(text.data());
    return std::vector<std::byte>(begin, begin + text.size());
}

inline std::string textOf(std::span<const std::byte> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace qev::test::bundles
