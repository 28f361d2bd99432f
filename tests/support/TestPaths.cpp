/*
 * Reads name=path lines from a file beside the running executable and looks names up in the
 * resulting map. The map is loaded on the first lookup and kept, so returned references stay
 * valid.
 */
#include "TestPaths.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "base/sys/Process.h"

namespace qev::test {

namespace {

std::map<std::string, std::string> readPaths() {
    const std::filesystem::path file = base::sys::currentExecutable().parent_path() / "test-paths.txt";
    std::ifstream in(file);
    if (!in) throw std::runtime_error("Cannot read " + file.string());
    std::map<std::string, std::string> paths;
    std::string line;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        // Splits at the first equals sign, so "a=b=c" gives "b=c" for "a"; a repeated name keeps
        // its last value.
        if (equals != std::string::npos) paths[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return paths;
}

}  // namespace

const std::string& testPath(const std::string& name) {
    static const std::map<std::string, std::string> paths = readPaths();
    const auto found = paths.find(name);
    if (found == paths.end()) throw std::runtime_error("No test path named " + name);
    return found->second;
}

}  // namespace qev::test
