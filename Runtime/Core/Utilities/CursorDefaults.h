// The default-cursor record: the current and the default cursor texture with their hotspots.
#pragma once

#include <cstdint>

class Object;

struct CursorRecord
{
    int32_t textureInstanceID = 0;
    float hotspotX = 0.0f;
    float hotspotY = 0.0f;
};

// Created zero-filled on first use. Further named cursors are not kept: this system sets only the
// default one.
struct CursorDefaults
{
    CursorRecord current;
    CursorRecord defaultCursor;
    bool changed = false;
};

// Creates the record if needed. A null texture changes nothing else; otherwise the current and the
// default cursor both become (texture's instance ID, hotspot) and the changed flag is set. The
// player settings call it when they are loaded and after graphics start-up. Main thread.
void SetDefaultCursor(Object* texture, float hotspotX, float hotspotY);

// The record, or null before the first SetDefaultCursor.
const CursorDefaults* GetCursorDefaults();

// Frees the record at engine clean-up; the next SetDefaultCursor makes a new one.
void CleanupCursorDefaults();
