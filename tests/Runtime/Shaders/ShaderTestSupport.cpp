// The shader tests' class registration and shader factory.
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"

// Registers the shader classes once per process and then produces, names and destroys shader
// objects for the tests; both makers go through the registration first, so a test can call them
// without preparing anything.
void EnsureShaderClassRegistered()
{
    EnsureEngineClassesRegistered();
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    ClassRegistry& registry = ClassRegistry::Get();
    RegisterShadersClasses(registry);
    registry.BuildClassTables();
    GetManagerContext().Initialize();
}

Shader* MakeShader()
{
    EnsureShaderClassRegistered();
    return static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
}

Shader* MakeNamedShader(const std::string& name)
{
    Shader* shader = MakeShader();
    shader->SetName(name.c_str());
    return shader;
}

void DestroyLoadedShaders()
{
    std::vector<Object*> loaded;
    Object::FindObjectsOfType(Shader::kClassID, loaded, false);
    // The search has filled a separate vector by now, so destroying objects does not disturb the
    // collection being walked.
    for (Object* object : loaded)
        DestroySingleObject(object);
}
