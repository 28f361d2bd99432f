// Copy state in the local file and the reuse decision of a create: the state record and its JSON form, the
// stream group, the reuse table (reuse, refusal with the first reason, forced soft reset, forced replacement), the
// undo of a failed create, and the update's file and state checks. Against a real source service and real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "CopyFixture.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/tools/IOException.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"

namespace ostrel::platform::data::local::tools::copytest {
namespace {

using copy::CanUse;
using copy::Filters;
using copy::impl::CopyStateConfig;
using copy::impl::CopyStateKeys;
using dataservice::db::customproperties::CustomPropertiesApi;

// The tests act on one local target file. Most of them run a first create, then look at what a
// second command does with the file it finds.
struct CopyStateTest : CopyFixture {
    // The ZRI text comes first here because most tests vary only that; scripted() takes the same
    // two arguments the other way round. With null steps it is left to scripted() what the command
    // runs.
    std::unique_ptr<ScriptedCopy> stateCopy(const std::string& zriText = "zri:local:data:::source",
                                            ScriptedCopy::Steps steps = nullptr) {
        return scripted(std::move(steps), zriText);
    }
};

TEST_F(CopyStateTest, StateRecordJsonFormAndRoundTrip) {
    // The included list is left unset while the excluded list is filled, so both forms of an
    // optional list pass through one record.
    CopyStateConfig config{
        sourceZri(),
        Filters{{"versioned", copy::ListFilter::of({"b", "a"})}, {"[versioned]", copy::RegexFilter::of("^x")}},
        std::nullopt,
        {"stream", "index"}};
    const auto json = copy::impl::toJson(config);
    const auto& object = json.as_object();
    // The ZRI is stored as an object of its parts and not as one text: "zri:local:data:::source"
    // gives partition "local" and resource "source".
    EXPECT_EQ(object.at("zri").at("partition").as_string(), "local");
    EXPECT_EQ(object.at("zri").at("resource").as_string(), "source");
    EXPECT_EQ(object.at("filters").at("versioned").at("jsonClass").as_string(), "ListFilter");
    // An unset included list writes no key at all. Its absence is what the reader later turns back
    // into nullopt.
    EXPECT_FALSE(object.contains("includedLayers"));
    EXPECT_EQ(object.at("excludedLayers").as_array().size(), 2u);

    auto back = copy::impl::copyStateConfigFromJson(json);
    EXPECT_EQ(back.zri, config.zri);
    EXPECT_EQ(back.filters, config.filters);
    EXPECT_EQ(back.includedLayers, std::nullopt);
    EXPECT_EQ(back.excludedLayers, config.excludedLayers);

    // An empty included list is a different value from an unset one and has to stay so through the
    // JSON form. A reader that mapped both to nullopt would lose a setting that the reuse decision
    // compares.
    config.includedLayers = copy::LayerTexts{};
    back = copy::impl::copyStateConfigFromJson(copy::impl::toJson(config));
    ASSERT_TRUE(back.includedLayers.has_value());
    EXPECT_TRUE(back.includedLayers->empty());
}

TEST_F(CopyStateTest, CorruptStateRecordsFailTheRead) {
    // These texts are valid JSON of the wrong shape: an array as the root, a record without a ZRI,
    // filters given as an array, a filter of unknown kind, and a number in a list of layer texts.
    const std::vector<std::string> bad = {
        "[]", R"({"filters":{}})", R"({"zri":{"partition":"local","service":"data","resource":"s"},"filters":[]})",
        R"({"zri":{"partition":"local","service":"data","resource":"s"},"filters":{"a":{"jsonClass":"Nope"}}})",
        R"({"zri":{"partition":"local","service":"data","resource":"s"},"excludedLayers":[1]})"};
    for (const auto& text : bad) {
        auto database = targetDatabase();
        // The text is put under the state key directly, without going through writeCopyState, so
        // that a form the writer would not produce reaches the reader.
        CustomPropertiesApi(*database).put(CopyStateKeys::State, text);
        EXPECT_THROW(copy::impl::readCopyState(*database), std::exception) << text;
        // The next round opens the same target file again, so this handle is closed first.
        database->close();
    }
    auto database = targetDatabase();
    // This text already fails as JSON, before the shape of a record can matter.
    CustomPropertiesApi(*database).put(CopyStateKeys::State, "not json");
    EXPECT_THROW(copy::impl::readCopyState(*database), std::exception);
}

TEST_F(CopyStateTest, NewCopyStoresTheStateWithUnexpandedFiltersAndAStreamGroup) {
    // The steps are given by hand, so this run consists of storing the state and then the stream
    // group. The factory receives the command because both steps are built on it.
    auto command = stateCopy("zri:local:data:::source", [](copy::CopyCommand& c) {
        copy::Commands steps;
        steps.push_back(std::make_unique<copy::impl::CopyStateInit>(c));
        steps.push_back(std::make_unique<copy::impl::StreamInit>(c));
        return steps;
    });
    // The filter is keyed by a group of layers. The stored state must keep the single key
    // "[versioned]" and not one entry for each versioned layer, since a later create compares its
    // own options in the form they were given.
    command->withFilters({{"[versioned]", copy::ListFilter::of({"p1"})}}).withExcludedLayers({"stream"});
    command->execute();

    const auto state = storedState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->zri, sourceZri());
    ASSERT_EQ(state->filters.size(), 1u);
    EXPECT_EQ(state->filters.begin()->first, "[versioned]");
    EXPECT_FALSE(state->includedLayers);
    EXPECT_EQ(state->excludedLayers, copy::LayerTexts{"stream"});

    auto database = targetDatabase();
    const auto stream = copy::impl::readSection<copy::impl::CopyStreamConfig>(*database);
    // The stream record was read out as a value, so it can still be compared after the database is
    // closed and the second run has opened the file.
    database->close();
    ASSERT_TRUE(stream);
    // The group id is a fixed prefix, the source ZRI and a lower-case UUID in the 8-4-4-4-12
    // layout.
    EXPECT_TRUE(std::regex_match(
        stream->groupId,
        std::regex("local-data-tools-copy-stream-zri:local:data:::source-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-"
                   "[0-9a-f]{4}-[0-9a-f]{12}")))
        << stream->groupId;

    // A second run keeps the stored stream group.
    auto again = stateCopy("zri:local:data:::source", [](copy::CopyCommand& c) {
        copy::Commands steps;
        // StreamInit is the only step here, and the command has neither the filters nor the
        // excluded list of the first run. Finding a stored group, the step must leave it alone; a
        // newly made UUID would show up as a different id below.
        steps.push_back(std::make_unique<copy::impl::StreamInit>(c));
        return steps;
    });
    again->execute();
    database = targetDatabase();
    EXPECT_EQ(copy::impl::readSection<copy::impl::CopyStreamConfig>(*database)->groupId, stream->groupId);
}

TEST_F(CopyStateTest, FilterOnAMissingOrUnfitLayerFailsBeforeAnythingIsStored) {
    auto command = stateCopy();
    // A list filter selects partitions by name and does not fit an index layer, so the run ends
    // with invalid_argument.
    command->withFilters({{"index", copy::ListFilter::of({"p1"})}});
    EXPECT_THROW(command->execute(), std::invalid_argument);
    // The run created the file and removed it again.
    EXPECT_FALSE(std::filesystem::exists(targetFile()));
}

TEST_F(CopyStateTest, ReuseDecisionTable) {
    // One row of the table. The callback runs after the second command got the same filter as the
    // first, so it needs to state only the difference. The reason is compared literally, and an
    // empty one marks the row that must be reused.
    struct Case {
        std::string name;
        std::function<void(ScriptedCopy&)> second;  // options of the second create
        std::string zri = "zri:local:data:::source";
        std::string why;  // empty: reused
    };
    // In the row with the other source, setId("source") keeps the local id, so the copy of "other"
    // meets the file of "source". Otherwise it would find no file and there would be nothing to
    // refuse.
    const std::vector<Case> cases = {
        {"same options", [](ScriptedCopy&) {}, "zri:local:data:::source", ""},
        {"other source", [](ScriptedCopy& c) { c.setId("source"); }, "zri:local:data:::other", "different ZRI"},
        {"other filters",
         [](ScriptedCopy& c) {
             c.withFilters({{"versioned", copy::RegexFilter::of("b")}});
         },
         "zri:local:data:::source", "different filters configuration"},
        {"include list", [](ScriptedCopy& c) { c.withLayers({"versioned"}); }, "zri:local:data:::source",
         "different included layers"},
        {"exclude list", [](ScriptedCopy& c) { c.withExcludedLayers({"stream"}); }, "zri:local:data:::source",
         "different excluded layers"},
        // Several differences: the first in the order source, filters, included, excluded.
        {"filters and lists",
         [](ScriptedCopy& c) {
             c.withFilters({{"versioned", copy::RegexFilter::of("b")}}).withLayers({"a"}).withExcludedLayers({"b"});
         },
         "zri:local:data:::source", "different filters configuration"},
        {"lists", [](ScriptedCopy& c) { c.withLayers({"a"}).withExcludedLayers({"b"}); }, "zri:local:data:::source",
         "different included layers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts without a file. In the first round there is nothing to remove, which
        // std::filesystem::remove reports by its result and not by throwing.
        std::filesystem::remove(targetFile());
        auto first = stateCopy();
        first->withFilters({{"versioned", copy::RegexFilter::of("a")}});
        first->execute();
        // The marker is written after the first create, so it survives only if the second one
        // neither empties nor replaces the file.
        putMarker();

        auto second = stateCopy(c.zri);
        second->withFilters({{"versioned", copy::RegexFilter::of("a")}});
        c.second(*second);
        if (c.why.empty()) {
            second->execute();
            // A reused file holds the data of an earlier run, so a failure of this run must not
            // delete it. Nothing was dropped from it either, hence no garbage collection.
            EXPECT_FALSE(second->deleteOnFailure());
            EXPECT_FALSE(second->gcRequired());
            EXPECT_TRUE(second->recording->lines().empty());
        } else {
            try {
                // Only the refusal is caught. An exception of another type leaves the test body,
                // and GoogleTest reports it as a failure.
                second->execute();
                ADD_FAILURE() << "reused";
            } catch (const copy::impl::DatabaseFileAlreadyExistsException& e) {
                EXPECT_EQ(std::string(e.what()), "File " + second->path() + " exists with a different configuration: " +
                                                     c.why + ". Use `force` to overwrite it.");
                EXPECT_EQ(e.reason(), c.why);
                EXPECT_EQ(e.path(), second->path());
            }
        }
        // Reused or refused, the file is untouched.
        EXPECT_EQ(marker(), "kept");
    }
}

TEST_F(CopyStateTest, ForcedCreateOverTheSameSourceSoftResetsAndCollectsGarbage) {
    auto first = stateCopy();
    first->withFilters({{"versioned", copy::RegexFilter::of("a")}});
    first->execute();
    putMarker();

    auto second = stateCopy();
    // Same source and another filter: without force this is the refusal "different filters
    // configuration", with force the same reason appears in the warning.
    second->withFilters({{"versioned", copy::RegexFilter::of("b")}});
    second->setForce(true);
    second->execute();
    // The earlier copy is given up once the overwrite is forced, so here a failed run may delete
    // the file, unlike on reuse.
    EXPECT_TRUE(second->deleteOnFailure());
    // A soft reset keeps the file and drops its contents in place, which leaves garbage behind.
    // The replacement in the next test starts with a new file and expects false.
    EXPECT_TRUE(second->gcRequired());
    EXPECT_EQ(second->recording->lines(),
              std::vector<std::string>{"warn: File " + second->path() +
                                       " exists with a different configuration: different filters configuration. "
                                       "Forcing overwrite."});
    // Soft reset: the custom properties were emptied and the new state written.
    EXPECT_EQ(marker(), std::nullopt);
    const auto state = storedState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->filters, (Filters{{"versioned", copy::RegexFilter::of("b")}}));
}

TEST_F(CopyStateTest, ForcedCreateOverAnotherSourceOrAnUnmarkedCatalogReplacesTheFile) {
    // Another source's copy under the same id.
    {
        // The earlier copy is set up by hand: a state record that names another source, and the
        // marker, in the file the command will use.
        auto database = targetDatabase();
        copy::impl::writeCopyState(
            *database, CopyStateConfig{zri::ZRI::fromString("zri:local:data:::other"), {}, std::nullopt, {}});
        CustomPropertiesApi(*database).put("marker", "kept");
        database->close();
    }
    auto second = stateCopy();
    second->setForce(true);
    second->execute();
    EXPECT_TRUE(second->deleteOnFailure());
    EXPECT_FALSE(second->gcRequired());
    // The marker went with the old file. Together with gcRequired() being false this tells a
    // replacement from a soft reset, which loses the marker too.
    EXPECT_EQ(marker(), std::nullopt);
    EXPECT_EQ(storedState()->zri, sourceZri());

    // A catalog with layers but no copy state: refused without force, replaced with it. The run before ends first,
    // with its connection: Windows deletes no file that is open.
    second.reset();
    std::filesystem::remove(targetFile());
    servertest::writeCatalogFile(target.path(), SourceId, {sourceLayer("own", dbmodel::Config::LayerType::Versioned)});
    auto refused = stateCopy();
    try {
        refused->execute();
        ADD_FAILURE() << "reused";
    } catch (const copy::impl::DatabaseFileAlreadyExistsException& e) {
        // There is no record to compare with, so the reason is not one of the four differences
        // from the reuse table.
        EXPECT_EQ(e.reason(), "database is not initialized for copy");
    }
    auto forced = stateCopy();
    forced->setForce(true);
    // Without a stored state nothing shows that the file is a copy of the same source, so it can't
    // be reset in place and force has to replace it.
    EXPECT_FALSE(forced->canSoftResetExistingDatabase(*targetDatabase()));
    forced->execute();
    EXPECT_TRUE(storedState());
}

TEST_F(CopyStateTest, EmptyLocalCatalogWithoutStateIsReused) {
    // Like the unmarked catalog of the test before, this one has no copy state, but it has no
    // layers either. With nothing to lose it is taken over without force.
    servertest::writeCatalogFile(target.path(), SourceId, {});
    putMarker();
    auto command = stateCopy();
    command->execute();
    // The file was there before this run, so it is not the run's to delete. The kept marker shows
    // that it was not emptied.
    EXPECT_FALSE(command->deleteOnFailure());
    EXPECT_EQ(marker(), "kept");
    EXPECT_TRUE(storedState());
}

TEST_F(CopyStateTest, CreateStoppedBeforeItsStateWasWrittenIsContinued) {
    // A kill after the file was made and before any record was stored leaves a file without configuration.
    targetDatabase()->close();
    auto command = stateCopy();
    command->withExcludedLayers({"stream"});
    command->execute();
    // The file counts as found and not as made by this run, although it held no configuration.
    EXPECT_FALSE(command->deleteOnFailure());
    ASSERT_TRUE(storedState());
    EXPECT_EQ(storedState()->excludedLayers, copy::LayerTexts{"stream"});

    // Stopped after the state: the same options continue on the file.
    auto again = stateCopy();
    // The excluded list has to be repeated. Left out, it would differ from the stored one and the
    // create would be refused with "different excluded layers".
    again->withExcludedLayers({"stream"});
    again->execute();
    EXPECT_TRUE(again->recording->lines().empty());
}

}  // namespace
}  // namespace ostrel::platform::data::local::tools::copytest
