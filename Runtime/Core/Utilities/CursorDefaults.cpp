// The process-wide default-cursor record.
#include "Runtime/Core/Utilities/CursorDefaults.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Keeps one heap record behind a static pointer: setting creates and fills it, reading hands
    // out the pointer itself, and clean-up frees it, so a pointer fetched earlier must not be used
    // after clean-up.
    CursorDefaults* s_CursorDefaults = nullptr;
}

void SetDefaultCursor(Object* texture, float hotspotX, float hotspotY)
{
    if (s_CursorDefaults == nullptr)
        s_CursorDefaults = ORVIX_NEW(CursorDefaults, kMemUtility)();
    // Tested after the allocation, so even a null texture makes GetCursorDefaults return a record.
    if (texture == nullptr)
        return;
    CursorRecord record;
    record.textureInstanceID = texture->GetInstanceID();
    record.hotspotX = hotspotX;
    record.hotspotY = hotspotY;
    s_CursorDefaults->current = record;
    s_CursorDefaults->defaultCursor = record;
    s_CursorDefaults->changed = true;
}

const CursorDefaults* GetCursorDefaults()
{
    return s_CursorDefaults;
}

void CleanupCursorDefaults()
{
    ORVIX_DELETE(s_CursorDefaults, kMemUtility);
    s_CursorDefaults = nullptr;
}
