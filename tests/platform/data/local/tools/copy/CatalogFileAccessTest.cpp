// Local catalog file access and source catalog access of the copy commands: the file path and its checks, the
// undo of a failed create, the update's file and state checks, and the source members computed once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "CopyFixture.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/QueryApi.h"
#include "platform/data/local/LocalDbTestSupport.h"
#include "platform/data/local/dataservice/tools/IOException.h"

namespace ostrel::platform::data::local::tools::copytest {
namespace {

using copy::Filters;
using localdb_test::failure;

// A step that fails.
struct FailingStep : copy::Command {
    void execute() override { throw std::runtime_error("step failed"); }
};

struct CatalogFileAccessTest : CopyFixture {
    // Left without steps, the copy still writes a catalog file with its copy state on execute(),
    // which update() can read back.
    std::unique_ptr<ScriptedCopy> stateCopy(const std::string& zriText = "zri:local:data:::source",
                                            ScriptedCopy::Steps steps = nullptr) {
        return scripted(std::move(steps), zriText);
    }
};

TEST_F(CatalogFileAccessTest, PathOfTheLocalFile) {
    const auto folder = target.path() / "missing" / "deeper";
    copy::CopyInit command(zri::ZRI::fromString("zri:ostrel:data:::abc"), *runtime);
    command.withLocalDirectory(folder.generic_string());
    // In the system's separators: C:\...\deeper\abc.db on Windows.
    EXPECT_EQ(command.path(), (folder / "abc.db").string());
    // path() does more than return text: asking for it created both missing folder levels. The
    // database file itself is not made yet.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(command.exists());
    EXPECT_EQ(command.localArtifactsDirectory(), folder.generic_string() + "/artifacts");

    // Separators of the other system are converted in the path, never in the artifact folder.
    copy::CopyInit mixed(zri::ZRI::fromString("zri:ostrel:data:::abc"), *runtime);
    mixed.withLocalDirectory(target.path().generic_string() + "\\sub");
    // The artifact folder is the given text with "/artifacts" appended, so the backslash before
    // "sub" stays as it was typed.
    EXPECT_EQ(mixed.localArtifactsDirectory(), target.path().generic_string() + "\\sub/artifacts");
    EXPECT_EQ(mixed.path(), (target.path() / "sub" / "abc.db").string());
    // Off Windows "\\sub" names a sibling of the folder, which the folder's removal leaves.
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed clean-up does not fail the test.
    std::filesystem::remove_all(target.path().generic_string() + "\\sub", ignored);
}

TEST_F(CatalogFileAccessTest, UnwritableLocalDirectory) {
    const auto file = target.path() / "a-file";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // command runs. A regular file where a parent folder is needed makes the creation fail
    // whatever rights the user has.
    std::ofstream(file) << "x";
    copy::CopyInit command(sourceZri(), *runtime);
    command.withLocalDirectory((file / "sub").generic_string());
    EXPECT_EQ(failure<dataservice::tools::IOException>([&] { command.path(); }),
              "Cannot create directory '" + (file / "sub").generic_string() + "'.");
}

TEST_F(CatalogFileAccessTest, FailedCreateDeletesOnlyTheFileItMade) {
    // The state step runs first, so the failure comes when the target file is already in place and
    // there is something to undo.
    const auto failing = [](copy::CopyCommand& c) {
        copy::Commands steps;
        steps.push_back(std::make_unique<copy::impl::CopyStateInit>(c));
        steps.push_back(std::make_unique<FailingStep>());
        return steps;
    };
    // A new file goes again.
    auto fresh = stateCopy("zri:local:data:::source", failing);
    EXPECT_THROW(fresh->execute(), std::runtime_error);
    // SQLite may keep a log and a shared-memory file beside the database; leaving either would be
    // an incomplete undo.
    for (const auto* name : {"source.db", "source.db-wal", "source.db-shm"})
        EXPECT_FALSE(std::filesystem::exists(target.path() / name)) << name;

    // A compatible file that was reused stays, and so does a file of another id beside it.
    stateCopy()->execute();
    // The marker tells a file that was kept from one deleted and made anew, which existence alone
    // could not.
    putMarker();
    std::ofstream(target.path() / "neighbour.db") << "x";
    auto reused = stateCopy("zri:local:data:::source", failing);
    EXPECT_THROW(reused->execute(), std::runtime_error);
    EXPECT_TRUE(std::filesystem::exists(targetFile()));
    EXPECT_EQ(marker(), "kept");
    EXPECT_TRUE(std::filesystem::exists(target.path() / "neighbour.db"));
}

TEST_F(CatalogFileAccessTest, UnsafeOrUnmountableIdsAreRefusedBeforeAnyFileAccess) {
    // The list covers path traversal, both separators, upper case, an id that is too short and an
    // empty one. "ab" is refused while the three-letter "abc" is accepted in PathOfTheLocalFile.
    for (const std::string id : {"../escape", "a/b", "a\\b", "..", "UPPER", "ab", ""}) {
        SCOPED_TRACE(id);
        auto command = stateCopy();
        EXPECT_THROW(command->setId(id), std::invalid_argument);
    }
    // The default id, from the source's resource part, is checked too: nothing is created or deleted.
    auto command = stateCopy("zri:local:data:::Bad.Id");
    // The folder serves as a probe: path() would create it, so its absence afterwards shows that
    // the id was checked before the path was worked out.
    command->withLocalDirectory((target.path() / "not-yet").generic_string());
    command->setForce(true);
    EXPECT_THROW(command->execute(), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(target.path() / "not-yet"));
    // The undo must not be armed by a run that was refused, or it could delete a file this run did
    // not make.
    EXPECT_FALSE(command->deleteOnFailure());

    // The update's id too.
    auto pull = update("../escape");
    pull->withLocalDirectory((target.path() / "not-yet").generic_string());
    EXPECT_THROW(pull->catalogDatabase(), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(target.path() / "not-yet"));
    // Joined to the "not-yet" folder, "../escape" would lead to escape.db one level up, directly
    // in the target folder, so that place is checked as well.
    EXPECT_FALSE(std::filesystem::exists(target.path() / "escape.db"));
}

TEST_F(CatalogFileAccessTest, UpdateNeedsAnExistingFileWithCopyState) {
    auto missing = update("absent");
    EXPECT_EQ(failure<dataservice::tools::FileNotFoundException>([&] { missing->catalogDatabase(); }),
              "File " + missing->path() + " does not exist.");
    // Opening a database for writing can create an empty file; a refused update must not leave one
    // behind.
    EXPECT_FALSE(std::filesystem::exists(targetFile("absent")));

    // This is a valid catalog that no copy made, so the file check passes and the missing copy
    // state is what gets reported.
    servertest::writeCatalogFile(target.path(), "plain", {});
    auto plain = update("plain");
    EXPECT_EQ(failure<std::invalid_argument>([&] { plain->zri(); }),
              "Catalog database " + plain->path() + " was not initialized for copy");

    auto first = stateCopy();
    first->withLayers({"versioned"}).withFilters({{"versioned", copy::ListFilter::of({"x"})}});
    first->execute();
    // No source, layers or filters are passed here; what the checks below find was read from the
    // file that the first copy wrote.
    auto existing = update();
    EXPECT_EQ(existing->zri(), sourceZri());
    EXPECT_EQ(existing->includedLayers(), copy::LayerTexts{"versioned"});
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(existing->filters(), (Filters{{"versioned", copy::ListFilter::of({"x"})}}));
    // An update works on a file that existed before it, so a failure must leave that file in
    // place.
    EXPECT_FALSE(existing->deleteOnFailure());
}

TEST_F(CatalogFileAccessTest, SourceMembersAreComputedOnceAndShared) {
    auto command = create();
    // A name in square brackets stands for all layers of that type, a plain one for the layer with
    // that id.
    command->withFilters({{"[versioned]", copy::ListFilter::of({"p"})}, {"index", copy::QueryFilter::of("a==1")}});
    const auto& configuration = command->catalogConfiguration();
    // Comparing addresses shows that the second call returns the same object and not an equal
    // copy.
    EXPECT_EQ(&configuration, &command->catalogConfiguration());
    EXPECT_EQ(configuration.zri, sourceZri());
    std::vector<std::string> ids;
    for (const auto& layer : configuration.layers) ids.push_back(layer.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"versioned", "volatile", "stream", "index", "objectstore", "tiled"}));
    EXPECT_EQ(command->queryApi(), command->queryApi());
    EXPECT_EQ(command->readEngine(), command->readEngine());
    EXPECT_EQ(command->adminApi(), command->adminApi());
    EXPECT_EQ(&command->executionContext(), &runtime->defaultExecutor());

    // The wildcard reaches both versioned layers; the expansion is kept.
    const auto& expanded = command->expandedFilters();
    EXPECT_EQ(&expanded, &command->expandedFilters());
    // Two filters become three: "[versioned]" yields entries for "versioned" and "tiled", and
    // "index" keeps its own.
    EXPECT_EQ(expanded.size(), 3u);
    EXPECT_EQ(expanded.at("versioned"), copy::ListFilter::of({"p"}));
    EXPECT_TRUE(expanded.count("tiled"));
    EXPECT_EQ(expanded.at("index"), copy::QueryFilter::of("a==1"));

    // With no layers named for inclusion, all six layers of the source count as included.
    EXPECT_EQ(command->getIncludedLayers(configuration.layers).size(), 6u);
    command->withExcludedLayers({"[stream]"});
    // The exclusion was set after the configuration had been read and still takes effect. It comes
    // back as the layer id "stream", without the brackets.
    EXPECT_EQ(command->getExcludedLayers(configuration.layers), std::set<std::string>{"stream"});
}

TEST_F(CatalogFileAccessTest, SettingsInForce) {
    auto plain = create();
    // Without settings of its own the command falls back to the data client's defaults; given
    // settings replace them, as the second half shows.
    const auto defaults = plain->theSettings();
    EXPECT_EQ(defaults, plain->dataClient().defaultSettings());

    auto given = create();
    client::Settings settings;
    settings.billingTag = "tag";
    given->withClientSettings(settings);
    EXPECT_EQ(given->settings(), settings);
    EXPECT_EQ(given->theSettings(), settings);
}

TEST_F(CatalogFileAccessTest, MissingSourceFailsAndIsAskedAgain) {
    auto command = std::make_unique<copy::CopyInitAndPull>(zri::ZRI::fromString("zri:local:data:::absent"), *runtime);
    command->withLocalDirectory(targetDirectory()).quiet();
    EXPECT_THROW(command->catalogConfiguration(), std::exception);
    // A failed read must not be kept as a result: the second call has to throw again and not hand
    // out an empty configuration.
    EXPECT_THROW(command->catalogConfiguration(), std::exception);
    EXPECT_FALSE(std::filesystem::exists(targetFile("absent")));
}

TEST_F(CatalogFileAccessTest, UpdateReadsSourceAndSelectionFromTheFile) {
    auto first = stateCopy();
    first->withExcludedLayers({"stream"});
    first->execute();
    // The update is not told the source or the exclusion; both come from the state stored by the
    // first copy.
    auto pull = update();
    EXPECT_EQ(pull->catalogConfiguration().zri, sourceZri());
    EXPECT_EQ(pull->excludedLayers(), copy::LayerTexts{"stream"});
    // excludedLayers() gives the stored text, while getExcludedLayers() matches it against the
    // layers the source has now.
    EXPECT_EQ(pull->getExcludedLayers(pull->catalogConfiguration().layers), std::set<std::string>{"stream"});
}

}  // namespace
}  // namespace ostrel::platform::data::local::tools::copytest
