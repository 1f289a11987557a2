// The engine side of the script GUIElement, GUILayer and GUITexture classes' internal calls.
#pragma once

#include "Scripts/Engine/GUILayer.h"

namespace GUIElementBindings
{
    // For a null camera, the whole screen is the camera rect.
    OrvixEngine::Rect GetScreenRect(OrvixEngine::GUIElement* self, OrvixEngine::Camera* camera);
    OrvixEngine::GUIElement* LayerHitTest(OrvixEngine::GUILayer* self, OrvixEngine::Vector3& screenPosition);
    void TextureGetColor(OrvixEngine::GUITexture* self, OrvixEngine::Color& color);
    void TextureSetColor(OrvixEngine::GUITexture* self, OrvixEngine::Color& color);
    // Null clears the texture.
    void TextureSetTexture(OrvixEngine::GUITexture* self, OrvixEngine::Texture* texture);
}
