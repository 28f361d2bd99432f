/*
 * Tests reading a schema bundle, a zip archive with a JSON manifest and a protobuf descriptor set,
 * into a holder of message descriptors. PartitionDescriptorHolder::apply finds both entries, takes
 * the main message name from the manifest and parses the set; the descriptors themselves are built
 * when first asked for. The tests follow that split: archive and manifest failures come from apply
 * or findMainMessage, while import and type failures come from mainDescriptor or descriptors on a
 * holder that was created without complaint.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/client/converters/protobuf/BundleFixtures.h"
#include "platform/data/client/converters/protobuf/SchemaBundle.h"

namespace {

using ostrel::platform::data::client::converters::protobuf::PartitionDescriptorHolder;
using ostrel::platform::data::client::converters::protobuf::PartitionDescriptorHolderImpl;
namespace bundles = qev::test::bundles;
namespace pb = google::protobuf;

std::string bundleFailureOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no failure)";
}

const auto kCatalog = ostrel::zri::ZRI::fromString("zri:ostrel:data:::cat");

// Each archive is applied twice: without an origin the bare text is expected, and with catalog and
// layer the same text followed by " for zri:ostrel:data:::cat:layer-1". Bytes that are no zip, and
// no bytes, are reported like an archive without a manifest. The descriptor set's entry name must
// match in full, with the META-INF directory and letter case.
TEST(SchemaBundleTest, ArchiveManifestAndDescriptorSetFailuresCarryTheCatalogAndLayerOnlyWhenDownloaded) {
    const std::string fds = bundles::sampleDescriptorSet();
    // The key is there once and holds a string, so only its emptiness is at fault; the failure
    // quotes the whole manifest.
    const std::string emptyMain = R"({"main":{"message":""}})";
    struct Case {
        std::string name;
        std::vector<std::byte> archive;
        std::string message;
    } cases[] = {
        {"no zip at all", bundles::bytesOf("plain text, no archive"),
         "requirement failed: Could not find layer.manifest.json"},
        {"nothing", {}, "requirement failed: Could not find layer.manifest.json"},
        {"no manifest", bundles::zipBytes({{"META-INF/layer.fds", fds, std::nullopt}}),
         "requirement failed: Could not find layer.manifest.json"},
        {"no descriptor set",
         bundles::zipBytes(
             {{"META-INF/layer.manifest.json", bundles::manifestOf(bundles::kSampleMessage), std::nullopt}}),
         "requirement failed: Unable to find layer.fds"},
        {"descriptor set at the root",
         bundles::zipBytes(
             {{"META-INF/layer.manifest.json", bundles::manifestOf(bundles::kSampleMessage), std::nullopt},
              {"layer.fds", fds, std::nullopt}}),
         "requirement failed: Unable to find layer.fds"},
        {"descriptor set named in other letter case",
         bundles::zipBytes(
             {{"META-INF/layer.manifest.json", bundles::manifestOf(bundles::kSampleMessage), std::nullopt},
              {"META-INF/Layer.fds", fds, std::nullopt}}),
         "requirement failed: Unable to find layer.fds"},
        {"empty main message",
         bundles::zipBytes(
             {{"META-INF/layer.manifest.json", emptyMain, std::nullopt}, {"META-INF/layer.fds", fds, std::nullopt}}),
         "requirement failed: Could not find main message in " + emptyMain},
        {"descriptor set that does not parse", bundles::bundle("\xff\xff\xff garbage"),
         "The descriptor set is not a FileDescriptorSet in protobuf wire form"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bundleFailureOf([&] { PartitionDescriptorHolder::apply(c.archive); }), c.message) << c.name;
        EXPECT_EQ(bundleFailureOf([&] { PartitionDescriptorHolder::apply(c.archive, kCatalog, std::string("layer-1")); }),
                  c.message + " for zri:ostrel:data:::cat:layer-1")
            << c.name;
    }
}

TEST(SchemaBundleTest, TheMainMessageIsTheOnlyMessageUnderTheOnlyMainAtAnyDepth) {
    EXPECT_EQ(PartitionDescriptorHolder::findMainMessage(R"({"main":{"message":"a.b.C"}})"), "a.b.C");
    // "main" sits inside an array and "message" one object further down; the outer "message":1
    // lies outside main, so neither its type nor its presence matters.
    EXPECT_EQ(PartitionDescriptorHolder::findMainMessage(R"({"x":[{"main":{"deep":{"message":"p.M"}}}],"message":1})"),
              "p.M");
    // "main" is counted over the whole manifest, so an empty second one makes 2; "message" is
    // counted below main, at any depth, so a.B and c.D make 2 as well. A repeated key does not
    // fall back to its first match.
    struct Case {
        std::string manifest;
        std::string message;
    } cases[] = {
        {"{not json", "The manifest is not valid JSON: "},
        {R"({"other":{"message":"a.B"}})", R"(The manifest must hold the key "main" exactly once, not 0 times)"},
        {R"({"main":{"message":"a.B"},"x":{"main":{}}})",
         R"(The manifest must hold the key "main" exactly once, not 2 times)"},
        {R"({"main":{"name":"a.B"}})", R"(The manifest must hold the key "message" exactly once, not 0 times)"},
        {R"({"main":{"message":"a.B","x":{"message":"c.D"}}})",
         R"(The manifest must hold the key "message" exactly once, not 2 times)"},
        {R"({"main":{"message":7}})", R"(The manifest's "message" is not a string)"},
    };
    for (const auto& c : cases) {
        const std::string failure = bundleFailureOf([&] { PartitionDescriptorHolder::findMainMessage(c.manifest); });
        EXPECT_EQ(failure.substr(0, c.message.size()), c.message) << c.manifest;
    }
}

TEST(SchemaBundleTest, TheFirstOfTwoEntriesOfOneNameIsUsed) {
    const std::string fds = bundles::sampleDescriptorSet();
    // The pairs are written under names differing in case and made equal afterwards. The first
    // pair names Tag with a good descriptor set; the second names Sample with a set that does not
    // parse. Taking the later manifest would give Sample, and taking the later set would throw.
    const auto archive = bundles::renamed(
        bundles::zipBytes({
            {"META-INF/layer.manifest.json", bundles::manifestOf("qev.fixture.sample.Tag"), std::nullopt},
            {"META-INF/layer.fds", fds, std::nullopt},
            {"META-INF/LAYER.manifest.json", bundles::manifestOf(bundles::kSampleMessage), std::nullopt},
            {"META-INF/LAYER.fds", "broken", std::nullopt},
        }),
        "META-INF/LAYER.", "META-INF/layer.");
    const auto holder = PartitionDescriptorHolder::apply(archive);
    EXPECT_EQ(holder->mainDescriptor()->full_name(), "qev.fixture.sample.Tag");
}

TEST(SchemaBundleTest, DescriptorsAreEveryTopLevelMessageInSetAndDeclarationOrder) {
    const auto holder = PartitionDescriptorHolder::apply(bundles::sampleBundle());
    EXPECT_EQ(holder->mainDescriptor()->full_name(), bundles::kSampleMessage);
    std::vector<std::string> names;
    // Only top-level messages are listed; the entry message that protobuf nests in Sample for its
    // map field is not among the names.
    for (const auto* d : holder->descriptors()) names.push_back(d->full_name());
    // protoc puts the imports first: any.proto, timestamp.proto, common.proto, then sample.proto.
    EXPECT_EQ(names, (std::vector<std::string>{"google.protobuf.Any", "google.protobuf.Timestamp",
                                               "qev.fixture.sample.Tag", "qev.fixture.sample.Sample"}));
    const auto* impl = dynamic_cast<const PartitionDescriptorHolderImpl*>(holder.get());
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->messageClassName(), bundles::kSampleMessage);
    // Equality goes by content: this holder is built separately from the same set and name. With
    // the same set, another main message is enough to differ.
    EXPECT_EQ(*impl, PartitionDescriptorHolderImpl(bundles::sampleSet(), bundles::kSampleMessage));
    EXPECT_FALSE(*impl == PartitionDescriptorHolderImpl(bundles::sampleSet(), "qev.fixture.sample.Tag"));
}

TEST(SchemaBundleTest, BundleFilesAreReadWithoutSuffixAndAMissingFileIsAClearError) {
    qev::test::TempDir dir;
    const auto archive = bundles::sampleBundle();
    const auto path = dir.write("bundle.zip", bundles::textOf(archive));
    EXPECT_EQ(PartitionDescriptorHolder::apply(path)->mainDescriptor()->full_name(), bundles::kSampleMessage);
    // A file that can be read but has no manifest gives the same bare text as its bytes would,
    // without the path; the absent file below is named in its error.
    const auto broken = dir.write("broken.zip", bundles::textOf(bundles::zipBytes({{"x", "y", std::nullopt}})));
    EXPECT_EQ(bundleFailureOf([&] { PartitionDescriptorHolder::apply(broken); }),
              "requirement failed: Could not find layer.manifest.json");
    EXPECT_EQ(bundleFailureOf([&] { PartitionDescriptorHolder::apply(dir.path() / "absent.zip"); }),
              "Cannot read the schema bundle file " + (dir.path() / "absent.zip").string());
}

// The sample set changed by `change`, as a holder of main message `message`.
std::shared_ptr<const PartitionDescriptorHolderImpl> holderOf(const std::function<void(pb::FileDescriptorSet&)>& change,
                                                              const std::string& message = bundles::kSampleMessage) {
    // The set is parsed afresh on each call, so a change stays within its case. The failure test
    // calls this outside bundleFailureOf, so construction must accept even a broken set.
    auto set = bundles::sampleSet();
    change(set);
    return std::make_shared<PartitionDescriptorHolderImpl>(set, message);
}

// Gives the first file of that name as a pointer into `set`, so that edits act on the set itself.
// An absent name throws outside bundleFailureOf and fails the test rather than passing for an
// expected text.
pb::FileDescriptorProto* fileNamed(pb::FileDescriptorSet& set, const std::string& name) {
    for (auto& file : *set.mutable_file()) {
        if (file.name() == name) return &file;
    }
    throw std::runtime_error("no file " + name);
}

TEST(SchemaBundleTest, DescriptorFailuresComeOnFirstUseWithTheirTexts) {
    const std::string common = "qev/fixture/sample/common.proto";
    struct Case {
        std::string name;
        std::function<void(pb::FileDescriptorSet&)> change;
        std::string message;
        std::string expected;
    } cases[] = {
        {"nested main message", [](auto&) {}, "qev.fixture.sample.Sample.Inner",
         "requirement failed: Could not find descriptor for message qev.fixture.sample.Sample.Inner"},
        {"unknown main message", [](auto&) {}, "qev.fixture.sample.Absent",
         "requirement failed: Could not find descriptor for message qev.fixture.sample.Absent"},
        {"main message in two files of its package",
         [](auto& set) {
             // Copied under a new file name, the package and its messages are unchanged, so the
             // name Sample now leads to two files.
             auto copy = *fileNamed(set, "qev/fixture/sample/sample.proto");
             copy.set_name("qev/fixture/sample/copy.proto");
             *set.add_file() = copy;
         },
         bundles::kSampleMessage,
         "requirement failed: Multiple descriptors found for message qev.fixture.sample.Sample"},
        {"missing import",
         [&](auto& set) {
             auto* files = set.mutable_file();
             for (int i = 0; i < files->size(); ++i) {
                 if (files->Get(i).name() == common) files->DeleteSubrange(i, 1);
             }
         },
         bundles::kSampleMessage, "requirement failed: Could not find descriptor for dependency " + common},
        {"missing import of a file the main message does not need",
         [](auto& set) {
             // Nothing imports extra.proto, yet its missing import makes mainDescriptor fail: the
             // whole set is checked, not just the files that Sample needs.
             auto* extra = set.add_file();
             extra->set_name("extra.proto");
             extra->add_dependency("absent.proto");
         },
         bundles::kSampleMessage, "requirement failed: Could not find descriptor for dependency absent.proto"},
        {"import present twice", [&](auto& set) { *set.add_file() = *fileNamed(set, common); }, bundles::kSampleMessage,
         "requirement failed: Multiple descriptors found for dependency " + common},
        {"import cycle", [&](auto& set) { fileNamed(set, common)->add_dependency("qev/fixture/sample/sample.proto"); },
         bundles::kSampleMessage,
         "The imports of the descriptor set form a cycle: qev/fixture/sample/sample.proto -> " + common +
             " -> qev/fixture/sample/sample.proto"},
        {"types that do not resolve",
         [](auto& set) {
             // The leading dot of the type name below makes it absolute, and no file declares it.
             // The imports are complete, so the failure comes from building the file, with further
             // detail after the colon.
             auto* extra = set.add_file();
             extra->set_name("extra.proto");
             auto* field = extra->add_message_type();
             field->set_name("Extra");
             auto* f = field->add_field();
             f->set_name("missing");
             f->set_number(1);
             f->set_label(pb::FieldDescriptorProto::LABEL_OPTIONAL);
             f->set_type_name(".nowhere.Missing");
         },
         bundles::kSampleMessage, "Invalid descriptor of extra.proto: "},
    };
    for (const auto& c : cases) {
        const auto holder = holderOf(c.change, c.message);
        for (int attempt = 0; attempt < 2; ++attempt) {  // a failed build is tried again, and fails again
            const std::string failure = bundleFailureOf([&] { holder->mainDescriptor(); });
            EXPECT_EQ(failure.substr(0, c.expected.size()), c.expected) << c.name;
        }
        // descriptors must report the same failure, even after two failed calls of mainDescriptor
        // on the same holder.
        EXPECT_EQ(bundleFailureOf([&] { holder->descriptors(); }).substr(0, c.expected.size()), c.expected) << c.name;
    }
}

TEST(SchemaBundleTest, LongImportChainsAreRefusedWithoutRecursing) {
    // Each file imports the next, so chainOf(3) gives f0 -> f1 -> f2 with the main message in f0.
    // The importer precedes its import in the set, unlike protoc's order, so the holder cannot
    // rely on the files being sorted.
    auto chainOf = [](std::size_t length) {
        pb::FileDescriptorSet set;
        for (std::size_t i = 0; i < length; ++i) {
            auto* file = set.add_file();
            file->set_name("f" + std::to_string(i) + ".proto");
            file->set_package("chain");
            file->add_message_type()->set_name("M" + std::to_string(i));
            // The last file imports nothing; otherwise the chain would end in a missing
            // dependency.
            if (i + 1 < length) file->add_dependency("f" + std::to_string(i + 1) + ".proto");
        }
        return PartitionDescriptorHolderImpl(set, "chain.M0");
    };
    // 100 files, f0 and 99 below it, are still accepted; 5000 must end in an error text instead of
    // using up the stack.
    EXPECT_EQ(chainOf(100).mainDescriptor()->full_name(), "chain.M0");
    EXPECT_EQ(bundleFailureOf([&] { chainOf(5000).mainDescriptor(); }),
              "The imports below f0.proto are nested deeper than 100 files");
}

TEST(SchemaBundleTest, AHolderIsSharedByThreads) {
    const auto holder = PartitionDescriptorHolder::apply(bundles::sampleBundle());
    std::vector<std::thread> threads;
    // Sized before the threads start, so that each writes its own element without a lock.
    std::vector<const pb::Descriptor*> seen(4);
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] { seen[static_cast<std::size_t>(i)] = holder->mainDescriptor(); });
    }
    for (auto& t : threads) t.join();
    // After the joins, equal pointers show that the threads got one descriptor; a second build
    // would have its own objects.
    for (const auto* d : seen) EXPECT_EQ(d, seen.front());
}

}  // namespace
