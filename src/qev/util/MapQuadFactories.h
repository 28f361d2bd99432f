#pragma once

#include "qev/util/MercatorQuadFactory.h"
#include "qev/util/NativeQuadFactory.h"
#include "qev/util/NdsQuadFactory.h"
#include "qev/util/OstrelQuadFactory.h"
#include "qev/util/VyrQuadFactory.h"
