/*
 * Builds a group of small commands, each of which drives one feature of the command-line core and
 * prints a result that can be compared as text. In the commands with options, declareOptions binds
 * options to member fields, and the execute method reads those fields once parsing has filled
 * them. The JSON commands build an object first and format it in a second step. The splitter and
 * validators at the top are plugged into the options of Options and Warn, and TestGroup creates
 * the commands by name.
 */
#include "TestCommands.h"

#include <boost/describe/enum.hpp>
#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FetchCommand.h"
#include "LayersCommand.h"
#include "base/LineSeparator.h"
#include "platform/cli/Columns.h"
#include "platform/cli/Command.h"
#include "platform/cli/CommandGroup.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/DeferredWarnings.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/RetrievingContentCommand.h"
#include "platform/cli/exception/ConfigFileException.h"
#include "platform/cli/exception/NotFoundException.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/exception/PipelineParameterException.h"
#include "platform/cli/exception/ResourceNotFoundException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/util/SafeMath.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace qev::testcli {

// Declared outside the unnamed namespace, next to its description and its texts. A new enumerator
// needs an entry in both of them.
enum class Speed { FAST, SAFE };
BOOST_DESCRIBE_ENUM(Speed, FAST, SAFE)
constexpr auto enumWireTexts(Speed) {
    // Pairs each enumerator with the lower-case text used for it, so SAFE shows as "safe". The
    // unnamed parameter serves to pick the overload for Speed.
    return base::text::wireTexts<Speed>({{Speed::FAST, "fast"}, {Speed::SAFE, "safe"}});
}

namespace {

using namespace ostrel::platform::cli;

// A std::string, so that + can join it with string literals on either side.
const std::string NL = base::LINE_SEPARATOR;

// Takes any container of strings in its own order: the vector {"x", "y"} gives x|y, while a set
// comes out sorted.
template <typename Container>
std::string join(const Container& values) {
    std::string text;
    for (const auto& value : values) text += (text.empty() ? "" : "|") + value;
    return text;
}

// Tells an absent value from an empty one: an empty string that is present prints as nothing, not
// as (none).
std::string orNone(const std::optional<std::string>& value) {
    return value ? *value : "(none)";
}

// Splits at ";" instead of ",".
class SemicolonSplitter : public IParameterSplitter {
public:
    // Commas stay inside a piece: "a,b;c" gives "a,b" and "c". An empty piece between two
    // separators is kept, so "a;;b" gives three, but "a;" gives just "a" because getline finds
    // nothing after the last separator. An empty value gives no pieces.
    std::vector<std::string> split(const std::string& value) const override {
        std::vector<std::string> pieces;
        std::stringstream stream(value);
        std::string piece;
        while (std::getline(stream, piece, ';')) pieces.push_back(piece);
        return pieces;
    }
};

// Refuses values with a blank.
class NoBlankValidator : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override {
        // Looks for the space character alone; tabs and other white space pass. The refusal names
        // the parameter and echoes the value through EchoedInput.
        if (value.find(' ') != std::string::npos) {
            throw ParameterException(name + " must not contain blanks: " + EchoedInput::of(value));
        }
    }
};

// Fails with a plain failure, which the parser turns into a refusal of the command line.
class ThrowingValidator : public IParameterValidator {
public:
    void validate(const std::string&, const std::string& value) const override {
        // Throws a standard exception on purpose instead of ParameterException, which
        // NoBlankValidator uses, so that the parser's handling of foreign exception types is
        // exercised. Any value but boom passes.
        if (value == "boom") throw std::invalid_argument("requirement failed: boom is not accepted");
    }
};

// Queues a warning while parsing.
class DeprecatedCodecValidator : public IParameterValidator {
public:
    // Keeps a reference, so the warnings queue must outlive this validator.
    explicit DeprecatedCodecValidator(DeferredWarnings& warnings) : warnings_(warnings) {}
    void validate(const std::string&, const std::string& value) const override {
        // Accepts every value: it adds a warning and returns without throwing.
        warnings_.add("Codec " + value + " is deprecated");
    }

private:
    DeferredWarnings& warnings_;
};

// Maps a word to a failure, so that the handling of each exception type can be triggered from the
// command line. A word that matches no branch is no error; it comes back in an ordinary text
// result.
class Fail : public TextCommand {
public:
    Fail() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Raises the named failure"; }
    void declareOptions(CommandOptions& options) override {
        options.mainParameter(kind_).description("The failure kind").arity(1).required().placeholder("kind");
    }
    std::string executeVerbose(ExecutionContext&) override {
        // The vector has an element to read because the parameter is required with arity 1.
        const std::string& kind = kind_.front();
        if (kind == "resource-not-found") throw ResourceNotFoundException("Resource missing");
        // This is the command-line core's exception type, not the data client's type of the same
        // name that raiseNotFound throws.
        if (kind == "not-found") throw NotFoundException("Nothing found");
        if (kind == "config-file") throw ConfigFileException("No credentials found");
        if (kind == "pipeline-parameter") throw PipelineParameterException("Bad pipeline parameter");
        // The same type a validator throws while parsing, but raised here when the command already
        // runs.
        if (kind == "parameter") throw ParameterException("Bad value while running");
        if (kind == "runtime") throw std::runtime_error("Plain failure");
        if (kind == "invalid-argument") throw std::invalid_argument("Invalid argument");
        // 2147483647 + 1 is 2147483648, one more than a signed 32-bit integer can hold.
        if (kind == "safe-math") return std::to_string(SafeMath::addExact(INT32_MAX, 1));
        if (kind == "nested") nested(std::runtime_error("Inner cause"), std::runtime_error("Outer failure"));
        // The inner exception is a bare std::exception, which carries no message text of its own.
        if (kind == "nested-no-message") nested(std::exception(), std::runtime_error("Outer failure"));
        // The thrown object derives from the outer type, so a handler for
        // ResourceNotFoundException still matches it although it also carries a cause.
        if (kind == "nested-resource") nested(std::runtime_error("Inner cause"), ResourceNotFoundException("Outer"));
        // An int does not derive from std::exception, so handlers for that type miss it and only a
        // catch-all or a handler for int gets it.
        if (kind == "unknown") throw 42;
        return "no failure for " + kind;
    }

private:
    // Throws outer with inner attached as its cause. Inner has to be thrown and caught first,
    // because std::throw_with_nested stores the exception being handled at that moment; called
    // outside the catch block it would attach none. The template parameters keep both static
    // types, so throwing copies neither down to a base class.
    template <typename Inner, typename Outer>
    [[noreturn]] static void nested(const Inner& inner, const Outer& outer) {
        try {
            throw inner;
        } catch (...) {
            std::throw_with_nested(outer);
        }
    }
    std::vector<std::string> kind_;
};

class Json : public JsonCommand {
public:
    Json() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Prints a JSON object"; }
    void declareOptions(CommandOptions& options) override {
        options.option("--name", name_).description("Name to put into the result");
    }
    // Puts a string, a number and an array into the result. The two format methods print the name
    // alone, so count and items can be seen just in the JSON itself.
    boost::json::object executeJson(ExecutionContext&) override {
        boost::json::object result;
        result["name"] = name_;
        result["count"] = 2;
        result["items"] = boost::json::array{"a", "b"};
        return result;
    }
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper&) override {
        return "Name: " + std::string(result.at("name").as_string());
    }
    std::string formatJsonAsQuiet(const boost::json::object& result) override {
        return std::string(result.at("name").as_string());
    }

private:
    // The value used when --name is not given, so the name is a string in every run.
    std::string name_ = "sample";
};

// Must stay an aggregate with the name first, since listRows fills it from braces such as
// {"alpha", 1}.
struct Row {
    std::string name;
    int size;
};

class Csv : public CsvCommand<Row> {
public:
    Csv() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .csv = true}) {}
    std::string getDescription() const override { return "Prints rows"; }
    const Columns<Row>& columns() const override {
        // Static because the method returns a reference, which would dangle with an ordinary
        // local.
        static const Columns<Row> columns =
            Columns<Row>().column("name", "name", &Row::name).column("size", "size", &Row::size);
        return columns;
    }
    void listRows(ExecutionContext&, RowWriter<Row>& rows) override {
        rows.add({"alpha", 1});
        rows.add({"beta", 2});
    }
};

// Binds one option for each supported value type and setting, then prints the parsed fields as
// key=value lines. The types of the bound fields matter: they set what a value is converted to and
// what can be told apart when an option is missing.
class Options : public TextCommand {
public:
    Options() : TextCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Prints the parsed options"; }
    std::string getExtendedHelp() const override { return "Examples:" + NL + "  qev test options --text a x y"; }
    void declareOptions(CommandOptions& options) override {
        // Two validators on one option: the first demands a value, the second throws for the text
        // boom.
        options.option("--text", text_)
            .description("A required text")
            .required()
            .validateWith<RequiredFieldValidator>()
            .validateWith<ThrowingValidator>();
        options.option({"--count", "-c"}, count_)
            .description("A 32-bit count")
            .validateWith<NonNegativeNumberValidator>();
        options.option("--big", big_).description("A 64-bit number");
        options.option("--ratio", ratio_).description("A number");
        options.option("--enabled", enabled_).description("true or false");
        options.flag("--force", force_).description("A flag");
        options.option("--speed", speed_).description("fast or safe");
        options.option("--include", include_).description("Comma-separated values").variableArity();
        // With the semicolon splitter, --pattern "a,b;c" prints as pattern=a,b|c, where a comma
        // splitter would cut it elsewhere.
        options.option("--pattern", pattern_)
            .description("Semicolon-separated values")
            .splitter(std::make_shared<SemicolonSplitter>());
        // Without splitting, a word such as a,b stays whole. The words b a,b b end up in a set,
        // which drops the repeat and sorts the rest, so they print as tags=a,b|b.
        options.option("--tags", tags_).description("Distinct words").variableArity().noSplit();
        // Parsed into its field like the others but left out of the printed lines.
        options.option("--secret-option", secret_).description("Not shown").hidden();
        // Both files are needed, and the validator refuses a name with a space in it.
        options.mainParameter(files_)
            .description("Two files")
            .arity(2)
            .required()
            .placeholder("file")
            .validateWith<NoBlankValidator>();
    }
    std::string executeVerbose(ExecutionContext& context) override {
        std::string text;
        // Puts the line break before each line but the first, so the text has none at its end.
        // After the first call the text holds at least an equals sign, so the emptiness test is
        // true just once, even for empty values.
        auto line = [&text](const std::string& key, const std::string& value) {
            text += (text.empty() ? "" : NL) + key + "=" + value;
        };
        line("text", text_);
        line("count", count_ ? std::to_string(*count_) : "(none)");
        line("big", std::to_string(big_));
        // std::to_string writes a double with six decimals, so 0.5 prints as 0.500000.
        line("ratio", std::to_string(ratio_));
        line("enabled", enabled_ ? "true" : "false");
        line("force", force_ ? "true" : "false");
        line("speed", std::string(base::text::enumText(speed_)));
        line("include", join(include_));
        line("pattern", join(pattern_));
        line("tags", join(tags_));
        line("files", join(files_));
        line("scope", orNone(context.scope()));
        return text;
    }

private:
    std::string text_;
    // Optional, so that a missing --count prints (none) while --count 0 prints 0. The plain fields
    // below print their defaults instead.
    std::optional<std::int32_t> count_;
    std::int64_t big_ = 0;
    double ratio_ = 0;
    bool enabled_ = false;
    bool force_ = false;
    Speed speed_ = Speed::SAFE;
    std::vector<std::string> include_;
    std::vector<std::string> pattern_;
    // A set rather than a vector, which makes the words distinct and their printed order
    // independent of the command line.
    std::set<std::string> tags_;
    std::optional<std::string> secret_;
    std::vector<std::string> files_;
};

class Separator : public TextCommand {
public:
    Separator() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Accepts name=value"; }
    void declareOptions(CommandOptions& options) override {
        // Changes the separator for this command's options, so that --name=a is read as name and
        // value and prints name=a.
        options.valueSeparator("=");
        options.option("--name", name_).description("A name");
    }
    std::string executeVerbose(ExecutionContext&) override { return "name=" + name_; }

private:
    std::string name_;
};

// Declares the scope option and reports what the context holds for it, with (none) standing for no
// scope.
class Scope : public JsonCommand {
public:
    Scope() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Prints the run's scope"; }
    boost::json::object executeJson(ExecutionContext& context) override {
        boost::json::object result;
        result["scope"] = orNone(context.scope());
        return result;
    }
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper&) override {
        return "scope=" + std::string(result.at("scope").as_string());
    }
};

class NullScope : public TextCommand {
public:
    NullScope() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Prints the scope of a command without scope"; }
    std::string executeVerbose(ExecutionContext& context) override {
        // Prints the context's scope beside the one effectiveScope derives from it, so a
        // difference between the two shows in a single line.
        return "scope=" + orNone(context.scope()) +
               " effective=" + orNone(ExecutionContext::effectiveScope(context.scope()));
    }
};

// Takes its output from TextCommand and the question of whether content goes to standard output
// from RetrievingContentCommand, answered by the --stdout flag. The report shows how that answer
// affects the run's output.
class Content : public TextCommand, public RetrievingContentCommand {
public:
    Content() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Reports whether its output is for people"; }
    void declareOptions(CommandOptions& options) override {
        options.flag("--stdout", stdout_).description("Writes the content to standard output");
    }
    bool hasToPrintToStdout() const override { return stdout_; }
    std::string executeVerbose(ExecutionContext& context) override { return report(context); }
    // Returns the text unchanged, so the report can also be read in the quiet format.
    std::string formatVerboseAsQuiet(const std::string& text) override { return text; }
    // Static and public because Format calls it too, which gives both commands the same wording to
    // compare.
    static std::string report(ExecutionContext& context) {
        return std::string("human=") + (context.output().isHuman() ? "true" : "false") +
               " format=" + std::string(base::text::enumText(context.output().format()));
    }

private:
    bool stdout_ = false;
};

// Prints the same report as Content from a JSON command without the --stdout flag. All its text
// forms return the report as it is, so the format under test is named in the output itself.
class Format : public JsonCommand {
public:
    Format() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Reports the run's output format"; }
    boost::json::object executeJson(ExecutionContext& context) override {
        boost::json::object result;
        result["report"] = Content::report(context);
        return result;
    }
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper&) override {
        return std::string(result.at("report").as_string());
    }
    std::string formatJsonAsQuiet(const boost::json::object& result) override {
        return std::string(result.at("report").as_string());
    }
};

class Warn : public TextCommand {
public:
    Warn() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Queues a warning while parsing"; }
    void declareOptions(CommandOptions& options) override {
        options.option("--codec", codec_)
            .description("A codec")
            .validateWith<DeprecatedCodecValidator>(options.warnings());
    }
    std::string executeVerbose(ExecutionContext&) override { return "done"; }

private:
    std::string codec_;
};

class TeardownFail : public TextCommand {
public:
    TeardownFail() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Leaves a teardown task that fails"; }
    std::string executeVerbose(ExecutionContext& context) override {
        // The exception leaves the task when the task is called, not when it is added, so the
        // command itself still succeeds and returns its text.
        context.addTeardownTask([] { throw std::runtime_error("pool did not stop"); });
        return "ran";
    }
};

class Mode : public TextCommand {
public:
    Mode() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Runs in the offline local mode"; }
    // Asks for the offline mode through the command itself; executeVerbose then prints the mode
    // the context reports, which shows whether the request took effect.
    ClientConfigurationMode getClientConfigurationMode() const override {
        return ClientConfigurationMode::LOCAL_OFFLINE;
    }
    std::string executeVerbose(ExecutionContext& context) override {
        return "mode=" + std::string(base::text::enumText(context.getClientConfigurationMode())) +
               " token=" + context.getToken(true).tokenString;
    }
};

class TokenLength : public TextCommand {
public:
    TokenLength() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Reports the length of the run's token"; }
    std::string executeVerbose(ExecutionContext& context) override {
        // Prints the number of bytes in the token instead of its text.
        return "token-length=" + std::to_string(context.getToken(true).tokenString.size());
    }
};

class Hidden : public TextCommand {
public:
    Hidden() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "A hidden command"; }
    // Marks the command as hidden while it stays registered under its name, so it can still be run
    // and its text proves that it ran.
    bool hidden() const override { return true; }
    std::string executeVerbose(ExecutionContext&) override { return "hidden ran"; }
};

class Leaf : public TextCommand {
public:
    Leaf() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "A command of a nested group"; }
    std::string executeVerbose(ExecutionContext&) override { return "leaf ran"; }
};

// A group inside a group, so that a command is reached through two levels of names: sub, then
// leaf.
class SubGroup : public CommandGroup {
public:
    std::string getDescription() const override { return "A nested group"; }
    CommandMap createChildCommands() override {
        CommandMap children;
        children.emplace("leaf", std::make_unique<Leaf>());
        return children;
    }
};

class EmptyGroup : public CommandGroup {
public:
    std::string getDescription() const override { return "A group without commands"; }
    // An empty map is a valid result and gives the case of a group with nothing to choose from.
    CommandMap createChildCommands() override { return {}; }
};

class TestGroup : public CommandGroup {
public:
    std::string getDescription() const override { return "Commands that exercise the command-line core"; }
    std::string getExtendedHelp() const override { return "These commands exist only in the test binary."; }
    // Creates new command objects on each call, so parsed option values are not shared between two
    // results. The map owns them through unique pointers and is moved out to the caller. The names
    // are the words typed after the group's name, and each must be unique.
    CommandMap createChildCommands() override {
        CommandMap children;
        children.emplace("fail", std::make_unique<Fail>());
        children.emplace("fetch", makeFetchCommand());
        // The same command class as fetch, built with the offline mode in place of the default.
        children.emplace("local-fetch", makeFetchCommand(ClientConfigurationMode::LOCAL_OFFLINE));
        children.emplace("json", std::make_unique<Json>());
        children.emplace("layers", makeLayersCommand());
        children.emplace("csv", std::make_unique<Csv>());
        children.emplace("options", std::make_unique<Options>());
        children.emplace("separator", std::make_unique<Separator>());
        children.emplace("scope", std::make_unique<Scope>());
        children.emplace("null-scope", std::make_unique<NullScope>());
        children.emplace("content", std::make_unique<Content>());
        children.emplace("format", std::make_unique<Format>());
        children.emplace("warn", std::make_unique<Warn>());
        children.emplace("teardown-fail", std::make_unique<TeardownFail>());
        children.emplace("mode", std::make_unique<Mode>());
        children.emplace("token-length", std::make_unique<TokenLength>());
        children.emplace("hidden-command", std::make_unique<Hidden>());
        children.emplace("sub", std::make_unique<SubGroup>());
        children.emplace("empty", std::make_unique<EmptyGroup>());
        return children;
    }
};

}  // namespace

// The way into this file's commands: the classes sit in an unnamed namespace, so other files reach
// them through this factory.
std::unique_ptr<BaseCommand> makeTestCommandGroup() {
    return std::make_unique<TestGroup>();
}

}  // namespace qev::testcli
