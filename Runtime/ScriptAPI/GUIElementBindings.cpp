// Legacy GUI elements reached from script.
#include "Runtime/ScriptAPI/GUIElementBindings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/GUIElement/GUIElement.h"
#include "Runtime/IMGUIModule/GUILayer.h"
#include "Runtime/IMGUIModule/GUITexture.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/ScriptAPI/NativeScriptObjects.h"
#include "Runtime/Textures/Texture.h"

namespace GUIElementBindings
{
    // Resolves legacy GUI objects to native elements and converts rectangles, points and colours
    // field by field between script and engine types. In each call self is resolved before the
    // other arguments are used.
    OrvixEngine::Rect GetScreenRect(OrvixEngine::GUIElement* self, OrvixEngine::Camera* camera)
    {
        ::GUIElement& element = *ScriptingObjectToNative<::GUIElement>(self);
        // Keeps its default value when there is neither a camera nor a screen manager.
        Rectf cameraRect;
        // A camera that is passed in wins over the screen. Without one, a 1920 by 1080 screen
        // gives the rectangle (0, 0, 1920, 1080).
        if (camera != nullptr)
            cameraRect = ScriptingObjectToNative<::Camera>(camera)->GetScreenViewportRect();
        else if (ScreenManager* screen = GetScreenManagerPtr())
            cameraRect = Rectf(0.0f, 0.0f, float(screen->GetWidth()), float(screen->GetHeight()));
        const Rectf rect = element.GetScreenRect(cameraRect);
        return OrvixEngine::Rect::Make(rect.x, rect.y, rect.width, rect.height);
    }

    OrvixEngine::GUIElement* LayerHitTest(OrvixEngine::GUILayer* self, OrvixEngine::Vector3& screenPosition)
    {
        ::GUILayer& layer = *ScriptingObjectToNative<::GUILayer>(self);
        // The hit test is two-dimensional, so the z of the position is dropped.
        return NativeToScriptingObject<OrvixEngine::GUIElement>(layer.HitTest(Vector2f(screenPosition.x, screenPosition.y)));
    }

    void TextureGetColor(OrvixEngine::GUITexture* self, OrvixEngine::Color& color)
    {
        const ColorRGBAf& value = ScriptingObjectToNative<::GUITexture>(self)->GetColor();
        color = OrvixEngine::Color::Make(value.r, value.g, value.b, value.a);
    }

    void TextureSetColor(OrvixEngine::GUITexture* self, OrvixEngine::Color& color)
    {
        ScriptingObjectToNative<::GUITexture>(self)->SetColor(ColorRGBAf(color.r, color.g, color.b, color.a));
    }

    void TextureSetTexture(OrvixEngine::GUITexture* self, OrvixEngine::Texture* texture)
    {
        ::GUITexture& element = *ScriptingObjectToNative<::GUITexture>(self);
        ::Texture* native = texture != nullptr && texture->m_CachedPtr != nullptr ? static_cast<::Texture*>(texture->m_CachedPtr) : nullptr;
        // native is null both for a null texture and for a texture object whose cached pointer is
        // null, so either one clears the element's texture.
        element.SetTexture(native);
    }
}
