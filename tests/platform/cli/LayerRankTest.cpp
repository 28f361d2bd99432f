// The layers of src/ and of the command line inside it, each in a declared rank (docs/DESIGN.md's tables, bottom
// first): a file includes its own rank and the ranks beneath it, never one above. The scan reads the source tree.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/IncludeScan.h"

namespace {

struct Rank {
    std::string_view name;
    // Paths (relative to the scanned folder) that start with one of these; the longest match wins.
    std::vector<std::string_view> prefixes;
};

// The libraries of src/, bottom first.
const std::vector<Rank> kSourceRanks = {
    {"base", {"base/", "allocator/"}},
    {"names", {"zri/", "qev/util/"}},
    {"sign-in", {"account/"}},
    {"data client", {"platform/data/client/"}},
    {"local service", {"platform/data/local/"}},
    {"pipeline files", {"platform/pipeline/"}},
    {"command line", {"platform/cli/"}},
    {"program", {"main.cpp"}},
};

// The command line's folders, bottom first. "(top)" stands for the other files at its top level, "(records)" for a
// model/ folder of a service, "(service)" for a folder named nowhere else (one platform service each).
const std::vector<Rank> kCliRanks = {
    {"the run's words",
     {"OutputFormat.", "CommandOutput.", "LogLevel.", "ExitCode.", "EnvironmentVariables.", "DeferredWarnings.",
      "AppInfo.", "ClientConfigurationMode.", "ExecutionContextTypes."}},
    {"helpers", {"util/"}},
    {"failures and enumerations", {"exception/", "enums/", "MainHelper."}},
    {"records",
     {"(records)", "apiclient/RecordConventions.", "apiclient/PageRecords.", "apiclient/NamedRecord.",
      "apiclient/RecordValueTypes."}},
    {"option converters and validators", {"converters/", "validators/"}},
    {"configuration and credentials", {"config/", "credentials/"}},
    {"command framework and execution context", {"(top)"}},
    {"REST frame and API lookup", {"apiclient/", "lookup/"}},
    {"services", {"(service)"}},
    {"production services", {"production/"}},
    {"commands", {"commands/", "CommandFamilies.cpp"}},
    {"program", {"Main.cpp"}},
};

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The rank of a path in a table (its index), kNone when no prefix matches.
std::size_t rankIn(const std::vector<Rank>& ranks, const std::string& path) {
    std::size_t found = kNone;
    std::size_t longest = 0;
    for (std::size_t rank = 0; rank < ranks.size(); ++rank) {
        for (const auto prefix : ranks[rank].prefixes) {
            if (path.starts_with(prefix) && (found == kNone || prefix.size() > longest)) {
                found = rank;
                longest = prefix.size();
            }
        }
    }
    return found;
}

// A command-line path as the table names it: a record folder and an unnamed folder have their own marks.
std::size_t cliRankOf(const std::string& relative) {
    const bool inCommands = relative.starts_with("commands/");
    if (!inCommands && (relative.starts_with("model/") || relative.find("/model/") != std::string::npos)) {
        return rankIn(kCliRanks, "(records)");
    }
    if (const auto rank = rankIn(kCliRanks, relative); rank != kNone) return rank;
    return rankIn(kCliRanks, relative.find('/') == std::string::npos ? "(top)" : "(service)");
}

// Every include of a file below `folder` (named `prefix` in include paths) that points to a higher rank, one
// "file:line (rank) includes target (rank)" line each; a file without a rank is reported too.
template <class RankOf>
std::string upwardIncludes(const std::string& folder, const std::string& prefix, const std::vector<Rank>& ranks,
                           RankOf rankOf, std::size_t& checked) {
    std::string upward;
    for (const auto& include : support::includesBelow(support::sourceTree() / folder)) {
        const std::string file = include.file.generic_string();
        const std::size_t from = rankOf(file);
        if (from == kNone) {
            upward += "\n  " + folder + file + " has no rank: give its folder one";
            continue;
        }
        if (!include.quoted || !include.target.starts_with(prefix)) continue;
        const std::size_t to = rankOf(include.target.substr(prefix.size()));
        ++checked;
        if (to != kNone && to > from) {
            upward += "\n  " + folder + file + ":" + std::to_string(include.line) + " (" +
                      std::string(ranks[from].name) + ") includes " + include.target + " (" +
                      std::string(ranks[to].name) + ")";
        }
    }
    return upward;
}

TEST(LayerRankTest, NoLibraryOfTheSourceTreeIncludesAHigherOne) {
    std::size_t checked = 0;
    const std::string upward = upwardIncludes(
        "", "", kSourceRanks, [](const std::string& path) { return rankIn(kSourceRanks, path); }, checked);
    EXPECT_GT(checked, 1000u);
    EXPECT_TRUE(upward.empty()) << "includes that point to a higher rank:" << upward;
}

TEST(LayerRankTest, NoFolderOfTheCommandLineIncludesAHigherOne) {
    std::size_t checked = 0;
    const std::string upward = upwardIncludes("platform/cli/", "platform/cli/", kCliRanks, cliRankOf, checked);
    EXPECT_GT(checked, 1000u);
    EXPECT_TRUE(upward.empty()) << "includes that point to a higher rank:" << upward;
}

TEST(LayerRankTest, TheTablesRankThePaths) {
    struct Case {
        std::string path;
        std::string_view rank;
    } cli[] = {
        {"OutputFormat.h", "the run's words"},
        {"util/ConsolePrinter.h", "helpers"},
        {"MainHelper.cpp", "failures and enumerations"},
        {"aaa/project/management/model/RoleRecords.h", "records"},
        {"model/Top.h", "records"},
        {"apiclient/PageRecords.h", "records"},
        {"validators/CodecValidator.h", "option converters and validators"},
        {"credentials/Credentials.h", "configuration and credentials"},
        {"ExecutionContext.h", "command framework and execution context"},
        {"RunServices.h", "command framework and execution context"},
        {"apiclient/RestClients.h", "REST frame and API lookup"},
        {"lookup/api/PlatformApi.h", "REST frame and API lookup"},
        {"aaa/selfservice/Realm.h", "services"},
        {"newservice/api/NewApi.h", "services"},
        {"production/LocalInspectorDownloader.cpp", "production services"},
        {"commands/catalog/layer/model/Layer.h", "commands"},
        {"CommandFamilies.cpp", "commands"},
        {"Main.cpp", "program"},
    };
    for (const auto& c : cli) EXPECT_EQ(kCliRanks.at(cliRankOf(c.path)).name, c.rank) << c.path;
    Case source[] = {
        {"base/http/LoadedLibrary.h", "base"},
        {"qev/util/OstrelQuad.h", "names"},
        {"platform/data/local/dataservice/server/ApiAccess.h", "local service"},
        {"platform/cli/ExecutionContext.h", "command line"},
        {"main.cpp", "program"},
    };
    for (const auto& c : source) EXPECT_EQ(kSourceRanks.at(rankIn(kSourceRanks, c.path)).name, c.rank) << c.path;
    EXPECT_EQ(rankIn(kSourceRanks, "platform/other/X.h"), kNone);
}

}  // namespace
