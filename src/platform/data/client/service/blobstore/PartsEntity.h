#pragma once

#include <boost/json.hpp>
#include <string_view>
#include <vector>

#include "base/json/JsonWriter.h"
#include "platform/data/client/http/HttpMessages.h"

namespace ostrel::platform::data::client::service::blobstore {

// The body that ends a multipart upload: {"parts": [{"number": n, "<idKey>": the part's id}, ...]}, compact, the
// parts in order.
template <class Part, class Id>
HttpEntity partsEntity(const std::vector<Part>& parts, std::string_view idKey, Id Part::*id) {
    boost::json::array list;
    for (const auto& p : parts) {
        boost::json::object o;
        o["number"] = p.number;
        o[idKey] = p.*id;
        list.push_back(std::move(o));
    }
    boost::json::object body;
    body["parts"] = std::move(list);
    return HttpEntity{"application/json", base::json::writeCompactInOrder(body)};
}

}  // namespace ostrel::platform::data::client::service::blobstore
