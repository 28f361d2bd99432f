#pragma once

// ProgressBarFactory, DefaultProgressBarFactory and QuietProgressBarFactory live beside the bars.
#include "platform/data/local/dataservice/tools/utils/ProgressBar.h"
