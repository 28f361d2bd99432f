#pragma once

#include <string>

namespace qev::test {

// A path of the build tree the tests use ("binary", "test-cli", "crash-writer", "proto-fixtures", "source-tree"), as
// the build wrote it into test-paths.txt beside the test programs. The compile commands name no path of the build
// tree, so that the compiler cache serves one clone's objects to another. Throws when the file or the name is missing.
const std::string& testPath(const std::string& name);

}  // namespace qev::test
