/*
 * Starts the binary with posix_spawn and gathers its output, its exit status and whether it
 * overran its bound. A run builds the environment and arguments, opens pipes for the three
 * standard streams, then feeds the input and reads both outputs in one poll loop. Serving the
 * pipes together keeps parent and child from each blocking on a pipe the other has not emptied.
 * Afterwards the child is reaped and its status becomes the exit code.
 */
#include "QevRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace qev::test {

namespace {

// The -1 marks the descriptor as gone: the poll loop tests for it, and a second call does nothing.
void closeQuietly(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

RunResult QevRunner::run(const std::vector<std::string>& args, const std::string& stdinText,
                         const std::map<std::string, std::optional<std::string>>& extraEnv) const {
    // Everything the child needs is prepared before fork: only async-signal-safe calls happen after it.
    const auto changes = this->changes(extraEnv);
    std::vector<std::string> envStrings;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text(*entry);
        std::string name = text.substr(0, text.find('='));
        // An inherited entry whose name is among the changes is left out here, so the child never
        // sees both the old and the new value.
        if (!changes.count(name)) envStrings.push_back(text);
    }
    for (const auto& [name, value] : changes) {
        // A change without a value adds nothing, which removes the variable; an empty value still
        // gives "NAME=".
        if (value) envStrings.push_back(name + "=" + *value);
    }
    // The pointers are taken only once envStrings is complete, because a growing vector may move
    // its strings.
    std::vector<char*> envp;
    for (auto& text : envStrings) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{binary_};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& text : argStrings) argv.push_back(text.data());
    argv.push_back(nullptr);

    int in[2], out[2], err[2];
    // Close-on-exec leaves the child only the copies made on 0, 1 and 2. Holding the write end of
    // its own input, it would never read the end of that input.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    // posix_spawn starts the child without copying this process's page tables, which fork would do for every run:
    // under the sanitizers the test process maps hundreds of megabytes, and each copy costs more than the run.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    ::posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (workDir_) ::posix_spawn_file_actions_addchdir_np(&actions, workDir_->c_str());
    // A child that exits before reading its input must not end this process; the child itself gets the default.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
    sigset_t standard;
    sigemptyset(&standard);
    sigaddset(&standard, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes, &standard);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself. There is no child to wait for, and the caller
    // gets 127, the code a shell uses for a command it cannot find.
    if (failed != 0) {
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        RunResult result;
        result.exitCode = 127;
        result.err = "cannot start " + binary_ + ": " + std::strerror(failed) + "\n";
        return result;
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    int inFd = in[1], outFd = out[0], errFd = err[0];
    ::fcntl(inFd, F_SETFL, O_NONBLOCK);
    // With no input the pipe is closed at once, so a child that reads it meets the end of the
    // stream.
    if (stdinText.empty()) closeQuietly(inFd);

    RunResult result;
    std::size_t written = 0;
    auto deadline = std::chrono::steady_clock::now() + bound_;
    char buffer[65536];
    while (outFd >= 0 || errFd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            result.timedOut = true;
            break;
        }
        pollfd fds[3];
        int count = 0;
        int outIndex = -1, errIndex = -1, inIndex = -1;
        // Closed streams take no slot, so the positions shift: with outFd closed, errFd is at 0
        // and inFd at 1, while outIndex stays -1 and is skipped below.
        if (outFd >= 0) outIndex = count, fds[count++] = {outFd, POLLIN, 0};
        if (errFd >= 0) errIndex = count, fds[count++] = {errFd, POLLIN, 0};
        if (inFd >= 0) inIndex = count, fds[count++] = {inFd, POLLOUT, 0};
        int ready = ::poll(fds, count, static_cast<int>(std::min<long long>(left.count(), 1000)));
        // After an interrupted poll the revents are still the zeros set above, so nothing is read
        // or written and the loop checks the deadline again.
        if (ready < 0 && errno != EINTR) break;
        auto drain = [&](int index, int& fd, std::string& target) {
            // A closed writer may show up as POLLHUP alone; the read then returns 0, which closes
            // the descriptor and lets the loop end.
            if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR))) return;
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                target.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                closeQuietly(fd);
            }
        };
        drain(outIndex, outFd, result.out);
        drain(errIndex, errFd, result.err);
        if (inIndex >= 0 && (fds[inIndex].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // The pipe may take only part: if 65536 of 100000 bytes go through, the next write
            // starts there with 34464 left.
            ssize_t n = ::write(inFd, stdinText.data() + written, stdinText.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // A child that has stopped reading gives EPIPE here, which ends the feeding but not
            // the reading of its output.
            if (n < 0 && errno != EAGAIN && errno != EINTR) closeQuietly(inFd);
            if (written >= stdinText.size()) closeQuietly(inFd);
        }
    }
    closeQuietly(inFd);
    closeQuietly(outFd);
    closeQuietly(errFd);
    int status = 0;
    // Waiting also follows a kill, so that no zombie stays behind; a signal that interrupts the
    // wait only repeats it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.outBytes = result.out;
    return result;
}

}  // namespace qev::test
