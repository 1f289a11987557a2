// Grab passes: the current target copied into a temporary render texture and published under the
// pass's texture name in the global property sheet. Named grab textures are copied once per camera
// rendering; every unnamed grab pass copies again.
#pragma once

#include <cstdint>

class Texture;

// Binds the texture to that property of the global property sheet with scale (1, 1) and offset
// (0, 0); grab passes and the deferred path publish render textures this way.
void SetGlobalTextureProperty(const Texture* texture, int32_t propertyName);

namespace PassForge
{
    // grabTextureName -1 is the unnamed pass, bound as "_GrabTexture". Nothing without a current camera.
    void ApplyGrabPass(int32_t grabTextureName);
    // At the end of a camera's rendering: every grab texture goes back to the temporary pool.
    void ReleaseGrabTextures();
    // At engine clean-up, when the pool's textures are gone already: forgets them without releasing.
    void ForgetGrabTextures();
    // The grab textures now held, for tests.
    int32_t GetGrabTextureCount();
}
