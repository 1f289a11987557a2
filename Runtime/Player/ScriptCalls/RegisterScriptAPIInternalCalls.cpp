// The registration stubs of the script API's internal calls, generated from the tables: the script
// API's own and the player's, in table order.
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"

#include "Runtime/Player/ScriptCalls/PlayerBindings.h"
#include "Runtime/Player/ScriptCalls/ResourcesBindings.h"
#include "Runtime/ScriptAPI/AnimationBindings.h"
#include "Runtime/ScriptAPI/ApplicationBindings.h"
#include "Runtime/ScriptAPI/AssetBundleBindings.h"
#include "Runtime/ScriptAPI/AudioBindings.h"
#include "Runtime/ScriptAPI/BehaviourBindings.h"
#include "Runtime/ScriptAPI/CameraBindings.h"
#include "Runtime/ScriptAPI/CoroutineBindings.h"
#include "Runtime/ScriptAPI/DebugBindings.h"
#include "Runtime/ScriptAPI/GUIElementBindings.h"
#include "Runtime/ScriptAPI/GameCenterBindings.h"
#include "Runtime/ScriptAPI/IMGUIBindings.h"
#include "Runtime/ScriptAPI/GizmosBindings.h"
#include "Runtime/ScriptAPI/InputBindings.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/ScriptAPI/KeyboardBindings.h"
#include "Runtime/ScriptAPI/LayerBindings.h"
#include "Runtime/ScriptAPI/LightBindings.h"
#include "Runtime/ScriptAPI/MaterialBindings.h"
#include "Runtime/ScriptAPI/MathBindings.h"
#include "Runtime/ScriptAPI/MeshBindings.h"
#include "Runtime/ScriptAPI/NotificationBindings.h"
#include "Runtime/ScriptAPI/ObjectBindings.h"
#include "Runtime/ScriptAPI/ParticleSystemBindings.h"
#include "Runtime/ScriptAPI/PhysicsBindings.h"
#include "Runtime/ScriptAPI/PlayerPrefsBindings.h"
#include "Runtime/ScriptAPI/RandomBindings.h"
#include "Runtime/ScriptAPI/ShaderBindings.h"
#include "Runtime/ScriptAPI/TextBindings.h"
#include "Runtime/ScriptAPI/TextureBindings.h"
#include "Runtime/ScriptAPI/TimeBindings.h"
#include "Runtime/ScriptAPI/TransformBindings.h"
#include "Runtime/ScriptAPI/UIBindings.h"
#include "Runtime/ScriptAPI/WWWBindings.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterInternalCallTables.h"

namespace
{
    typedef void (*InternalCallRegistrationStub)();

    struct StubRow
    {
        const char* name;
        InternalCallRegistrationStub stub;
    };

#define ORVIX_REGISTRATION_STUB_ROW(Id, Kind, Type, Method, Implementation, ...) \
    { OrvixEngine::InternalCalls::Id::kName, &RegisterInternalCallStub<OrvixEngine::InternalCalls::Id, &Implementation> },

    const StubRow kStubs[] = { ORVIX_INTERNAL_CALL_TABLES(ORVIX_REGISTRATION_STUB_ROW) ORVIX_GAMECENTER_INTERNAL_CALLS(ORVIX_REGISTRATION_STUB_ROW) };

#undef ORVIX_REGISTRATION_STUB_ROW
}

void RegisterScriptAPIInternalCalls()
{
    for (const StubRow& row : kStubs)
        row.stub();
    TransformBindings::InstallReapplyDrivenPropertiesHook();
    PhysicsBindings::InstallCollision2DConverter();
}

size_t GetScriptAPIInternalCallCount()
{
    return sizeof(kStubs) / sizeof(kStubs[0]);
}

const char* GetScriptAPIInternalCallName(size_t index)
{
    return index < GetScriptAPIInternalCallCount() ? kStubs[index].name : nullptr;
}
