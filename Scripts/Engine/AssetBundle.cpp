/*
 * Passes script requests for bundle assets to the engine's internal calls. LoadAsset checks its
 * arguments here first, while the sub-asset call forwards them as they are. A request keeps only
 * the bundle, name and type, so each read of its result loads through the bundle again instead of
 * returning a stored object.
 */
#include "Scripts/Engine/AssetBundle.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicObject.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    Object* AssetBundle::LoadAsset(TarmicString* name, System::Type* type)
    {
        if (name == nullptr)
            Tarmic::RaiseNullReference("The input asset name cannot be null.");
        // The null check has to come first, because Length() reads the string.
        if (name->Length() == 0)
            Tarmic::RaiseArgument("The input asset name cannot be empty.");
        if (type == nullptr)
            Tarmic::RaiseNullReference("The input type cannot be null.");
        return LoadAsset_Internal(name, type);
    }

    Object* AssetBundle::LoadAsset_Internal(TarmicString* name, System::Type* type)
    {
        return CallInternal<InternalCalls::AssetBundle_LoadAsset_Internal>(this, name, type);
    }

    Tarmic::Array<Object*>* AssetBundle::LoadAssetWithSubAssets_Internal(TarmicString* name, System::Type* type)
    {
        return CallInternal<InternalCalls::AssetBundle_LoadAssetWithSubAssets_Internal>(this, name, type);
    }

    // LoadAsset's own checks apply here too, so a request with a null or empty path, or a null
    // type, raises when the asset is read.
    Object* AssetBundleRequest::get_asset()
    {
        if (m_AssetBundle == nullptr)
            Tarmic::RaiseNullReference();
        return m_AssetBundle->LoadAsset(m_Path, m_Type);
    }

    // Bypasses LoadAsset and its checks, so an empty path reaches the engine here, where get_asset
    // would raise ArgumentException.
    Tarmic::Array<Object*>* AssetBundleRequest::get_allAssets()
    {
        if (m_AssetBundle == nullptr)
            Tarmic::RaiseNullReference();
        return m_AssetBundle->LoadAssetWithSubAssets_Internal(m_Path, m_Type);
    }

    AssetBundle* AssetBundleCreateRequest::get_assetBundle()
    {
        return CallInternal<InternalCalls::AssetBundleCreateRequest_get_assetBundle>(this);
    }

    void AssetBundleCreateRequest::DisableCompatibilityChecks()
    {
        CallInternal<InternalCalls::AssetBundleCreateRequest_DisableCompatibilityChecks>(this);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::AssetBundle)
TARMIC_DEFINE_TABLE(OrvixEngine::AssetBundleRequest)
TARMIC_DEFINE_TABLE(OrvixEngine::AssetBundleCreateRequest)
