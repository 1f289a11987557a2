// The text mesh: its stored form, its owned mesh and the hand-over to the mesh renderer.
#include "Runtime/Text/TextMesh.h"

#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace TextRenderingPrivate
{
// Keeps one hidden mesh per component in step with its text settings and hands it to the
// MeshRenderer on the same game object. SetText and SetFont end in ApplyToMesh, which lays the
// text out through TextMeshGenerator and copies the result, scaled and shifted, into the owned
// mesh. SetupRenderer binds that mesh and fills an empty material slot, both when the component is
// added and on awake. A font change flushes the generators and rebuilds the text meshes through a
// callback installed at class initialization and removed at cleanup.
ORVIX_IMPLEMENT_OBJECT_TRANSFERS(TextMesh)

namespace
{
    constexpr uint32_t kOwnedMeshHideFlags = 61;

    // The unchecked cast holds because InitializeClass registers this handler under TextMesh's own
    // class ID.
    void HandleDidAddComponent(Component* receiver, int32_t, MessageData&)
    {
        static_cast<TextMesh*>(receiver)->SetupRenderer();
    }

    Mesh* MakeHiddenMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemFont, kCreateNormal));
        if (mesh == nullptr)
            return nullptr;
        mesh->Reset();
        mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        mesh->SetHideFlags(kOwnedMeshHideFlags);
        return mesh;
    }
}

TextMesh::TextMesh(MemLabelId label)
    : Component(label)
{
}

TextMesh::~TextMesh() = default;

int32_t TextMesh::GetClassIDVirtual() const
{
    return kClassID;
}

void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

// The order of the calls is the stored layout. A remap pass needs just the font reference, and
// m_Mesh is left out because ApplyToMesh rebuilds it from the other fields.
template<class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Font, "m_Font");
    }
    else
    {
        transfer.Transfer(m_Text, "m_Text");
        transfer.Transfer(m_OffsetZ, "m_OffsetZ");
        transfer.Transfer(m_CharacterSize, "m_CharacterSize");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_TabSize, "m_TabSize");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_RichText, "m_RichText");
        // Pads the stream after m_RichText so that m_Font starts aligned; without it, the fields
        // that follow would shift in binary data.
        transfer.Align();
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Color, "m_Color");
    }
}

// The template body lives in this source, so a new transfer type needs its own line here to link.
template void TextMesh::Transfer(BinaryWriteTransfer&);
template void TextMesh::Transfer(BinaryReadTransfer&);
template void TextMesh::Transfer(SwappedBinaryReadTransfer&);
template void TextMesh::Transfer(RemapPPtrsTransfer&);
template void TextMesh::Transfer(TypeTreeTransfer&);
template void TextMesh::Transfer(ConvertingReadTransfer&);

void TextMesh::CleanupBeforeDestroy()
{
    if (m_Mesh != nullptr)
    {
        Mesh* mesh = m_Mesh;
        // Cleared before the destruction, so nothing that runs during it can reach the dying mesh
        // through this member.
        m_Mesh = nullptr;
        DestroySingleObject(mesh);
    }
    Super::CleanupBeforeDestroy();
}

void TextMesh::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    GameObject* owner = GetGameObjectPtr();
    if (owner != nullptr && owner->IsActiveInHierarchy())
    {
        SetupRenderer();
        ApplyToMesh();
    }
}

void TextMesh::SetText(const std::string& text)
{
    // Equal text skips a full layout. SetFont has no such check and rebuilds on each call.
    if (text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}

void TextMesh::SetFont(Font* font)
{
    m_Font = PPtr<Font>(font);
    ApplyToMesh();
}

// Creates the mesh on first use. If creation fails the member stays null, so the next call tries
// again and callers must check the result.
Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
        m_Mesh = MakeHiddenMesh();
    return m_Mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Dereference())
        return font;
    return GetBuiltinFont();
}

void TextMesh::SetupRenderer()
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActiveInHierarchy())
        return;
    MeshRenderer* renderer = static_cast<MeshRenderer*>(owner->FindComponentExact(MeshRenderer::kClassID));
    if (renderer == nullptr)
        return;
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    renderer->SetSharedMesh(mesh->GetInstanceID());
    // Replaces slot 0 only if it exists and its material does not resolve, so a material assigned
    // by hand survives.
    if (renderer->GetMaterialCount() >= 1 && Object::IDToPointerOrLoad(renderer->GetMaterial(0)) == nullptr)
        if (Font* font = GetFont())
            renderer->SetMaterialSlot(font->m_DefaultMaterial.GetInstanceID(), 0);
}

void TextMesh::ApplyToMesh()
{
    Font* font = GetFont();
    Mesh* mesh = GetMesh();
    if (font == nullptr || mesh == nullptr)
        return;
    std::vector<uint16_t> text;
    ConvertUTF8ToUTF16(m_Text, text);
    // Character size and z offset are not passed: they act only through the matrix below, so they
    // do not affect the layout.
    TextMeshGenerator* generator = TextMeshGenerator::Get(text.data(), int32_t(text.size()), font, m_Anchor, m_Alignment, 0.0f, m_TabSize,
        m_LineSpacing, m_RichText, false, m_Color, 1.0f, m_FontSize, m_FontStyle);
    if (generator == nullptr || generator->GetMesh() == nullptr)
        return;
    const float w = generator->GetRect().width;
    const float h = generator->GetRect().height;
    Vector2f offset = TextMeshGenerator::GetTextOffset(*generator, Rectf(0.0f, 0.0f, -w, 2.0f * h));
    // Shifts by alignment in unscaled layout units: with w = 80, centre adds 40, right adds 80 and
    // other values add nothing.
    if (m_Alignment == 1)
        offset.x += w * 0.5f;
    else if (m_Alignment == 2)
        offset.x += w;
    const float s = m_CharacterSize * font->m_PixelScale;
    Matrix4x4f matrix;
    // The offset is scaled by hand because the translation is applied after the scale, while
    // m_OffsetZ stays unscaled. Negative y scale flips the layout's downward y. With s = 0.1 and
    // offset (-40, 10), the point (30, 20) lands at (-1, -1).
    matrix.SetTranslate(Vector3f(offset.x * s, offset.y * s, m_OffsetZ));
    matrix.Scale(Vector3f(s, -s, s));
    Mesh& source = *generator->GetMesh();
    mesh->CopyTransformed(source, matrix);
    mesh->SetLocalAABB(TransformAABB(source.GetLocalAABB(), matrix));
    // Binds here too, since SetText can run on an inactive object, where SetupRenderer returns
    // early.
    if (GameObject* owner = GetGameObjectPtr())
        if (MeshRenderer* renderer = static_cast<MeshRenderer*>(owner->FindComponentExact(MeshRenderer::kClassID)))
            renderer->SetSharedMesh(mesh->GetInstanceID());
}

void RebuildTextMeshesAfterFontChange()
{
    // Must come before the loop, or ApplyToMesh could be handed generators laid out with the old
    // font data.
    TextMeshGenerator::Flush();
    std::vector<Object*> meshes;
    Object::FindObjectsOfType(TextMesh::kClassID, meshes, false);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}

void TextMesh::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, HandleDidAddComponent, kDidAddComponent.parameterClassID);
    SetFontsChangedFunction(&RebuildTextMeshesAfterFontChange);
}

namespace
{
    void InitializeTextMeshClass()
    {
        TextMesh::InitializeClass();
    }

    void CleanupTextMeshClass()
    {
        // Unhooked first, so a later font change cannot call back into a class that has been
        // cleaned up.
        SetFontsChangedFunction(nullptr);
        TextMeshGenerator::Flush();
    }
}

void RegisterTextMeshClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(TextMesh::kClassID, &RegisterObjectClass<TextMesh>, &InitializeTextMeshClass, nullptr, &CleanupTextMeshClass);
}
} // namespace TextRenderingPrivate
