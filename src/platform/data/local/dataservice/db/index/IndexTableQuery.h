#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/rsql/RsqlParser.h"
#include "platform/data/local/common/db/Query.h"
#include "platform/data/local/dataservice/db/index/RsqlOperators.h"
#include "platform/data/local/dataservice/db/module/IndexModule.h"
#include "platform/data/local/dataservice/db/utils/PartQueryExtensions.h"

namespace ostrel::platform::data::local::dataservice::db::index {

// Turns a parsed RSQL tree into one condition on a layer's table: each selector resolved to its index type (the
// layer's definitions overlaid with id, size, checksum, metadata and timestamp), each comparison built by the
// operator object of that type, AND and OR kept as grouped. Immutable; shared by all requests on the layer.
class RsqlQueryVisitor {
public:
    using IndexType = model::Index::IndexType;
    using Builder = std::function<Condition(const module::IndexTable&)>;

    explicit RsqlQueryVisitor(const std::map<std::string, IndexType>& indexes);

    // Checks every selector in reading order ("Index definitions do not contain field [<s>]"), then returns the
    // builder that calls the operator methods.
    Builder visit(const base::rsql::RsqlNode& node) const;

    const std::map<std::string, IndexType>& indexesAugmented() const { return indexesAugmented_; }
    const RsqlOperators& operatorsOf(const IndexType& type) const { return *opsByType_.at(type); }

private:
    std::map<std::string, IndexType> indexesAugmented_;
    std::map<IndexType, std::shared_ptr<const RsqlOperators>> opsByType_;
};

// The query object of one index layer: its table and its translator.
class IndexTableQuery {
public:
    using IndexType = model::Index::IndexType;
    using Part = utils::PartQueryExtensions::Part;

    // `partSupport` (the owning store's) must outlive the object.
    IndexTableQuery(const utils::PartQueryExtensions& partSupport, module::IndexTable table,
                    std::map<std::string, IndexType> indexes);

    const module::IndexTable& table() const { return table_; }
    const std::map<std::string, IndexType>& indexes() const { return indexes_; }

    // The selection of the rows inside the part (when given) that match the query; parses and translates now, so
    // every refusal comes before any SQL runs. Selects the table's columns in row order.
    common::db::Query rsqlQuery(const std::optional<Part>& part, const std::string& query) const;

    // The one parser of the process: the eight standard operators, then =INBOUNDINGBOX=, =INCIRCLE=,
    // =INPOLYGON= (lists) and =INCOUNTRY= (one value), each also in lower case.
    static const base::rsql::RsqlParser& parser();

private:
    const utils::PartQueryExtensions& partSupport_;
    module::IndexTable table_;
    std::map<std::string, IndexType> indexes_;
    RsqlQueryVisitor visitor_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::index
