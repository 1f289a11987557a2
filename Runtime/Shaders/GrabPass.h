// Grab passes: the current target copied into a temporary render texture and published under the
// pass's texture name in the global property sheet. Named grab textures are copied once per camera
// rendering; every unnamed grab pass copies again.
#pragma once

#include <cstdint>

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
