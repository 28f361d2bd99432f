// The schema bundles of a copy against a scripted source: layout of the local artifact folder, downloads skipped
// for present files, the progress steps, and hostile artifact names from the source's schema answers refused
// before anything is written outside the folder.
#include <gtest/gtest.h>

// First: the copy fixture names the test helpers' namespace before the copy headers.
#include "CopyStepsHarness.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/server/artifact/ArtifactLocation.h"
#include "platform/data/local/dataservice/tools/copy/impl/ConfigurationCommands.h"
#include "platform/data/local/dataservice/tools/copy/impl/SchemaBundlesDownloader.h"
#include "support/TempDir.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {
namespace {

namespace fs = std::filesystem;
namespace cm = client::model;
using client::service::artifact::ArtifactFileLocation;

// Binary mode keeps the bytes unchanged, and {} is the end-of-stream iterator. A file that cannot
// be opened reads as an empty string, so comparing with a non-empty content also proves that the
// file exists.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Without a schema text the layer's schema stays unset, which is how a layer without a bundle
// looks to the downloader.
cm::Layer layerWithSchema(const std::string& id, std::optional<std::string> schema) {
    cm::Layer layer;
    layer.id = id;
    if (schema) layer.schema = cm::LayerSchema{zri::ZRI::fromString(*schema)};
    return layer;
}

// The source: schema name -> resolved artifact; artifact file -> bytes. Records every call.
class ScriptedSource : public SchemaBundlesContext {
public:
    // Only stores the path. The folder is not created here, so whatever exists below it later was
    // made by the code under test or by the test itself.
    explicit ScriptedSource(fs::path artifacts) : artifacts_(std::move(artifacts)) {}

    struct {
        std::vector<cm::Layer> layers;
    } configuration;
    std::map<std::string, ArtifactFileLocation> resolutions;
    std::map<std::string, std::string> files;  // "<artifact zri>/<file>" -> content
    std::vector<std::string> resolved, downloaded;
    std::vector<std::string> bars;
    std::int64_t steps = 0;
    std::optional<std::int64_t> max;
    bool failDownloads = false;

    cm::CatalogConfiguration schemaSourceConfiguration() override {
        cm::CatalogConfiguration answer{"source", zri::ZRI::fromString("zri:ostrel:data:::source")};
        answer.layers = configuration.layers;
        return answer;
    }
    ArtifactFileLocation resolveArtifact(const zri::ZRI& schema) override {
        resolved.push_back(schema.toString());
        // at() throws std::out_of_range for a schema that the test has not scripted, so an
        // unexpected request fails the run instead of getting an empty answer.
        return resolutions.at(schema.toString());
    }
    base::runtime::Chunk downloadArtifact(const zri::ZRI& artifact, const std::string& fileName) override {
        const auto name = artifact.toString() + "/" + fileName;
        // Recorded before the possible failure, so an empty list proves that no download was even
        // tried.
        downloaded.push_back(name);
        if (failDownloads) throw std::runtime_error("download of " + name + " failed");
        return base::runtime::toChunk(files.at(name));
    }
    fs::path localArtifactsDirectory() override { return artifacts_; }
    void withProgressBar(const utils::AnsiColorString& label, std::optional<std::int64_t> maximum,
                         const std::function<void(const Step& step)>& body) override {
        bars.push_back(label.toString());
        max = maximum;
        // The body runs on the calling thread and its exceptions pass through. The step counter is
        // a plain integer, so steps must be reported one at a time.
        body([this] { ++steps; });
    }

    // Fills both maps for one bundle. The key in files must equal what downloadArtifact() builds
    // from the parsed artifact, so the artifact text has to come back unchanged from
    // ZRI::toString().
    void addSchema(const std::string& schema, const std::string& artifact, const std::string& file,
                   const std::string& content) {
        resolutions.insert_or_assign(schema, ArtifactFileLocation{zri::ZRI::fromString(artifact), file});
        files[artifact + "/" + file] = content;
    }

private:
    fs::path artifacts_;
};

struct SchemaBundleDownloadTest : ::testing::Test {
    ::qev::test::TempDir local;
    // The order of these members matters: the temporary directory must exist before this path is
    // formed from it, and the path before the source takes it.
    fs::path artifacts = local.path() / "artifacts";
    ScriptedSource source{artifacts};
};

TEST_F(SchemaBundleDownloadTest, WritesEachBundleOnceInTheArtifactLayout) {
    // Layers a and c name the same schema and b has none. That makes two entries: maximum 2 and
    // two steps, two resolutions, but one download.
    source.configuration.layers = {layerWithSchema("a", "zri:ostrel:schema:::com.example.roads:roads:1.2.0"),
                                   layerWithSchema("b", std::nullopt),
                                   layerWithSchema("c", "zri:ostrel:schema:::com.example.roads:roads:1.2.0")};
    source.addSchema("zri:ostrel:schema:::com.example.roads:roads:1.2.0",
                     "zri:ostrel:artifact:::com.example.roads:roads_ds:1.2.0", "roads_ds-1.2.0.zip", "bundle bytes");

    downloadSchemaBundles(source);

    // The dots of the group become folder levels, com/example/roads, while the artifact name and
    // the version 1.2.0 each stay a single folder.
    const auto file = artifacts / "com" / "example" / "roads" / "roads_ds" / "1.2.0" / "roads_ds-1.2.0.zip";
    EXPECT_EQ(readFile(file), "bundle bytes");
    EXPECT_EQ(source.resolved.size(), 2u);  // every entry is resolved
    EXPECT_EQ(source.downloaded.size(), 1u);  // the second finds the file
    EXPECT_EQ(source.steps, 2);
    EXPECT_EQ(source.max, 2);
    ASSERT_EQ(source.bars.size(), 1u);
    EXPECT_EQ(source.bars[0], utils::AnsiColorString("Copying schema bundles").toString());
    // Nothing else is left beside the bundle (no partial files).
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(SchemaBundleDownloadTest, PresentBundleIsKeptEvenWhenTheSourceChanged) {
    source.configuration.layers = {layerWithSchema("a", "zri:ostrel:schema:::g:s:1")};
    source.addSchema("zri:ostrel:schema:::g:s:1", "zri:ostrel:artifact:::g:s_ds:1", "s_ds-1.zip", "new");
    // The place where the downloader looks for this bundle; a different path here would make it
    // download and the test would fail.
    const auto file = artifacts / "g" / "s_ds" / "1" / "s_ds-1.zip";
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the downloader runs.
    std::ofstream(file) << "old";

    downloadSchemaBundles(source);

    // Presence alone decides: the source offers "new", yet the file is neither compared nor
    // replaced. The entry still counts as one step.
    EXPECT_EQ(readFile(file), "old");
    EXPECT_TRUE(source.downloaded.empty());
    EXPECT_EQ(source.steps, 1);
}

TEST_F(SchemaBundleDownloadTest, NoSchemasStillShowsAnEmptyBar) {
    source.configuration.layers = {layerWithSchema("a", std::nullopt)};
    downloadSchemaBundles(source);
    EXPECT_EQ(source.bars.size(), 1u);
    // A maximum of 0, not a missing one: the number of entries is known before the bar opens.
    EXPECT_EQ(source.max, 0);
    EXPECT_TRUE(source.resolved.empty());
}

TEST_F(SchemaBundleDownloadTest, FailedDownloadLeavesNoFileAndFailsTheStep) {
    source.configuration.layers = {layerWithSchema("a", "zri:ostrel:schema:::g:s:1")};
    source.addSchema("zri:ostrel:schema:::g:s:1", "zri:ostrel:artifact:::g:s_ds:1", "s_ds-1.zip", "x");
    source.failDownloads = true;
    // The error must reach the caller. If it were swallowed, the copy would seem complete without
    // its bundle.
    EXPECT_THROW(downloadSchemaBundles(source), std::runtime_error);
    const auto folder = artifacts / "g" / "s_ds" / "1";
    ASSERT_TRUE(fs::is_directory(folder));  // created for the entry, as the layout requires
    // The folder must hold no leftover under any name; a partial file under the bundle's name
    // would count as present in the next run and never be fetched again.
    EXPECT_TRUE(fs::is_empty(folder));
    // A later run downloads it (nothing partial was taken for the bundle).
    source.failDownloads = false;
    downloadSchemaBundles(source);
    EXPECT_EQ(readFile(folder / "s_ds-1.zip"), "x");
}

// The name becomes the last part of the test's name, where GoogleTest accepts only letters, digits
// and underscores.
struct HostileCase {
    const char* name;
    const char* artifact;
    const char* file;
};

// Adding the parameter interface to the fixture gives the table cases the same temporary directory
// and scripted source as the plain tests.
class SchemaBundleHostileNames : public SchemaBundleDownloadTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(SchemaBundleHostileNames, AreRefusedBeforeAnythingIsWrittenOutside) {
    const auto& c = GetParam();
    source.configuration.layers = {layerWithSchema("a", "zri:ostrel:schema:::g:s:1")};
    source.addSchema("zri:ostrel:schema:::g:s:1", c.artifact, c.file, "evil");
    EXPECT_THROW(downloadSchemaBundles(source), server::artifact::UnsafeArtifactLocationException);
    // The refusal has to come before the download, not just before the write.
    EXPECT_TRUE(source.downloaded.empty());
    // Nothing beside the artifacts folder in the local directory.
    for (const auto& entry : fs::recursive_directory_iterator(local.path())) {
        // Seen from the artifacts folder, an entry g inside it gives "g", the folder itself ".",
        // and a sibling x "../x", so a first part of ".." marks whatever lies outside.
        const auto relative = fs::relative(entry.path(), artifacts);
        EXPECT_NE(relative.begin()->string(), "..") << entry.path();
        // Some names would stay inside the artifacts folder: version ".." turns g/a/../f.zip into
        // g/f.zip. Folders may therefore remain, but no file may exist anywhere.
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    }
}

// The cases put a bad part in each position: artifact, version, group level and file name. From
// artifacts/g/a/1, the four steps up of "../../../../escape.zip" end in the local directory, where
// the loop above would find the file. Backslash and colon are ordinary characters in POSIX file
// names but are refused on every platform.
INSTANTIATE_TEST_SUITE_P(
    Table, SchemaBundleHostileNames,
    ::testing::Values(HostileCase{"DotDotArtifact", "zri:ostrel:artifact:::g:..:1", "f.zip"},
                      HostileCase{"DotDotVersion", "zri:ostrel:artifact:::g:a:..", "f.zip"},
                      HostileCase{"DotArtifact", "zri:ostrel:artifact:::g:.:1", "f.zip"},
                      HostileCase{"DotDotGroupLevel", "zri:ostrel:artifact:::g...x:a:1", "f.zip"},
                      HostileCase{"EmptyGroupLevel", "zri:ostrel:artifact:::.g:a:1", "f.zip"},
                      HostileCase{"EmptyFileName", "zri:ostrel:artifact:::g:a:1", ""},
                      HostileCase{"DotDotFileName", "zri:ostrel:artifact:::g:a:1", ".."},
                      HostileCase{"SlashInFileName", "zri:ostrel:artifact:::g:a:1", "../../../../escape.zip"},
                      HostileCase{"BackslashInFileName", "zri:ostrel:artifact:::g:a:1", "..\\..\\escape.zip"},
                      HostileCase{"ColonInFileName", "zri:ostrel:artifact:::g:a:1", "c:escape.zip"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchemaBundleDownloadTest, LinkOutOfTheFolderIsRefused) {
    ::qev::test::TempDir elsewhere;
    fs::create_directories(artifacts / "g");
    // All names in this case are plain, so a check of their text would pass; only the link already
    // on disk leads out of the folder. Its parent has to be created first.
    fs::create_directory_symlink(elsewhere.path(), artifacts / "g" / "a");
    source.configuration.layers = {layerWithSchema("a", "zri:ostrel:schema:::g:s:1")};
    source.addSchema("zri:ostrel:schema:::g:s:1", "zri:ostrel:artifact:::g:a:1", "f.zip", "evil");
    EXPECT_THROW(downloadSchemaBundles(source), server::artifact::UnsafeArtifactLocationException);
    // Not even the version folder 1 may have been created through the link.
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST(SchemaBundleLocalArtifactFileTest, NeedsThreeResourceParts) {
    ::qev::test::TempDir local;
    // Two and four parts, one on each side of the required group, artifact and version.
    for (const char* name : {"zri:ostrel:artifact:::g:a", "zri:ostrel:artifact:::g:a:1:x"}) {
        try {
            localArtifactFile(local.path() / "artifacts", zri::ZRI::fromString(name), "f.zip");
            ADD_FAILURE() << name;
        } catch (const std::invalid_argument& e) {
            // The exact text is compared, including the complete ZRI at its end.
            EXPECT_EQ(std::string(e.what()), std::string("Invalid schema ZRI: ") + name);
        }
    }
    const auto file = localArtifactFile(local.path() / "artifacts", zri::ZRI::fromString("zri:ostrel:artifact:::a.b:roads:1.2.0"),
                                        "f.zip");
    EXPECT_EQ(file, local.path() / "artifacts" / "a" / "b" / "roads" / "1.2.0" / "f.zip");
    // The call prepares the folders for a later write but leaves the file itself to the caller.
    EXPECT_TRUE(fs::is_directory(file.parent_path()));
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl

// Through the copy command against a real source service: the bundle of a local schema, served from the source's
// artifact folders, lands in the copy's artifact folder.
namespace ostrel::platform::data::local::tools::copytest {
namespace {

struct SchemaBundleCopyTest : CopyStepsFixture {
    // Runs after the base fixture is constructed and before SetUp and the test body, so the layer
    // has its schema by then. The layer is rebuilt from an edited set of its fields.
    SchemaBundleCopyTest() {
        auto fields = layers[0].fields();
        fields.schema = zri::ZRI::fromString("zri:local:schema:::c2test.bundles:roads:1.0");
        layers[0] = dbmodel::Config::Layer(fields);
    }
};

TEST_F(SchemaBundleCopyTest, CreateWithCopySchemasWritesTheBundle) {
    // The second artifact folder of the source service: the user's local repository under the (test) home.
    const auto served = copyTestHome() / ".m2" / "repository" / "c2test" / "bundles" / "roads_ds" / "1.0";
    std::filesystem::create_directories(served);
    // Must be on disk before the command runs, because the source service reads the bundle from
    // this folder. The temporary stream closes at the end of the statement.
    std::ofstream(served / "roads_ds-1.0.zip", std::ios::binary) << "PK bundle";

    auto create = createWith(steps<copy::impl::CopyStateInit, copy::impl::ConfigurationInit>());
    // Set before execute(), since the bundles are copied during that call.
    create->withCopySchemaBundles(true);
    create->execute();

    // The same layout as on the serving side: c2test.bundles becomes two folder levels, followed
    // by roads_ds and 1.0.
    const auto copied = target.path() / "artifacts" / "c2test" / "bundles" / "roads_ds" / "1.0" / "roads_ds-1.0.zip";
    std::ifstream in(copied, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "PK bundle");
    // The served bundle lies in the test home and not in the target directory, so it is removed
    // separately. A mismatch in the EXPECT above does not end the test, so the removal runs in
    // that case too.
    std::filesystem::remove_all(copyTestHome() / ".m2" / "repository" / "c2test");
}

}  // namespace
}  // namespace ostrel::platform::data::local::tools::copytest
