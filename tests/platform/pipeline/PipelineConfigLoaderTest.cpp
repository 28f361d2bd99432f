/*
 * Exercises the reading of two HOCON files, the pipeline configuration and the pipeline job,
 * through PipelineConfigUtil. Most tests write small files into a temporary folder, load one and
 * compare the parsed value, with tables of named cases so that a failed check tells which text
 * caused it. Refused files go through failureLines, which turns the exception into the lines a
 * user would see. Includes, missing files, folders and include cycles have tests of their own.
 */
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "platform/cli/MainHelper.h"
#include "platform/cli/config/PipelineConfigUtil.h"
#include "platform/pipeline/ConfigLoader.h"
#include "support/TempDir.h"

namespace {

using ostrel::platform::cli::MainHelper;
using ostrel::platform::cli::config::PipelineConfigUtil;
using namespace ostrel::platform::pipeline;
using ostrel::zri::ZRI;

const std::string out = "zri:ostrel:data:::out";
const std::string in1 = "zri:ostrel:data:::in-1";

// The lines the command layer prints for a failure: its message, then its innermost cause's.
std::vector<std::string> failureLines(const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        // current_exception() holds the failure only while it is being handled, so the conversion
        // has to happen inside the catch.
        return MainHelper::errorMessageLines(std::current_exception());
    }
    // An action that does not throw fails the test here, and the empty list then fails the
    // callers' checks on the lines as well.
    ADD_FAILURE() << "no failure";
    return {};
}

TEST(PipelineConfigLoader, ReadsPipelineConfigurationFiles) {
    const qev::test::TempDir dir;
    struct Case {
        std::string name, text;
        PipelineConfig expected;
    };
    // Dotted paths and nested objects must give the same value, while the quoted "b.c" is one key
    // with a dot in it. An explicit null, an empty object and a missing key all compare equal to
    // no inputs, and a null tag equals no tag.
    const std::vector<Case> cases{
        {"only the output catalog", "pipeline.config.output-catalog.zri = \"" + out + "\"",
         PipelineConfig{ZRI::fromString(out), {}, std::nullopt}},
        {"nested objects, inputs, billing tag",
         "pipeline { config { output-catalog { zri = \"" + out + "\" }\n input-catalogs { a { zri = \"" + in1 +
             "\" }, \"b.c\" { zri = \"" + in1 + "\" } }\n billing-tag = tag1 } }",
         PipelineConfig{ZRI::fromString(out), {{"a", ZRI::fromString(in1)}, {"b.c", ZRI::fromString(in1)}}, "tag1"}},
        {"null billing tag and null inputs count as absent",
         "pipeline.config { output-catalog.zri = \"" + out + "\", billing-tag = null, input-catalogs = null }",
         PipelineConfig{ZRI::fromString(out), {}, std::nullopt}},
        {"an empty input object", "pipeline.config { output-catalog.zri = \"" + out + "\", input-catalogs {} }",
         PipelineConfig{ZRI::fromString(out), {}, std::nullopt}},
        {"substitutions resolve", "catalog = \"" + out + "\"\npipeline.config.output-catalog.zri = ${catalog}",
         PipelineConfig{ZRI::fromString(out), {}, std::nullopt}},
    };
    for (const auto& c : cases) {
        // Every case writes to the same name, so this relies on the write replacing the text of
        // the case before.
        const auto file = dir.write("pipeline-config.conf", c.text);
        EXPECT_EQ(PipelineConfigUtil::getPipelineConfig(file.string()), c.expected) << c.name;
    }
}

TEST(PipelineConfigLoader, IncludedFilesAreRead) {
    const qev::test::TempDir dir;
    // The include names no folder, so it has to be found next to the file that includes it, here
    // the same temporary folder.
    dir.write("catalogs.conf", "pipeline.config.input-catalogs.a.zri = \"" + in1 + "\"");
    const auto file = dir.write("pipeline-config.conf",
                                "include \"catalogs.conf\"\npipeline.config.output-catalog.zri = \"" + out + "\"");
    // at() throws when the key is missing, so an include that was skipped fails the test.
    EXPECT_EQ(PipelineConfigUtil::getPipelineConfig(file.string()).inputCatalogs.at("a"), ZRI::fromString(in1));
}

TEST(PipelineConfigLoader, ReadsPipelineJobFiles) {
    const qev::test::TempDir dir;
    const std::string root = "pipeline.job.catalog-versions";
    struct Case {
        std::string name, text;
        PipelineJob expected;
    };
    // An empty file and one without the root both equal a default job. The version
    // 9223372036854775807 is the largest signed 64-bit value and would not survive a detour
    // through a double, which rounds it up. The since-version given with reprocess is ignored, and
    // a version of -1 is taken as it stands.
    const std::vector<Case> cases{
        {"an empty file", "", PipelineJob{}},
        {"a file without the root", "other.key = 1", PipelineJob{}},
        {"every processing type",
         root + " { output-catalog.base-version = 7\n input-catalogs { a { processing-type = no_changes, version = 1 }"
                "\n b { processing-type = changes, since-version = 2, version = 3 }"
                "\n c { processing-type = reprocess, version = 9223372036854775807, since-version = 4 } } }",
         PipelineJob{BaseVersion{7},
                     {{"a", NoChanges{1}}, {"b", Changes{2, 3}}, {"c", Reprocess{9223372036854775807}}}}},
        {"a quoted identifier with a dot stays one",
         root + ".input-catalogs { \"x.y\" { processing-type = reprocess, version = -1 } }",
         PipelineJob{std::nullopt, {{"x.y", Reprocess{-1}}}}},
    };
    for (const auto& c : cases) {
        const auto file = dir.write("pipeline-job.conf", c.text);
        EXPECT_EQ(PipelineConfigUtil::readJobConfig(file), c.expected) << c.name;
    }
    // Of the two numbers in Changes, the version is the second; the first is the since-version.
    EXPECT_EQ(version(ProcessingType{Changes{2, 3}}), 3);
}

TEST(PipelineConfigLoader, RefusesBadFilesWithTheLoaderMessage) {
    const qev::test::TempDir dir;
    const std::string job = "pipeline.job.catalog-versions";
    struct Case {
        std::string name, text;
        // Selects the reader, the file name and the name expected in the first message line.
        bool jobFile;
        std::string cause;  // part of the innermost cause's message; empty: any
    };
    // Processing types are matched exactly: changes and no_changes are read, Changes and noChanges
    // are refused. Unquoted, x.y is a path, so x becomes the input catalog and y a key inside it;
    // x then lacks a processing-type, which is the cause reported. The quoted form in the job test
    // above is accepted. Includes by url or classpath are refused for their kind.
    const std::vector<Case> cases{
        {"no output catalog", "pipeline.config.billing-tag = x", false, "output-catalog"},
        {"output catalog without zri", "pipeline.config.output-catalog { }", false, "zri"},
        {"a resource name that is none", "pipeline.config.output-catalog.zri = nonsense", false, ""},
        {"an input catalog given as text",
         "pipeline.config { output-catalog.zri = \"" + out + "\", input-catalogs.a = \"" + in1 + "\" }", false, ""},
        {"a syntax error", "pipeline.config { output-catalog", false, ""},
        {"an unresolved substitution", "pipeline.config.output-catalog.zri = ${missing}", false, "missing"},
        {"an include of a missing file", "include file(\"absent.conf\")", false, ""},
        {"an include of an address", "include url(\"http://127.0.0.1:1/x.conf\")", false,
         "only file includes are supported"},
        {"an include from the class path", "include classpath(\"x.conf\")", false, "only file includes are supported"},
        {"an output catalog without base version", job + ".output-catalog { }", true, "base-version"},
        {"a processing type in other letter case", job + ".input-catalogs.a { processing-type = Changes, version = 1 }",
         true, "Invalid processing-type: Changes"},
        {"the version-3 spelling", job + ".input-catalogs.a { processing-type = noChanges, version = 1 }", true,
         "Invalid processing-type: noChanges"},
        {"changes without since-version", job + ".input-catalogs.a { processing-type = changes, version = 1 }", true,
         "since-version"},
        {"a version that is no number", job + ".input-catalogs.a { processing-type = reprocess, version = one }", true,
         ""},
        {"an unquoted dotted identifier nests",
         job + ".input-catalogs { x.y { processing-type = reprocess, version = 1 } }", true, "processing-type"},
    };
    for (const auto& c : cases) {
        const std::string name = c.jobFile ? "pipeline-job.conf" : "pipeline-config.conf";
        const auto file = dir.write(name, c.text);
        const auto lines = failureLines([&] {
            if (c.jobFile) {
                PipelineConfigUtil::readJobConfig(file);
            } else {
                PipelineConfigUtil::getPipelineConfig(file.string());
            }
        });
        // Two lines mean the loader's message plus one innermost cause. The check has to stop the
        // test, because lines[1] is read below.
        ASSERT_EQ(lines.size(), 2u) << c.name;
        // The message names the kind of file without its .conf ending, followed by the path as it
        // was passed in.
        EXPECT_EQ(lines[0], std::string("Failed to load ") + (c.jobFile ? "pipeline-job" : "pipeline-config") +
                                " from file " + file.string())
            << c.name;
        // Searching for an empty string finds it at position 0, so a case without an expected
        // cause only needs the second line to exist.
        EXPECT_NE(lines[1].find(c.cause), std::string::npos) << c.name << ": " << lines[1];
    }
}

TEST(PipelineConfigLoader, MissingFilesAndFolders) {
    const qev::test::TempDir dir;
    const auto relative = "no-such-dir/pipeline-config.conf";
    // A missing configuration file is reported with its absolute path, although a relative one was
    // given. Comparing the whole list also shows that there is one line, with no cause after it.
    EXPECT_EQ(failureLines([&] { PipelineConfigUtil::getPipelineConfig(relative); }),
              std::vector<std::string>{"Pipeline configuration file " + std::filesystem::absolute(relative).string() +
                                       " doesn't exist"});
    // The job reader words the same failure differently and keeps the path as given.
    EXPECT_EQ(failureLines([&] { PipelineConfigUtil::readJobConfig(relative); }),
              std::vector<std::string>{"Cannot load pipeline-job from file no-such-dir/pipeline-config.conf: the "
                                       "file does not exist"});
    // A folder exists, so it gets past the check for a missing file and fails while loading. Only
    // the first line is compared; the cause is left open.
    const auto lines = failureLines([&] { PipelineConfigUtil::getPipelineConfig(dir.path().string()); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Failed to load pipeline-config from file " + dir.path().string());
    // Loaded once more because failureLines reduces the exception to text and loses its type.
    EXPECT_THROW(PipelineConfigUtil::getPipelineConfig(dir.path().string()), ConfigLoaderException);
}

TEST(PipelineConfigLoader, IncludeCyclesAreRefused) {
    const qev::test::TempDir dir;
    dir.write("a.conf", "include \"b.conf\"");
    dir.write("b.conf", "include \"a.conf\"");
    // The cycle runs between a.conf and b.conf and leaves out the file being opened, so comparing
    // includes with the opened file alone would not detect it. Without detection the loading would
    // not end.
    const auto file = dir.write("pipeline-config.conf", "include \"a.conf\"");
    EXPECT_THROW(PipelineConfigUtil::getPipelineConfig(file.string()), ConfigLoaderException);
}

}  // namespace
