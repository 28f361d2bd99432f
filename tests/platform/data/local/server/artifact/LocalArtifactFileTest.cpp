// Where downloaded artifact files are written: in the layout that the artifact API reads, and never outside the
// artifacts folder, whatever the name and file name that a schema answer gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data/local/dataservice/server/artifact/ArtifactLocation.h"
#include "support/TempDir.h"
#include "zri/ZRI.h"

namespace {

namespace fs = std::filesystem;
using namespace ostrel::platform::data::local::dataservice::server::artifact;
using ostrel::zri::ZRI;

TEST(LocalArtifactFile, FollowsTheFolderLayoutAndCreatesItsDirectories) {
    qev::test::TempDir root;
    const auto artifacts = root.path() / "local" / "artifacts";
    // The dots of the group become folder levels, those of the version do not: com.example.schemas
    // gives three folders, 1.2.0 gives one.
    const auto file = localArtifactFile(
        artifacts, ZRI::fromString("zri:local:artifact:::com.example.schemas:roads_ds:1.2.0"), "roads_ds-1.2.0.zip");
    EXPECT_EQ(file, artifacts / "com" / "example" / "schemas" / "roads_ds" / "1.2.0" / "roads_ds-1.2.0.zip");
    EXPECT_TRUE(fs::is_directory(file.parent_path()));
    // The call prepares the parent folders and returns the path, but leaves creating the file to
    // its caller.
    EXPECT_FALSE(fs::exists(file));
    // The read side finds it there.
    std::ofstream(file) << "x";
    // The first folder does not exist and is passed over, and the search returns the very path
    // that was written to.
    EXPECT_EQ(findInFolders({root.path() / "elsewhere", artifacts}, {"com.example.schemas", "roads_ds", "1.2.0"},
                            "roads_ds-1.2.0.zip"),
              file);
}

TEST(LocalArtifactFile, RefusesEveryPieceThatCouldLeaveTheFolder) {
    qev::test::TempDir root;
    const auto artifacts = root.path() / "artifacts";
    // Since dots in the group separate folders, "g...", "com..x" and ".g" contain empty folder
    // names and are refused along with "..". Backslashes and a drive prefix are refused on all
    // platforms, including those where they are ordinary characters.
    const struct {
        const char* resource;
        const char* fileName;
    } unsafe[] = {
        {"g:..:1", "f.zip"},      {"g:a:..", "f.zip"},
        {"..:a:1", "f.zip"},      {"g...:a:1", "f.zip"},
        {"com..x:a:1", "f.zip"},  {".g:a:1", "f.zip"},
        {"g:.:1", "f.zip"},       {"g:a:1", ".."},
        {"g:a:1", "."},           {"g:a:1", ""},
        {"g:a:1", "../f.zip"},    {"g:a:1", "..\\..\\f.zip"},
        {"g:a:1", "/etc/passwd"}, {"g:a:1", "C:f.zip"},
        {"g:a/b:1", "f.zip"},     {"g:a\\b:1", "f.zip"},
        {"g:a:1/..", "f.zip"},    {"g/../..:a:1", "f.zip"},
        {"g::1", "f.zip"},
    };
    for (const auto& c : unsafe) {
        SCOPED_TRACE(std::string(c.resource) + " " + c.fileName);
        // The name is built from its parts instead of being parsed, so no parser stands in front
        // of the check.
        EXPECT_THROW(localArtifactFile(artifacts, ZRI("local", "artifact", "", "", c.resource), c.fileName),
                     UnsafeArtifactLocationException);
    }
    EXPECT_FALSE(fs::exists(root.path() / "f.zip"));
    // With a group of ".." the folders would be artifacts/../a/1, which is root/a/1. Since the
    // call also creates folders, the refusal has to come before that step.
    EXPECT_FALSE(fs::exists(root.path() / "a"));
}

TEST(LocalArtifactFile, OtherNumbersOfPartsAreInvalidNames) {
    qev::test::TempDir root;
    for (const char* resource : {"g:a", "g:a:1:2", "g"}) {
        const ZRI name("local", "artifact", "", "", resource);
        try {
            localArtifactFile(root.path(), name, "f.zip");
            ADD_FAILURE() << resource;
        } catch (const UnsafeArtifactLocationException&) {
            // Caught ahead of std::invalid_argument, so a refusal as unsafe counts as a failure
            // here even if the one type derives from the other.
            ADD_FAILURE() << resource;
        } catch (const std::invalid_argument& refused) {
            EXPECT_EQ(std::string(refused.what()), "Invalid schema ZRI: " + name.toString());
        }
    }
}

TEST(LocalArtifactFile, ALinkLeadingOutOfTheFolderIsRefused) {
    qev::test::TempDir root;
    const auto artifacts = root.path() / "artifacts";
    fs::create_directories(artifacts);
    fs::create_directories(root.path() / "outside");
    fs::create_directory_symlink(root.path() / "outside", artifacts / "g");
    // The name has no suspicious piece; only resolving the link shows that g/a/1 would be
    // outside/a/1.
    EXPECT_THROW(localArtifactFile(artifacts, ZRI::fromString("zri:local:artifact:::g:a:1"), "f.zip"),
                 UnsafeArtifactLocationException);
    // Refusing the path is not enough: no folder may have been created through the link either.
    EXPECT_FALSE(fs::exists(root.path() / "outside" / "a"));
}

}  // namespace
