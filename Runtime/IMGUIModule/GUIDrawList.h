// What one GUI repaint draws, in the order the GUI code decided it: the clip regions the clip stack
// loads, the clip rects the styles cut text and images to, the textured quads and nine-slices, and
// the text meshes. The GUI code only adds to the list; the rendering library draws it on the device
// the frame hands it, after the pass.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/IMGUIModule/DrawGUITexture.h"
#include "Runtime/IMGUIModule/IMGUIState.h"

class Mesh;
class Texture;
namespace Orvix
{
class Material;
}

enum class GUIDrawKind : uint8_t
{
    // The viewport and projection of a clip region; the view becomes the identity.
    kRegion,
    // The rect the clip mask maps, in the region's coordinates.
    kClipRect,
    // Geometry of the list's vertex and index arrays through every pass of the material, with the
    // texture as its "_MainTex".
    kTexture,
    // A text mesh moved by the offset, its clip mapping moved with it, through the text material
    // with the font's texture.
    kText,
};

struct GUIDraw
{
    GUIDrawKind kind = GUIDrawKind::kClipRect;
    // kRegion.
    RectInt viewport{};
    // kRegion: the device's half-texel convention is applied when it is drawn.
    Matrix4x4f projection;
    // kClipRect, kText.
    Rectf clipRect;
    // kText.
    Vector2f offset;
    // By instance ID: an object an OnGUI destroyed after drawing it draws nothing.
    int32_t materialID = 0;
    int32_t textureID = 0;
    int32_t meshID = 0;
    // kTexture.
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t firstIndex = 0;
    int32_t indexCount = 0;
};

class GUIDrawList
{
public:
    // Keeps the arrays' storage for the next repaint.
    void Clear();
    void AddRegion(const RectInt& viewport, const Matrix4x4f& projection);
    void AddClipRect(const Rectf& rect);
    // The quad or nine-slice of the texture over the rect (BuildGUITextureGeometry).
    void AddTexture(const Rectf& screenRect, Texture& texture, const Rectf& sourceRect, int32_t leftBorder, int32_t rightBorder,
        int32_t topBorder, int32_t bottomBorder, ColorRGBA32 color, Orvix::Material& material);
    void AddText(Mesh& mesh, Orvix::Material& material, Texture* fontTexture, Vector2f offset, const Rectf& clipRect);

    const std::vector<GUIDraw, LabelAllocator<GUIDraw, kMemIMGUI>>& GetDraws() const { return m_Draws; }
    const GUITextureVertex* GetVertices() const { return m_Vertices.data(); }
    const uint16_t* GetIndices() const { return m_Indices.data(); }
    bool IsEmpty() const { return m_Draws.empty(); }

private:
    std::vector<GUIDraw, LabelAllocator<GUIDraw, kMemIMGUI>> m_Draws;
    std::vector<GUITextureVertex, LabelAllocator<GUITextureVertex, kMemIMGUI>> m_Vertices;
    std::vector<uint16_t, LabelAllocator<uint16_t, kMemIMGUI>> m_Indices;
};

// The list the GUI's drawing adds to on this pass: set for the length of a repaint, null outside
// one, where the drawing calls add nothing (a pass without a repaint draws nothing).
GUIDrawList* GetRecordingGUIDrawList();

// Makes the list the recording one for its lifetime, and the previous one again after it.
class GUIDrawRecording
{
public:
    explicit GUIDrawRecording(GUIDrawList& list);
    ~GUIDrawRecording();
    GUIDrawRecording(const GUIDrawRecording&) = delete;
    GUIDrawRecording& operator=(const GUIDrawRecording&) = delete;

private:
    GUIDrawList* m_Previous;
};
