// The writing records: payload kinds and their value rules, the new-partition builder's checks, and the text forms
// of commit and stream publish partitions.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/data/client/facade/CommitPartition.h"
#include "platform/data/client/facade/NewPartition.h"
#include "platform/data/client/facade/StreamPublishPartition.h"
#include "platform/data/client/facade/stddsl/NewPartitionBuilder.h"
#include "support/TempDir.h"

namespace ostrel::platform::data::client::facade {
namespace {

using Bytes = std::vector<std::byte>;
using stddsl::NewPartitionBuilder;

// Each call makes a new array, so two calls with the same text give equal content at different
// addresses. The identity tests below depend on this.
std::shared_ptr<const Bytes> bytes(std::string text) {
    Bytes b;
    for (char c : text) b.push_back(static_cast<std::byte>(c));
    return std::make_shared<const Bytes>(std::move(b));
}

// The stream closes when the function returns, so the content is on disk before the caller looks
// at the file. Truncation makes a second write replace the first.
void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Only std::invalid_argument is turned into text; any other exception escapes and fails the test.
// A step that does not throw gives a fixed text that matches none of the expected messages.
template <class F>
std::string failure(F&& f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no failure";
}

TEST(NewPartitionTest, ByteArraysCompareByTheHeldArray) {
    auto shared = bytes("abc");
    NewPartition::ByteArrayData a{shared};
    NewPartition::ByteArrayData b{shared};
    NewPartition::ByteArrayData c{bytes("abc")};
    EXPECT_EQ(a, b);
    // The content of a and c is the same, but each holds its own array, so they differ. Code that
    // needs equal content has to compare the bytes themselves.
    EXPECT_NE(a, c);
    EXPECT_EQ(&a.toByteArray(), shared.get());
    EXPECT_EQ(a.size(), 3);

    NewPartition::ByteArrayData empty{std::make_shared<const Bytes>()};
    EXPECT_EQ(empty.size(), 0);
    EXPECT_TRUE(empty.toByteArray().empty());

    const NewPartition x{"p", "l", NewPartition::Blob(a)};
    const NewPartition y{"p", "l", NewPartition::Blob(b)};
    const NewPartition z{"p", "l", NewPartition::Blob(c)};
    EXPECT_EQ(x, y);
    // Equal partitions must hash alike for use in unordered containers. As equality here goes by
    // the held array, the hash has to agree for two partitions that share one.
    EXPECT_EQ(std::hash<NewPartition>{}(x), std::hash<NewPartition>{}(y));
    EXPECT_NE(x, z);
    // Leaving out the trailing members in the initializer leaves all eight optional ones absent,
    // not zero or empty.
    EXPECT_FALSE(x.fields || x.metadata || x.checksum || x.crc || x.dataSize || x.compressedDataSize ||
                 x.additionalMetadata || x.timestamp);
}

TEST(NewPartitionTest, FilesAreReadWhenAsked) {
    qev::test::TempDir dir;
    const auto file = dir.path() / "payload.bin";
    NewPartition::FileBlob blob{file};
    // For a missing file the size is 0 without a failure, while reading it throws. A size of 0
    // therefore does not tell an empty file from an absent one.
    EXPECT_EQ(blob.size(), 0);
    EXPECT_THROW(blob.toByteArray(), std::ios_base::failure);

    // The blob keeps the path and no content: its size follows the file from 2 to 4 bytes between
    // two calls on the same object.
    write(file, "ab");
    EXPECT_EQ(blob.size(), 2);
    write(file, "abcd");
    EXPECT_EQ(blob.size(), 4);
    EXPECT_EQ(blob.toByteArray(), *bytes("abcd"));
    EXPECT_EQ(blob, NewPartition::FileBlob{file});
    EXPECT_EQ(newpartition::size(*newpartition::asBuffered(NewPartition::Blob(blob))), 4);
    // A stream has no size that could be known without consuming it, so it has no buffered form,
    // unlike the file blob on the line above.
    EXPECT_FALSE(newpartition::asBuffered(NewPartition::Blob(NewPartition::InputStreamData{})).has_value());
}

TEST(NewPartitionTest, BuildChecksTheRequiredFieldsInOrder) {
    NewPartitionBuilder builder;
    // With all three fields missing, just the first is reported. Each step below supplies one
    // field and moves the refusal on to the next, which fixes the order as partition, layer, data.
    EXPECT_EQ(failure([&] { builder.build(); }), "partition is a required property.");
    builder.withPartition("p");
    EXPECT_EQ(failure([&] { builder.build(); }), "layer is a required property.");
    builder.withLayer("l");
    EXPECT_EQ(failure([&] { builder.build(); }), "data is a required property.");
    auto payload = bytes("x");
    builder.withData(payload);
    const auto first = builder.build();
    // Building does not use up the builder. The two results are equal because they share the one
    // array, as byte arrays compare by identity.
    const auto second = builder.build();
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::get<NewPartition::ByteArrayData>(first.data).bytes, payload);
    EXPECT_FALSE(first.fields.has_value());
    EXPECT_FALSE(first.metadata.has_value());
    EXPECT_FALSE(first.additionalMetadata.has_value());

    // Empty strings count as given: the check is for absence and not for emptiness.
    NewPartitionBuilder empties;
    const auto e = empties.withPartition("").withLayer("").withData(payload).build();
    EXPECT_EQ(e.partition, "");
    EXPECT_EQ(e.layer, "");
}

TEST(NewPartitionTest, WithStepsRefuseAbsentArgumentsAndKeepTheEarlierState) {
    qev::test::TempDir dir;
    const auto file = dir.path() / "there.bin";
    write(file, "z");
    NewPartitionBuilder builder;
    // The explicit optional type picks the overload for files. The null cases below spell out
    // their types for the same reason, as a bare null would not say which payload kind is meant.
    builder.withPartition("p").withLayer("l").withData(std::optional<std::filesystem::path>(file));
    struct Case {
        std::function<void()> step;
        std::string message;
    };
    // The steps all act on the one builder that already holds a partition, a layer and a file. Any
    // refused step that changed something before throwing would show in the build after the loop.
    const std::vector<Case> cases = {
        {[&] { builder.withPartition(std::nullopt); }, "requirement failed: partition cannot be null"},
        {[&] { builder.withLayer(std::nullopt); }, "requirement failed: layer cannot be null"},
        {[&] { builder.withData(std::optional<std::filesystem::path>()); }, "requirement failed: data cannot be null"},
        {[&] { builder.withData(std::optional<std::filesystem::path>(dir.path() / "missing.bin")); },
         "requirement failed: data file should exist"},
        {[&] { builder.withData(std::shared_ptr<std::istream>()); },
         "requirement failed: data InputStream cannot be null"},
        {[&] { builder.withData(std::shared_ptr<const Bytes>()); }, "requirement failed: data cannot be null"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure(c.step), c.message);
    const auto built = builder.build();
    EXPECT_EQ(built.partition, "p");
    EXPECT_EQ(built.layer, "l");
    EXPECT_EQ(std::get<NewPartition::FileBlob>(built.data).file, file);

    // A directory counts as existing; a stream payload is held as given.
    builder.withData(std::optional<std::filesystem::path>(dir.path()));
    auto stream = std::make_shared<std::istringstream>("s");
    builder.withData(std::shared_ptr<std::istream>(stream));
    EXPECT_EQ(std::get<NewPartition::InputStreamData>(builder.build().data).stream.get(), stream.get());
}

// Name a gets 1 and then 2, and the result holds two fields with a at 2. Adding a name twice
// replaces its value and raises no failure, and the metadata follows the same rule.
TEST(NewPartitionTest, FieldsAndMetadataKeepTheLastValueOfAName) {
    const auto p = NewPartitionBuilder()
                       .withPartition("p")
                       .withLayer("idx")
                       .withData(bytes("1"))
                       .addField("a", model::IndexValue(model::IntIndexValue{1}))
                       .addField("b", model::IndexValue(model::StringIndexValue{"x"}))
                       .addField("a", model::IndexValue(model::IntIndexValue{2}))
                       .addMetadata("k", "v1")
                       .addMetadata("k", "v2")
                       .build();
    ASSERT_TRUE(p.fields.has_value());
    EXPECT_EQ(p.fields->size(), 2u);
    EXPECT_EQ(p.fields->at("a"), model::IndexValue(model::IntIndexValue{2}));
    EXPECT_EQ(p.metadata, (model::IndexMetadata{{"k", "v2"}}));
}

TEST(NewPartitionTest, TextFormsListTheFieldsInOrder) {
    // The values are positional, with gaps between them, so a member printed out of place or
    // skipped would shift a Some against a None in the expected text.
    const CommitPartition c{"p", "l", "h", "sum", std::nullopt, 5, std::nullopt, 9, std::nullopt, std::nullopt};
    EXPECT_EQ(toString(c), "CommitPartition(p,l,h,Some(sum),None,Some(5),None,Some(9),None,None)");
    std::unordered_set<CommitPartition> set{c, c};
    EXPECT_EQ(set.size(), 1u);

    const StreamPublishPartition s{"p", "l", *bytes("ab"), std::nullopt, "crc", 2, 1, std::nullopt};
    // The payload is printed as its length and not its content, so the text stays short for large
    // payloads.
    EXPECT_EQ(toString(s), "StreamPublishPartition(p,l,2 bytes,None,Some(crc),Some(2),Some(1),None)");
    // The two helpers take the variant, so callers need not ask which kind of record it holds. One
    // kind is checked on each line.
    EXPECT_EQ(layerOf(PublishPartition(s)), "l");
    EXPECT_EQ(partitionOf(PublishPartition(c)), "p");

    const NewPartition n{"p", "l", NewPartition::Blob(NewPartition::ByteArrayData{bytes("abc")})};
    EXPECT_EQ(toString(n), "NewPartition(p,l,ByteArrayData(3 bytes),None,None,None,None,None,None,None,None)");
}

}  // namespace
}  // namespace ostrel::platform::data::client::facade
