#pragma once

#include <string>
#include <string_view>

#include "zri/PrincipalEnum.h"
#include "zri/ZRI.h"

namespace ostrel::zri {

class ZriUtil {
public:
    // True when the partition is "local" exactly (letter case included).
    static bool isLocal(const ZRI& zri);

    // With the flag set, a resource name whose partition is not "local" fails with std::runtime_error
    // "Non-local ZRI " + its text; otherwise does nothing.
    static void validateLocal(const ZRI& zri, bool local);

    // The resource name of a principal, formatted from partition, realm and id as supplied and then parsed:
    // USER "zri:%s:account::%s:user/%s", REALM "zri:%s:account::%s:realm/%s", APP "zri:%s:account::%s:app/%s",
    // GROUP "zri:%s:authorization::%s:group/%s". Other kinds fail with std::invalid_argument
    // "Cannot construct %s ZRI with [%s, %s, %s]".
    static ZRI buildZRI(PrincipalEnum kind, const std::string& partition, const std::string& realm,
                        const std::string& id);

    // Parses the text (a parse failure propagates); for a "schema" resource name whose text splits at every ":"
    // into exactly eight parts, gives the text up to its last colon; otherwise the text unchanged.
    static std::string removeVersionIfSchemaZri(std::string_view text);
};

}  // namespace ostrel::zri
