#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel::platform::cli::mvnw {

class MVNWContext;

// The child cannot be started or its log file cannot be created.
class MvnwIoException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A build-tool run in the wrapper folder that a context has prepared: the goals are the command's, the rest of the
// command line, the environment and the output are executeInternal's.
class MVNWCommand {
public:
    // How the child's output is shown: a warning before it starts (DEFAULT), every line of the log on the console
    // (INHERIT_MVN_OUTPUT), or nothing (OMIT_ALL).
    enum class OUTPUT_TYPE { DEFAULT, INHERIT_MVN_OUTPUT, OMIT_ALL };

    MVNWCommand(std::filesystem::path rootSchemaDir, std::string mvnOptions, OUTPUT_TYPE outputType)
        : rootSchemaDir_(std::move(rootSchemaDir)), mvnOptions_(std::move(mvnOptions)), outputType_(outputType) {}
    virtual ~MVNWCommand() = default;

    // Runs the command's goals; the child's exit status.
    virtual int execute(MVNWContext& context) = 0;

    // Runs "<wrapper script> <mvnOptions> <arguments> -Dmaven.repo.local=<wrapper folder>/m2_repo" through the
    // system shell in the wrapper folder, each argument quoted as one; the credentials go into the child's
    // environment only, its standard output into a new log file "qevcli<unique>.log" (owner-only) of the
    // temporary folder. Shows the output as `outputType` says, waits for the child, prints an empty line and, for
    // a non-zero status, has "Log file path: <log>" printed when the program ends. MvnwIoException when the child
    // cannot be started or the log file cannot be created.
    int executeInternal(MVNWContext& context, const std::vector<std::string>& arguments);

    const std::filesystem::path& rootSchemaDir() const { return rootSchemaDir_; }
    const std::string& mvnOptions() const { return mvnOptions_; }
    OUTPUT_TYPE outputType() const { return outputType_; }

private:
    std::filesystem::path rootSchemaDir_;
    std::string mvnOptions_;
    OUTPUT_TYPE outputType_;
};

// The status of `run`; an MvnwIoException becomes std::runtime_error(message) with it as the cause.
int mapStartFailure(const std::function<int()>& run, const char* message);

// The goals of a project folder: "clean install -f <folder>" and "clean deploy -f <folder>".
class MVNWCleanInstall final : public MVNWCommand {
public:
    using MVNWCommand::MVNWCommand;
    // "Schema installing failed" (cause attached) when the child cannot be started.
    int execute(MVNWContext& context) override;
};

class MVNWCleanDeploy final : public MVNWCommand {
public:
    using MVNWCommand::MVNWCommand;
    // "Schema upload failed" (cause attached) when the child cannot be started.
    int execute(MVNWContext& context) override;
};

}  // namespace ostrel::platform::cli::mvnw
