// Canvases, canvas groups, canvas renderers and the rect-transform utilities reached from script.
#include "Runtime/ScriptAPI/UIBindings.h"

#include <bit>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/ScriptAPI/NativeScriptObjects.h"
#include "Runtime/ScriptAPI/ScriptListArguments.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/DefaultUIMaterial.h"
#include "Runtime/UI/RectTransformUtility.h"

namespace Script = OrvixEngine;

// Forwards script calls on UI objects to the engine's native ones and keeps no state of its own
// between calls. The receiver goes through UINative and must exist, while other object arguments
// go through NativeOrNull and may be none. Rectangles and points cross by bit cast, which relies
// on the sizes asserted here, and colours cross component by component. The stream functions take
// script lists in three steps: check and view the inputs, build the result in local vectors, then
// write it back with WriteScriptList.
static_assert(sizeof(Script::Rect) == sizeof(Rectf) && sizeof(Script::Vector2) == sizeof(Vector2f));

namespace
{
    // The overloads pick the native class from the script type, so a binding need only write
    // UINative(self). The converter's result is dereferenced at once, so this is for receivers
    // only; an argument that may be none needs NativeOrNull.
    UI::Canvas& UINative(Script::Canvas* self) { return *ScriptingObjectToNative<UI::Canvas>(self); }
    UI::CanvasGroup& UINative(Script::CanvasGroup* self) { return *ScriptingObjectToNative<UI::CanvasGroup>(self); }
    UI::CanvasRenderer& UINative(Script::CanvasRenderer* self) { return *ScriptingObjectToNative<UI::CanvasRenderer>(self); }

    // Object arguments other than the receiver: null, or a destroyed object, is none.
    template<class T>
    T* NativeOrNull(Script::Object* object)
    {
        // The cast makes no runtime type check, so T has to be the native class that stands behind
        // the script type the binding accepts.
        return object != nullptr ? static_cast<T*>(object->m_CachedPtr) : nullptr;
    }

    // Counts come from scripts: a negative one would be taken as a huge size.
    void CheckCount(int32_t count)
    {
        // Zero passes, so a script may ask for no materials at all.
        if (count < 0)
            RaiseArgumentException("The material count cannot be negative (%d)", count);
    }

    // Checks the list's element type, then returns the view's own data, not a copy, with its
    // length in count. Callers therefore finish reading through the pointer before they write any
    // list.
    template<class T>
    const T* ListElements(TarmicObject* object, const char* argument, uint32_t& count)
    {
        const ScriptListView view = ReadScriptList(ScriptListOfType<T>(object, argument), "CanvasRenderer stream");
        // The count is used as a loop bound and as the limit in ElementAt, so a view that is not
        // valid is refused before either value is handed out.
        if (!view.valid)
            RaiseArgumentException("The %s list's count does not fit its storage", argument);
        count = view.count;
        return static_cast<const T*>(view.data);
    }

    // Bounds-checked read used for indices that scripts supply. With a count of 4, index 3 is the
    // last accepted, and 4 or -1 raises. With an empty list every index raises.
    template<class T>
    const T& ElementAt(const T* elements, uint32_t count, int32_t index)
    {
        // The sign is tested first, so the cast to unsigned only ever sees a value it can hold.
        if (index < 0 || static_cast<uint32_t>(index) >= count)
            Tarmic::RaiseIndexOutOfRange();
        return elements[index];
    }
}

namespace UIBindings
{
    // The mode is converted by its number, so the native and script enumerations must keep the
    // same numbering.
    Script::RenderMode CanvasGetRenderMode(Script::Canvas* self) { return Script::RenderMode(UINative(self).GetRenderMode()); }
    bool CanvasGetIsRootCanvas(Script::Canvas* self) { return UINative(self).IsRootCanvas(); }

    Script::Camera* CanvasGetWorldCamera(Script::Canvas* self)
    {
        return NativeToScriptingObject<Script::Camera>(UINative(self).GetWorldCamera());
    }

    // The compiler checks only that the sizes agree; the order of the fields in the two rectangle
    // types must match as well, or the values would land in the wrong members.
    void CanvasGetPixelRect(Script::Canvas* self, Script::Rect& rect) { rect = std::bit_cast<Script::Rect>(UINative(self).GetPixelRect()); }
    float CanvasGetScaleFactor(Script::Canvas* self) { return UINative(self).GetScaleFactor(); }
    // The write goes to the root canvas, while the getter above asks the canvas itself. Setting
    // the factor on a nested canvas therefore changes the root's value.
    void CanvasSetScaleFactor(Script::Canvas* self, float value) { UINative(self).GetRootCanvas().SetScaleFactor(value); }
    float CanvasGetReferencePixelsPerUnit(Script::Canvas* self) { return UINative(self).GetReferencePixelsPerUnit(); }

    // Like the scale factor, this is stored on the root canvas, whichever canvas the script called
    // it on.
    void CanvasSetReferencePixelsPerUnit(Script::Canvas* self, float value)
    {
        UINative(self).GetRootCanvas().SetReferencePixelsPerUnit(value);
    }

    bool CanvasGetPixelPerfect(Script::Canvas* self) { return UINative(self).GetPixelPerfect(); }
    int32_t CanvasGetRenderOrder(Script::Canvas* self) { return UINative(self).GetRenderOrder(); }
    bool CanvasGetOverrideSorting(Script::Canvas* self) { return UINative(self).GetOverrideSorting(); }
    // The sorting setters act on the very canvas they are called on and do not go through
    // GetRootCanvas.
    void CanvasSetOverrideSorting(Script::Canvas* self, bool value) { UINative(self).SetOverrideSorting(value); }
    int32_t CanvasGetSortingOrder(Script::Canvas* self) { return UINative(self).GetSortingOrder(); }
    void CanvasSetSortingOrder(Script::Canvas* self, int32_t value) { UINative(self).SetSortingOrder(value); }
    int32_t CanvasGetSortingLayerID(Script::Canvas* self) { return UINative(self).GetSortingLayerID(); }
    void CanvasSetSortingLayerID(Script::Canvas* self, int32_t value) { UINative(self).SetSortingLayerID(value); }

    Script::Material* GetDefaultCanvasMaterial()
    {
        return NativeToScriptingObject<Script::Material>(UI::GetDefaultUIMaterial());
    }

    float GroupGetAlpha(Script::CanvasGroup* self) { return UINative(self).GetAlpha(); }
    void GroupSetAlpha(Script::CanvasGroup* self, float value) { UINative(self).SetAlpha(value); }
    bool GroupGetInteractable(Script::CanvasGroup* self) { return UINative(self).GetInteractable(); }
    bool GroupGetBlocksRaycasts(Script::CanvasGroup* self) { return UINative(self).GetBlocksRaycasts(); }
    bool GroupGetIgnoreParentGroups(Script::CanvasGroup* self) { return UINative(self).GetIgnoreParentGroups(); }

    void RendererSetColor(Script::CanvasRenderer* self, Script::Color& color)
    {
        UINative(self).SetColor(ColorRGBAf(color.r, color.g, color.b, color.a));
    }

    Script::Color RendererGetColor(Script::CanvasRenderer* self)
    {
        // The script receives its own value built from the four components, so changing it does
        // not touch the renderer; RendererSetColor has to be called to store it.
        const ColorRGBAf& color = UINative(self).GetColor();
        return Script::Color::Make(color.r, color.g, color.b, color.a);
    }

    void RendererEnableRectClipping(Script::CanvasRenderer* self, Script::Rect& rect)
    {
        UINative(self).EnableRectClipping(std::bit_cast<Rectf>(rect));
    }

    void RendererDisableRectClipping(Script::CanvasRenderer* self) { UINative(self).DisableRectClipping(); }
    void RendererSetHasPopInstruction(Script::CanvasRenderer* self, bool value) { UINative(self).SetHasPopInstruction(value); }
    int32_t RendererGetMaterialCount(Script::CanvasRenderer* self) { return UINative(self).GetMaterialCount(); }

    void RendererSetMaterialCount(Script::CanvasRenderer* self, int32_t count)
    {
        // The receiver is resolved before the count is checked, so a bad receiver is reported
        // ahead of a bad count, and the renderer is changed only once both have passed.
        UI::CanvasRenderer& renderer = UINative(self);
        CheckCount(count);
        renderer.SetMaterialCount(count);
    }

    void RendererSetMaterial(Script::CanvasRenderer* self, Script::Material* material, int32_t index)
    {
        // A null or destroyed material reaches the renderer as a null pointer, and the index is
        // passed along unchanged; the renderer's SetMaterial gives both their meaning.
        UINative(self).SetMaterial(NativeOrNull<Orvix::Material>(material), index);
    }

    void RendererSetPopMaterialCount(Script::CanvasRenderer* self, int32_t count)
    {
        // Follows the same order as RendererSetMaterialCount, but sets the separate count for the
        // pop materials.
        UI::CanvasRenderer& renderer = UINative(self);
        CheckCount(count);
        renderer.SetPopMaterialCount(count);
    }

    void RendererSetPopMaterial(Script::CanvasRenderer* self, Script::Material* material, int32_t index)
    {
        UINative(self).SetPopMaterial(NativeOrNull<Orvix::Material>(material), index);
    }

    void RendererSetTexture(Script::CanvasRenderer* self, Script::Texture* texture)
    {
        UINative(self).SetTexture(NativeOrNull<::Texture>(texture));
    }

    void RendererSetMesh(Script::CanvasRenderer* self, Script::Mesh* mesh) { UINative(self).SetMesh(NativeOrNull<::Mesh>(mesh)); }
    void RendererClear(Script::CanvasRenderer* self) { UINative(self).Clear(); }

    // Turns one list of whole vertices into six parallel lists, one for each attribute. Four
    // vertices give six lists of four entries, and entry i of each belongs to vertex i.
    void SplitUIVertexStreams(TarmicObject* verts, TarmicObject* positions, TarmicObject* colors, TarmicObject* uv0S, TarmicObject* uv1S,
        TarmicObject* normals, TarmicObject* tangents)
    {
        // Every argument is checked before the first list is written, so a refusal leaves all as they were.
        uint32_t n = 0;
        // Sets n, which sizes everything below. An empty vertex list leaves it at 0, and the six
        // lists are then still written, with a count of 0.
        const Script::UIVertex* vertices = ListElements<Script::UIVertex>(verts, "vertex", n);
        const char* const names[] = { "positions", "colors", "uv0S", "uv1S", "normals", "tangents" };
        // The results of these six calls are dropped: they are made only so that a list of the
        // wrong element type raises here, before any write.
        ScriptListOfType<Script::Vector3>(positions, names[0]);
        ScriptListOfType<Script::Color32>(colors, names[1]);
        ScriptListOfType<Script::Vector2>(uv0S, names[2]);
        ScriptListOfType<Script::Vector2>(uv1S, names[3]);
        ScriptListOfType<Script::Vector3>(normals, names[4]);
        ScriptListOfType<Script::Vector4>(tangents, names[5]);
        // This test stands apart from the type checks and comes before the first write, so one
        // missing list leaves the other five with their old contents.
        for (TarmicObject* list : { positions, colors, uv0S, uv1S, normals, tangents })
            if (list == nullptr)
                RaiseArgumentException("The stream lists cannot be null");
        // The attributes are gathered here first. Once the loop ends, the vertex view is not read
        // again, so the writes below cannot disturb it.
        std::vector<Script::Vector3> p(n), nn(n);
        std::vector<Script::Color32> c(n);
        std::vector<Script::Vector2> t0(n), t1(n);
        std::vector<Script::Vector4> tg(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            p[i] = vertices[i].position;
            c[i] = vertices[i].color;
            t0[i] = vertices[i].uv0;
            t1[i] = vertices[i].uv1;
            nn[i] = vertices[i].normal;
            tg[i] = vertices[i].tangent;
        }
        // The writes run in this order, so a list passed for two streams of the same type, such as
        // positions and normals, is written twice, with the later stream last.
        WriteScriptList<Script::Vector3>(positions, p.data(), n, names[0]);
        WriteScriptList<Script::Color32>(colors, c.data(), n, names[1]);
        WriteScriptList<Script::Vector2>(uv0S, t0.data(), n, names[2]);
        WriteScriptList<Script::Vector2>(uv1S, t1.data(), n, names[3]);
        WriteScriptList<Script::Vector3>(normals, nn.data(), n, names[4]);
        WriteScriptList<Script::Vector4>(tangents, tg.data(), n, names[5]);
    }

    // Writes the sequence 0 to n - 1, since SplitUIVertexStreams keeps one entry per vertex and
    // merges none. Three vertices give 0, 1, 2.
    void SplitIndexStream(TarmicObject* verts, TarmicObject* indices)
    {
        uint32_t n = 0;
        // Called for the type check and the count; the vertices themselves are not needed, so the
        // pointer is dropped.
        ListElements<Script::UIVertex>(verts, "vertex", n);
        std::vector<int32_t> sequence(n);
        for (uint32_t i = 0; i < n; ++i)
            sequence[i] = static_cast<int32_t>(i);
        WriteScriptList<int32_t>(indices, sequence.data(), n, "index");
    }

    // Does the reverse of the split: each index picks one entry from all six attribute lists to
    // form a vertex. The result is as long as the index list, so indices 0, 1, 2, 2, 3, 0 over
    // four positions give six vertices, with the third and fourth equal.
    void CreateUIVertexStream(TarmicObject* verts, TarmicObject* positions, TarmicObject* colors, TarmicObject* uv0S, TarmicObject* uv1S,
        TarmicObject* normals, TarmicObject* tangents, TarmicObject* indices)
    {
        if (verts == nullptr)
            RaiseArgumentException("The vertex list cannot be null");
        // Checks the destination's type before any input is read; the result is not needed.
        ScriptListOfType<Script::UIVertex>(verts, "vertex");
        // Each list keeps its own count because the lengths may differ, and each lookup is checked
        // against the list it reads.
        uint32_t np = 0, nc = 0, n0 = 0, n1 = 0, nn = 0, nt = 0, ni = 0;
        const Script::Vector3* p = ListElements<Script::Vector3>(positions, "positions", np);
        const Script::Color32* c = ListElements<Script::Color32>(colors, "colors", nc);
        const Script::Vector2* t0 = ListElements<Script::Vector2>(uv0S, "uv0S", n0);
        const Script::Vector2* t1 = ListElements<Script::Vector2>(uv1S, "uv1S", n1);
        const Script::Vector3* normal = ListElements<Script::Vector3>(normals, "normals", nn);
        const Script::Vector4* tangent = ListElements<Script::Vector4>(tangents, "tangents", nt);
        const int32_t* index = ListElements<int32_t>(indices, "indices", ni);
        // Built apart from the destination, because a bad index can raise halfway through the loop
        // and the script's list must then still hold its old vertices.
        std::vector<Script::UIVertex> out(ni);
        for (uint32_t i = 0; i < ni; ++i)
        {
            // The index must fit the shortest attribute list. With four positions but three
            // normals, index 3 gets its position and then raises at the normal.
            const int32_t k = index[i];
            Script::UIVertex& v = out[i];
            v.position = ElementAt(p, np, k);
            v.color = ElementAt(c, nc, k);
            v.uv0 = ElementAt(t0, n0, k);
            v.uv1 = ElementAt(t1, n1, k);
            v.normal = ElementAt(normal, nn, k);
            v.tangent = ElementAt(tangent, nt, k);
        }
        WriteScriptList<Script::UIVertex>(verts, out.data(), ni, "vertex");
    }

    bool RendererGetCull(Script::CanvasRenderer* self) { return UINative(self).GetCull(); }
    void RendererSetCull(Script::CanvasRenderer* self, bool value) { UINative(self).SetCull(value); }
    int32_t RendererGetAbsoluteDepth(Script::CanvasRenderer* self) { return UINative(self).GetAbsoluteDepth(); }
    bool RendererGetHasMoved(Script::CanvasRenderer* self) { return UINative(self).HasMoved(); }

    bool RectangleContainsScreenPoint(Script::RectTransform* rect, Script::Vector2& screenPoint, Script::Camera* camera)
    {
        // There is no receiver here, so the rectangle as well as the camera may arrive as null,
        // and the native function deals with either.
        return UI::RectangleContainsScreenPoint(std::bit_cast<Vector2f>(screenPoint), NativeOrNull<UI::RectTransform>(rect),
            NativeOrNull<::Camera>(camera));
    }

    void PixelAdjustPoint(Script::Vector2& point, Script::Transform* element, Script::Canvas* canvas, Script::Vector2& result)
    {
        // The point is copied by the cast and the answer is held in a local, so the caller may
        // pass the same variable as point and result.
        const Vector2f adjusted = UI::PixelAdjustPoint(std::bit_cast<Vector2f>(point), NativeOrNull<::Transform>(element),
            NativeOrNull<UI::Canvas>(canvas));
        result = std::bit_cast<Script::Vector2>(adjusted);
    }

    Script::Rect PixelAdjustRect(Script::RectTransform* rect, Script::Canvas* canvas)
    {
        return std::bit_cast<Script::Rect>(UI::PixelAdjustRect(NativeOrNull<UI::RectTransform>(rect), NativeOrNull<UI::Canvas>(canvas)));
    }
}
