#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace qev::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the folder (parent folders created) and gives its path.
    std::filesystem::path write(const std::string& relative, const std::string& content) const;

private:
    std::filesystem::path path_;
};

// A home folder for the whole test process, made on first use, with HOME set to it; the process that made it removes
// it when it ends (a forked child leaves it to its parent). A test program that runWithProcessHome runs again on
// Windows takes the folder its parent made, which the parent removes.
const std::filesystem::path& processHome();

// Runs `tests`, the test program's own work, with the process's home folder, and gives their exit status. On Windows
// the program runs once more, as a child with its standard streams and console, with a home folder and a temporary
// folder (TMP, TEMP) that this process made and removes once the child ended: a file that a process holds open until
// it ends (a writer's liveness lock) cannot go before, nor can the folders that hold it, the tests' own among them.
int runWithProcessHome(const std::function<int()>& tests);

// Removes a folder with everything in it as far as it can, trying each entry once. A file that this process still
// holds open (a lock kept until the process ends) stays with its folders: on Windows its removal is only pending
// until its last handle closes, and the library's remove_all retries such an entry forever.
void removeTree(const std::filesystem::path& path) noexcept;

// The whole content of a file, byte for byte (empty when it cannot be read).
std::string readFile(const std::filesystem::path& path);

}  // namespace qev::test
