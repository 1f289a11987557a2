// The repaint's draw list and the pass's recording slot.
#include "Runtime/IMGUIModule/GUIDrawList.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"

namespace
{
    // The GUI runs on the main thread only.
    GUIDrawList* s_Recording = nullptr;
}

// The three arrays are emptied together because texture draws hold ranges into the vertex and
// index arrays.
void GUIDrawList::Clear()
{
    m_Draws.clear();
    m_Vertices.clear();
    m_Indices.clear();
}

void GUIDrawList::AddRegion(const RectInt& viewport, const Matrix4x4f& projection)
{
    GUIDraw draw;
    draw.kind = GUIDrawKind::kRegion;
    draw.viewport = viewport;
    draw.projection = projection;
    m_Draws.push_back(draw);
}

void GUIDrawList::AddClipRect(const Rectf& rect)
{
    GUIDraw draw;
    draw.kind = GUIDrawKind::kClipRect;
    draw.clipRect = rect;
    m_Draws.push_back(draw);
}

void GUIDrawList::AddTexture(const Rectf& screenRect, Texture& texture, const Rectf& sourceRect, int32_t leftBorder, int32_t rightBorder,
    int32_t topBorder, int32_t bottomBorder, ColorRGBA32 color, Orvix::Material& material)
{
    // The arrays have room for a full nine-slice. The builder reports how many entries it filled,
    // and only those are appended to the list.
    GUITextureVertex vertices[kGUINineSliceVertexCount];
    uint16_t indices[kGUINineSliceIndexCount];
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    BuildGUITextureGeometry(screenRect, texture.GetDataWidth(), texture.GetDataHeight(), sourceRect, leftBorder, rightBorder, topBorder,
        bottomBorder, color, vertices, indices, vertexCount, indexCount);
    GUIDraw draw;
    draw.kind = GUIDrawKind::kTexture;
    draw.materialID = material.GetInstanceID();
    draw.textureID = texture.GetInstanceID();
    // Both range starts are read before the inserts below, so they name the first element about to
    // be added: with 16 vertices held, this draw gets firstVertex 16. The indices are appended
    // unshifted, so they count from the draw's own first vertex.
    draw.firstVertex = int32_t(m_Vertices.size());
    draw.vertexCount = vertexCount;
    draw.firstIndex = int32_t(m_Indices.size());
    draw.indexCount = indexCount;
    m_Vertices.insert(m_Vertices.end(), vertices, vertices + vertexCount);
    m_Indices.insert(m_Indices.end(), indices, indices + indexCount);
    m_Draws.push_back(draw);
}

void GUIDrawList::AddText(Mesh& mesh, Orvix::Material& material, Texture* fontTexture, Vector2f offset, const Rectf& clipRect)
{
    GUIDraw draw;
    draw.kind = GUIDrawKind::kText;
    draw.meshID = mesh.GetInstanceID();
    draw.materialID = material.GetInstanceID();
    // 0 stands for no font texture.
    draw.textureID = fontTexture != nullptr ? fontTexture->GetInstanceID() : 0;
    draw.offset = offset;
    draw.clipRect = clipRect;
    m_Draws.push_back(draw);
}

GUIDrawList* GetRecordingGUIDrawList()
{
    return s_Recording;
}

// The old slot value is saved in the initializer list, before the body overwrites it. Recordings
// can therefore nest, as long as they are destroyed in the reverse order of their making.
GUIDrawRecording::GUIDrawRecording(GUIDrawList& list)
    : m_Previous(s_Recording)
{
    s_Recording = &list;
}

GUIDrawRecording::~GUIDrawRecording()
{
    s_Recording = m_Previous;
}
