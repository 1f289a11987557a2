/*
 * Turns native touch data into script values and script calls into native ones. Native functions
 * are reached through typed pointers that are filled by name on first use and kept. GetTouches
 * takes a native buffer, copies it into a script array, frees it and decodes its records into one
 * shared list. The other methods pass a flag, a size, a code or a text across in the same way,
 * without a buffer.
 */
#include "Plugins/ForceTouch/ForceTouchPlugin.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Plugins/ForceTouch/ForceTouchEntries.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Scripts/Engine/Renderer.h"

namespace OrvixPlugins
{
    TARMIC_REGISTER_CLASS(kImageName, ForceTouchData)
    TARMIC_REGISTER_CLASS(kImageName, ForceTouchPlugin)

    namespace
    {
        // One 4-byte id and eight 4-byte floats: 4 + 8 × 4 = 36.
        constexpr size_t kRecordSize = 36;

        // Each entry point is looked up by name once, on its first call.
        template<class F>
        F* Entry(F*& slot, const char* name)
        {
            // The slot is a reference, so the pointer found stays for later calls. A failed lookup
            // leaves it null, and the next call searches and raises again.
            if (slot == nullptr)
            {
                slot = reinterpret_cast<F*>(FindForceTouchEntry(name));
                if (slot == nullptr)
                    Tarmic::RaiseMissingMethod(name);
            }
            return slot;
        }

        // The cast in Entry is unchecked, so each pointer type here must match the signature of
        // the native function it is filled with.
        int32_t (*s_GetTrackedTouches)(uint8_t**) = nullptr;
        float (*s_GetTouchPointScale)(float) = nullptr;
        void (*s_StartTouchTracking)(float) = nullptr;
        void (*s_StopTouchTracking)() = nullptr;
        int32_t (*s_GetForceTouchCapabilityCode)() = nullptr;
        void (*s_SetForceTouchCallback)(const char*, const char*) = nullptr;
        void (*s_RemoveForceTouchCallback)() = nullptr;
        bool (*s_TouchRadiusSupported)() = nullptr;

        uint32_t ReadLittleEndian32(const uint8_t* bytes)
        {
            // Each byte is widened before its shift, as a byte of 128 or more shifted by 24 would
            // overflow a signed int. Reading byte by byte also works at any alignment and on any
            // host byte order.
            return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
        }

        float ReadFloat(const uint8_t* bytes)
        {
            const uint32_t bits = ReadLittleEndian32(bytes);
            float value = 0.0f;
            // Copies the bit pattern rather than converting the number: bytes 00 00 80 3F give
            // 0x3F800000, which is 1.0.
            std::memcpy(&value, &bits, sizeof(value));
            return value;
        }

        float LargerScreenSide()
        {
            // The larger side does not change when the screen turns: 1080 × 1920 and 1920 × 1080
            // both give 1920. StartTracking and GetScreenScale share it, so both hand over the
            // same measure.
            return float(std::max(OrvixEngine::Screen::get_width(), OrvixEngine::Screen::get_height()));
        }
    }

    bool AppendForceTouchRecords(ForceTouchList* list, const uint8_t* bytes, size_t length)
    {
        // A length that is no whole number of records means the two sides disagree on the layout:
        // no record of it can be trusted, so none is taken.
        if (length % kRecordSize != 0)
        {
            ErrorString(Format("The force-touch buffer of %zu bytes is not a whole number of %zu-byte records; its touches are dropped.", length,
                static_cast<size_t>(kRecordSize)));
            return false;
        }
        // Tests the end of the record, not its start: 72 bytes give i = 0 and 1, and i = 2 stops
        // at 108. A length of 0 adds nothing and still returns true.
        for (size_t i = 0; kRecordSize * (i + 1) <= length; ++i)
        {
            const uint8_t* record = bytes + kRecordSize * i;
            ForceTouchData data{};
            data.id = int32_t(ReadLittleEndian32(record));
            data.position = OrvixEngine::Vector2::Make(ReadFloat(record + 4), ReadFloat(record + 8));
            data.deltaPosition = OrvixEngine::Vector2::Make(ReadFloat(record + 12), ReadFloat(record + 16));
            data.phase = 0;
            data.force = ReadFloat(record + 20);
            data.maximumPossibleForce = ReadFloat(record + 24);
            data.radius = ReadFloat(record + 28);
            data.radiusTolerance = ReadFloat(record + 32);
            list->Add(data);
        }
        return true;
    }

    ForceTouchList* ForceTouchPlugin::GetTouches()
    {
        // Emptied before the native call, so the early return for no touches gives an empty list
        // and not last time's.
        if (s_Touches != nullptr)
            s_Touches->Clear();
        else
            s_Touches = ForceTouchList::New();
        uint8_t* buffer = nullptr;
        const int32_t length = Entry(s_GetTrackedTouches, "OrvixForceTouch_GetTrackedTouches")(&buffer);
        if (length <= 0)
            return s_Touches;
        // The native buffer is copied into script memory and freed at once, before anything can
        // raise.
        Tarmic::Array<uint8_t>* bytes = Tarmic::Array<uint8_t>::New(uint32_t(length));
        std::memcpy(bytes->Data(), buffer, size_t(length));
        std::free(buffer);
        // The result can be ignored: a rejected buffer has been logged and leaves the list empty.
        AppendForceTouchRecords(s_Touches, bytes->Data(), size_t(length));
        return s_Touches;
    }

    void ForceTouchPlugin::StartTracking()
    {
        // Only the script side's note of the request. GetTouches does not read it, so touches can
        // still be reported after StopTracking until they end.
        IsTracking = true;
        Entry(s_StartTouchTracking, "OrvixForceTouch_StartTouchTracking")(LargerScreenSide());
    }

    void ForceTouchPlugin::StopTracking()
    {
        IsTracking = false;
        Entry(s_StopTouchTracking, "OrvixForceTouch_StopTouchTracking")();
    }

    float ForceTouchPlugin::GetScreenScale()
    {
        return Entry(s_GetTouchPointScale, "OrvixForceTouch_GetTouchPointScale")(LargerScreenSide());
    }

    ForceTouchState ForceTouchPlugin::GetForceTouchState()
    {
        return StateFromCode(Entry(s_GetForceTouchCapabilityCode, "OrvixForceTouch_GetForceTouchCapabilityCode")());
    }

    ForceTouchState ForceTouchPlugin::StateFromCode(int32_t code)
    {
        // Native codes start at 1, the enumeration at 0: code 1 becomes Available, 3 becomes
        // Undetermined, and 0 or 4 becomes Unsupported.
        return code >= 1 && code <= 3 ? ForceTouchState(code - 1) : ForceTouchState::Unsupported;
    }

    void ForceTouchPlugin::SetCallback(TarmicString* gameObjectName, TarmicString* methodName)
    {
        // UTF-8 copies that live for the call only.
        const std::string gameObject = gameObjectName != nullptr ? Tarmic::StringToUTF8(gameObjectName) : std::string();
        const std::string method = methodName != nullptr ? Tarmic::StringToUTF8(methodName) : std::string();
        Entry(s_SetForceTouchCallback, "OrvixForceTouch_SetForceTouchCallback")(gameObject.c_str(), method.c_str());
    }

    void ForceTouchPlugin::RemoveCallback()
    {
        Entry(s_RemoveForceTouchCallback, "OrvixForceTouch_RemoveForceTouchCallback")();
    }

    bool ForceTouchPlugin::SupportsRadius()
    {
        return Entry(s_TouchRadiusSupported, "OrvixForceTouch_TouchRadiusSupported")();
    }
}

TARMIC_DEFINE_TABLE(OrvixPlugins::ForceTouchData)
TARMIC_DEFINE_TABLE(OrvixPlugins::ForceTouchPlugin)
