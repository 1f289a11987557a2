// The real clock: seconds since the first call, from the platform's monotonic clock.
#pragma once

double GetTimeSinceStartup();
