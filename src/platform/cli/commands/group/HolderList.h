#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/CsvCommand.h"
#include "platform/cli/commands/group/member/MemberType.h"

namespace ostrel::platform::cli::commands::group {

// A listing of the holders of a group of one kind (members, administrators) on the first answer page: the group's
// ID as main parameter, --type (described by `typeDescription`) to keep one type of holder.
template <class Row>
class HolderList : public CsvCommand<Row> {
protected:
    explicit HolderList(const char* typeDescription)
        : CsvCommand<Row>({.scope = ScopeFeature::NULL_SCOPE, .json = true}), typeDescription_(typeDescription) {}
    void declareOptions(CommandOptions& options) final {
        options.mainParameter(params_).arity(1).required().placeholder("group ID").description("<group ID>");
        options.option("--type", type_, std::make_shared<member::MemberTypeConverter>())
            .description(typeDescription_)
            .validateWith<member::MemberTypeValidator>();
    }

    std::vector<std::string> params_;
    std::optional<member::MemberType> type_;

private:
    const char* typeDescription_;
};

}  // namespace ostrel::platform::cli::commands::group
