#pragma once

#include <boost/json.hpp>

#include <string>
#include <vector>

namespace base::json {

// The members of an object in the printed (hash) order: 16 buckets at first, doubling while the member count
// exceeds three quarters of them; bucket = (h ^ (h >>> 16)) & (buckets - 1) with h the 31-polynomial hash of the
// key's UTF-16 units; buckets ascending, insertion order within a bucket.
std::vector<const boost::json::key_value_pair*> hashOrder(const boost::json::object& object);

// Indented by four blanks per level, "\n" line ends, objects in hash order, numbers in their shortest form.
std::string writeIndented(const boost::json::value& value);

// One line, no blanks, objects in hash order.
std::string writeCompact(const boost::json::value& value);

}  // namespace base::json
