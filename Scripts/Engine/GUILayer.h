// OrvixEngine.GUILayer and OrvixEngine.GUITexture: the legacy GUI layer's hit test and the GUI
// texture's colour and texture as scripts reach them (GUIElement itself is declared with GUIText).
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    struct GUILayer : Behaviour
    {
        TARMIC_CLASS(GUILayer, Behaviour, "OrvixEngine", "GUILayer", Tarmic::kTypeSealed)
        TARMIC_METHOD(HitTest)

        // The element with the largest z under the screen position, or null.
        GUIElement* HitTest(Vector3 screenPosition);
    };

    struct GUITexture : GUIElement
    {
        TARMIC_CLASS(GUITexture, GUIElement, "OrvixEngine", "GUITexture", Tarmic::kTypeSealed)
        TARMIC_METHOD(get_color)
        TARMIC_METHOD(set_color)
        TARMIC_METHOD(set_texture)

        Color get_color();
        void set_color(Color value);
        void set_texture(Texture* value);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::GUILayer)
TARMIC_EXTERN_TABLE(OrvixEngine::GUITexture)
