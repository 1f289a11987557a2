// The fixture scripts' bodies and their registration in "BehaviourFixtures.dll".
#include "tests/Runtime/Tarmic/Fixtures/BehaviourFixtures.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/YieldInstructions.h"

namespace Fixtures
{
    // Implements script behaviours that report what the engine does to them as lines in one shared
    // trace. Lifecycle, physics and by-name calls append directly, while the Waiter coroutines
    // append a line each time they resume, so the trace shows when every wait ended. Actions that
    // need the engine go through function pointers in a single Hooks object, which the test fills
    // before the behaviours run. Both the trace and the hooks live for the whole process, so their
    // contents carry over until somebody changes them.
    std::vector<std::string>& Trace()
    {
        static std::vector<std::string> s_Trace;
        return s_Trace;
    }

    Hooks& GetHooks()
    {
        static Hooks s_Hooks;
        return s_Hooks;
    }

    namespace
    {
        System::Collections::IEnumerator* AsEnumerator(Tarmic::Coroutine coroutine)
        {
            // Goes through TarmicObject because that is what the coroutine converts to; the second
            // cast is unchecked and relies on the object being an enumerator.
            return static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(coroutine));
        }

        template<class T>
        T* New()
        {
            // Allocates by the runtime class and calls no constructor here, so callers fill in the
            // fields they need, as Seconds does.
            return static_cast<T*>(Tarmic::ObjectNew(T::Class()));
        }

        OrvixEngine::WaitForSeconds* Seconds(float seconds)
        {
            OrvixEngine::WaitForSeconds* wait = New<OrvixEngine::WaitForSeconds>();
            wait->m_Seconds = seconds;
            return wait;
        }

        // Yields one kind of wait after another, and each trace line is written only once the wait
        // before it has ended. The asset is a parameter, so the coroutine frame keeps a copy of
        // the reference across all the waits.
        Tarmic::Coroutine WaiterBody(TarmicObject* asset)
        {
            Trace().push_back("Waiter Start");
            co_yield nullptr;
            Trace().push_back("Waiter after null");
            co_yield Seconds(0.5f);
            Trace().push_back("Waiter after seconds");
            co_yield New<OrvixEngine::WaitForFixedUpdate>();
            Trace().push_back("Waiter after fixed update");
            co_yield New<OrvixEngine::WaitForEndOfFrame>();
            Trace().push_back("Waiter after end of frame");
            // The hook is asked only when this point is reached, so the test can start its
            // operation late. With no hook the yield gives null, like the first one.
            TarmicObject* operation = GetHooks().operation != nullptr ? GetHooks().operation() : nullptr;
            co_yield operation;
            Trace().push_back("Waiter after operation");
            // The asset stays referenced by this frame until here.
            co_yield nullptr;
            Trace().push_back(asset != nullptr ? "Waiter still holds the asset" : "Waiter holds no asset");
        }

        // Has no end of its own, so it runs until the engine stops resuming it. The tag tells
        // several running loops apart in the trace.
        Tarmic::Coroutine LoopBody(int32_t tag)
        {
            for (;;)
            {
                Trace().push_back("Loop " + std::to_string(tag));
                co_yield nullptr;
            }
        }

        Tarmic::Coroutine TargetBody()
        {
            // The yield keeps this coroutine alive for at least one resume, which gives others
            // time to start waiting on it.
            co_yield nullptr;
            Trace().push_back("Target ends");
        }

        Tarmic::Coroutine WaitOnBody(TarmicObject* coroutine)
        {
            co_yield coroutine;
            Trace().push_back("WaitOn resumed");
        }
    }

    void Tracer::Record(const char* event)
    {
        // Uses the object's runtime class, so a subclass that inherits Awake from Tracer still
        // traces under its own name, as in "Early Awake".
        Trace().push_back(std::string(GetClass()->m_Name) + " " + event);
    }

    void Middle::Awake()
    {
        // The temporary string lives until the end of the statement, so the pointer stays valid
        // throughout Record. A speed of 7 gives "Middle Awake speed 7".
        Record(("Awake speed " + std::to_string(m_Speed)).c_str());
    }

    void Thrower::Awake()
    {
        // Recorded before the raise, so the trace shows that Awake was reached even though it
        // never returns normally.
        Record("Awake");
        Tarmic::RaiseInvalidOperation("the fixture's Awake fails");
    }

    void NullCaller::Update()
    {
        if (!GetHooks().nullCalls)
            return;
        // Counted before the call through the null reference, so a call that fails is counted as
        // well.
        ++m_Calls;
        m_Missing->Record("reached through null");
    }

    void SelfDestroyer::Awake()
    {
        Record("Awake");
        // The last statement on purpose: the hook may destroy this behaviour's game object, so
        // nothing after it should use the behaviour.
        if (GetHooks().destroyGameObject != nullptr)
            GetHooks().destroyGameObject(this);
    }

    System::Collections::IEnumerator* Waiter::Start()
    {
        // The asset is fetched when Start is called and handed straight to the coroutine, so no
        // other reference to it is kept here.
        return AsEnumerator(WaiterBody(GetHooks().asset != nullptr ? GetHooks().asset() : nullptr));
    }

    System::Collections::IEnumerator* Waiter::Loop(int32_t tag)
    {
        return AsEnumerator(LoopBody(tag));
    }

    System::Collections::IEnumerator* Waiter::Target()
    {
        return AsEnumerator(TargetBody());
    }

    System::Collections::IEnumerator* Waiter::WaitOn(TarmicObject* coroutine)
    {
        return AsEnumerator(WaitOnBody(coroutine));
    }

    void Receiver::TakeText(TarmicString* text)
    {
        Trace().push_back("Receiver TakeText " + (text != nullptr ? Tarmic::StringToUTF8(text) : std::string("null")));
    }

    namespace
    {
        std::string NameOf(OrvixEngine::Object* object)
        {
            // A null object becomes the text "null", so a missing collider shows in the trace
            // instead of raising.
            return object != nullptr ? Tarmic::StringToUTF8(object->GetName()) : std::string("null");
        }
    }

    void Faller::OnTriggerEnter(OrvixEngine::Collider* other)
    {
        Trace().push_back("Faller OnTriggerEnter " + NameOf(other));
    }

    void Faller::OnTriggerExit(OrvixEngine::Collider* other)
    {
        Trace().push_back("Faller OnTriggerExit " + NameOf(other));
    }

    void Faller::OnCollisionEnter(OrvixEngine::Collision* collision)
    {
        if (collision == nullptr)
        {
            Trace().push_back("Faller OnCollisionEnter null");
            return;
        }
        std::string text = "Faller OnCollisionEnter " + NameOf(collision->get_collider());
        Tarmic::Array<OrvixEngine::ContactPoint>* contacts = collision->get_contacts();
        // Contact 0 is read only after the null and length checks. A normal of (0, 1, 0) adds "
        // normal up", one with y at 0.98 adds " normal not up", and a collision without contacts
        // adds nothing.
        if (contacts != nullptr && contacts->m_Length > 0)
            text += (*contacts)[0].get_normal().y > 0.99f ? " normal up" : " normal not up";
        Trace().push_back(text);
    }

    TARMIC_REGISTER_CLASS(kImageName, Tracer)
    TARMIC_REGISTER_CLASS(kImageName, Early)
    TARMIC_REGISTER_CLASS(kImageName, Middle)
    TARMIC_REGISTER_CLASS(kImageName, Late)
    TARMIC_REGISTER_CLASS(kImageName, Sleeper)
    TARMIC_REGISTER_CLASS(kImageName, Hidden)
    TARMIC_REGISTER_CLASS(kImageName, Thrower)
    TARMIC_REGISTER_CLASS(kImageName, SelfDestroyer)
    TARMIC_REGISTER_CLASS(kImageName, NullCaller)
    TARMIC_REGISTER_CLASS(kImageName, Waiter)
    TARMIC_REGISTER_CLASS(kImageName, Receiver)
    TARMIC_REGISTER_CLASS(kImageName, Faller)
}
