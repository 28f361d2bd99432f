// Composition of the copy commands: the step lists, the run of the steps, the combined reuse answers, what
// happens around the steps of a create (undo on failure, garbage collection after a soft reset) and extractId.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "CopyFixture.h"
#include "platform/data/local/LocalDbTestSupport.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"

namespace ostrel::platform::data::local::tools::copytest {
namespace {

using copy::CanUse;
using localdb_test::failure;

// The unqualified class name of a step.
std::string stepName(const copy::Command& step) {
    // The type is that of the object behind the reference, so a step held as a plain Command still
    // gives its own class name. When demangling fails the function returns null and the mangled
    // name is used instead; status adds nothing to that and is not read.
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(step).name(), nullptr, nullptr, &status);
    std::string name = demangled ? demangled : typeid(step).name();
    // With a null output buffer, __cxa_demangle allocates the text with malloc, so it must go back
    // through free and not delete. The name was copied into a string before this, and free accepts
    // null after a failed demangling.
    std::free(demangled);
    const auto colon = name.rfind("::");
    // Skips both colons: a text ending in "impl::IndexInit" gives "IndexInit". A name without a
    // namespace is returned whole.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::vector<std::string> names(const copy::Commands& steps) {
    std::vector<std::string> out;
    for (const auto& step : steps) out.push_back(stepName(*step));
    return out;
}

// A step that records its run and its answers.
struct Probe : copy::Command, copy::CheckExistingDatabase {
    // The defaults describe a step that agrees to everything and succeeds, so a test spells out
    // just the answer it is about. The log is kept by reference and must outlive the step.
    Probe(std::vector<std::string>& log, std::string name, CanUse answer = CanUse::Yes(), bool softReset = true,
          bool fails = false)
        : log(log), name(std::move(name)), answer(std::move(answer)), softReset(softReset), fails(fails) {}
    void execute() override {
        // Logged before the throw, so a failing step still shows up in the log as one that was
        // started.
        log.push_back("run " + name);
        if (fails) throw std::runtime_error(name + " failed");
    }
    CanUse canUseExistingDatabase(dataservice::db::CatalogDatabase&) override {
        log.push_back("use " + name);
        return answer;
    }
    bool canSoftResetExistingDatabase(dataservice::db::CatalogDatabase&) override {
        log.push_back("reset " + name);
        return softReset;
    }
    std::vector<std::string>& log;
    std::string name;
    CanUse answer;
    bool softReset;
    bool fails;
};

// A step that only runs.
struct Plain : copy::Command {
    // This step implements only Command and not CheckExistingDatabase. It has no answers to give,
    // and tests mix it in to show that the combined answers pass over such steps.
    Plain(std::vector<std::string>& log, std::string name, std::function<void()> body = nullptr)
        : log(log), name(std::move(name)), body(std::move(body)) {}
    void execute() override {
        log.push_back("run " + name);
        // Calling an empty std::function would throw std::bad_function_call, and the body is empty
        // by default.
        if (body) body();
    }
    std::vector<std::string>& log;
    std::string name;
    std::function<void()> body;
};

// A create over scripted steps.
class Scripted : public copy::CopyInitAndPull {
public:
    using Steps = std::function<copy::Commands(Scripted&)>;
    Scripted(zri::ZRI zri, base::runtime::Runtime& runtime, Steps steps)
        : CopyInitAndPull(std::move(zri), runtime), steps_(std::move(steps)) {}
    // Hands the command itself to the test's function, so that steps can be bound to it or look at
    // its state while they run. The function runs again on each call and therefore has to build
    // new steps every time.
    copy::Commands subCommands() override { return steps_(*this); }

private:
    Steps steps_;
};

struct CopyCompositionTest : CopyFixture {
    std::vector<std::string> log;

    // Hides the function of the same name in CopyFixture. This one builds the Scripted class
    // above, whose step function receives a Scripted&, and silences the output.
    std::unique_ptr<Scripted> scripted(Scripted::Steps steps) {
        auto command = std::make_unique<Scripted>(sourceZri(), *runtime, std::move(steps));
        command->withLocalDirectory(targetDirectory()).quiet();
        return command;
    }
};

TEST_F(CopyCompositionTest, StepListsOfTheThreeCommands) {
    const std::vector<std::string> init = {"LogConfiguration", "CopyStateInit", "ConfigurationInit", "VersionedInit",
                                           "VolatileInit",     "StreamInit",    "IndexInit",         "ObjectstoreInit"};
    const std::vector<std::string> pulls = {"VersionedPull", "VolatilePull", "StreamPull", "IndexPull",
                                            "ObjectstorePull"};
    auto configurationOnly = createConfigurationOnly();
    EXPECT_EQ(names(configurationOnly->subCommands()), init);

    auto full = create();
    // The full create is the configuration-only list followed by the pulls: 8 init steps and then
    // 5 pull steps, 13 in this order. Names are compared as a sequence, so a reordered step fails
    // the test as well.
    auto all = init;
    all.insert(all.end(), pulls.begin(), pulls.end());
    EXPECT_EQ(names(full->subCommands()), all);
    EXPECT_EQ(names(full->pullSubCommands()), pulls);

    auto pull = update();
    std::vector<std::string> updateSteps = {"LogConfiguration", "ConfigurationPull"};
    // The lambda is called on the spot and extends a copy. updateSteps itself keeps its two
    // entries, which are the whole expected list once configuration-only is set below.
    EXPECT_EQ(names(pull->subCommands()), [&] {
        auto steps = updateSteps;
        steps.insert(steps.end(), pulls.begin(), pulls.end());
        return steps;
    }());
    pull->setConfigurationOnly(true);
    EXPECT_EQ(names(pull->subCommands()), updateSteps);

    // New step objects on every call.
    const auto first = full->subCommands();
    // Both lists stay alive while the addresses are compared. If the first were already destroyed,
    // a new step could land at the same address and the check would fail by chance.
    const auto second = full->subCommands();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.front().get(), second.front().get());
}

TEST_F(CopyCompositionTest, StepsRunInOrderAndTheFirstFailureEndsTheRun) {
    auto command = scripted([this](Scripted&) {
        copy::Commands steps;
        steps.push_back(std::make_unique<Plain>(log, "a"));
        // The last argument makes this step throw "b failed" after it has logged its run. The
        // missing "run c" in the log then shows that nothing runs after the failure.
        steps.push_back(std::make_unique<Probe>(log, "b", CanUse::Yes(), true, true));
        steps.push_back(std::make_unique<Plain>(log, "c"));
        return steps;
    });
    EXPECT_EQ(failure<std::runtime_error>([&] { command->execute(); }), "b failed");
    EXPECT_EQ(log, (std::vector<std::string>{"run a", "run b"}));
}

TEST_F(CopyCompositionTest, CombinedAnswersStopAtTheFirstNo) {
    auto command = scripted([this](Scripted&) {
        copy::Commands steps;
        steps.push_back(std::make_unique<Plain>(log, "log"));
        // The two refusals carry different reasons, so the text that comes back tells which step
        // decided the combined answer.
        steps.push_back(std::make_unique<Probe>(log, "state", CanUse::No("different excluded layers")));
        steps.push_back(std::make_unique<Probe>(log, "versioned", CanUse::No("different minimumVersion")));
        steps.push_back(std::make_unique<Probe>(log, "index", CanUse::Yes(), false));
        return steps;
    });
    // Opening the target creates the file when it is missing. The command is never executed here;
    // it is only asked about this database.
    auto database = targetDatabase();
    EXPECT_EQ(command->canUseExistingDatabase(*database), CanUse::No("different excluded layers"));
    // Neither "versioned" nor "index" was asked, because "state" had already refused. The Plain
    // step in front leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"use state"}));

    log.clear();
    EXPECT_FALSE(command->canSoftResetExistingDatabase(*database));
    // "state" and "versioned" agree to a soft reset by default, so the question travels on to
    // "index", whose false becomes the result. A step may refuse reuse and still allow a soft
    // reset.
    EXPECT_EQ(log, (std::vector<std::string>{"reset state", "reset versioned", "reset index"}));

    auto allYes = scripted([this](Scripted&) {
        copy::Commands steps;
        steps.push_back(std::make_unique<Probe>(log, "a"));
        steps.push_back(std::make_unique<Plain>(log, "b"));
        return steps;
    });
    EXPECT_EQ(allYes->canUseExistingDatabase(*database), CanUse::Yes());
    EXPECT_TRUE(allYes->canSoftResetExistingDatabase(*database));
}

TEST_F(CopyCompositionTest, FailureBeforeTheFileIsNeededCreatesNothing) {
    auto command = scripted([this](Scripted&) {
        copy::Commands steps;
        // Throws before any step has asked for the catalog database, so there is no file to undo
        // and deleteOnFailure stays false.
        steps.push_back(std::make_unique<Plain>(log, "log", [] { throw std::runtime_error("log failed"); }));
        return steps;
    });
    EXPECT_THROW(command->execute(), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(targetFile()));
    EXPECT_FALSE(command->deleteOnFailure());
}

TEST_F(CopyCompositionTest, FatalFailuresSkipTheUndo) {
    auto command = scripted([this](Scripted& c) {
        copy::Commands steps;
        // Asking for the database is what brings the file into being. Without this step the check
        // that the file survives would have nothing to look at.
        steps.push_back(std::make_unique<Plain>(log, "open", [&c] { c.catalogDatabase(); }));
        // std::bad_alloc counts as fatal: it reaches the caller and the created file stays. An
        // ordinary std::runtime_error after a soft reset deletes the file, as the soft reset test
        // shows.
        steps.push_back(std::make_unique<Plain>(log, "fatal", [] { throw std::bad_alloc(); }));
        return steps;
    });
    EXPECT_THROW(command->execute(), std::bad_alloc);
    EXPECT_TRUE(std::filesystem::exists(targetFile()));
}

TEST_F(CopyCompositionTest, SoftResetCreateCollectsGarbageOnceAfterTheLastStep) {
    // A first copy, then a forced create with other filters over it.
    auto first = scripted([](Scripted& c) {
        copy::Commands steps;
        steps.push_back(std::make_unique<copy::impl::CopyStateInit>(c));
        return steps;
    });
    first->execute();
    auto forced = scripted([this](Scripted& c) {
        copy::Commands steps;
        steps.push_back(std::make_unique<copy::impl::CopyStateInit>(c));
        // Reads the flag from inside the last step, when the soft reset is done but the run has
        // not ended. Plain logs its own run before calling the body, which gives the order of the
        // two log entries.
        steps.push_back(std::make_unique<Plain>(log, "last", [&c, this] {
            log.push_back(std::string("gc before end: ") + (c.gcRequired() ? "required" : "not required"));
        }));
        return steps;
    });
    // The first copy excluded nothing, so this selection differs from the stored one and the file
    // cannot simply be reused. Force then allows the reset.
    forced->withExcludedLayers({"stream"});
    forced->setForce(true);
    forced->execute();
    EXPECT_TRUE(forced->gcRequired());
    EXPECT_EQ(log, (std::vector<std::string>{"run last", "gc before end: required"}));
    EXPECT_TRUE(std::filesystem::exists(targetFile()));

    // The same failure after a soft reset deletes the reset file. The earlier runs end first, with their
    // connections: Windows deletes no file that is open.
    first.reset();
    forced.reset();
    auto failing = scripted([this](Scripted& c) {
        copy::Commands steps;
        // This create excludes nothing while the stored state excludes "stream", so the state step
        // meets a difference again and resets the file before "x" fails.
        steps.push_back(std::make_unique<copy::impl::CopyStateInit>(c));
        steps.push_back(std::make_unique<Probe>(log, "x", CanUse::Yes(), true, true));
        return steps;
    });
    failing->setForce(true);
    EXPECT_THROW(failing->execute(), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(targetFile()));
}

TEST_F(CopyCompositionTest, FullCreateThenUpdateOfTheSource) {
    // The stream pull ends after a time window without messages.
    auto first = create();
    first->withTimeWindow(1);
    first->execute();
    EXPECT_FALSE(first->gcRequired());
    auto database = targetDatabase();
    const auto layers = dataservice::db::config::ConfigApi(*database).getConfiguration().second;
    // One layer for each of the five types, plus "tiled", the second versioned layer.
    EXPECT_EQ(layers.size(), 6u);
    EXPECT_TRUE(copy::impl::readCopyState(*database));
    EXPECT_TRUE(copy::impl::readSection<copy::impl::CopyStreamConfig>(*database));
    // The test's own connection ends before the next commands work on the same file.
    database->close();

    // The same create again reuses the file; an update pulls into it.
    auto again = create();
    again->withTimeWindow(1);
    again->execute();
    auto pull = update();
    pull->withTimeWindow(1);
    pull->execute();
    auto configurationOnly = update();
    // Only the configuration is pulled, so no stream step runs and no time window is needed.
    configurationOnly->setConfigurationOnly(true);
    configurationOnly->execute();
    // The updates were given only the id "source". The stored state still names the full source
    // after one create, one reuse and two updates.
    EXPECT_EQ(storedState()->zri, sourceZri());
}

TEST_F(CopyCompositionTest, OnlyASoftResetCreateCollectsUnreferencedBlobs) {
    // The command lives only inside this call, so its connections are gone before the test opens
    // the file itself.
    const auto run = [this](const copy::LayerTexts& excluded, bool force) {
        auto command = create();
        command->withTimeWindow(1);
        command->withExcludedLayers(excluded);
        command->setForce(force);
        command->execute();
    };
    const auto putOrphan = [this] {
        auto database = targetDatabase();
        // Stores a blob of one byte that no partition refers to, which makes it a candidate for
        // garbage collection.
        dataservice::db::blob::BlobApi(*database).put("versioned", "orphan", common::db::Bytes{std::byte{1}});
        database->close();
    };
    const auto orphanStored = [this] {
        auto database = targetDatabase();
        const bool stored = dataservice::db::blob::BlobApi(*database).exists("versioned", "orphan");
        database->close();
        return stored;
    };
    run({}, false);
    putOrphan();
    // Reused unchanged: no collection.
    run({}, false);
    EXPECT_TRUE(orphanStored());
    // Forced over the same source with another selection: soft reset, then collection after the last step.
    run({"stream"}, true);
    // The second selection excludes "stream" only. The layer "versioned" is still part of the
    // copy, so its orphan did not vanish because its layer was left out.
    EXPECT_FALSE(orphanStored());
    EXPECT_EQ(storedState()->excludedLayers, copy::LayerTexts{"stream"});
}

TEST_F(CopyCompositionTest, ExtractIdOfLocalNames) {
    EXPECT_EQ(copy::CopyPull::extractId(zri::ZRI::fromString("zri:local:data:::abc")), "abc");
    EXPECT_EQ(failure<std::invalid_argument>(
                  [] { copy::CopyPull::extractId(zri::ZRI::fromString("zri:ostrel:data:::abc")); }),
              "requirement failed: zri:ostrel:data:::abc is not a local catalog");
    // The comparison with "local" is case-sensitive, and the constructor taking a ZRI applies the
    // same check, so no command is built for such a name.
    EXPECT_THROW(copy::CopyPull(zri::ZRI::fromString("zri:LOCAL:data:::abc"), *runtime), std::invalid_argument);
    copy::CopyPull fromName(zri::ZRI::fromString("zri:local:data:::abc"), *runtime);
    EXPECT_EQ(fromName.id(), "abc");
}

}  // namespace
}  // namespace ostrel::platform::data::local::tools::copytest
