#pragma once

#include <algorithm>
#include <boost/json.hpp>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/util/SafeMath.h"

namespace ostrel::zri {
class ZRI;
}

namespace ostrel::platform::cli {

// Text building blocks of console output. Styling (bold, colours) appears only in a helper made for a person's
// output (the run's one is ConsolePrinter::format()); otherwise the same texts come without escape codes. Widths count
// the characters a terminal shows: code points, escape codes left out. Members of JSON objects come in their printed
// key order.
class ConsoleFormatHelper {
public:
    // `human`: whether the texts are styled.
    explicit ConsoleFormatHelper(bool human) : human_(human) {}
    bool isHuman() const { return human_; }

    // A table column: its title, the JSON key it shows, the extra width and the cell text of an object for the key.
    struct ColumnDefinition {
        std::string title;
        std::string propertyName;
        int pad = 0;
        std::function<std::string(const boost::json::object&, const std::string&)> valueFunction;
    };

    // The text between bold on (SGR 1) and bold off (SGR 22).
    std::string bold(std::string_view text) const;
    // The text in bright black, then a reset.
    std::string gray(std::string_view text) const;
    // "NOTE: " in bold bright blue, a reset, then the text.
    std::string formatNoteMessage(std::string_view text) const;
    // "WARNING: " in bold yellow, a reset, then the text.
    std::string formatWarningMessage(std::string_view text) const;

    // The text filled with blanks on the right / left up to the width; never cut.
    static std::string padRight(std::string_view value, int width);
    static std::string padLeft(std::string_view value, int width);

    // The resource-name text with everything before its last piece (split at ":", then the last piece at "/") in
    // bright black, then a reset and the last piece; the characters are unchanged and any text is accepted.
    std::string formatZri(std::string_view text) const;
    std::string formatZri(const zri::ZRI& zri) const;

    // The text through formatZri when it parses as a resource name, else unchanged.
    std::string formatValue(std::string_view text) const;
    // formatValue of the text of the key's value ("" when missing or null).
    std::string formatValue(const boost::json::object& object, std::string_view key) const;

    // The text of the key's value padded on the right to the width; blanks only when missing or null.
    static std::string formatOutput(const boost::json::object& object, std::string_view key, int width);
    // "" when the key is missing or null; else the label padded to the width (bold when asked), formatValue of
    // the key and a line separator.
    std::string formatOutputWithFront(const boost::json::object& object, std::string_view key, std::string_view label,
                                      int width, bool bold) const;
    // "" when the text is blank; else the bold title and a line separator (when the title is not empty), then the
    // text.
    std::string formatResult(std::string_view title, std::string_view text) const;

    // The items' texts joined with ", " (a separator only after a non-empty text so far); "<empty>" when that
    // gives the empty text.
    static std::string formatStringArray(const boost::json::array& array);
    static std::string formatStringArray(const std::vector<std::string>& list);

    // The items' JSON texts joined with ", ", every double quote removed; "" for an absent array.
    static std::string formatJsonArray(const boost::json::array& array);
    static std::string formatJsonArray(const boost::json::array* array);
    // A table: the bold header of the titles padded to the column widths, then per object a line separator and
    // every column's value padded to its width. Width = max(title, longest text of the key) + pad. No line end
    // at the end.
    std::string formatJsonArray(const std::vector<ColumnDefinition>& columns, const boost::json::array& array) const;

    // The longest text of the key among the objects (missing or null as "") plus the margin; the margin alone for
    // an empty array.
    static int getFieldLength(const boost::json::array& array, std::string_view key, int margin);
    // The greatest value of length over the list (0 for an empty list) plus the margin.
    template <class T, class Length>
    requires std::invocable<Length, const T&>
    static int getFieldLength(const std::vector<T>& list, Length&& length, int margin) {
        int longest = 0;
        for (const auto& item : list) longest = std::max(longest, static_cast<int>(length(item)));
        return SafeMath::addExact(longest, margin);
    }
    // The same over JSON objects, with the margin 5.
    template <class Length>
    requires std::invocable<Length, const boost::json::object&>
    static int getFieldLength(const std::vector<boost::json::object>& list, Length&& length) {
        return getFieldLength(list, std::forward<Length>(length), 5);
    }
    // As getFieldLength, the default text standing in for a missing or null value.
    static int getFieldLengthWithOptional(const boost::json::array& array, std::string_view key,
                                          std::string_view defaultText, int margin);
    // The longest formatJsonArray text of the key's array value among the objects plus the margin.
    static int getArrayFieldLength(const boost::json::array& array, std::string_view key, int margin);

    // The key's values of the items that have the key, in order.
    static boost::json::array extractFieldsFromArrayItems(const boost::json::array& array, std::string_view key);

    // "" when the first element is no object; else every key of the first element padded to its column width
    // (getFieldLength with the margin), all in bold, on one line without a line end.
    std::string generateTableHeaders(const boost::json::array& array, int margin) const;
    // One line per element (each ending in a line separator): for every key of the first element one cell,
    // formatValue of the element's value and one blank, padded to the column width; empty values give blank cells.
    std::string generateContent(const boost::json::array& array, int margin) const;

    // Appends one line per member with a plain value other than "": the indent as blanks, the key padded to the
    // width (bold when asked), formatValue of the value and a line separator. Arrays, nulls and empty texts give
    // no line; a nested object is skipped unless descend is set, then it gives a line with its key alone and its
    // members follow, indented by two more blanks and not bold.
    void generateContentInListFormat(const boost::json::object& object, int width, int indent, std::string& buffer,
                                     bool descend, bool bold) const;
    // generateContentInListFormat without indent and bold, then the whole buffer stripped of surrounding white space.
    void generateAndTrimOutput(const boost::json::object& object, int width, std::string& buffer, bool descend) const;

    // A camel-case key as a title: words cut before capitals, lower case, joined by blanks, first letter capital.
    static std::string formatHeaders(std::string_view key);

    // A byte count: below 1024 "n B", else one decimal ('.' always) in the largest power-of-1024 unit not above it
    // and " KB", " MB", " GB", " TB", " PB" or " EB".
    static std::string formatSize(std::int64_t bytes);

    // The text of a JSON value: a string as it is, "" for null or none, other values as compact JSON.
    static std::string valueText(const boost::json::value* value);
    // valueText of the key's value.
    static std::string optString(const boost::json::object& object, std::string_view key);
    // The array under "results" / "items" of a listing's JSON, empty when either is missing or of another kind.
    static const boost::json::array& resultItems(const boost::json::object& result);

private:
    bool human_;
};

}  // namespace ostrel::platform::cli
