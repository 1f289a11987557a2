// The screen capture the host asks for: one pending request (the PNG's path), performed at present
// time from the graphics device's read-back, and stored on a background thread so that the frame
// does not wait for the encoder or the disk. Main thread only, except the store thread itself.
#pragma once

#include <cstdint>

// Makes the request; a pending one is replaced. The file is written only at the next capture.
void RequestScreenCapture(const char* path);
bool HasScreenCaptureRequest();
// Performs the pending request: reads the device's current render target whole as RGBA8 and hands
// the image to the store thread ("Failed to capture screen shot" when there is nothing to read or
// the read-back fails). Nothing without a request.
void PerformScreenCapture();
// Shut-down's step: waits for the store thread; a request still pending was never captured and is
// logged as such. True when every capture requested so far was stored (or none was requested).
// Safe to call again (the later calls only answer).
bool FinishScreenCaptures();

// The store itself, on whichever thread calls it: RGBA8 rows bottom first (as the device reads
// them) become an RGB PNG whose first row is the image's top (the screen has no alpha, and an
// unlit background's alpha would make the file see-through). The bytes go to a new temporary
// beside path, which is then renamed to path, so the file appears only complete (ReplaceLocalFile:
// a target that is a device, a folder or a link is refused). False, with the target untouched and
// no temporary left, when encoding or writing fails; it logs "Failed to store screen shot" with
// the reason.
bool StoreScreenCaptureImage(const uint8_t* rgba, int32_t width, int32_t height, const char* path);

// Forgets the request and the outcome (tests); waits for a running store first.
void ResetScreenCaptureForTests();
