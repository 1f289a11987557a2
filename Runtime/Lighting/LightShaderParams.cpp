// The light-related built-in shader values.
#include "Runtime/Lighting/LightShaderParams.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Turns a world-space direction into view space. The input's w is ignored and the result's w
    // is 0, so it is stored as a direction, not as a point.
    Vector4f ViewDirection(const Matrix4x4f& view, const Vector4f& d)
    {
        const Vector3f v = view.MultiplyVector3(Vector3f(d.x, d.y, d.z));
        return Vector4f(v.x, v.y, v.z, 0.0f);
    }

    FastPropertyName LightTextureName()
    {
        // A function-local static, so the name is made on the first call rather than during static
        // initialization, and reused afterwards.
        static const FastPropertyName name = MakePropertyName("_LightTexture0");
        return name;
    }

    FastPropertyName AttenuationTextureName()
    {
        static const FastPropertyName name = MakePropertyName("_LightTextureB0");
        return name;
    }
}

// The light types own keywords 0 to 4, the bits of kLightTypeKeywordMask. The setters below call
// this before enabling one, so a type from an earlier light does not stay on beside the new one.
void ResetLightTypeKeywords(ShaderKeywordSet& keywords)
{
    for (int32_t i = 0; i < 5; ++i)
        keywords.Disable(i);
}

// Converts world-space light records to view space with the view matrix the device holds at this
// moment, so the camera's view must be set before the call. All eight slots get a colour and a
// position, used or not.
void SetVertexLightParams(GfxDevice& device, int32_t count, const VertexLightData* records, ShaderKeywordSet& keywords)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    Matrix4x4f view;
    std::copy(device.GetViewMatrix(), device.GetViewMatrix() + 16, view.GetPtr());
    // Each block of vector slots is eight wide (colours 0 to 7, positions 8 to 15, spot directions
    // 16 to 23, attenuations 24 to 31), so a ninth light would write into the next block. A
    // negative count becomes 0.
    const int32_t n = std::clamp(count, 0, 8);
    bool anySpot = false;
    bool anyLocal = false;
    for (int32_t i = 0; i < n; ++i)
    {
        const VertexLightData& r = records[i];
        values.SetVector(kLightVecLightColor0 + i, r.color);
        const float rangeSq = r.range * r.range;
        if (r.type == kLightDirectional)
        {
            // For a directional light the record's position field holds its direction. It is
            // negated to point towards the light, and w = 0 tells it apart from the w = 1
            // positions written below. The spot values are those of a light without a cone: -1 is
            // the cosine of 180 degrees.
            const Vector4f d = ViewDirection(view, r.position);
            values.SetVector(kLightVecLightPosition0 + i, Vector4f(-d.x, -d.y, -d.z, 0.0f));
            values.SetVector(kLightVecSpotDirection0 + i, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
            values.SetVector(kLightVecLightAtten0 + i, Vector4f(-1.0f, 1.0f, r.attenuation, rangeSq));
            continue;
        }
        anyLocal = true;
        const Vector3f p = view.MultiplyPoint3(Vector3f(r.position.x, r.position.y, r.position.z));
        values.SetVector(kLightVecLightPosition0 + i, Vector4f(p.x, p.y, p.z, 1.0f));
        if (r.spotAngle > 0.0f)
        {
            anySpot = true;
            const Vector4f d = ViewDirection(view, r.spotDirection);
            values.SetVector(kLightVecSpotDirection0 + i, Vector4f(-d.x, -d.y, -d.z, 0.0f));
            // The spot angle is the full cone in degrees, so dividing by 360 gives half of it in
            // radians. For 60 degrees h is 0.5236, cos(h) is 0.866 and cos(h / 2) is 0.966; the
            // divisor is 0.0999 and the stored scale about 10. A cone so narrow that both cosines
            // round to the same value takes the scale 1 instead of dividing by zero.
            const float h = r.spotAngle * 3.14159265358979f / 360.0f;
            const float divisor = std::cos(h * 0.5f) - std::cos(h);
            values.SetVector(kLightVecLightAtten0 + i, Vector4f(std::cos(h), divisor != 0.0f ? 1.0f / divisor : 1.0f, r.attenuation, rangeSq));
        }
        else
        {
            values.SetVector(kLightVecSpotDirection0 + i, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
            values.SetVector(kLightVecLightAtten0 + i, Vector4f(-1.0f, 1.0f, r.attenuation, rangeSq));
        }
    }
    // Black replaces the colours that an earlier call with more lights left in these slots.
    for (int32_t i = n; i < 8; ++i)
    {
        values.SetVector(kLightVecLightColor0 + i, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        values.SetVector(kLightVecLightPosition0 + i, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    }
    values.SetVector(kLightVecVertexLightParams, Vector4f(float(n), 0.0f, 1.0f, 0.0f));
    ResetLightTypeKeywords(keywords);
    // One keyword covers the whole set: a single spot among point lights selects 0, point lights
    // without a spot select 3, and a set of directional lights only leaves all five off.
    if (anySpot)
        keywords.Enable(0);
    else if (anyLocal)
        keywords.Enable(3);
}

void SetupVertexLights(GfxDevice& device, int32_t count, const ActiveLight* const* lights, ShaderKeywordSet& keywords)
{
    // Clamped here as well as in SetVertexLightParams, because the local array holds eight
    // records.
    const int32_t n = std::clamp(count, 0, 8);
    VertexLightData records[8];
    for (int32_t i = 0; i < n; ++i)
    {
        records[i] = lights[i]->light->GetVertexLightData();
        const float fade = lights[i]->fade;
        // The fade scales only red, green and blue; alpha is set to 1 whatever the light's own
        // was.
        records[i].color = Vector4f(records[i].color.x * fade, records[i].color.y * fade, records[i].color.z * fade, 1.0f);
    }
    SetVertexLightParams(device, n, records, keywords);
}

// Builds the matrix from world space to the light's cookie or falloff space. Steps apply to a
// point from right to left: first worldToLight, then the scale, then the offset or projection.
void ComputeLightMatrix(const Light& light, const Matrix4x4f& worldToLight, Matrix4x4f& out)
{
    switch (light.GetCookieKind())
    {
    case kCookieDirectional:
    {
        // Maps a square of the cookie's size around the light's axis to 0..1 and flattens z. With
        // size 10 the scale is 0.1, so a local x of 5 lands on 1 and -5 on 0. Size 0 gives scale 0
        // instead of a division by zero.
        const float s = light.GetCookieSize() != 0.0f ? 1.0f / light.GetCookieSize() : 0.0f;
        Matrix4x4f m;
        m.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        m.Scale(Vector3f(s, s, 0.0f));
        m.MultiplyInto(worldToLight);
        out = m;
        break;
    }
    case kCookieSpot:
    {
        const float s = light.GetRange() != 0.0f ? 1.0f / light.GetRange() : 0.0f;
        Matrix4x4f p;
        // Makes w grow with depth, so that dividing x and y by w gives -0.5 to 0.5 across the
        // cone. With a cotangent of 1 and range 10, a point at x = 5, z = 5 becomes x = 0.5, w =
        // 1. The scale must come after these two entries so that it reaches w too.
        p.Get(3, 2) = 2.0f / light.GetCotanHalfSpotAngle();
        p.Get(3, 3) = 0.0f;
        p.Scale(Vector3f(s, s, s));
        p.MultiplyInto(worldToLight);
        out = p;
        break;
    }
    case kCookiePoint:
    {
        // Divides the local position by the range, so its length is 1 at the edge of the light:
        // with range 10, a point 5 away gets length 0.5.
        const float s = light.GetRange() != 0.0f ? 1.0f / light.GetRange() : 0.0f;
        Matrix4x4f m;
        m.SetScale(Vector3f(s, s, s));
        m.MultiplyInto(worldToLight);
        out = m;
        break;
    }
    // Other kinds leave the output untouched, which is why the callers first fill it with the
    // matrix currently set.
    default:
        break;
    }
}

void SetLightKeyword(const Light& light, ShaderKeywordSet& keywords)
{
    ResetLightTypeKeywords(keywords);
    keywords.Enable(light.GetKeywordIndex());
}

void SetLightColorProperty(GfxDevice& device, const Light& light, float fade, ShaderPassContext& passContext)
{
    const ColorRGBAf& c = light.GetFinalColor();
    device.GetBuiltinParamValues().SetVector(kLightVecLightColor0Pixel, Vector4f(c.r * fade, c.g * fade, c.b * fade, c.a * fade));
    // An ID of 0 means that the light has no texture, so no lookup is made.
    Texture* texture = light.GetLightTextureID() != 0 ? PPtr<Texture>(light.GetLightTextureID()).Dereference() : nullptr;
    // A spot light without any cookie (no render settings to lend theirs) shines unshaped: left
    // unset, its pass would read whatever texture the light before it left there.
    if (texture == nullptr && light.GetType() == kLightSpot)
        texture = GetWhiteTexture();
    if (texture != nullptr)
        passContext.properties.SetTexture(LightTextureName(), texture);
}

void SetupForwardBaseLights(GfxDevice& device, const ForwardLightsBlock& block, ShaderPassContext& passContext)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // Four is the limit because each component of the positions is packed into one four-part
    // vector, one light per part. Unused parts keep black colours.
    const int32_t vertexCount = std::min(block.numVertexLights, 4);
    const ActiveLight* const* vertexLights = block.GetVertexLights();
    float posX[4] = {}, posY[4] = {}, posZ[4] = {}, atten[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    Vector4f colors[4];
    for (int32_t i = 0; i < 4; ++i)
        colors[i] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        const Light& light = *vertexLights[i]->light;
        float w = 1.0f;
        // The first vertex light gets what the last pixel light's fade leaves over: a fade of 0.7
        // gives it weight 0.3. This case is tested first, so it also wins when that light is the
        // only, and thus the last, vertex light.
        if (i == 0 && block.lastPixelLightFade != 1.0f)
            w = 1.0f - block.lastPixelLightFade;
        else if (i == vertexCount - 1)
            w = block.lastVertexLightFade;
        const ColorRGBAf& c = light.GetFinalColor();
        colors[i] = Vector4f(c.r * w, c.g * w, c.b * w, c.a * w);
        const float range = light.GetRange();
        // Scaled so that squared distance times this value is 25 at the light's range, whatever
        // the range: range 10 stores 0.25, and 100 * 0.25 = 25.
        atten[i] = range != 0.0f ? 25.0f / (range * range) : 0.0f;
        const Vector3f& p = light.GetWorldPosition();
        posX[i] = p.x;
        posY[i] = p.y;
        posZ[i] = p.z;
    }
    if (vertexCount > 0)
    {
        values.SetVector(kLightVec4LightPosX0, Vector4f(posX[0], posX[1], posX[2], posX[3]));
        values.SetVector(kLightVec4LightPosY0, Vector4f(posY[0], posY[1], posY[2], posY[3]));
        values.SetVector(kLightVec4LightPosZ0, Vector4f(posZ[0], posZ[1], posZ[2], posZ[3]));
        values.SetVector(kLightVec4LightAtten0, Vector4f(atten[0], atten[1], atten[2], atten[3]));
        for (int32_t i = 0; i < 4; ++i)
            values.SetVector(kLightVecLightColor0 + i, colors[i]);
        passContext.keywords.Enable(kKeywordVertexLightOn);
    }
    else
    {
        // The position and attenuation slots are not rewritten in this case; the keyword alone
        // says that there are no vertex lights.
        passContext.keywords.Disable(kKeywordVertexLightOn);
    }
    if (block.mainLight != nullptr)
    {
        Light& light = *block.mainLight->light;
        const Vector3f d = -light.GetWorldDirection();
        values.SetVector(kLightVecWorldSpaceLightPos0, Vector4f(d.x, d.y, d.z, 0.0f));
        // Read back first, because ComputeLightMatrix writes nothing for a light without one of
        // its three cookie kinds.
        Matrix4x4f matrix = values.GetMatrix(kLightMatLightMatrix0);
        ComputeLightMatrix(light, light.GetWorldToLocalMatrix(), matrix);
        values.SetMatrix(kLightMatLightMatrix0, matrix);
        SetLightKeyword(light, passContext.keywords);
        SetLightColorProperty(device, light, 1.0f, passContext);
    }
    else
    {
        // Only the colour is written without a main light, so the main light of an earlier call
        // does not go on shining through this slot.
        values.SetVector(kLightVecLightColor0Pixel, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    }
}

// Sets one additional light for its own pass. The w of the light position tells the two forms
// apart: 0 for a direction towards the light, 1 for a world position.
void SetupForwardAddLight(GfxDevice& device, Light& light, float fade, ShaderPassContext& passContext)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    if (light.GetType() == kLightDirectional)
    {
        const Vector3f d = -light.GetWorldDirection();
        values.SetVector(kLightVecWorldSpaceLightPos0, Vector4f(d.x, d.y, d.z, 0.0f));
    }
    else
    {
        const Vector3f& p = light.GetWorldPosition();
        values.SetVector(kLightVecWorldSpaceLightPos0, Vector4f(p.x, p.y, p.z, 1.0f));
    }
    Matrix4x4f matrix = values.GetMatrix(kLightMatLightMatrix0);
    ComputeLightMatrix(light, light.GetWorldToLocalMatrix(), matrix);
    values.SetMatrix(kLightMatLightMatrix0, matrix);
    SetLightKeyword(light, passContext.keywords);
    SetLightColorProperty(device, light, fade, passContext);
    // A spot light's falloff: bound with the light, as the deferred light stages bind it, rather
    // than left to the render settings' load (a world without them lit spots without falloff).
    if (light.GetType() == kLightSpot)
        if (Texture2D* attenuation = GetAttenuationTexture())
            passContext.properties.SetTexture(AttenuationTextureName(), attenuation);
}

void SetLightScissorRect(const float rect[4], const Rectf& viewport, bool viewportIsAbsolute, GfxDevice& device)
{
    // The rect is given in fractions of the viewport. With a viewport at x = 100 and 800 wide, a
    // left edge of 0.25 becomes 200, and 300 once the viewport's origin is added below.
    Rectf pixels(rect[0] * viewport.width, rect[1] * viewport.height, rect[2] * viewport.width, rect[3] * viewport.height);
    if (!viewportIsAbsolute)
    {
        pixels.x += viewport.x;
        pixels.y += viewport.y;
    }
    // Rounding comes before the device adjustment, which works on whole pixels.
    RectInt rounded = RoundRectToPixels(pixels);
    AdjustDeviceRect(device, rounded);
    device.SetScissorRect(rounded);
}

void EnableLightScissor(bool enable, const RectInt& rect, GfxDevice& device)
{
    if (enable)
        device.SetScissorRect(rect);
    else
        device.DisableScissor();
}
