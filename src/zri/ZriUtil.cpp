/*
 * Tests, builds and shortens resource names, leaving their syntax to ZRI. A principal's name is
 * joined from its fields as text and then parsed, so the parser's checks apply to it too, and a
 * version is cut off only after the whole text has parsed.
 */
#include "zri/ZriUtil.h"

#include <algorithm>
#include <stdexcept>

namespace ostrel::zri {

bool ZriUtil::isLocal(const ZRI& zri) {
    return zri.partition() == "local";
}

void ZriUtil::validateLocal(const ZRI& zri, bool local) {
    if (local && !isLocal(zri)) {
        throw std::runtime_error("Non-local ZRI " + zri.toString());
    }
}

ZRI ZriUtil::buildZRI(PrincipalEnum kind, const std::string& partition, const std::string& realm,
                      const std::string& id) {
    // The resource kind of the name is the principal's wire value.
    std::string service;
    switch (kind) {
        case PrincipalEnum::USER:
        case PrincipalEnum::REALM:
        case PrincipalEnum::APP:
            service = "account";
            break;
        case PrincipalEnum::GROUP:
            service = "authorization";
            break;
        default:
            throw std::invalid_argument("Cannot construct " + std::string(getName(kind)) + " ZRI with [" + partition +
                                        ", " + realm + ", " + id + "]");
    }
    return ZRI::fromString("zri:" + partition + ":" + service + "::" + realm + ":" + std::string(getValue(kind)) + "/" +
                           id);
}

std::string ZriUtil::removeVersionIfSchemaZri(std::string_view text) {
    ZRI zri = ZRI::fromString(text);
    // Parts of the text split at every colon, trailing empty parts not counted.
    std::string_view trimmed = text;
    while (!trimmed.empty() && trimmed.back() == ':') {
        trimmed.remove_suffix(1);
    }
    // Colons plus one gives the parts: "zri:p:schema:r:a:x:y:3" has seven colons, so eight parts,
    // and loses ":3". "zri:p:schema:r:a:x:y:" counts only seven, because its trailing colon was
    // trimmed, and comes back whole.
    const auto parts = std::count(trimmed.begin(), trimmed.end(), ':') + 1;
    if (zri.service() == "schema" && parts == 8) {
        return std::string(text.substr(0, text.rfind(':')));
    }
    return std::string(text);
}

}  // namespace ostrel::zri
