// Compiled against the scratch copy of the operation list that AddScratchOperation.cmake writes:
// the operations it adds must have reached every copy the list generates, each in its own class,
// and the added PURE row the declarations of the OpenGL ES and Metal devices.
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
// The device classes whose declarations come from the list; their bodies are written by hand.
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"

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

// The PURE row: the interface declares it abstract, and each device that implements the interface
// declares its override without an edit of its own; the BODY row, which neither device marks,
// they inherit.
static_assert(std::is_abstract_v<GfxDevice>, "the added PURE row leaves the interface abstract");
static_assert(std::is_same_v<decltype(&NullGfxDevice::SetScratchMode), void (NullGfxDevice::*)(int32_t)>,
    "the null device overrides the PURE row (OWN)");
static_assert(std::is_same_v<decltype(&GfxDeviceClient::SetScratchMode), void (GfxDeviceClient::*)(int32_t)>,
    "the threaded client overrides the PURE row (SEND)");
static_assert(std::is_same_v<decltype(&GfxDeviceGLES::SetScratchMode), void (GfxDeviceGLES::*)(int32_t)>,
    "the OpenGL ES device declares the PURE row");
static_assert(std::is_same_v<decltype(&GfxDeviceMetal::SetScratchMode), void (GfxDeviceMetal::*)(int32_t)>,
    "the Metal device declares the PURE row");
static_assert(std::is_same_v<decltype(&GfxDeviceGLES::SetScratchValue), void (GfxDevice::*)(int32_t, bool)>,
    "the OpenGL ES device inherits an unmarked BODY row");
static_assert(std::is_same_v<decltype(&GfxDeviceMetal::SetScratchValue), void (GfxDevice::*)(int32_t, bool)>,
    "the Metal device inherits an unmarked BODY row");
// A BODY row a device marks is declared there, and a PURE row a base supplies is not.
static_assert(std::is_same_v<decltype(&GfxDeviceGLES::SetStereoTarget), void (GfxDeviceGLES::*)(int32_t)>,
    "the OpenGL ES device declares the BODY row it marks");
static_assert(std::is_same_v<decltype(&GfxDeviceMetal::SetStereoTarget), void (GfxDevice::*)(int32_t)>,
    "the Metal device does not mark that row and inherits it");
static_assert(std::is_same_v<decltype(&GfxDeviceGLES::SetShadersMainThread),
                  void (GfxThreadableDevice::*)(const PassProgramSlots&, const ShaderPropertySheet*, const ShaderPropertySheet*)>,
    "the threadable base's body of a PURE row stays the device's");

// Its command: the id, flags and one item per argument the row gives.
static_assert(GfxCommands::SetScratchValue::kId == 10999 && GfxCommands::SetScratchValue::kFlags == GfxCommands::kNone,
    "the command has the row's id and flags");
static_assert(std::is_same_v<decltype(GfxCommands::SetScratchValue::items), std::tuple<int32_t, GfxCommands::Bool32>>,
    "the command carries an int and a bool word");

// And the command list the stream tests and the id check walk names it once.
#define ORVIX_COUNT_SCRATCH(name) +(std::string_view(#name) == "SetScratchValue" ? 1 : 0)
static_assert(0 ORVIX_GFX_COMMAND_LIST(ORVIX_COUNT_SCRATCH) == 1, "the command list has the added command");
#undef ORVIX_COUNT_SCRATCH
