// Loading assets of a bundle by name and script type, and the bundle of a finished create request.
#include "Runtime/ScriptAPI/AssetBundleBindings.h"

#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleCreateRequest.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"

namespace
{
    // Turns the script's type argument into the class the bundle searches by. A null type is
    // caught by the check here, before the class lookup, for both load functions.
    ScriptingClassPtr RequestedClass(System::Type* type)
    {
        return ScriptingClassFromSystemType(ScriptingCheckNotNull(ToScriptingObject(type)));
    }
}

namespace AssetBundleBindings
{
    OrvixEngine::Object* LoadAsset(OrvixEngine::AssetBundle* self, TarmicString* name, System::Type* type)
    {
        ::AssetBundle* bundle = ScriptingObjectToNative<::AssetBundle>(self);
        Object* asset = bundle->LoadAsset(ScriptStringArgument(name), RequestedClass(type));
        // No match gives null; a script object is asked for only when there is a native asset to
        // stand behind it.
        return asset != nullptr ? AsScript<OrvixEngine::Object>(GetOrCreateScriptingObject(asset)) : nullptr;
    }

    Tarmic::Array<OrvixEngine::Object*>* LoadAssetWithSubAssets(OrvixEngine::AssetBundle* self, TarmicString* name, System::Type* type)
    {
        ::AssetBundle* bundle = ScriptingObjectToNative<::AssetBundle>(self);
        std::vector<Object*> assets;
        bundle->LoadAssetWithSubAssets(ScriptStringArgument(name), RequestedClass(type), assets);
        // The elements are typed as the base Object whatever type was requested. The length is the
        // number of assets found, so no match gives an empty array rather than null.
        ScriptingArrayPtr array = ScriptingArrayNew(OrvixEngine::Object::Class(), static_cast<int32_t>(Tarmic::kReferenceSize), static_cast<int32_t>(assets.size()));
        // The array test sits in the loop condition, so a failed allocation skips the filling and
        // null is returned. Slots keep the order the bundle reported: assets[0] goes to element 0.
        for (size_t i = 0; array != nullptr && i < assets.size(); ++i)
            ScriptingArraySetObject(array, static_cast<int32_t>(i), GetOrCreateScriptingObject(assets[i]));
        return AsScript<Tarmic::Array<OrvixEngine::Object*>>(array);
    }

    // The request hands out the bundle's instance ID, not a pointer, so the bundle is looked up
    // afresh on each call. When the ID no longer leads to a bundle the result is null, just as for
    // a request without a native operation.
    OrvixEngine::AssetBundle* GetAssetBundle(OrvixEngine::AssetBundleCreateRequest* self)
    {
        const ::AssetBundleCreateRequest* request = self != nullptr ? static_cast<const ::AssetBundleCreateRequest*>(self->m_Ptr) : nullptr;
        if (request == nullptr)
            return nullptr;
        ::AssetBundle* bundle = PPtr<::AssetBundle>(request->GetAssetBundleInstanceID()).Dereference();
        return bundle != nullptr ? AsScript<OrvixEngine::AssetBundle>(GetOrCreateScriptingObject(bundle)) : nullptr;
    }

    void DisableCompatibilityChecks(OrvixEngine::AssetBundleCreateRequest* self)
    {
        // A null request object and one without a native operation both end here as a silent
        // no-op.
        if (::AssetBundleCreateRequest* request = self != nullptr ? static_cast<::AssetBundleCreateRequest*>(self->m_Ptr) : nullptr)
            request->DisableCompatibilityChecks();
    }
}
