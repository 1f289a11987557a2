// The default data's launch picture: the default camera's background colour with a plain white ring
// in the middle, at the host's default screen size, under the name the splash looks for on that
// screen (a phone-sized 640 x 360 screen at scale 1 on a system from 7.0 on).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* kDefaultLaunchPictureName = "LaunchImage-700";
constexpr int32_t kDefaultLaunchPictureWidth = 640;
constexpr int32_t kDefaultLaunchPictureHeight = 360;

// RGBA rows, top first.
std::vector<uint8_t> MakeDefaultLaunchPicture();
// "<bundleFolder>/<name>.png"; false, logged, when it cannot be written.
bool WriteDefaultLaunchPicture(const std::string& bundleFolder);
