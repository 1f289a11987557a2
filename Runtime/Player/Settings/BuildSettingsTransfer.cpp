// The build settings' field walk and serialization entry points.
#include "Runtime/Player/Settings/BuildSettings.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    // No field holds an object reference, so remapping sees only the (field-less) base.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.SetVersion(2);
        transfer.Transfer(scenes, "scenes");
        transfer.Transfer(preloadedPlugins, "preloadedPlugins");
        transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
        transfer.Transfer(isDebugBuild, "isDebugBuild");
        transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
        transfer.Transfer(hasClusterRendering, "hasClusterRendering");
        transfer.Align();
        transfer.Transfer(m_Version, "m_Version");
        transfer.Transfer(m_AuthToken, "m_AuthToken");
        transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
        transfer.Transfer(scriptHashes, "scriptHashes");
        transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(BuildSettings)
