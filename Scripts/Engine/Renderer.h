// OrvixEngine.Renderer, MeshRenderer and Screen: renderer state and materials as scripts swap them,
// and the screen manager's size and full-screen state.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"

namespace OrvixEngine
{
    struct Renderer : Component
    {
        TARMIC_CLASS(Renderer, Component, "OrvixEngine", "Renderer")
        TARMIC_METHOD(get_enabled)
        TARMIC_METHOD(set_enabled)
        TARMIC_METHOD(get_material)
        TARMIC_METHOD(set_material)
        TARMIC_METHOD(get_sharedMaterial)
        TARMIC_METHOD(set_sharedMaterial)
        TARMIC_METHOD(get_materials)
        TARMIC_METHOD(get_sortingLayerID)
        TARMIC_METHOD(get_sortingOrder)

        bool get_enabled();
        void set_enabled(bool value);
        // The renderer's own copy of its first material, made on first use.
        Material* get_material();
        void set_material(Material* value);
        Material* get_sharedMaterial();
        void set_sharedMaterial(Material* value);
        Tarmic::Array<Material*>* get_materials();
        int32_t get_sortingLayerID();
        int32_t get_sortingOrder();
    };

    struct MeshRenderer : Renderer
    {
        TARMIC_CLASS(MeshRenderer, Renderer, "OrvixEngine", "MeshRenderer", Tarmic::kTypeSealed)
    };

    struct SpriteRenderer : Renderer
    {
        TARMIC_CLASS(SpriteRenderer, Renderer, "OrvixEngine", "SpriteRenderer", Tarmic::kTypeSealed)
        TARMIC_METHOD(get_sprite)

        Sprite* get_sprite();
    };

    struct Screen : TarmicObject
    {
        TARMIC_CLASS(Screen, TarmicObject, "OrvixEngine", "Screen", Tarmic::kTypeSealed)
        TARMIC_METHOD(get_width)
        TARMIC_METHOD(get_height)
        TARMIC_METHOD(get_dpi)
        TARMIC_METHOD(get_fullScreen)
        TARMIC_METHOD(set_fullScreen)

        static int32_t get_width();
        static int32_t get_height();
        static float get_dpi();
        static bool get_fullScreen();
        // Requests a change only when the value differs from the pending (else current) state.
        static void set_fullScreen(bool value);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Renderer)
TARMIC_EXTERN_TABLE(OrvixEngine::MeshRenderer)
TARMIC_EXTERN_TABLE(OrvixEngine::SpriteRenderer)
TARMIC_EXTERN_TABLE(OrvixEngine::Screen)
