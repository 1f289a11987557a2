// The legacy GUI elements' internal calls (GUIElement, GUILayer, GUITexture), one row each, in the
// form of InternalCallTables.h, which joins them into the whole table.
#pragma once

#include "Scripts/Engine/GUILayer.h"

#define ORVIX_GUIELEMENT_INTERNAL_CALLS(ROW) \
    ROW(GUIElement_GetScreenRect, Instance, "OrvixEngine.GUIElement", "GetScreenRect", GUIElementBindings::GetScreenRect, Rect, \
        GUIElement*, Camera*) \
    ROW(GUILayer_INTERNAL_CALL_HitTest, Static, "OrvixEngine.GUILayer", "INTERNAL_CALL_HitTest", GUIElementBindings::LayerHitTest, \
        GUIElement*, GUILayer*, Vector3&) \
    ROW(GUITexture_INTERNAL_get_color, Instance, "OrvixEngine.GUITexture", "INTERNAL_get_color", GUIElementBindings::TextureGetColor, void, \
        GUITexture*, Color&) \
    ROW(GUITexture_INTERNAL_set_color, Instance, "OrvixEngine.GUITexture", "INTERNAL_set_color", GUIElementBindings::TextureSetColor, void, \
        GUITexture*, Color&) \
    ROW(GUITexture_set_texture, Instance, "OrvixEngine.GUITexture", "set_texture", GUIElementBindings::TextureSetTexture, void, \
        GUITexture*, Texture*)
