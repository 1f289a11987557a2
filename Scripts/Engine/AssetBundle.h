// OrvixEngine.AssetBundle, the assets of a loaded bundle by name and type, and the two operations
// that deliver a bundle or an asset of one.
#pragma once

#include "Scripts/Engine/Object.h"

namespace OrvixEngine
{
    struct AssetBundle : Object
    {
        TARMIC_CLASS(AssetBundle, Object, "OrvixEngine", "AssetBundle", Tarmic::kTypeSealed)
        TARMIC_METHOD(LoadAsset)
        TARMIC_METHOD(LoadAsset_Internal, Tarmic::kMethodPrivate)
        TARMIC_METHOD(LoadAssetWithSubAssets_Internal)

        // The first asset of the name whose class is the type; a null name or type raises
        // NullReferenceException, an empty name ArgumentException.
        Object* LoadAsset(TarmicString* name, System::Type* type);
        Object* LoadAsset_Internal(TarmicString* name, System::Type* type);
        // Every asset of the name (of the whole bundle for an empty name) whose class is the type.
        Tarmic::Array<Object*>* LoadAssetWithSubAssets_Internal(TarmicString* name, System::Type* type);
    };

    // The request for an asset of a bundle: the bundle, the asset's name and the type asked for.
    struct AssetBundleRequest : AsyncOperation
    {
        TARMIC_CLASS(AssetBundleRequest, AsyncOperation, "OrvixEngine", "AssetBundleRequest", Tarmic::kTypeSealed)
        TARMIC_FIELD(AssetBundle*, m_AssetBundle, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_Path, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Type*, m_Type, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_asset)
        TARMIC_METHOD(get_allAssets)

        Object* get_asset();
        Tarmic::Array<Object*>* get_allAssets();
    };

    // The operation that opens a bundle; m_Ptr is the native operation.
    struct AssetBundleCreateRequest : AsyncOperation
    {
        TARMIC_CLASS(AssetBundleCreateRequest, AsyncOperation, "OrvixEngine", "AssetBundleCreateRequest", Tarmic::kTypeSealed)
        TARMIC_METHOD(get_assetBundle)
        TARMIC_METHOD(DisableCompatibilityChecks)

        // Null without a native operation.
        AssetBundle* get_assetBundle();
        void DisableCompatibilityChecks();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::AssetBundle)
TARMIC_EXTERN_TABLE(OrvixEngine::AssetBundleRequest)
TARMIC_EXTERN_TABLE(OrvixEngine::AssetBundleCreateRequest)
