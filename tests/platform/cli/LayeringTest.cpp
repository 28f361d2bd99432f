// The command line's folders keep one direction: the generic REST frame (apiclient/) knows no service and no
// command, the REST records (any model/ folder) know no command and no REST interface, the REST interfaces live in
// the api/ folders of the services, the presentation helpers (util/) sit below the execution context, and only the
// commands and the table of command families include the commands.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/IncludeScan.h"

namespace {

const std::string kPrefix = "platform/cli/";

// The first folder of a path relative to the command line ("(top)" for its own files).
std::string folderOf(const std::string& relative) {
    const auto slash = relative.find('/');
    return slash == std::string::npos ? "(top)" : relative.substr(0, slash);
}

bool isRecordFile(const std::string& relative) {
    return relative.starts_with("model/") || relative.find("/model/") != std::string::npos;
}

// The api/ folder of a service, where its REST interfaces are declared (commands/api/ is a family of commands).
bool isInterfaceFile(const std::string& relative) {
    return !relative.starts_with("commands/") && relative.find("/api/") != std::string::npos;
}

const std::string kDeclarations = "apiclient/RestInterface.h";

// The folders the REST frame builds on: the run's own files, credentials, failures, enums, the helpers and the
// lookup of the APIs that the frame's factories find their base URLs with.
const std::set<std::string> kFrameMayInclude = {"apiclient", "(top)",     "credentials", "exception",
                                                "enums",     "util",      "lookup"};

// Includes that break a rule today and are on their way out, as "file -> target".
const std::set<std::string> kLeaving = {
    // the second grants client, which has no caller
    "apiclient/ServiceClientFactories.h -> platform/cli/aaa/group/management/model/GrantRecords.h",
    "apiclient/ServiceClientFactories.cpp -> platform/cli/aaa/project/management/ApiClient.h",
};

struct Scan {
    // file relative to the command line -> the command line's files it includes, relative too
    std::map<std::string, std::vector<std::string>> includes;
    std::vector<std::pair<std::string, std::string>> edges;  // with the line, "file:line" -> target
};

Scan scan() {
    Scan out;
    for (const auto& include : support::includesBelow(support::sourceTree() / "platform/cli")) {
        const std::string file = include.file.generic_string();
        out.includes[file];
        if (!include.quoted || !include.target.starts_with(kPrefix)) continue;
        const std::string target = include.target.substr(kPrefix.size());
        out.includes[file].push_back(target);
        out.edges.emplace_back(file + ":" + std::to_string(include.line), target);
    }
    return out;
}

std::string fileOf(const std::string& located) { return located.substr(0, located.rfind(':')); }

TEST(CliLayeringTest, EveryIncludeKeepsTheDirectionOfTheLayers) {
    const Scan found = scan();
    ASSERT_GT(found.edges.size(), 500u);
    std::string upward;
    for (const auto& [located, target] : found.edges) {
        const std::string file = fileOf(located);
        const std::string from = folderOf(file);
        const std::string to = folderOf(target);
        std::string broken;
        if (from == "apiclient" && !kFrameMayInclude.contains(to)) {
            broken = "the REST frame includes a service or a command";
        } else if (isRecordFile(file) && to == "commands") {
            broken = "a record includes a command";
        } else if (isRecordFile(file) && isInterfaceFile(target)) {
            broken = "a record includes a REST interface";
        } else if (target == kDeclarations && from != "apiclient" && !isInterfaceFile(file)) {
            broken = "a REST interface is declared outside the api/ folder of a service";
        } else if (from == "util" && to != "util" && to != "(top)") {
            broken = "a presentation helper includes more than helpers and the run's files";
        } else if (to == "commands" && from != "commands" && file != "CommandFamilies.cpp") {
            broken = "only the commands and the table of families include the commands";
        }
        if (!broken.empty() && !kLeaving.contains(file + " -> " + kPrefix + target)) {
            upward += "\n  " + located + " includes " + target + ": " + broken;
        }
    }
    EXPECT_TRUE(upward.empty()) << "upward includes:" << upward;
}

// util/ sits below the execution context, which includes it: no helper reaches the context through other files.
TEST(CliLayeringTest, NoPresentationHelperReachesTheExecutionContext) {
    const Scan found = scan();
    std::string reached;
    for (const auto& [file, direct] : found.includes) {
        if (folderOf(file) != "util") continue;
        std::map<std::string, std::string> via = {{file, ""}};
        std::vector<std::string> pending = {file};
        while (!pending.empty()) {
            const std::string at = pending.back();
            pending.pop_back();
            const auto next = found.includes.find(at);
            if (next == found.includes.end()) continue;
            for (const auto& target : next->second) {
                if (via.emplace(target, at).second) pending.push_back(target);
            }
        }
        for (const std::string context : {"ExecutionContext.h", "RunServices.h"}) {
            if (!via.contains(context)) continue;
            std::string chain = context;
            for (std::string at = via.at(context); !at.empty(); at = via.at(at)) chain = at + " -> " + chain;
            reached += "\n  " + chain;
        }
    }
    EXPECT_TRUE(reached.empty()) << "helpers that reach the execution context:" << reached;
}

TEST(CliLayeringTest, TheRulesTellTheFoldersApart) {
    EXPECT_EQ(folderOf("ExecutionContext.h"), "(top)");
    EXPECT_EQ(folderOf("apiclient/RestClient.h"), "apiclient");
    EXPECT_EQ(folderOf("aaa/project/management/model/RoleRecords.h"), "aaa");
    EXPECT_TRUE(isRecordFile("aaa/project/management/model/RoleRecords.h"));
    EXPECT_TRUE(isRecordFile("model/Top.h"));
    EXPECT_FALSE(isRecordFile("aaa/project/management/api/RolesApi.h"));
    EXPECT_FALSE(isRecordFile("commands/catalog/layer/Modelling.h"));
    EXPECT_TRUE(isInterfaceFile("aaa/project/management/api/RolesApi.h"));
    EXPECT_TRUE(isInterfaceFile("share/api/AuthorizationShareApi.h"));
    EXPECT_FALSE(isInterfaceFile("commands/api/service/Show.cpp"));
    EXPECT_FALSE(isInterfaceFile("commands/catalog/layer/stream/IngestionApi.h"));
    EXPECT_FALSE(isInterfaceFile("aaa/project/management/model/ServiceInformationApi.h"));
    EXPECT_FALSE(isInterfaceFile("marketplace/MarketplaceApis.h"));
}

}  // namespace
