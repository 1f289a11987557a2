// The skinned renderers' frame step: every registered skinned renderer is skinned once per frame
// by UpdateAllSkinning, through the registry kept here.
#pragma once

#include <cstddef>
#include <cstdint>

class SkinnedMeshRenderer
{
public:
    SkinnedMeshRenderer();
    virtual ~SkinnedMeshRenderer();
    SkinnedMeshRenderer(const SkinnedMeshRenderer&) = delete;
    SkinnedMeshRenderer& operator=(const SkinnedMeshRenderer&) = delete;

    // Joins the frame's skinning; registering twice keeps one entry. Destruction unregisters.
    void RegisterForSkinning();
    void UnregisterFromSkinning();
    bool IsRegisteredForSkinning() const { return m_RegistryIndex >= 0; }

    // The frame's skinning: each registered renderer's SkinFrame, in registration order, with the
    // two arguments passed on (the player loop passes 1 and 0). A renderer may unregister itself
    // or another during the step; each one still registered is skinned at most once.
    static void UpdateAllSkinning(int32_t a, int32_t b);
    static size_t GetRegisteredCount();

protected:
    // One renderer's skinning work for the frame.
    virtual void SkinFrame(int32_t a, int32_t b) = 0;

private:
    int32_t m_RegistryIndex;
};
