/*
 * Checks a mount that serves catalogs out of the .db files of a resource folder, which may be a
 * plain directory or a folder inside a zip archive. The tests make real catalog files with
 * catalogBytes, put their bytes into a directory or an archive, and hand a ResourceLocator over
 * that root to the mount. They then look at the keys it offers, at reads and writes through its
 * databases, and at its place in a chain with a local folder. Log lines and exception texts are
 * compared literally, so rewording one in the mount breaks a test here.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include "LocalDbTestSupport.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"

using namespace localdb_test;
using db::ResourceLocator;
using db::ResourceRoot;
using ds::ResourceFolderDsMount;

namespace {

const std::string resourceLogger = "com.ostrel.platform.data.local.dataservice.db.ResourceFolderDsMount";

// The value is stored under "k", so a test can tell which catalog answered, and it also names the
// source file: "one" goes to src-one.db, apart from "two" in the same scratch folder.
std::string catalogBytes(const TempFolder& scratch, const std::string& value) {
    const auto path = scratch.file("src-" + value + ".db");
    {
        // The block lets go of the database before its file is read. While a catalog is open, a
        // new row may still sit in its write-ahead log, and the bytes of the main file would lack
        // it.
        auto database = openFile(path);
        properties(database).put("k", value);
    }
    return readFile(path);
}

// A name ending in a slash becomes a directory entry and the others become files, so a name must
// not be empty. The assertions leave only this helper, not the calling test.
void writeZip(const std::string& archive, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    // libzip reads buffer sources only in zip_close, and the last argument 0 of zip_source_buffer
    // leaves the memory with the caller, so the contents must live until then.
    std::vector<std::string> keep;
    // Without the reserve a growing vector would move its strings, and a short one such as "x",
    // kept inside the string object, would change its address under libzip.
    keep.reserve(entries.size());
    for (const auto& [name, content] : entries) {
        if (name.back() == '/') {
            zip_dir_add(zip, name.substr(0, name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        keep.push_back(content);
        zip_source_t* source = zip_source_buffer(zip, keep.back().data(), keep.back().size(), 0);
        zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

}  // namespace

TEST(ResourceFolder, AbsoluteFolderPaths) {
    for (const auto* path : {"catalogs", "/catalogs", "/catalogs/", "catalogs/"}) {
        EXPECT_EQ(db::ensureAbsoluteFolderPath(path), "/catalogs/");
    }
}

TEST(ResourceFolder, CatalogsOfAFolderAreServedFromCopies) {
    TempFolder root, scratch;
    std::filesystem::create_directories(root.path() / "catalogs" / "sub");
    const auto original = catalogBytes(scratch, "resource");
    writeFile((root.path() / "catalogs" / "abc.db").string(), original);
    writeFile((root.path() / "catalogs" / "notes.txt").string(), "notes");
    ResourceLocator locator({{ResourceRoot::Kind::Folder, root.path()}});

    LogCapture log(resourceLogger);
    ResourceFolderDsMount mount("catalogs", locator);
    // The key is the file name without .db; the subdirectory and the text file give none.
    EXPECT_EQ(mount.keys(), std::set<std::string>{"abc"});
    EXPECT_TRUE(log.contains("debug Resource [/catalogs/abc.db] was copied to temporary file ["));
    auto database = mount.apply("abc");
    EXPECT_EQ(properties(database).get("k"), "resource");
    properties(database).put("k", "changed");
    // The resource itself never changes; a new mount starts from its content again.
    EXPECT_EQ(readFile((root.path() / "catalogs" / "abc.db").string()), original);
    ResourceFolderDsMount restarted("/catalogs/", locator);
    EXPECT_EQ(properties(restarted.apply("abc")).get("k"), "resource");
    // Removing only unmounts.
    EXPECT_TRUE(mount.remove("abc"));
    EXPECT_EQ(properties(database).get("k"), "changed");
}

TEST(ResourceFolder, CatalogsOfAZipArchive) {
    TempFolder root, scratch;
    const auto archive = root.file("resources.zip");
    writeZip(archive, {{"catalogs/", ""},
                       {"catalogs/abc.db", catalogBytes(scratch, "zipped")},
                       {"catalogs/sub/abc1.db", catalogBytes(scratch, "nested")},
                       {"catalogs/readme.txt", "x"},
                       {"other/def.db", catalogBytes(scratch, "other")}});
    ResourceLocator locator({{ResourceRoot::Kind::ZipArchive, archive}});
    // Names are relative to the folder and in archive order. The entry of the folder itself leaves
    // an empty name, and other/def.db lies outside.
    EXPECT_EQ(db::listResourceFolder(locator, "catalogs"),
              (std::vector<std::string>{"", "abc.db", "sub/abc1.db", "readme.txt"}));

    LogCapture log(resourceLogger);
    ResourceFolderDsMount mount("/catalogs", locator);
    EXPECT_EQ(mount.keys(), std::set<std::string>{"abc"});
    // The archive listing reaches into subfolders, so sub/abc1 gets as far as the ID check. It is
    // skipped with a warning and does not fail the mount.
    EXPECT_TRUE(log.contains("warning Invalid catalog ID: sub/abc1"));
    EXPECT_EQ(properties(mount.apply("abc")).get("k"), "zipped");
}

TEST(ResourceFolder, MissingFolderAndOtherLocations) {
    TempFolder root;
    writeFile(root.file("plain"), "not a folder");
    ResourceLocator locator({{ResourceRoot::Kind::Folder, root.path()}});
    for (const auto* path : {"catalogs", "/catalogs/"}) {
        try {
            ResourceFolderDsMount mount(path, locator);
            FAIL();
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Resource folder [/catalogs/] does not exist.");
        }
    }
    // Paths cannot leave the resource roots.
    EXPECT_THROW(ResourceFolderDsMount("../", locator), std::invalid_argument);
    try {
        ResourceFolderDsMount mount("plain", locator);
        FAIL();
    } catch (const std::logic_error& e) {
        // std::invalid_argument is also a logic_error, so only this text tells a path that is no
        // folder from a missing one.
        EXPECT_EQ(std::string(e.what()), "Cannot load catalogs from resource folder [file:" + root.file("plain") + "]");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()), std::filesystem::directory_iterator()),
              1);
}

TEST(ResourceFolder, EmptyFolderAndChainWithTheLocalFolder) {
    TempFolder root, local, scratch;
    std::filesystem::create_directories(root.path() / "empty");
    std::filesystem::create_directories(root.path() / "one");
    std::filesystem::create_directories(root.path() / "two");
    writeFile((root.path() / "one" / "abc.db").string(), catalogBytes(scratch, "one"));
    writeFile((root.path() / "two" / "abc.db").string(), catalogBytes(scratch, "two"));
    ResourceLocator locator({{ResourceRoot::Kind::Folder, root.path()}});
    EXPECT_TRUE(ResourceFolderDsMount("empty", locator).keys().empty());

    auto one = std::make_shared<ResourceFolderDsMount>("one", locator);
    auto two = std::make_shared<ResourceFolderDsMount>("two", locator);
    auto folder = std::make_shared<ds::FolderDsMount>(local.path());
    ds::CatalogMultiMount chain({one, two, folder}, folder);
    EXPECT_EQ(properties(chain.apply("abc")).get("k"), "one");
    // Removal takes the key from the first mount that has it, which uncovers the catalog of the
    // next one.
    EXPECT_TRUE(chain.remove("abc"));
    EXPECT_EQ(properties(chain.apply("abc")).get("k"), "two");
    EXPECT_TRUE(chain.remove("abc"));
    // By now neither resource mount offers abc, so the put creates it in the local folder.
    chain.put("abc");
    EXPECT_TRUE(std::filesystem::exists(local.file("abc.db")));
}
