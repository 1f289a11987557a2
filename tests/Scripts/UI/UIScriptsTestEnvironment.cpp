// The runtime started as the player starts it, with the script API's internal calls registered.
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Scripts/Engine/Animator.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIModule.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Physics/Physics2DTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/ScriptTestRuntime.h"

namespace UITests
{
    namespace
    {
        // Null until the first UIScriptTest::SetUp creates it, and null again once Closing has
        // deleted it. A run that picks none of these tests leaves it null, so Closing tests it
        // first.
        TarmicManager* s_Manager = nullptr;
        // One script asset per behaviour class, as a game's data has.
        std::vector<TarmicScript*> s_Scripts;

        // Finds the class's asset by a linear search and creates one on the first miss, so
        // behaviours of one class share an asset. Asking for A, B and then A again creates two
        // assets, and the third call returns the first. The list keeps the pointers until Closing
        // destroys the assets; callers don't delete them.
        TarmicScript* ScriptFor(const TarmicClass* klass)
        {
            for (TarmicScript* script : s_Scripts)
                if (script->GetScriptClass() == klass)
                    return script;
            // The cast only drops the const for the creating call; the search above just compares
            // the pointer.
            s_Scripts.push_back(CreateTarmicScriptForClass(const_cast<TarmicClass*>(klass)));
            return s_Scripts.back();
        }

        class UIScriptsEnvironment : public ScriptRuntimeEnvironment
        {
        public:
            UIScriptsEnvironment() : ScriptRuntimeEnvironment(&RegisterScriptAPIInternalCalls) {}

        protected:
            // TarmicScript is not in this list: SetUp registers it later if the registry still
            // lacks it.
            void RegisterClasses(ClassRegistry& registry) override
            {
                RegisterCameraClasses(registry);
                RegisterMeshClasses(registry);
                ::UI::RegisterUIClasses(registry);
                // The graphics' textures, sprites and materials.
                RegisterTextureClass(registry);
                RegisterTexture2DClass(registry);
                RegisterSpriteClass(registry);
                RegisterShadersClasses(registry);
                TextRenderingPrivate::RegisterFontClass(registry);
                // The trigger look's animator with its controller.
                RegisterAnimationClipClass(registry);
                RegisterAvatarClass(registry);
                RegisterAnimatorControllerClasses(registry);
                RegisterDirectorPlayerClass(registry);
                RegisterAnimatorClass(registry);
            }
            void Closing() override
            {
                // These go before the manager's own list is walked below, and the clear leaves no
                // pointer to a destroyed asset behind.
                for (TarmicScript* script : s_Scripts)
                    DestroySingleObject(script);
                s_Scripts.clear();
                if (s_Manager != nullptr)
                {
                    // A component added at run time for a class without a script asset got a script
                    // record made on the spot, which stays registered for every later component of
                    // its class; the binary's end destroys those with its own, as the player's end
                    // destroys every object left, or the checker finds them once the object map goes.
                    std::vector<TarmicScript*> madeAtRunTime;
                    // Entries are resolved by instance ID, and one whose object is gone gives null
                    // and is skipped. The survivors are gathered first and destroyed in a second
                    // loop, so the manager's list is not being walked while its scripts go away.
                    for (const PPtr<TarmicScript>& script : s_Manager->GetScripts())
                        if (Object* object = Object::IDToPointer(script.GetInstanceID()))
                            madeAtRunTime.push_back(static_cast<TarmicScript*>(object));
                    for (TarmicScript* script : madeAtRunTime)
                        DestroySingleObject(script);
                    // The slot is emptied before the delete, so nothing that asks the context for
                    // the manager gets a pointer to a destroyed one.
                    SetManagerInContext(kTarmicManagerSlot, nullptr);
                    delete s_Manager;
                    s_Manager = nullptr;
                }
            }
        };

        // Initializing a namespace-scope variable makes the registration happen before the tests
        // run. googletest takes ownership of the environment, so it is not deleted here.
        testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new UIScriptsEnvironment());

        // Maps a native class ID to its script class by exact match, without trying base classes.
        // The leading :: names the native class and OrvixEngine:: the script class, which often
        // share a name. A BoxCollider's ID gives the general Collider class, and an ID not listed
        // gives null.
        ScriptingClassPtr ScriptClassFor(int32_t classID)
        {
            switch (classID)
            {
                case ::GameObject::kClassID: return OrvixEngine::GameObject::Class();
                case ::Transform::kClassID: return OrvixEngine::Transform::Class();
                case ::Camera::kClassID: return OrvixEngine::Camera::Class();
                case ::UI::Canvas::kClassID: return OrvixEngine::Canvas::Class();
                case ::Mesh::kClassID: return OrvixEngine::Mesh::Class();
                case ::UI::RectTransform::kClassID: return OrvixEngine::RectTransform::Class();
                case ::UI::CanvasRenderer::kClassID: return OrvixEngine::CanvasRenderer::Class();
                case ::UI::CanvasGroup::kClassID: return OrvixEngine::CanvasGroup::Class();
                case ::Texture2D::kClassID: return OrvixEngine::Texture2D::Class();
                case ::Sprite::kClassID: return OrvixEngine::Sprite::Class();
                case Orvix::Material::kClassID: return OrvixEngine::Material::Class();
                // The physics raycasters' tests name their hits' objects through colliders.
                case ::BoxCollider::kClassID: return OrvixEngine::Collider::Class();
                case ::TestBoxCollider2D::kClassID: return OrvixEngine::Collider2D::Class();
                case TextRenderingPrivate::Font::kClassID: return OrvixEngine::Font::Class();
                case ::Animator::kClassID: return OrvixEngine::Animator::Class();
                case ::AnimatorController::kClassID: return OrvixEngine::RuntimeAnimatorController::Class();
                default: return nullptr;
            }
        }
    }

    // Runs before each test, but the heavy part is done once for the whole binary; later tests
    // only repeat the environment call and the lookup's installation.
    void UIScriptTest::SetUp()
    {
        {
            // The runtime's own registration came first; the support's second pass only repeats it.
            LogCapture quiet;
            // The enclosing braces end this capture right after the call, so it swallows nothing
            // from the rest of the set-up.
            EnsureGameObjectTestEnvironment();
        }
        static bool s_Initialized = false;
        if (!s_Initialized)
        {
            s_Initialized = true;
            Camera::InitializeClass();
            ::UI::Canvas::InitializeClass();
            // Script behaviours hear the engine's messages, as the player's class start-up has them.
            TarmicBehaviour::InitializeClass();
            SetupMessageHandlerTables();
            // Registers the class only when it is missing, and rebuilds the class tables only
            // then, because they have to take in the class just added.
            if (Object::GetClassInfo(TarmicScript::kClassID) == nullptr)
            {
                RegisterObjectClass<TarmicScript>(ClassRegistry::Get());
                ClassRegistry::Get().BuildClassTables();
            }
            // The manager lives for the whole binary: it knows the behaviour classes and keeps the
            // script caches.
            s_Manager = new TarmicManager(kMemBaseObject);
            // GetAssemblyNames returns a reference that is assigned through. The names must be in
            // place before AwakeFromLoad below.
            s_Manager->GetAssemblyNames() = { "OrvixEngine.dll", "OrvixEngine.UI.dll", "UITests.dll" };
            LogCapture quiet;
            s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            // Published only after AwakeFromLoad, so code reaching the manager through the context
            // finds it loaded. The slot does not own it: Closing deletes it through s_Manager.
            SetManagerInContext(kTarmicManagerSlot, s_Manager);
        }
        // Outside the one-time block because TearDown removes the lookup after every test.
        SetScriptClassForClassIDLookup(&ScriptClassFor);
    }

    void UIScriptTest::TearDown()
    {
        // Destroys the roots last made first: with three roots i takes 2, 1, 0, and with none the
        // loop ends at once. Children go with their root's hierarchy. The pointers are followed
        // unchecked, so a test must leave destroying its roots to this loop.
        for (size_t i = m_Roots.size(); i-- > 0;)
            DestroyGameObjectHierarchy(*m_Roots[i]);
        m_Roots.clear();
        // Removed last, so the lookup is still in place while the objects are destroyed.
        SetScriptClassForClassIDLookup(nullptr);
    }

    // Only parentless objects enter m_Roots; a child is destroyed through its parent and would
    // otherwise be destroyed twice.
    GameObject& UIScriptTest::MakeObject(const char* name, GameObject* parent)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
        {
            static_cast<Transform*>(gameObject->GetTransformPtr())->SetParent(static_cast<Transform*>(parent->GetTransformPtr()));
            // Comes after SetParent, so the activation is worked out under the new parent.
            gameObject->RefreshActivation();
        }
        else
            m_Roots.push_back(gameObject);
        return *gameObject;
    }

    // The object is held inactive while the behaviour is added, given its script and enabled, so
    // activation finds it complete. Scripts already on an active object go through the
    // deactivation and reactivation too.
    TarmicBehaviour& UIScriptTest::AddScript(GameObject& gameObject, const TarmicClass* klass)
    {
        const bool wasActive = gameObject.IsActive();
        gameObject.SetActive(false);
        TarmicBehaviour& behaviour = *static_cast<TarmicBehaviour*>(AddComponent(gameObject, TarmicBehaviour::kClassID, nullptr, nullptr));
        behaviour.SetScript(ScriptFor(klass));
        behaviour.SetEnabled(true);
        // Restores what was found: an object that was inactive stays so, and the test activates it
        // when it wants the script to start.
        gameObject.SetActive(wasActive);
        return behaviour;
    }

    // A null instance passes through the cast as null, so callers can test the result.
    TarmicObject* UIScriptTest::ScriptInstance(TarmicBehaviour& behaviour)
    {
        return static_cast<TarmicObject*>(behaviour.GetInstance());
    }

    // Returns the script-side object for a native one, created if there is none yet; null gives
    // null without asking the runtime.
    TarmicObject* UIScriptTest::ScriptObjectOf(Object* native)
    {
        return native != nullptr ? static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)) : nullptr;
    }
}
