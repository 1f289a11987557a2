// The realtime GI module's interface, reached through the module slot GetIEnlighten(); null while
// the module is absent.
#pragma once

#include <cstdint>
#include <string>

class BaseRenderer;
struct ColorRGBAf;

class IEnlighten
{
public:
    virtual ~IEnlighten() {}
    // Writes a renderer's animated emission into its system's albedo data; true when written.
    virtual bool UpdateRendererEmission(BaseRenderer& renderer, const ColorRGBAf& emission) = 0;
    // Queues the renderer's system for an albedo render; false when it belongs to none.
    virtual bool UpdateRendererAlbedo(int32_t rendererInstanceID) = 0;
    // Loads the GI data of a loaded scene from the "GI" folder beside it.
    virtual void LoadSceneGI(int32_t sceneHandle) = 0;
    // Brings loaded data, kit systems, probe sets and realtime lightmaps in line with the current
    // lightmap settings; an empty folder loads nothing and releases what no scene uses any more.
    virtual void UpdateGIData(const std::string& folder) = 0;
    virtual void UpdateAllAlbedo() = 0;
};
