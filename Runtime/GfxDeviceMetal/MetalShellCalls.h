// The application shell's present the Metal device relies on, reached through one table the host
// installs before the device starts.
#pragma once

#include <cstdint>

enum { kFrameTimingWords = 15, kPresentRecordWords = 35 };

// Upward call: each present's record goes to the shell's present, which takes a pending screen
// capture from the frame's drawable through the display manager's present preparation and hands the
// record, with the player's frame timing, to the application delegate; the display manager and the
// delegate belong to the shell (Classes/), which links the engine, and the player's timing block to
// the player library above this device: neither can be linked from here.
struct MetalShellCalls
{
    // The record's frame-timing words (0-13 and 18) are the shell's to fill.
    void (*notifyPresent)(const uint32_t record[kPresentRecordWords]) = nullptr;
};

// Copies the table; null removes it.
void SetMetalShellCalls(const MetalShellCalls* calls);
const MetalShellCalls& GetMetalShellCalls();
