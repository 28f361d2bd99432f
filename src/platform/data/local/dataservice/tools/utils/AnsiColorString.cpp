/*
 * Builds styled copies of a text, each style call adding its sequence at the end, so that
 * yellow().bold() gives yellow, then bold.
 */
#include "platform/data/local/dataservice/tools/utils/AnsiColorString.h"

#include "base/console/Ansi.h"

namespace ostrel::platform::data::local::dataservice::tools::utils {

namespace ansi = base::console::ansi;

AnsiColorString AnsiColorString::bold() const {
    return {string_, controlString_ + ansi::BOLD};
}

AnsiColorString AnsiColorString::green() const {
    return {string_, controlString_ + ansi::GREEN};
}

AnsiColorString AnsiColorString::yellow() const {
    return {string_, controlString_ + ansi::YELLOW};
}

std::string AnsiColorString::toString() const {
    // The leading reset drops styles left active by earlier output.
    std::string text = ansi::RESET;
    text += controlString_;
    text += string_;
    text += ansi::RESET;
    return text;
}

}  // namespace ostrel::platform::data::local::dataservice::tools::utils
