// The shaders folder's registration stubs: the shader, whose clean-up hook forgets the error
// shader and the queued shader checks, the shader-name map and the material.
#include "Runtime/Shaders/RegisterShadersClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    const ClassRegistrationStub kShadersClassRegistrationStubs[] = {
        { Shader::kClassID, &RegisterObjectClass<Shader>, nullptr, nullptr, &Shader::CleanupShaderClass },
        { ScriptMapper::kClassID, &RegisterObjectClass<ScriptMapper>, nullptr, nullptr, nullptr },
        { Orvix::Material::kClassID, &RegisterObjectClass<Orvix::Material>, nullptr, nullptr, &Orvix::Material::CleanupMaterialClass },
    };
}

const ClassRegistrationStub* GetShadersClassRegistrationStubs()
{
    return kShadersClassRegistrationStubs;
}

size_t GetShadersClassRegistrationStubCount()
{
    return sizeof(kShadersClassRegistrationStubs) / sizeof(kShadersClassRegistrationStubs[0]);
}

void RegisterShadersClasses(ClassRegistry& registry)
{
    for (const ClassRegistrationStub& stub : kShadersClassRegistrationStubs)
        registry.RegisterClassCallback(stub.classID, stub.registration, stub.initHook, stub.graphicsHook, stub.cleanupHook);
}
