// Compiled against the scratch copy of the operation list that AddScratchOperation.cmake writes:
// the operation it adds must have reached every copy the list generates, each in its own class.
#include <string_view>
#include <type_traits>

// The sources that expand the list, compiled here against the scratch copy (the include path puts
// it before the tree's).
#include "Runtime/GfxDevice/GfxDevice.cpp"
#include "Runtime/GfxDevice/Null/NullGfxDevice.cpp"
#include "Runtime/GfxDeviceThreaded/GfxCommands.cpp"
#include "Runtime/GfxDeviceThreaded/GfxDeviceClient.cpp"
#include "Runtime/GfxDeviceThreaded/GfxDeviceWorker.cpp"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.cpp"

// A member pointer's class is the class that declares the member, so each of these fails if the
// operation were only inherited there.
static_assert(std::is_same_v<decltype(&GfxDevice::SetScratchValue), void (GfxDevice::*)(int32_t, bool)>,
    "the interface declares the added operation");
static_assert(std::is_same_v<decltype(&NullGfxDevice::SetScratchValue), void (NullGfxDevice::*)(int32_t, bool)>,
    "the null device overrides it (OWN)");
static_assert(std::is_same_v<decltype(&RecordingGfxDevice::SetScratchValue), void (RecordingGfxDevice::*)(int32_t, bool)>,
    "the recording device overrides it (PRINT)");
static_assert(std::is_same_v<decltype(&GfxDeviceClient::SetScratchValue), void (GfxDeviceClient::*)(int32_t, bool)>,
    "the threaded client overrides it (SEND)");

// Its command: the id, flags and one item per argument the row gives.
static_assert(GfxCommands::SetScratchValue::kId == 10999 && GfxCommands::SetScratchValue::kFlags == GfxCommands::kNone,
    "the command has the row's id and flags");
static_assert(std::is_same_v<decltype(GfxCommands::SetScratchValue::items), std::tuple<int32_t, GfxCommands::Bool32>>,
    "the command carries an int and a bool word");

// And the command list the stream tests and the id check walk names it once.
#define ORVIX_COUNT_SCRATCH(name) +(std::string_view(#name) == "SetScratchValue" ? 1 : 0)
static_assert(0 ORVIX_GFX_COMMAND_LIST(ORVIX_COUNT_SCRATCH) == 1, "the command list has the added command");
#undef ORVIX_COUNT_SCRATCH
