#pragma once

// The framework's classes that helpers of commands and services name in their declarations, declared without their
// headers (ExecutionContext.h, util/ConsoleFormatHelper.h).

namespace ostrel::platform::cli {

class ExecutionContext;
class ConsoleFormatHelper;

}  // namespace ostrel::platform::cli
