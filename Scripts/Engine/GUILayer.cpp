// The GUI layer's and GUI texture's script members.
#include "Scripts/Engine/GUILayer.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    GUIElement* GUILayer::HitTest(Vector3 screenPosition)
    {
        return CallInternal<InternalCalls::GUILayer_INTERNAL_CALL_HitTest>(this, screenPosition);
    }

    Color GUITexture::get_color()
    {
        Color value{};
        CallInternal<InternalCalls::GUITexture_INTERNAL_get_color>(this, value);
        return value;
    }

    void GUITexture::set_color(Color value)
    {
        Color copy = value;
        CallInternal<InternalCalls::GUITexture_INTERNAL_set_color>(this, copy);
    }

    void GUITexture::set_texture(Texture* value)
    {
        CallInternal<InternalCalls::GUITexture_set_texture>(this, value);
    }

    Rect GUIElement::GetScreenRect(Camera* camera)
    {
        return CallInternal<InternalCalls::GUIElement_GetScreenRect>(this, camera);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::GUILayer)
TARMIC_DEFINE_TABLE(OrvixEngine::GUITexture)
