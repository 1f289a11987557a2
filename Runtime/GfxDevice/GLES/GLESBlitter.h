// Draws a texture over the current viewport with one full-screen triangle: the shell's presentation
// copy and the copies between textures. One record per colour mode, owned by its user, GL thread only.
#pragma once

#include <cstdint>

class GLESEntryPoints;

class GLESBlitter
{
public:
    enum Mode
    {
        // Alpha forced to 1.
        kModeOpaque = 0,
        kModeCopy = 1,
    };

    // Builds the program and buffers on first use; false, with the failure logged by the checks and
    // nothing kept, when a shader does not compile or the program does not link.
    bool Prepare(GLESEntryPoints& api, int mode);
    void Release(GLESEntryPoints& api);
    bool IsPrepared() const { return m_Program != 0; }

    // Draws the whole 2D texture (a GL name) with uvOffsetAndScale (0, 0, 1, 1).
    void Blit(GLESEntryPoints& api, uint32_t texture);
    void Blit(GLESEntryPoints& api, uint32_t texture, const float uvOffsetAndScale[4]);
    // Draws the source rectangle of the texture into the destination rectangle of the current target;
    // the viewport and scissor are as before afterwards.
    void BlitRect(GLESEntryPoints& api, uint32_t texture, int textureWidth, int textureHeight, const int sourceRect[4],
        const int destinationRect[4]);

private:
    uint32_t m_Program = 0;
    uint32_t m_VertexBuffer = 0;
    uint32_t m_IndexBuffer = 0;
    int32_t m_TexLocation = -1;
    int32_t m_UVLocation = -1;
};
