// Location and compass: the delegate's four answers and the stores they fill. The delegate is
// called by whoever owns a location manager and starts its updates (a shell that has one).
#pragma once

#include <cstdint>

enum LocationStatus : int32_t
{
    kLocationStatusStopped = 0,
    kLocationStatusRunning = 2,
    kLocationStatusFailed = 3,
};

struct LocationRecord
{
    // Seconds since 1970.
    double timestamp;
    float latitude;
    float longitude;
    float altitude;
    float horizontalAccuracy;
    float verticalAccuracy;
};

struct HeadingRecord
{
    float magneticHeading;
    float trueHeading;
    float raw[3];
    double timestamp;
};

// ---- the delegate ----
// The last of the locations; none gives latitude and longitude 0.
void LocationDidUpdateLocations(const LocationRecord* locations, uint32_t count);
// Raw vector and both headings compensated to the content orientation.
void LocationDidUpdateHeading(const HeadingRecord& heading);
bool LocationShouldDisplayHeadingCalibration();
void LocationDidFail();

// ---- the stores ----
void SetLastLocation(const LocationRecord& location);
void SetLastHeading(const HeadingRecord& heading);
const LocationRecord& GetLastLocation();
const HeadingRecord& GetLastHeading();
int32_t GetLocationStatus();
int32_t GetHeadingStatus();
// Metres; one kilometre and 500 by default.
float GetDesiredLocationAccuracy();
void SetDesiredLocationAccuracy(float metres);
float GetLocationDistanceFilter();
void SetLocationDistanceFilter(float metres);
// Statuses, stores and settings back to their start values (tests).
void ResetLocationService();
