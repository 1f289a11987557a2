// Clearing the current viewport by the device or by drawing with one pass of the built-in clear
// shader.
#include "Runtime/Shaders/ClearShaderPass.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // One pass for each value of a three-bit flag mask, 0 to 7, which is how ClearWithShader picks
    // its pass.
    const int32_t kClearShaderPassCount = 8;

    // Saves the view, projection and world matrices and the wireframe state for a quad drawn in
    // its own projection.
    class SavedDeviceState
    {
    public:
        explicit SavedDeviceState(GfxDevice& device) : m_Device(device)
        {
            // The values are copied out, 16 floats per matrix, because the setters called later
            // replace the device's matrices. The projection goes into a Matrix4x4f, the type its
            // setter takes.
            std::memcpy(m_View, device.GetViewMatrix(), sizeof(m_View));
            std::memcpy(m_Projection.GetPtr(), device.GetProjectionMatrix(), sizeof(m_View));
            std::memcpy(m_World, device.GetWorldMatrix(), sizeof(m_World));
            m_Wireframe = device.GetWireframe();
        }
        ~SavedDeviceState()
        {
            m_Device.SetWireframe(m_Wireframe);
            m_Device.SetViewMatrix(m_View);
            m_Device.SetProjectionMatrix(m_Projection);
            m_Device.SetWorldMatrix(m_World);
        }
        // A copy would put the state back a second time when it is destroyed.
        SavedDeviceState(const SavedDeviceState&) = delete;
        SavedDeviceState& operator=(const SavedDeviceState&) = delete;

    private:
        GfxDevice& m_Device;
        float m_View[16];
        Matrix4x4f m_Projection;
        float m_World[16];
        bool m_Wireframe = false;
    };

    // With view and world set to identity, x and y from 0 to 1 span the viewport whatever its size
    // in pixels.
    void SetupOrthoProjection01(GfxDevice& device, float zNear, float zFar)
    {
        Matrix4x4f identity;
        device.SetViewMatrix(identity.GetPtr());
        device.SetWorldMatrix(identity.GetPtr());
        Matrix4x4f projection;
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, zNear, zFar);
        device.SetProjectionMatrix(projection);
    }
}

bool ApplyClearShaderPass(int32_t passIndex, const PassForge::PropertySheet* sheet, const VertexChannelBindings** channels)
{
    Shader* shader = Shader::GetClearShader();
    PassForge::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || GetShaderPassContextPtr() == nullptr)
        return false;
    const int32_t active = runtime->GetActiveSubShaderIndex();
    if (active < 0 || active >= runtime->GetSubShaderCount())
        return false;
    PassForge::SubShader& subShader = runtime->GetSubShader(active);
    // The count must match exactly, even if passIndex would exist in a shorter sub-shader, because
    // the index stands for a combination of flags.
    if (subShader.GetPassCount() != kClearShaderPassCount || passIndex < 0 || passIndex >= kClearShaderPassCount)
        return false;
    const VertexChannelBindings* bindings = subShader.GetPass(passIndex)->ApplyPass(0, sheet, GetDefaultPassContext(), shader);
    // Written only on success; after a false return the caller's pointer is unchanged.
    if (channels != nullptr)
        *channels = bindings;
    return true;
}

void GraphicsClear(GfxDevice& device, uint32_t clearFlags, const float color[4], float depth, int32_t stencil, const PassForge::PropertySheet* sheet)
{
    const RectInt viewport = device.GetViewport();
    // On a 1024x512 target a viewport at (0, 0) of 512x512 is partial; only (0, 0) with 1024x512
    // counts as whole.
    const bool wholeTarget = viewport.x == 0 && viewport.y == 0 && viewport.width == device.GetCurrentTargetWidth()
        && viewport.height == device.GetCurrentTargetHeight();
    if (GetGraphicsCaps().hasPartialViewportClear || wholeTarget)
        device.Clear(clearFlags, color, depth, stencil);
    else
        ClearWithShader(device, clearFlags, color, sheet);
}

void ClearWithShader(GfxDevice& device, uint32_t clearFlags, const float color[4], const PassForge::PropertySheet* sheet)
{
    const VertexChannelBindings* channels = nullptr;
    // Higher flag bits are dropped: flags 13 select pass 5. On failure the function leaves before
    // any matrix or the wireframe state is changed.
    if (!ApplyClearShaderPass(int32_t(clearFlags & 7), sheet, &channels))
        return;
    // Lives to the end of the function, so the state returns only after ImmediateEnd has finished
    // the quad.
    SavedDeviceState saved(device);
    // In wireframe only the quad's edges would be filled, not its area.
    device.SetWireframe(false);
    SetupOrthoProjection01(device, -1.0f, 100.0f);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(color[0], color[1], color[2], color[3]);
    // A z of -100 meets the projection's far distance of 100. The corners run round the square in
    // order; swapping two neighbours would make the quad cross itself.
    device.ImmediateVertex(0.0f, 0.0f, -100.0f);
    device.ImmediateVertex(0.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 0.0f, -100.0f);
    device.ImmediateEnd();
}
