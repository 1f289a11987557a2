// The renderer and screen classes' script members: plain wrappers of their internal calls.
#include "Scripts/Engine/Renderer.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // The instance members pass the object itself as the first argument, and MeshRenderer and
    // SpriteRenderer inherit them unchanged.
    bool Renderer::get_enabled() { return CallInternal<InternalCalls::Renderer_get_enabled>(this); }
    void Renderer::set_enabled(bool value) { CallInternal<InternalCalls::Renderer_set_enabled>(this, value); }
    // Reading this has an effect: the first read makes the copy, so code that merely inspects a
    // renderer through it leaves the renderer changed.
    Material* Renderer::get_material() { return CallInternal<InternalCalls::Renderer_get_material>(this); }
    void Renderer::set_material(Material* value) { CallInternal<InternalCalls::Renderer_set_material>(this, value); }
    Material* Renderer::get_sharedMaterial() { return CallInternal<InternalCalls::Renderer_get_sharedMaterial>(this); }
    void Renderer::set_sharedMaterial(Material* value) { CallInternal<InternalCalls::Renderer_set_sharedMaterial>(this, value); }
    Tarmic::Array<Material*>* Renderer::get_materials() { return CallInternal<InternalCalls::Renderer_get_materials>(this); }
    int32_t Renderer::get_sortingLayerID() { return CallInternal<InternalCalls::Renderer_get_sortingLayerID>(this); }
    int32_t Renderer::get_sortingOrder() { return CallInternal<InternalCalls::Renderer_get_sortingOrder>(this); }

    // The internal call's name does not follow the property's name as the others here do, so
    // search for it by this binding.
    Sprite* SpriteRenderer::get_sprite() { return CallInternal<InternalCalls::SpriteRenderer_GetSprite_INTERNAL>(this); }

    // The Screen members are static and pass no object to their calls.
    int32_t Screen::get_width() { return CallInternal<InternalCalls::Screen_get_width>(); }
    int32_t Screen::get_height() { return CallInternal<InternalCalls::Screen_get_height>(); }
    float Screen::get_dpi() { return CallInternal<InternalCalls::Screen_get_dpi>(); }
    bool Screen::get_fullScreen() { return CallInternal<InternalCalls::Screen_get_fullScreen>(); }
    void Screen::set_fullScreen(bool value) { CallInternal<InternalCalls::Screen_set_fullScreen>(value); }
}

// Each class the header names in an extern table line has its definition here, including
// MeshRenderer, which adds no members of its own.
TARMIC_DEFINE_TABLE(OrvixEngine::Renderer)
TARMIC_DEFINE_TABLE(OrvixEngine::MeshRenderer)
TARMIC_DEFINE_TABLE(OrvixEngine::SpriteRenderer)
TARMIC_DEFINE_TABLE(OrvixEngine::Screen)
