#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/module/IndexModule.h"

namespace ostrel::platform::data::local::dataservice::db::index {

// One condition of a statement's row filter: SQL text over quoted columns with "?" placeholders and their values.
struct Condition {
    std::string sql;
    std::vector<common::db::Value> params;
};

// The comparisons of one index type, each building a condition on the field's column of a layer's table. Values are
// always bound parameters. Objects hold no state of a call and are shared by all requests on a layer.
class RsqlOperators {
public:
    using Row = module::IndexTable;
    using Values = std::vector<std::string>;

    virtual ~RsqlOperators() = default;

    virtual Condition rsqlEq(const std::string& field, const std::string& value, const Row& row) const = 0;
    virtual Condition rsqlGe(const std::string& field, const std::string& value, const Row& row) const = 0;
    virtual Condition rsqlGt(const std::string& field, const std::string& value, const Row& row) const = 0;
    virtual Condition rsqlIn(const std::string& field, const Values& values, const Row& row) const = 0;
    virtual Condition rsqlInBoundingBox(const std::string& field, const Values& values, const Row& row) const;
    virtual Condition rsqlInCircle(const std::string& field, const Values& values, const Row& row) const;
    virtual Condition rsqlInCountry(const std::string& field, const std::string& value, const Row& row) const;
    virtual Condition rsqlInPolygon(const std::string& field, const Values& values, const Row& row) const;
    virtual Condition rsqlLe(const std::string& field, const std::string& value, const Row& row) const = 0;
    virtual Condition rsqlLt(const std::string& field, const std::string& value, const Row& row) const = 0;
    virtual Condition rsqlNe(const std::string& field, const std::string& value, const Row& row) const = 0;
    virtual Condition rsqlOut(const std::string& field, const Values& values, const Row& row) const = 0;

    // "Operator [<operator>] is not supported by local Index API" (model::UnsupportedOperationException).
    [[noreturn]] static void unimplemented(const std::string& op);
    // "Operator [<operator>] can't be used on index [<index>]" (model::UnsupportedOperationException).
    [[noreturn]] static void unsupported(const std::string& op, const std::string& index);

    // Most values one IN list binds as separate parameters; longer lists travel as one JSON array parameter.
    static constexpr std::size_t maxListedValues = 500;
};

// The comparisons of one value kind: `read` turns an argument text into its bound value, `convert` turns a read
// value of =in= / =out= into the column's stored form.
class ComparisonOperators : public RsqlOperators {
public:
    Condition rsqlEq(const std::string& f, const std::string& v, const Row& r) const override {
        return cmp(f, "=", v, r);
    }
    Condition rsqlGe(const std::string& f, const std::string& v, const Row& r) const override {
        return cmp(f, ">=", v, r);
    }
    Condition rsqlGt(const std::string& f, const std::string& v, const Row& r) const override {
        return cmp(f, ">", v, r);
    }
    Condition rsqlLe(const std::string& f, const std::string& v, const Row& r) const override {
        return cmp(f, "<=", v, r);
    }
    Condition rsqlLt(const std::string& f, const std::string& v, const Row& r) const override {
        return cmp(f, "<", v, r);
    }
    Condition rsqlNe(const std::string& f, const std::string& v, const Row& r) const override {
        return cmp(f, "<>", v, r);
    }
    Condition rsqlIn(const std::string& field, const Values& values, const Row& row) const override;
    Condition rsqlOut(const std::string& field, const Values& values, const Row& row) const override;

protected:
    virtual common::db::Value read(const std::string& text) const = 0;
    virtual common::db::Value convert(const common::db::Value& value, const std::string& column, const Row& row) const;

private:
    Condition cmp(const std::string& field, const char* op, const std::string& value, const Row& row) const;
};

// Booleans: "true" / "false" in any letter case, stored as 1 and 0.
class BooleanRsqlOperators : public ComparisonOperators {
protected:
    common::db::Value read(const std::string& text) const override;
};

// Signed decimal 64-bit integers; =in= / =out= on a time-window column compare the windows of their values.
class LongRsqlOperators : public ComparisonOperators {
protected:
    common::db::Value read(const std::string& text) const override;
    common::db::Value convert(const common::db::Value& value, const std::string& column, const Row& row) const override;
};

// Texts, unchanged.
class StringRsqlOperators : public ComparisonOperators {
protected:
    common::db::Value read(const std::string& text) const override { return text; }
};

// Tile ids as integers, and the search of the tiles of the field's level that cover a box (north, south, east,
// west), at most IndexApi::maxOstrelTilesInQuery tiles.
class OstrelTileRsqlOperators : public LongRsqlOperators {
public:
    explicit OstrelTileRsqlOperators(std::int32_t zoomLevel) : zoomLevel_(zoomLevel) {}
    std::int32_t zoomLevel() const { return zoomLevel_; }

    Condition rsqlInBoundingBox(const std::string& field, const Values& values, const Row& row) const override;
    // The tile ids of the box in enumeration order; fails when there are more than the limit.
    std::vector<std::int64_t> tilesInBoundingBox(double north, double south, double east, double west) const;

private:
    std::int32_t zoomLevel_;
};

// A double as Java reads one: blanks around it ignored, NaN and Infinity words; fails with
// common::server::MalformedNumberException ("empty String" or "For input string: \"<trimmed>\"").
double parseCoordinate(const std::string& text);
// A signed decimal 64-bit integer; fails with MalformedNumberException "For input string: \"<text>\"".
std::int64_t parseLong(const std::string& text);

}  // namespace ostrel::platform::data::local::dataservice::db::index
