// What the player settings call in other subsystems: the default cursor and two graphics-device
// queries. Each is a function the owning subsystem installs once; while none is installed the settings
// act as if there were no device and no cursor support.
// Not an upward call: the player's start-up installs them, in this library, from the device and
// the cursor module it links; the table lets the settings tests stand in for the device and cursor.
#pragma once

class Object;

// (texture or null, hot spot x, hot spot y): the cursor module's default-cursor setter.
typedef void (*SetDefaultCursorFunction)(Object* texture, float hotspotX, float hotspotY);
typedef bool (*GraphicsDeviceQueryFunction)();

struct PlayerSettingsHooks
{
    SetDefaultCursorFunction setDefaultCursor = nullptr;
    // True once the global graphics device has been created.
    GraphicsDeviceQueryFunction isGfxDeviceCreated = nullptr;
    // True when the device's capabilities report sRGB read and write support.
    GraphicsDeviceQueryFunction hasSRGBSupport = nullptr;
};

// Replaces all three; a default-constructed record removes them.
void SetPlayerSettingsHooks(const PlayerSettingsHooks& hooks);
const PlayerSettingsHooks& GetPlayerSettingsHooks();
