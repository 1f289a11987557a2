// The runtime platform's number, which scripts read as Application.platform.
#pragma once

#include <cstdint>

constexpr int32_t kRuntimePlatformIPhone = 8;
