// The location delegate and stores.
#include "Runtime/Input/LocationService.h"

#include "Runtime/Input/MotionSensors.h"

namespace
{
    const float kAccuracyKilometer = 1000.0f;
    const float kDefaultDistanceFilter = 500.0f;

    // These file-level stores hold the latest values only, so each update overwrites the one
    // before and no history is kept.
    LocationRecord s_Location = {};
    HeadingRecord s_Heading = {};
    int32_t s_LocationStatus = kLocationStatusStopped;
    int32_t s_HeadingStatus = kLocationStatusStopped;
    float s_DesiredAccuracy = kAccuracyKilometer;
    float s_DistanceFilter = kDefaultDistanceFilter;
}

// Any call marks the location as running, even one with a null or empty batch, which stores an
// all-zero record over the previous fix. Of a batch of three, only locations[2] is kept.
void LocationDidUpdateLocations(const LocationRecord* locations, uint32_t count)
{
    s_LocationStatus = kLocationStatusRunning;
    LocationRecord last = {};
    if (locations != nullptr && count > 0)
        last = locations[count - 1];
    SetLastLocation(last);
}

void LocationDidUpdateHeading(const HeadingRecord& heading)
{
    s_HeadingStatus = kLocationStatusRunning;
    // Asking for the orientation also refreshes it from the screen manager, which is main-thread
    // state, so this handler belongs on that thread.
    const int32_t orientation = GetContentOrientation();
    HeadingRecord turned = heading;
    if (GetCompensateSensors())
    {
        CompensateVector(turned.raw, orientation);
        // Both headings are computed from the untouched argument and the result goes into the
        // copy. With orientation 4, a magnetic heading of 30 becomes 300.
        turned.magneticHeading = CompensateHeading(heading.magneticHeading, orientation);
        turned.trueHeading = CompensateHeading(heading.trueHeading, orientation);
    }
    SetLastHeading(turned);
}

bool LocationShouldDisplayHeadingCalibration()
{
    return false;
}

// One failure marks both services as failed but keeps the last records. The next update of either
// kind sets only its own status back to running.
void LocationDidFail()
{
    s_LocationStatus = kLocationStatusFailed;
    s_HeadingStatus = kLocationStatusFailed;
}

void SetLastLocation(const LocationRecord& location) { s_Location = location; }
void SetLastHeading(const HeadingRecord& heading) { s_Heading = heading; }
// The reference points at the store itself, so its contents change with the next update; copy the
// record to keep a reading.
const LocationRecord& GetLastLocation() { return s_Location; }
const HeadingRecord& GetLastHeading() { return s_Heading; }
int32_t GetLocationStatus() { return s_LocationStatus; }
int32_t GetHeadingStatus() { return s_HeadingStatus; }
float GetDesiredLocationAccuracy() { return s_DesiredAccuracy; }
void SetDesiredLocationAccuracy(float metres) { s_DesiredAccuracy = metres; }
float GetLocationDistanceFilter() { return s_DistanceFilter; }
void SetLocationDistanceFilter(float metres) { s_DistanceFilter = metres; }

void ResetLocationService()
{
    s_Location = {};
    s_Heading = {};
    s_LocationStatus = kLocationStatusStopped;
    s_HeadingStatus = kLocationStatusStopped;
    s_DesiredAccuracy = kAccuracyKilometer;
    s_DistanceFilter = kDefaultDistanceFilter;
}
