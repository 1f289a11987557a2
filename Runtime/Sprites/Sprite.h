// The sprite asset: a rectangle cut out of a 2D texture with its pivot, nine-slice border, scale and
// the small mesh that draws it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Meshes/Mesh.h"

class ClassRegistry;
class Texture2D;

// A mesh vertex in local units. The stored form keeps only the position; the UV is derived from the
// render data's uvTransform after loading (files of version 1 also carry it).
struct SpriteMeshVertex
{
    Vector3f pos = Vector3f(0.0f, 0.0f, 0.0f);
    Vector2f uv = Vector2f(0.0f, 0.0f);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SpriteVertex"; }
};
// The device batches sprites with its own record of the same five floats.
static_assert(sizeof(SpriteMeshVertex) == 20, "a sprite vertex is five packed floats");

enum SpriteSettingsBits : uint32_t
{
    kSpritePacked = 1u << 0,
    kSpriteRectanglePacked = 1u << 1,
    kSpritePackingTransformShift = 2,
    kSpritePackingTransformMask = 0xFu << kSpritePackingTransformShift,
    kSpriteTightMesh = 1u << 6,
};

enum SpritePackingTransform : uint32_t
{
    kSpriteNoTransform = 0,
    kSpriteMirrorHorizontal = 1,
    kSpriteMirrorVertical = 2,
    kSpriteRotate180 = 3,
    kSpriteRotate90 = 4,
};

struct SpriteRenderData
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    std::vector<SpriteMeshVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    Vector2f textureRectOffset = Vector2f(0.0f, 0.0f);
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1.0f, 0.0f, 1.0f, 0.0f);
    bool uvsDirty = true;
    // False when the index list read from a file is not a triangle list over the vertices: such a
    // mesh is never drawn.
    bool meshValid = true;

    uint32_t GetPackingTransform() const { return (settingsRaw & kSpritePackingTransformMask) >> kSpritePackingTransformShift; }
    bool IsDrawable() const { return meshValid && !indices.empty(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SpriteRenderData"; }
};

// Rewrites every vertex UV from the transform when the UVs are dirty (or when forced) and the
// texture resolves. pivotN is the pivot within the texture rectangle, rect the sprite's rectangle.
void GenerateSpriteUVs(SpriteRenderData& renderData, bool force, const Vector2f& pivotN, const Rectf& rect);

class Sprite : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int32_t kClassID = 213;
    static constexpr const char* kClassName = "Sprite";
    static constexpr bool kIsAbstract = false;

    // Tight meshes are traced only from this size up; smaller sprites get the rectangle.
    static constexpr float kMinTightMeshSize = 32.0f;

    explicit Sprite(MemLabelId label);
    ~Sprite() override;

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // meshType 0: the full-rectangle quad; 1: a tight outline mesh, when the sprite is large enough
    // and the texture keeps its pixels on the CPU.
    bool Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, uint32_t extrude,
        int32_t meshType, const Vector4f& border);

    const SpriteRenderData& GetRenderData() const { return m_RD; }
    SpriteRenderData& GetRenderData() { return m_RD; }
    AABB GetBounds() const;
    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    Vector4f GetPadding() const;

    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetExtrude() const { return m_Extrude; }
    // (border left + right, border bottom + top).
    Vector2f GetMinSize() const { return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w); }

    // The device sprite batch records the fence of its last draw; destruction waits on it.
    void SetCPUFence(uint32_t fence)
    {
        m_CPUFence = fence;
        m_HasCPUFence = true;
    }
    bool HasCPUFence() const { return m_HasCPUFence; }
    void WaitForCPUFence();

    UserList& GetUsers() { return m_Users; }

    static void GenerateFullRectMesh(SpriteRenderData& renderData, const Rectf& rect, const Vector2f& offset, float pixelsToUnits);

private:
    // Refuses (logged, drawn as nothing) an index list that is not triangles over the vertices.
    void ValidateMesh();

    Rectf m_Rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    Vector4f m_Border = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    uint32_t m_CPUFence = 0;
    bool m_HasCPUFence = false;
    UserList m_Users;
};

// Engine side of script sprite creation. A null texture gives null with no error. A rectangle that
// is negative, empty, non-finite or reaches past the texture's data, or a pixels-per-unit that is not
// a positive finite number, gives null with the argument-exception text in *argumentError.
Sprite* CreateSprite(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsPerUnit, uint32_t extrude,
    int32_t meshType, const Vector4f& border, std::string* argumentError);

// The texture rectangle a script may read; false (with the engine-exception text) for an atlas
// sprite packed tightly, whose rectangle means nothing.
bool GetSpriteTextureRect(const Sprite& sprite, Rectf& out, std::string* exceptionText);

// Every loaded sprite regenerates its UVs at its next after-load call; the player calls it after
// every texture reload.
void MarkAllSpritesDirty();

// Registers class 213.
void RegisterSpriteClass(ClassRegistry& registry);
