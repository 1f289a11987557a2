// The UI graphic that draws a sprite: stretched (simple, optionally keeping its aspect), nine-sliced,
// tiled or partly filled (bars and pies). It reports the sprite's size to the layout system and
// can refuse hits on transparent pixels by sampling the sprite texture.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RaycastFilter.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/UI/Graphics/Masking.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"

namespace OrvixEngine::UI
{
    enum class ImageDrawMode : int32_t
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
    };
    TARMIC_ENUM(ImageDrawMode, "OrvixEngine.UI", "ImageDrawMode", { "Simple", 0 }, { "Sliced", 1 }, { "Tiled", 2 }, { "Filled", 3 })

    enum class ImageFillMethod : int32_t
    {
        FillHorizontal = 0,
        FillVertical = 1,
        FillRadial90 = 2,
        FillRadial180 = 3,
        FillRadial360 = 4,
    };
    TARMIC_ENUM(ImageFillMethod, "OrvixEngine.UI", "ImageFillMethod", { "FillHorizontal", 0 }, { "FillVertical", 1 }, { "FillRadial90", 2 },
        { "FillRadial180", 3 }, { "FillRadial360", 4 })

    struct Image : ClippableGraphic
    {
        // Tiles stop before the builder would hold more vertices than a canvas mesh takes.
        static constexpr int32_t kTiledVertexLimit = 64996;
        // A tile smaller than this (in units) covers the whole region.
        static constexpr float kMinimumTileSize = 0.001f;
        static constexpr float kDefaultPixelsPerUnit = 100.0f;

        TARMIC_CLASS(Image, ClippableGraphic, "OrvixEngine.UI", "Image")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &Image::ComponentMenu)
        TARMIC_IMPLEMENTS(LayoutSizeProvider)
        TARMIC_IMPLEMENTS(RaycastFilter)
        TARMIC_IMPLEMENTS(ISerializationCallbackReceiver)
        TARMIC_STATIC_FIELD(Tarmic::Array<Vector2>*, s_VertScratch, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<Vector2>*, s_UvScratch, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<Vector3>*, s_FillXy, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<Vector3>*, s_FillUv, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Sprite*, m_Sprite, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &Image::FormerSprite)
        TARMIC_FIELD(Sprite*, m_OverrideSprite, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ImageDrawMode, m_DrawMode, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_PreserveAspect, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_FillCenter, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(ImageFillMethod, m_FillMethod, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_FillAmount, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_FillClockwise, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(int32_t, m_FillOrigin, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_AlphaHitThreshold, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        // Said once per image: an unusable pixels-per-unit, tiles cut at the vertex limit.
        TARMIC_FIELD(bool, m_WarnedPixelsPerUnit, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_WarnedTileLimit, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_sprite)
        TARMIC_METHOD(set_sprite)
        TARMIC_METHOD(get_activeSprite)
        TARMIC_METHOD(SetOverrideSprite)
        TARMIC_METHOD(get_drawMode)
        TARMIC_METHOD(set_drawMode)
        TARMIC_METHOD(get_preserveAspect)
        TARMIC_METHOD(set_preserveAspect)
        TARMIC_METHOD(get_fillCenter)
        TARMIC_METHOD(set_fillCenter)
        TARMIC_METHOD(get_fillMethod)
        TARMIC_METHOD(set_fillMethod)
        TARMIC_METHOD(get_fillAmount)
        TARMIC_METHOD(set_fillAmount)
        TARMIC_METHOD(get_fillClockwise)
        TARMIC_METHOD(set_fillClockwise)
        TARMIC_METHOD(get_fillOrigin)
        TARMIC_METHOD(set_fillOrigin)
        TARMIC_METHOD(get_alphaHitThreshold)
        TARMIC_METHOD(set_alphaHitThreshold)
        TARMIC_METHOD(get_mainTexture, Tarmic::kOverride)
        TARMIC_METHOD(get_hasBorder)
        TARMIC_METHOD(get_pixelsPerUnit)
        TARMIC_METHOD(SizeToNative, Tarmic::kOverride)
        TARMIC_METHOD_OVERLOAD(OnPopulateMesh, Tarmic::kOverride, void (Image::*)(VertexHelper*))
        TARMIC_METHOD(OnBeforeSerialize, Tarmic::kVirtual)
        TARMIC_METHOD(OnAfterDeserialize, Tarmic::kVirtual)
        UI_LAYOUT_SIZE_PROVIDER_METHODS
        TARMIC_METHOD(IsLocationValid, Tarmic::kVirtual)
        TARMIC_METHOD(AddQuadFromCorners)
        TARMIC_METHOD(AddQuadFromArrays)
        TARMIC_METHOD(AdjustBorders)
        TARMIC_METHOD(RadialCut)
        TARMIC_METHOD(RadialCutQuad)

        void Construct();

        Sprite* get_sprite() { return m_Sprite; }
        void set_sprite(Sprite* value);
        // The override sprite while it lives, else the sprite.
        Sprite* get_activeSprite();
        void SetOverrideSprite(Sprite* value);
        ImageDrawMode get_drawMode() { return m_DrawMode; }
        void set_drawMode(ImageDrawMode value);
        bool get_preserveAspect() { return m_PreserveAspect; }
        void set_preserveAspect(bool value);
        bool get_fillCenter() { return m_FillCenter; }
        void set_fillCenter(bool value);
        ImageFillMethod get_fillMethod() { return m_FillMethod; }
        // A new method starts from origin 0.
        void set_fillMethod(ImageFillMethod value);
        float get_fillAmount() { return m_FillAmount; }
        // Kept within 0..1.
        void set_fillAmount(float value);
        bool get_fillClockwise() { return m_FillClockwise; }
        void set_fillClockwise(bool value);
        int32_t get_fillOrigin() { return m_FillOrigin; }
        void set_fillOrigin(int32_t value);
        float get_alphaHitThreshold() { return m_AlphaHitThreshold; }
        void set_alphaHitThreshold(float value) { m_AlphaHitThreshold = value; }
        Texture* get_mainTexture();
        bool get_hasBorder();
        // The sprite's pixels per unit over the canvas's reference; an unusable value counts as 100.
        float get_pixelsPerUnit();
        void SizeToNative();
        void OnPopulateMesh(VertexHelper* builder);
        void OnBeforeSerialize() {}
        // Repairs an origin out of its method's range and an amount outside 0..1.
        void OnAfterDeserialize();
        void CalculateInputHorizontal() {}
        void CalculateInputVertical() {}
        float get_minWidth() { return 0.0f; }
        float get_preferredWidth();
        float get_flexibleWidth() { return -1.0f; }
        float get_minHeight() { return 0.0f; }
        float get_preferredHeight();
        float get_flexibleHeight() { return -1.0f; }
        int32_t get_layoutPriority() { return 0; }
        // The alpha hit test.
        bool IsLocationValid(Vector2 screenPoint, Camera* eventCamera);

        static void AddQuadFromCorners(VertexHelper* builder, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin, Vector2 uvMax);
        static void AddQuadFromArrays(VertexHelper* builder, Tarmic::Array<Vector3>* positions, Color32 color, Tarmic::Array<Vector3>* uvs);
        // Both borders of an axis scaled down so they fit the rect's size on it.
        static Vector4 AdjustBorders(Vector4 border, Rect rect);
        static bool RadialCut(Tarmic::Array<Vector3>* xy, Tarmic::Array<Vector3>* uv, float fill, bool invert, int32_t corner);
        static void RadialCutQuad(Tarmic::Array<Vector3>* points, float c, float s, bool invert, int32_t corner);

        // The drawn rectangle in the rect transform's space: (x0, y0, x1, y1).
        Vector4 GetDrawingDimensions(bool preserveAspect);
        // A point measured from the rect's lower-left corner, in the sprite's pixels.
        Vector2 MapToSprite(Vector2 local, Rect rect);

        static void ComponentMenu(TarmicObject* attribute);
        static void FormerSprite(TarmicObject* attribute);

    private:
        void BuildSimple(VertexHelper* builder, bool preserveAspect);
        void BuildSliced(VertexHelper* builder);
        void BuildTiled(VertexHelper* builder);
        void BuildFilled(VertexHelper* builder, bool preserveAspect);
        void SetFillQuad(Vector4 v, Vector4 t, float fx0, float fx1, float fy0, float fy1);
        void WarnTileLimit();
        static void EnsureScratch();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::Image)
