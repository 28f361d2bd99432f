#include "platform/cli/util/mvnw/MVNWCommand.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "base/fs/TempFiles.h"
#include "base/fs/Utf8Path.h"
#include "base/sys/ChildProcess.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/mvnw/MVNWContext.h"

namespace ostrel::platform::cli::mvnw {

namespace fs = std::filesystem;

namespace {

const char* const kWait = "Please wait while the command is completed. This may take several minutes";

// Prints each complete line that the child adds to the log, checking every 10 ms on a thread of its own; stop()
// ends the thread and prints what is left, the last line also without a line end.
class LogFollower {
public:
    LogFollower(const fs::path& log, const ConsolePrinter* console) : log_(log), console_(console) {
        thread_ = std::thread([this] {
            std::ifstream in(log_, std::ios::binary);
            while (!stopping_.load()) {
                readLines(in, false);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            readLines(in, true);
        });
    }
    ~LogFollower() { stop(); }
    LogFollower(const LogFollower&) = delete;
    LogFollower& operator=(const LogFollower&) = delete;

    void stop() {
        if (!thread_.joinable()) return;
        stopping_.store(true);
        thread_.join();
    }

private:
    void readLines(std::ifstream& in, bool last) {
        char buffer[4096];
        while (true) {
            in.clear();
            in.read(buffer, sizeof buffer);
            const auto count = in.gcount();
            if (count <= 0) break;
            pending_.append(buffer, static_cast<std::size_t>(count));
        }
        in.clear();
        std::size_t start = 0;
        for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = pending_.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            print(line);
        }
        pending_.erase(0, start);
        if (last && !pending_.empty()) print(pending_);
    }
    void print(const std::string& line) const {
        if (console_) console_->printDefault(line);
    }

    fs::path log_;
    const ConsolePrinter* console_;
    std::string pending_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace

int mapStartFailure(const std::function<int()>& run, const char* message) {
    try {
        return run();
    } catch (const MvnwIoException&) {
        std::throw_with_nested(std::runtime_error(message));
    }
}

namespace {

std::vector<std::string> withProjectFolder(const char* goal, const fs::path& folder) {
    return {"clean", goal, "-f", base::fs::utf8FromPath(folder)};
}

}  // namespace

int MVNWCommand::executeInternal(MVNWContext& context, const std::vector<std::string>& arguments) {
    const MvnwServices& services = context.services();
    if (!context.mvnwLocation()) throw std::logic_error("The wrapper folder is not prepared");
    const fs::path location = *context.mvnwLocation();
    std::vector<std::string> line(arguments);
    line.push_back("-Dmaven.repo.local=" + base::fs::utf8FromPath(location / "m2_repo"));
    const fs::path script =
        location / base::fs::pathFromUtf8(services.shell == Shell::WINDOWS_CMD ? "mvnw.cmd" : "mvnw");
    base::sys::ChildLaunch launch;
    launch.argv = shellArguments(services.shell, script, mvnOptions_, line);
    launch.workingFolder = location;
    // Never logged: the child's environment holds the credentials' secret.
    launch.extraEnvironment = {{"OSTREL_CREDENTIALS_STRING", services.credentialsString()}};
    try {
        launch.standardOutputFile = base::fs::createPrivateTempFile("qevcli", ".log");
    } catch (const std::exception&) {
        std::throw_with_nested(MvnwIoException("Cannot create the log file of the build run"));
    }
    const ConsolePrinter* console = services.console;
    std::optional<LogFollower> follower;
    if (outputType_ == OUTPUT_TYPE::INHERIT_MVN_OUTPUT) {
        follower.emplace(launch.standardOutputFile, console);
    } else if (outputType_ == OUTPUT_TYPE::DEFAULT && console) {
        console->printWarning(kWait);
    }
    int status = 0;
    try {
        status = base::sys::runAndWait(launch);
    } catch (const std::exception&) {
        std::throw_with_nested(MvnwIoException("Cannot run " + base::fs::utf8FromPath(script)));
    }
    if (follower) follower->stop();
    if (console) console->printDefault("");
    if (status != 0 && services.atExit) {
        const fs::path log = launch.standardOutputFile;
        services.atExit([console, log] {
            if (console) console->printDefault("Log file path: " + base::fs::utf8FromPath(log));
        });
    }
    return status;
}

int MVNWCleanInstall::execute(MVNWContext& context) {
    return mapStartFailure([&] { return executeInternal(context, withProjectFolder("install", rootSchemaDir())); },
                           "Schema installing failed");
}

int MVNWCleanDeploy::execute(MVNWContext& context) {
    return mapStartFailure([&] { return executeInternal(context, withProjectFolder("deploy", rootSchemaDir())); },
                           "Schema upload failed");
}

}  // namespace ostrel::platform::cli::mvnw
