// Material, sorting-layer and sprite internal calls over the material system, the tag manager's
// sorting layers and the sprite asset.
#include "Runtime/ScriptAPI/MaterialBindings.h"

#include <bit>
#include <string>

#include "Runtime/Core/Clone/CloneObject.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Tags/TagManager.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/ScriptAPI/NativeScriptObjects.h"
#include "Runtime/ScriptAPI/ScriptValueLayouts.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Textures/Texture2D.h"

// Carries material, sprite and sorting-layer values between script and native types. Most calls
// resolve the script object through the converter, which raises for a null or unbound one, then
// act on the native object and convert the answer back. Value structs cross by bit_cast, which
// compiles only for trivially copyable types of equal size, so a change of size on one side stops
// the build. It does not compare field order, which must be kept equal by hand.
static_assert(sizeof(OrvixEngine::Vector4) == sizeof(Vector4f) && sizeof(OrvixEngine::Vector2) == sizeof(Vector2f));

namespace
{
    Orvix::Material& NativeMaterial(OrvixEngine::Material* self)
    {
        return *ScriptingObjectToNative<Orvix::Material>(self);
    }

    ::Sprite& NativeSprite(OrvixEngine::Sprite* self)
    {
        return *ScriptingObjectToNative<::Sprite>(self);
    }

    // Wraps the script's number as a property name directly; no string is looked up and no range
    // is checked here.
    FastPropertyName PropertyOf(int32_t nameID)
    {
        FastPropertyName name;
        name.index = nameID;
        return name;
    }
}

namespace MaterialBindings
{
    void CreateWithMaterial(OrvixEngine::Material* self, OrvixEngine::Material* source)
    {
        // The source is checked for null and then resolved to its native object before anything is
        // copied.
        Orvix::Material& original = *ScriptingObjectToNative<Orvix::Material>(ScriptingCheckNotNull(source));
        ::Object* copy = CloneObject(&original);
        // When no copy comes back, the script object is left unbound, and later calls on it raise
        // in NativeMaterial.
        if (copy != nullptr)
            BindScriptingObject(ToScriptingObject(self), copy);
    }

    void SetColor(OrvixEngine::Material* self, int32_t nameID, OrvixEngine::Color& color)
    {
        NativeMaterial(self).SetColor(PropertyOf(nameID), std::bit_cast<ColorRGBAf>(color));
    }

    OrvixEngine::Color GetColor(OrvixEngine::Material* self, int32_t nameID)
    {
        return std::bit_cast<OrvixEngine::Color>(NativeMaterial(self).GetColor(PropertyOf(nameID)));
    }

    void SetTexture(OrvixEngine::Material* self, int32_t nameID, OrvixEngine::Texture* texture)
    {
        // The material is resolved first, so a bad one raises whatever the texture is. The texture
        // is read without the converter: a null one, or one whose native object is gone, is passed
        // on as null instead of raising.
        Orvix::Material& material = NativeMaterial(self);
        ::Texture* native = texture != nullptr ? static_cast<::Texture*>(texture->m_CachedPtr) : nullptr;
        material.SetTexture(PropertyOf(nameID), native);
    }

    OrvixEngine::Texture* GetTexture(OrvixEngine::Material* self, int32_t nameID)
    {
        return NativeToScriptingObject<OrvixEngine::Texture>(NativeMaterial(self).GetTexture(PropertyOf(nameID)));
    }

    void SetFloat(OrvixEngine::Material* self, int32_t nameID, float value) { NativeMaterial(self).SetFloat(PropertyOf(nameID), value); }
    bool HasProperty(OrvixEngine::Material* self, int32_t nameID) { return NativeMaterial(self).HasProperty(PropertyOf(nameID)); }

    int32_t GetLayerValueFromID(int32_t id)
    {
        // Scripts hold the unique ID as a signed number and the manager as an unsigned one; the
        // cast keeps the bits, so -1 becomes 4294967295. Without a manager the value is 0.
        const TagManager* tags = GetTagManagerPtr();
        return tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(id)) : 0;
    }

    OrvixEngine::Sprite* CreateSprite(OrvixEngine::Texture2D* texture, OrvixEngine::Rect& rect, OrvixEngine::Vector2& pivot, float pixelsPerUnit,
        uint32_t extrude, OrvixEngine::SpriteMeshType meshType, OrvixEngine::Vector4& border)
    {
        ::Texture2D* native = texture != nullptr ? static_cast<::Texture2D*>(texture->m_CachedPtr) : nullptr;
        // Covers both a null script texture and one whose native object is gone; neither raises.
        if (native == nullptr)
            return nullptr;
        // The message tells two failures apart: with text the call raises, without text it returns
        // null.
        std::string error;
        ::Sprite* sprite = ::CreateSprite(native, std::bit_cast<Rectf>(rect), std::bit_cast<Vector2f>(pivot), pixelsPerUnit, extrude,
            static_cast<int32_t>(meshType), std::bit_cast<Vector4f>(border), &error);
        if (sprite == nullptr)
        {
            // Passed through "%s" so that a percent sign in the message is not read as a format.
            if (!error.empty())
                RaiseArgumentException("%s", error.c_str());
            return nullptr;
        }
        return NativeToScriptingObject<OrvixEngine::Sprite>(sprite);
    }

    void SpriteGetBounds(OrvixEngine::Sprite* self, OrvixEngine::Bounds& bounds) { bounds = std::bit_cast<OrvixEngine::Bounds>(NativeSprite(self).GetBounds()); }
    void SpriteGetRect(OrvixEngine::Sprite* self, OrvixEngine::Rect& rect) { rect = std::bit_cast<OrvixEngine::Rect>(NativeSprite(self).GetRect()); }
    float SpriteGetPixelsPerUnit(OrvixEngine::Sprite* self) { return NativeSprite(self).GetPixelsToUnits(); }

    OrvixEngine::Texture2D* SpriteGetTexture(OrvixEngine::Sprite* self)
    {
        // The render data holds a reference to the texture, not a pointer, so it is dereferenced
        // on each call.
        return NativeToScriptingObject<OrvixEngine::Texture2D>(NativeSprite(self).GetRenderData().texture.Dereference());
    }

    void SpriteGetTextureRect(OrvixEngine::Sprite* self, OrvixEngine::Rect& rect)
    {
        // The rectangle is computed into a local, so the caller's rect is written after the
        // failure check and not by the sprite code itself.
        Rectf value;
        std::string error;
        if (!GetSpriteTextureRect(NativeSprite(self), value, &error))
            RaiseOrvixException("%s", error.c_str());
        rect = std::bit_cast<OrvixEngine::Rect>(value);
    }

    void SpriteGetBorder(OrvixEngine::Sprite* self, OrvixEngine::Vector4& border) { border = std::bit_cast<OrvixEngine::Vector4>(NativeSprite(self).GetBorder()); }

    OrvixEngine::Sprite* SpriteRendererGetSprite(OrvixEngine::SpriteRenderer* self)
    {
        // A null renderer raises in the converter before its sprite is asked for.
        return NativeToScriptingObject<OrvixEngine::Sprite>(ScriptingObjectToNative<::SpriteRenderer>(self)->GetSprite());
    }

    // These four take the sprite as a plain argument, yet resolve it as the instance calls do, so
    // a null sprite raises here too.
    OrvixEngine::Vector4 GetInnerUV(OrvixEngine::Sprite* sprite) { return std::bit_cast<OrvixEngine::Vector4>(NativeSprite(sprite).GetInnerUV()); }
    OrvixEngine::Vector4 GetOuterUV(OrvixEngine::Sprite* sprite) { return std::bit_cast<OrvixEngine::Vector4>(NativeSprite(sprite).GetOuterUV()); }
    OrvixEngine::Vector4 GetPadding(OrvixEngine::Sprite* sprite) { return std::bit_cast<OrvixEngine::Vector4>(NativeSprite(sprite).GetPadding()); }
    void GetMinSize(OrvixEngine::Sprite* sprite, OrvixEngine::Vector2& size) { size = std::bit_cast<OrvixEngine::Vector2>(NativeSprite(sprite).GetMinSize()); }
}
