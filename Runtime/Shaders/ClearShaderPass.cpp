// Applying one pass of the built-in clear shader for the render-texture layer.
#include "Runtime/Shaders/ClearShaderPass.h"

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTargetBinding.h"

namespace
{
    const int32_t kClearShaderPassCount = 8;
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
    if (subShader.GetPassCount() != kClearShaderPassCount || passIndex < 0 || passIndex >= kClearShaderPassCount)
        return false;
    const VertexChannelBindings* bindings = subShader.GetPass(passIndex)->ApplyPass(0, sheet, GetDefaultPassContext(), shader);
    if (channels != nullptr)
        *channels = bindings;
    return true;
}

void InstallClearShaderPass()
{
    RenderTextureShaderHooks hooks;
    hooks.applyClearShaderPass = &ApplyClearShaderPass;
    SetRenderTextureShaderHooks(hooks);
}
