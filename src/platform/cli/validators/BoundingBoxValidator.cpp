#include "platform/cli/validators/BoundingBoxValidator.h"

#include "platform/cli/converters/BoundingBoxConverter.h"
#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli {

void BoundingBoxValidator::validate(const std::string&, const std::string& value) const {
    const auto box = BoundingBoxConverter().convert(value);
    for (double longitude : {box.westLongitude, box.eastLongitude}) {
        if (longitude < -180 || longitude > 180) throw ParameterException("Invalid longitude value");
    }
    for (double latitude : {box.southLatitude, box.northLatitude}) {
        if (latitude < -90 || latitude > 90) throw ParameterException("Invalid latitude value");
    }
}

}  // namespace ostrel::platform::cli
