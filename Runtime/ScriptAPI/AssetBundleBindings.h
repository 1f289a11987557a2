// The engine side of AssetBundle and AssetBundleCreateRequest.
#pragma once

#include "Scripts/Engine/AssetBundle.h"

namespace AssetBundleBindings
{
    OrvixEngine::Object* LoadAsset(OrvixEngine::AssetBundle* self, TarmicString* name, System::Type* type);
    Tarmic::Array<OrvixEngine::Object*>* LoadAssetWithSubAssets(OrvixEngine::AssetBundle* self, TarmicString* name, System::Type* type);
    // Null when the request holds no native operation.
    OrvixEngine::AssetBundle* GetAssetBundle(OrvixEngine::AssetBundleCreateRequest* self);
    void DisableCompatibilityChecks(OrvixEngine::AssetBundleCreateRequest* self);
}
