// The asset-bundle script API from script code: assets by name and type, the whole bundle of a
// type, the argument checks of LoadAsset, and the two requests' getters.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleCreateRequest.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TextAsset.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Resources.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    // Maps an engine class ID to the script class its wrapper is made from. The leading :: names
    // the engine's classes, as the script classes in OrvixEngine share their names. IDs outside
    // these three give null, so a test using another asset type must add it here.
    ScriptingClassPtr BundleScriptClassFor(int32_t classID)
    {
        switch (classID)
        {
            case ::AssetBundle::kClassID: return OrvixEngine::AssetBundle::Class();
            case ::TextAsset::kClassID: return OrvixEngine::TextAsset::Class();
            case ::GameObject::kClassID: return OrvixEngine::GameObject::Class();
            default: return nullptr;
        }
    }

    template<class T>
    T* BundleScriptOf(Object& native)
    {
        // The downcast is unchecked, so T must be the script class of the object or one of its
        // bases. The tests compare the results by pointer, which relies on getting the same
        // wrapper back each time for one engine object.
        return static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(&native)));
    }

    AssetBundleAssetInfo BundleEntry(Object& asset)
    {
        AssetBundleAssetInfo info;
        info.asset = PPtr<Object>(&asset);
        return info;
    }

    std::string BundleRaisedClass(TarmicObject* raised)
    {
        // The word "nothing" makes a missing exception show up as a plain text mismatch instead of
        // a null dereference.
        return raised != nullptr ? raised->m_Class->m_Name : "nothing";
    }

    class AssetBundleBindingsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Has to be set before the first wrapper is requested, which happens at the end of
            // SetUp.
            SetScriptClassForClassIDLookup(&BundleScriptClassFor);
            bundle = static_cast<::AssetBundle*>(Object::Produce(::AssetBundle::kClassID, 0, kMemBaseObject, kCreateNormal));
            text = static_cast<::TextAsset*>(Object::Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateNormal));
            otherText = static_cast<::TextAsset*>(Object::Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateNormal));
            player = &MakeGameObject("Player");
            bundle->AddAsset("assets/prefabs/player.prefab", BundleEntry(*player));
            // The same key is used twice on purpose, so a name alone does not decide the result:
            // "player" gives the game object or the text depending on the type asked for.
            bundle->AddAsset("assets/prefabs/player.prefab", BundleEntry(*text));
            bundle->AddAsset("assets/data/rink.txt", BundleEntry(*otherText));
            script = BundleScriptOf<OrvixEngine::AssetBundle>(*bundle);
        }

        void TearDown() override
        {
            // The engine objects are destroyed while the class lookup is still installed. It is
            // cleared last, so no later test sees this fixture's mapping.
            DestroySingleObject(bundle);
            DestroySingleObject(text);
            DestroySingleObject(otherText);
            DestroyGameObjectHierarchy(*player);
            SetScriptClassForClassIDLookup(nullptr);
        }

        ::AssetBundle* bundle = nullptr;
        ::TextAsset* text = nullptr;
        ::TextAsset* otherText = nullptr;
        ::GameObject* player = nullptr;
        OrvixEngine::AssetBundle* script = nullptr;
    };
}

TEST_F(AssetBundleBindingsTest, LoadAssetFindsTheFirstAssetOfTheTypeByAnySpellingOfItsName)
{
    using OrvixEngine::TypeOf;
    // The second spelling has to be lower-cased and have its backslashes turned round before it
    // equals the key assets/prefabs/player.prefab. The other two give only the file name, without
    // folder or extension.
    TarmicString* names[] = { Tarmic::StringNewUTF8("player"), Tarmic::StringNewUTF8("Assets\\Prefabs\\Player.prefab"), Tarmic::StringNewUTF8("PLAYER") };
    for (TarmicString* name : names)
    {
        OrvixEngine::Object* found = nullptr;
        // A null result from CatchAtBoundary means nothing was raised, so a failing lookup can be
        // told apart from an exception.
        EXPECT_EQ(Tarmic::CatchAtBoundary([&] { found = script->LoadAsset(name, TypeOf<OrvixEngine::GameObject>()); }), nullptr);
        EXPECT_EQ(found, BundleScriptOf<OrvixEngine::Object>(*player)) << Tarmic::StringToUTF8(name);
        EXPECT_EQ(script->LoadAsset(name, TypeOf<OrvixEngine::TextAsset>()), BundleScriptOf<OrvixEngine::Object>(*text));
    }
    // A wrong extension is not dropped to find "player"; the lookup misses and returns null
    // without raising.
    EXPECT_EQ(script->LoadAsset(Tarmic::StringNewUTF8("player.mat"), TypeOf<OrvixEngine::GameObject>()), nullptr);
    // The name does exist in the bundle, but as a text asset, so the type filter turns it into a
    // miss.
    EXPECT_EQ(script->LoadAsset(Tarmic::StringNewUTF8("rink"), TypeOf<OrvixEngine::GameObject>()), nullptr);
}

TEST_F(AssetBundleBindingsTest, LoadAssetRefusesMissingNamesAndTypes)
{
    using OrvixEngine::TypeOf;
    struct Case
    {
        TarmicString* name;
        System::Type* type;
        const char* raised;
    };
    // Null and empty names are refused differently: null raises NullReferenceException, an empty
    // string ArgumentException. The last row has a name that would be found, so only the null type
    // can be the reason.
    const Case cases[] = {
        { nullptr, TypeOf<OrvixEngine::GameObject>(), "NullReferenceException" },
        { Tarmic::StringNewUTF8(""), TypeOf<OrvixEngine::GameObject>(), "ArgumentException" },
        { Tarmic::StringNewUTF8("player"), nullptr, "NullReferenceException" },
    };
    // The left side is a std::string, so the class names are compared by content and not by
    // address.
    for (const Case& c : cases)
        EXPECT_EQ(BundleRaisedClass(Tarmic::CatchAtBoundary([&] { script->LoadAsset(c.name, c.type); })), c.raised);
}

TEST_F(AssetBundleBindingsTest, AnEmptyNameLoadsEveryAssetOfTheTypeInKeyOrder)
{
    using OrvixEngine::TypeOf;
    // LoadAsset refuses an empty name, but here it selects the whole bundle, narrowed by type: of
    // the three entries, the game object is left out and two texts remain.
    Tarmic::Array<OrvixEngine::Object*>* all = script->LoadAssetWithSubAssets_Internal(Tarmic::StringNewUTF8(""), TypeOf<OrvixEngine::TextAsset>());
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->Length(), 2u);
    // The order follows the keys and not the order of adding: assets/data/rink.txt sorts before
    // assets/prefabs/player.prefab, although SetUp added it last.
    EXPECT_EQ((*all)[0], BundleScriptOf<OrvixEngine::Object>(*otherText));
    EXPECT_EQ((*all)[1], BundleScriptOf<OrvixEngine::Object>(*text));
    Tarmic::Array<OrvixEngine::Object*>* none = script->LoadAssetWithSubAssets_Internal(Tarmic::StringNewUTF8("goal"), TypeOf<OrvixEngine::Object>());
    // No match gives an empty array and not null, so script code can loop over the result
    // unchecked.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Length(), 0u);
}

TEST_F(AssetBundleBindingsTest, RequestsAnswerFromTheirBundle)
{
    using OrvixEngine::TypeOf;
    // The request is built by hand and its fields are filled directly, so the getters are tested
    // without a load having been started.
    auto* request = static_cast<OrvixEngine::AssetBundleRequest*>(Tarmic::ObjectNew(OrvixEngine::AssetBundleRequest::Class()));
    request->m_Path = Tarmic::StringNewUTF8("player");
    request->m_Type = TypeOf<OrvixEngine::GameObject>();
    // Must run before m_AssetBundle is set: path and type are already filled in, so the missing
    // bundle is what raises.
    EXPECT_EQ(BundleRaisedClass(Tarmic::CatchAtBoundary([&] { request->get_asset(); })), "NullReferenceException");
    request->m_AssetBundle = script;
    EXPECT_EQ(request->get_asset(), BundleScriptOf<OrvixEngine::Object>(*player));
    Tarmic::Array<OrvixEngine::Object*>* all = request->get_allAssets();
    // Two assets share this name, but the request's type also filters the array, so the text asset
    // is left out.
    ASSERT_EQ(all->Length(), 1u);
    EXPECT_EQ((*all)[0], BundleScriptOf<OrvixEngine::Object>(*player));

    auto* create = static_cast<OrvixEngine::AssetBundleCreateRequest*>(Tarmic::ObjectNew(OrvixEngine::AssetBundleCreateRequest::Class()));
    EXPECT_EQ(create->get_assetBundle(), nullptr) << "no native operation";
    // Without a native operation this call has nothing to change and must simply return.
    create->DisableCompatibilityChecks();
    ::AssetBundleCreateRequest* operation = ORVIX_NEW(::AssetBundleCreateRequest, kMemFile)(bundle->GetInstanceID());
    // The pointer is converted to the AsyncOperation base before it is stored, because a base can
    // lie at another address than the derived object.
    create->m_Ptr = static_cast<AsyncOperation*>(operation);
    // The operation was given only the bundle's instance ID, so the getter has to find the bundle
    // by it and return the wrapper the fixture already holds.
    EXPECT_EQ(create->get_assetBundle(), script);
    // Checked first to show that the checks start switched on, so the false below is the effect of
    // the script call.
    EXPECT_TRUE(operation->GetEnableCompatibilityChecks());
    create->DisableCompatibilityChecks();
    EXPECT_FALSE(operation->GetEnableCompatibilityChecks());
    // The wrapper lets go of the operation before the test releases it, so it is not left pointing
    // at an object that may be freed.
    create->m_Ptr = nullptr;
    operation->Release();
}
