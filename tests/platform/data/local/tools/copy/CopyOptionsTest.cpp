// Options of the copy commands: defaults, builders and their checks, the process constants and ifDefined.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "CopyFixture.h"
#include "platform/data/local/LocalDbTestSupport.h"
#include "platform/data/local/dataservice/tools/Constants.h"
#include "platform/data/local/dataservice/tools/IOException.h"
#include "platform/data/local/dataservice/tools/Implicits.h"

namespace ostrel::platform::data::local::tools::copytest {
namespace {

using dataservice::tools::Constants;
namespace utils = dataservice::tools::utils;

using localdb_test::failure;

// Adds nothing to the fixture but gives these tests a suite name of their own. Each test still
// gets its own source service, runtime and target folder.
struct CopyOptionsTest : CopyFixture {};

TEST_F(CopyOptionsTest, DefaultsOfANewCreate) {
    // The source service does not hold this catalog, which does no harm because the command is
    // never executed. A create accepts a ZRI that is not local and takes its id from it, while
    // CopyPull::extractId rejects one.
    copy::CopyInitAndPull command(zri::ZRI::fromString("zri:ostrel:data:::some-catalog"), *runtime);
    EXPECT_FALSE(command.settings());
    EXPECT_TRUE(dynamic_cast<utils::PrintStreamConsole*>(&command.console()));
    EXPECT_TRUE(dynamic_cast<utils::DefaultProgressBarFactory*>(&command.progressBarFactory()));
    EXPECT_EQ(command.parallelDownloads(), 128);
    EXPECT_EQ(command.publishBatchSize(), 10000);
    // 100 MiB: 100 * 1024 * 1024 = 104857600.
    EXPECT_EQ(command.publishBatchSizeBytes(), 104857600);
    EXPECT_FALSE(command.messageCount());
    EXPECT_FALSE(command.timeWindow());
    EXPECT_FALSE(command.toVersion());
    EXPECT_FALSE(command.minimumVersion());
    EXPECT_EQ(command.sinceTime(), 0);
    EXPECT_TRUE(command.filters().empty());
    // The include list starts absent while the exclude list starts empty. The builder test below
    // keeps an absent include list apart from one that is present and empty.
    EXPECT_FALSE(command.includedLayers());
    EXPECT_TRUE(command.excludedLayers().empty());
    EXPECT_FALSE(command.force());
    EXPECT_FALSE(command.copySchemaBundles());
    EXPECT_FALSE(command.configurationOnly());
    EXPECT_FALSE(command.deleteOnFailure());
    EXPECT_FALSE(command.gcRequired());
    EXPECT_EQ(command.localDirectory(), Constants::instance().defaultLocalDirectory());
    EXPECT_EQ(command.id(), "some-catalog");
}

TEST_F(CopyOptionsTest, BuildersAccumulateAndReplace) {
    copy::CopyInitAndPull command(sourceZri(), *runtime);
    command.withLayers({"a"}).withLayers({"b"});
    EXPECT_EQ(command.includedLayers(), (copy::LayerTexts{"a", "b"}));
    command.withExcludedLayers({"x"}).withExcludedLayers({"y"});
    EXPECT_EQ(command.excludedLayers(), (copy::LayerTexts{"x", "y"}));

    command.withFilters({{"a", copy::ListFilter::of({"p"})}});
    // A copy taken before the second call, to compare the earlier filters with the replaced ones
    // afterwards.
    const auto before = command.filters();
    // Filters are merged by layer: "a" exists already, so its list filter gives way to the regex
    // filter, and "b" is added. Layer sets behave differently, as repeated calls form their union.
    command.withFilters({{"a", copy::RegexFilter::of("^p")}, {"b", copy::ListFilter::of({"q"})}});
    EXPECT_EQ(before, (copy::Filters{{"a", copy::ListFilter::of({"p"})}}));
    EXPECT_EQ(command.filters(),
              (copy::Filters{{"a", copy::RegexFilter::of("^p")}, {"b", copy::ListFilter::of({"q"})}}));

    // An empty set makes an absent include list present and empty.
    copy::CopyInit empty(sourceZri(), *runtime);
    empty.withLayers({});
    ASSERT_TRUE(empty.includedLayers());
    EXPECT_TRUE(empty.includedLayers()->empty());

    command.withMessageCount(1);
    command.withTimeWindow(30);
    // A negative version is stored as given, whereas the message count and the time window refuse
    // values below one.
    command.withToVersion(-3);
    EXPECT_EQ(command.messageCount(), 1);
    EXPECT_EQ(command.timeWindow(), 30);
    EXPECT_EQ(command.toVersion(), -3);

    // Calling it twice must work like calling it once. It replaces the console and the progress
    // bar factory together.
    command.quiet().quiet();
    EXPECT_TRUE(dynamic_cast<utils::QuietConsole*>(&command.console()));
    EXPECT_TRUE(dynamic_cast<utils::QuietProgressBarFactory*>(&command.progressBarFactory()));
}

TEST_F(CopyOptionsTest, StreamOptionChecksChangeNothingWhenTheyFail) {
    copy::CopyPull command(std::string("abc"), *runtime);
    // Each entry pairs a call with the exact text of its exception. Zero is the boundary: it is
    // refused like the negative values, while a message count of 1 is accepted in the test above.
    const struct {
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {[&] { command.withMessageCount(0); }, "requirement failed: message-count must be greater than zero"},
        {[&] { command.withMessageCount(-1); }, "requirement failed: message-count must be greater than zero"},
        {[&] { command.withTimeWindow(-5); }, "requirement failed: time-window must be greater than zero"},
        {[&] { command.withTimeWindow(0); }, "requirement failed: time-window must be greater than zero"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure<std::invalid_argument>(c.call), c.message);
    // Still absent after four refused calls, so the check comes before the value is stored.
    EXPECT_FALSE(command.messageCount());
    EXPECT_FALSE(command.timeWindow());
}

TEST_F(CopyOptionsTest, ConstantsOfTheProcess) {
    // A supplier that knows no home. The default directory is derived from the home, so both calls
    // end in the same error.
    Constants unset([] { return std::optional<std::filesystem::path>(); });
    EXPECT_EQ(failure<std::runtime_error>([&] { unset.home(); }), "user.home is unset");
    EXPECT_EQ(failure<std::runtime_error>([&] { unset.defaultLocalDirectory(); }), "user.home is unset");

    // A failed computation is tried again on the next use.
    int calls = 0;
    const auto home = target.path() / "home";
    // The supplier fails on its first call and answers from the second on. The three uses below
    // are home(), which fails on call 1, a directory lookup that succeeds on call 2, and a second
    // lookup served from the kept result. Hence calls is 2 at the end: failures are not
    // remembered, successes are.
    Constants later([&]() -> std::optional<std::filesystem::path> {
        if (++calls == 1) return std::nullopt;
        return home;
    });
    EXPECT_THROW(later.home(), std::runtime_error);
    EXPECT_EQ(later.defaultLocalDirectory(), (home / ".ostrel" / "local").generic_string());
    // Nothing created "home" beforehand, so the lookup has to make the whole chain of folders and
    // not just the last one.
    EXPECT_TRUE(std::filesystem::is_directory(home / ".ostrel" / "local"));
    EXPECT_EQ(later.defaultLocalDirectory(), (home / ".ostrel" / "local").generic_string());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(later.engine, common::db::engine::Engine::SQLite);

    // A home under which the folder cannot be made.
    std::ofstream(target.path() / "plain") << "x";
    Constants blocked([&] { return std::optional<std::filesystem::path>(target.path() / "plain"); });
    // The message holds the path in the platform's native form, hence string() here and
    // generic_string() for the directory value above.
    EXPECT_EQ(failure<dataservice::tools::IOException>([&] { blocked.defaultLocalDirectory(); }),
              "Cannot create directory '" + (target.path() / "plain" / ".ostrel" / "local").string() + "'.");
}

TEST_F(CopyOptionsTest, IfDefinedAppliesTheStepOnlyToAPresentOption) {
    int calls = 0;
    // Counts its calls, so the test can tell a step that was skipped from one that ran and changed
    // nothing.
    const auto step = [&](std::string value, int x) {
        ++calls;
        return value + std::to_string(x);
    };
    EXPECT_EQ(dataservice::tools::ifDefined(std::string("v"), std::optional<int>(), step), "v");
    EXPECT_EQ(calls, 0);
    // The step receives the value and the content of the option, and its result is what comes
    // back: "v" and 7 give "v7".
    EXPECT_EQ(dataservice::tools::ifDefined(std::string("v"), std::optional<int>(7), step), "v7");
    EXPECT_EQ(calls, 1);
}

TEST_F(CopyOptionsTest, ProgressBarWrapperEndsCompleteAndClosesOnFailure) {
    // Bars that leave their state behind when they go.
    struct Record {
        // The command owns each bar through a unique_ptr and destroys it, so the state lives in a
        // record shared with the factory and can be read afterwards.
        std::string name;
        std::optional<std::int64_t> initialMax;
        std::int64_t current = 0;
        // A start value that the wrapper would not send by itself; if it is still -2 at the end,
        // maxHint was never called.
        std::int64_t max = -2;
        bool closed = false;
    };
    struct Bar : utils::ProgressBar {
        explicit Bar(std::shared_ptr<Record> r) : record(std::move(r)) {}
        std::shared_ptr<Record> record;
        void close() override { record->closed = true; }
        std::int64_t getCurrent() override { return record->current; }
        void maxHint(std::int64_t m) override { record->max = m; }
        void step() override { ++record->current; }
    };
    struct Factory : utils::ProgressBarFactory {
        // Mutable because newProgressBar is const in the interface but has to remember the record
        // of each bar.
        mutable std::vector<std::shared_ptr<Record>> records;
        std::unique_ptr<utils::ProgressBar> newProgressBar(const std::string& name,
                                                           std::optional<std::int64_t> max) const override {
            // Sets only the name and the initial maximum; the other members keep their default
            // initializers.
            records.push_back(std::make_shared<Record>(Record{name, max}));
            return std::make_unique<Bar>(records.back());
        }
    };
    struct Probe : copy::CopyInit {
        Probe(zri::ZRI z, base::runtime::Runtime& r, std::shared_ptr<Factory> f) : CopyInit(std::move(z), r) {
            // The factory is a member of the command that only a derived class reaches here, so a
            // small subclass puts the recording one in place.
            progressBarFactory_ = std::move(f);
        }
    };
    auto factory = std::make_shared<Factory>();
    Probe command(sourceZri(), *runtime, factory);
    // Announces 10 steps but makes 7. On success the wrapper lowers the maximum to the count
    // reached, so the bar ends at 7 of 7 and not at 7 of 10.
    command.withProgressBar("seven", 10, [](const std::function<void()>& step) {
        for (int i = 0; i < 7; ++i) step();
    });
    // The body's exception must reach the caller unchanged, and the bar must be closed on the way
    // out.
    EXPECT_THROW(command.withProgressBar("fails", std::nullopt,
                                         [](const std::function<void()>& step) {
                                             step();
                                             throw std::runtime_error("body failed");
                                         }),
                 std::runtime_error);
    ASSERT_EQ(factory->records.size(), 2u);
    const auto& seven = *factory->records[0];
    EXPECT_EQ(seven.name, "seven");
    EXPECT_EQ(seven.initialMax, 10);
    EXPECT_EQ(seven.current, 7);
    EXPECT_EQ(seven.max, 7);
    EXPECT_TRUE(seven.closed);
    const auto& failed = *factory->records[1];
    EXPECT_EQ(failed.initialMax, std::nullopt);
    // The one step made before the throw is counted. The maximum stays untouched, so a failed bar
    // is closed without being made to look complete.
    EXPECT_EQ(failed.current, 1);
    EXPECT_EQ(failed.max, -2);
    EXPECT_TRUE(failed.closed);
}

}  // namespace
}  // namespace ostrel::platform::data::local::tools::copytest
