// The object API fixtures' bodies: script code as a game would write it.
#include "tests/Runtime/Tarmic/Fixtures/ObjectApiFixtures.h"

#include <cstdio>
#include <string>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GUIControlStateCache.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Resolution.h"
#include "Scripts/Engine/SetupCoroutine.h"
#include "tests/Runtime/Tarmic/Fixtures/BehaviourFixtures.h"

namespace Fixtures
{
    using namespace OrvixEngine;

    namespace
    {
        // Exercises the script object API the way game code would and writes every outcome as text
        // into the trace shared with the behaviour fixtures. Each ApiUser method covers one area,
        // such as cloning, component queries, transforms, coroutines or graphics, and mostly
        // records results without judging them. Small helpers turn strings, vectors, flags and
        // raised script exceptions into stable text. Some methods depend on earlier ones through
        // static fields: Adding prepares the object for Destroying and AfterDestroying, and
        // Coroutines prepares the one for StopFirst.
        void Record(const std::string& line)
        {
            Trace().push_back("Api " + line);
        }

        std::string Text(TarmicString* string)
        {
            // A null string is shown as "<null>", which keeps it apart from an empty one.
            return string != nullptr ? Tarmic::StringToUTF8(string) : std::string("<null>");
        }

        TarmicString* Str(const char* text)
        {
            return Tarmic::StringNewUTF8(text);
        }

        std::string Number(float value)
        {
            char buffer[32];
            // Two decimals hide small rounding differences. Adding 0.0f turns a negative zero into
            // a positive one, but a value such as -0.001 still prints as "-0.00", which the next
            // line replaces so that the sign of a tiny error never changes the trace.
            snprintf(buffer, sizeof(buffer), "%.2f", value + 0.0f);
            return std::string(buffer) == "-0.00" ? "0.00" : buffer;
        }

        std::string Text(Vector3 v)
        {
            return Number(v.x) + " " + Number(v.y) + " " + Number(v.z);
        }

        std::string Text(Vector2 v)
        {
            return Number(v.x) + " " + Number(v.y);
        }

        const char* Flag(bool value)
        {
            return value ? "true" : "false";
        }

        // "Namespace.Class: message" of what the call raised, or "nothing".
        template<class F>
        std::string Raised(F call)
        {
            // Only script exceptions are turned into text; any other C++ exception passes on to
            // the caller.
            try
            {
                call();
            }
            catch (const Tarmic::ScriptException& raised)
            {
                return Tarmic::ClassGetFullName(raised.Object()->GetClass()) + ": " + Text(Tarmic::ExceptionGetMessage(raised.Object()));
            }
            return "nothing";
        }

        GameObject* NewGameObject(const char* name)
        {
            GameObject* gameObject = static_cast<GameObject*>(Tarmic::ObjectNew(GameObject::Class()));
            // ObjectNew only yields the script object, so the constructor is called by hand here,
            // and it also passes the name.
            gameObject->ConstructNamed(Str(name));
            return gameObject;
        }

        typedef System::Collections::Generic::List<Component*> ComponentList;

        Tarmic::Coroutine TickerBody(int32_t tag)
        {
            for (;;)
            {
                // Records before each yield, so every resume leaves one line and the tag shows
                // which ticker is still running.
                Record("tick " + std::to_string(tag));
                co_yield nullptr;
            }
        }

        System::Collections::IEnumerator* Ticker(int32_t tag)
        {
            // The coroutine converts to TarmicObject first, and the unchecked cast then gives the
            // enumerator type StartCoroutine takes.
            return static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(TickerBody(tag)));
        }
    }

    void Clickable::OnMouseDown()
    {
        // Written without the "Api " prefix that Record adds, so it reads like the other behaviour
        // messages in the trace.
        Trace().push_back("Clickable OnMouseDown");
    }

    void Settings::Awake()
    {
        Trace().push_back("Settings Awake");
    }

    void ApiUser::Cloning()
    {
        Object* copy = Object::Instantiate(static_cast<Object*>(gameObject()));
        // Clones the clone through the typed overload, so the record shows what happens to a name
        // that has already been through one cloning.
        GameObject* copyOfCopy = Object::Instantiate<GameObject>(static_cast<GameObject*>(copy));
        Record("clones " + Text(copy->GetName()) + " | " + Text(copyOfCopy->GetName()));
        Record("names " + Text(transform()->ToString()) + " | " + Text(ToString()));
        // The cast selects the Object overload, as a bare nullptr names no type.
        Record("instantiate null " + Raised([] { Object::Instantiate(static_cast<Object*>(nullptr)); }));
        // Destroyed at once rather than with Destroy, so the copies do not linger after this
        // method.
        Object::DestroyImmediate(copy);
        Object::DestroyImmediate(copyOfCopy);
    }

    void ApiUser::Queries()
    {
        // Warm: the first calls make the type objects.
        GetComponent<Transform>();
        // The types asked for here must be the same ones the loop below uses, or their first-time
        // allocations would be counted there.
        GetComponent<ApiUser>();
        GetComponent<Needed>();
        const size_t before = Tarmic::TotalAllocatedBytes();
        int32_t hits = 0;
        // A pass counts only if all three answers are right, including null for Needed, which this
        // object is expected to lack. A full score is 100.
        for (int32_t i = 0; i < 100; ++i)
            if (GetComponent<Transform>() == transform() && GetComponent<ApiUser>() == this && GetComponent<Needed>() == nullptr)
                ++hits;
        // Taken before any text is built, because the strings for the record might allocate too.
        const size_t bytes = Tarmic::TotalAllocatedBytes() - before;
        Record("getcomponent " + std::to_string(hits) + " hits " + std::to_string(bytes) + " bytes");

        // The list keeps its storage when it is long enough; the tail is cleared.
        ComponentList* list = static_cast<ComponentList*>(Tarmic::ObjectNew(ComponentList::Class()));
        list->Construct();
        // Five entries make the list longer than the result is expected to be, so there is a tail
        // to clear.
        for (int32_t i = 0; i < 5; ++i)
            list->Add(this);
        // The old array and version are saved so that the record can show whether the query reused
        // the storage and by how much the version moved.
        Tarmic::Array<Component*>* items = list->_items;
        const int32_t version = list->_version;
        GetComponents<Component>(list);
        // Elements are read through the saved array, not the list's current one, so the check
        // looks at the original storage. Elements 2 and 4 are both null only if at most two
        // components were written and the old entries behind them were cleared.
        Record("list " + std::to_string(list->get_Count()) + " same storage " + Flag(list->_items == items) + " version +" +
            std::to_string(list->_version - version) + " tail cleared " + Flag(items->Data()[2] == nullptr && items->Data()[4] == nullptr) +
            " first " + Text(items->Data()[0]->ToString()));
        Tarmic::Array<Component*>* all = gameObject()->GetComponents<Component>();
        Record("array " + std::to_string(all->Length()) + " " + Tarmic::ClassGetFullName(all->GetClass()));

        // An inactive child contributes nothing, nor do its children, unless inactive ones are asked for.
        GameObject* top = NewGameObject("Top");
        GameObject* middle = NewGameObject("Middle");
        GameObject* bottom = NewGameObject("Bottom");
        // Builds the chain Top, Middle, Bottom with one Needed on each, so a count tells how far a
        // search went.
        middle->GetTransform()->SetParent(top->GetTransform());
        bottom->GetTransform()->SetParent(middle->GetTransform());
        for (GameObject* each : { top, middle, bottom })
            each->AddComponent<Needed>();
        middle->SetActive(false);
        // With Middle inactive, the search that leaves out inactive objects should count only
        // Top's component, 1, and the other all 3. The remaining two entries start the search from
        // an inactive object, once downwards and once upwards.
        Record("in children active " + std::to_string(top->GetComponentsInChildren<Needed>(false)->Length()) + " all " +
            std::to_string(top->GetComponentsInChildren<Needed>(true)->Length()) + " from inactive " +
            Flag(middle->GetComponentInChildren<Needed>() == nullptr) + " in parent " + Text(bottom->GetComponentInParent<Needed>()->ToString()));
        // A base script class finds its subclasses' behaviours.
        bottom->AddComponent<DeepNeeder>();
        Record("by base class " + Text(bottom->GetComponent<Between>()->ToString()));
        Object::Destroy(top);
    }

    void ApiUser::Adding()
    {
        GameObject* added = NewGameObject("Added");
        Needer* needer = added->AddComponent<Needer>();
        // Lists every component after a single AddComponent, so anything that Needer brought along
        // shows up by name and in order.
        Tarmic::Array<Component*>* all = added->GetComponents<Component>();
        std::string names;
        for (uint32_t i = 0; i < all->Length(); ++i)
            names += (i > 0 ? ", " : "") + Text((*all)[i]->ToString());
        Record("added " + names);
        Solo* first = added->AddComponent<Solo>();
        // True only if the first Solo was added and the second came back null; the test of first
        // keeps a failure of both from passing as a refusal.
        Record("second solo refused " + std::string(Flag(first != nullptr && added->AddComponent<Solo>() == nullptr)));
        // Kept in static fields because Destroying and AfterDestroying run as separate calls and
        // need the same objects.
        s_Doomed = added;
        s_DoomedBehaviour = needer;
    }

    void ApiUser::Destroying()
    {
        Object::Destroy(s_Doomed);
        // Read directly after Destroy in the same call, to show what a script still sees of an
        // object already marked for destruction. Needs Adding to have run first.
        Record("destroyed enabled " + std::string(Flag(static_cast<Behaviour*>(s_DoomedBehaviour)->GetEnabled())) + " null " +
            Flag(Object::OpEquality(s_Doomed, nullptr)));
    }

    void ApiUser::AfterDestroying()
    {
        // Repeats the comparison in a later call. The script reference itself is still held, so
        // ToString can be called on it; OpEquality is used because a plain pointer comparison
        // would only see that held reference.
        Record("gone null " + std::string(Flag(Object::OpEquality(s_Doomed, nullptr))) + " text " + Text(s_Doomed->ToString()));
    }

    void ApiUser::Transforms()
    {
        Transform* mover = NewGameObject("Mover")->GetTransform();
        // After a quarter turn about y the object's own x axis lies along the world's z axis, so
        // the following Translate should change z and not x.
        mover->SetEulerAngles(Vector3::Make(0.0f, 90.0f, 0.0f));
        mover->Translate(Vector3::Make(1.0f, 0.0f, 0.0f));
        Record("translate self " + Text(mover->GetPosition()));
        // Back to the origin but still turned, so the world-space move is measured alone and
        // should give 1, 0, 0 despite the rotation.
        mover->SetPosition(Vector3::get_zero());
        mover->Translate(Vector3::Make(1.0f, 0.0f, 0.0f), Space::World);
        Record("translate world " + Text(mover->GetPosition()));

        Transform* looker = NewGameObject("Looker")->GetTransform();
        // The target lies straight above and the up vector points the same way, the awkward case
        // in which up cannot settle the roll.
        looker->LookAt(Vector3::Make(0.0f, 5.0f, 0.0f), Vector3::get_up());
        Record("look up " + Text(looker->GetForward()));

        Transform* parent = NewGameObject("Parent")->GetTransform();
        Transform* children[3];
        const char* names[3] = { "A", "B", "C" };
        for (int32_t i = 0; i < 3; ++i)
        {
            children[i] = NewGameObject(names[i])->GetTransform();
            children[i]->SetParent(parent);
        }
        // With three children the valid indices are 0 to 2, so this tries 3 and -1, one step
        // outside each end.
        Record("child out of range " + Raised([&] { parent->GetChild(parent->GetChildCount()); }) + " | " + Raised([&] { parent->GetChild(-1); }));
        // A negative index is given to A on purpose; the sibling order recorded below shows where
        // it ends up.
        children[0]->SetSiblingIndex(-1);
        std::string order;
        System::Collections::IEnumerator* each = parent->GetEnumerator();
        // Looked up once by name, with no parameters, and kept in statics. They are interface
        // methods, so CallVirtual is needed to reach the enumerator's own versions.
        static const TarmicMethod* moveNext = Tarmic::ClassGetMethodFromName(System::Collections::IEnumerator::Class(), "MoveNext", 0);
        static const TarmicMethod* current = Tarmic::ClassGetMethodFromName(System::Collections::IEnumerator::Class(), "get_Current", 0);
        while (Tarmic::CallVirtual<bool>(each, moveNext))
            order += Text(static_cast<Transform*>(Tarmic::CallVirtual<TarmicObject*>(each, current))->gameObject()->GetName());
        Record("siblings " + order);

        Transform* a = children[0];
        a->SetHasChanged(false);
        a->SetLocalPosition(a->GetLocalPosition());
        // Read before the next set, because the flag is not cleared again in between and would no
        // longer tell the two cases apart.
        const bool changedBySame = a->GetHasChanged();
        a->SetLocalPosition(Vector3::Make(1.0f, 0.0f, 0.0f));
        Record("changed by same " + std::string(Flag(changedBySame)) + " by new " + Flag(a->GetHasChanged()));

        GameObject* gone = NewGameObject("Gone");
        Transform* goneTransform = gone->GetTransform();
        // The transform pointer was fetched beforehand, so the script side still holds it after
        // the object is gone and can offer it as a parent.
        Object::DestroyImmediate(gone);
        children[2]->SetParentProperty(goneTransform);
        Record("dead parent makes a root " + std::string(Flag(children[2]->GetParent() == nullptr)));
        Record("child of null " + Raised([&] { a->IsChildOf(nullptr); }) + " | of self " + Flag(a->IsChildOf(a)));

        mover->SetPosition(Vector3::Make(3.0f, 0.0f, 0.0f));
        // The mover starts 2 units from the pivot, at x 3 against x 1, so the turn should keep the
        // distance at 2.00 and bring x to 1.
        mover->RotateAround(Vector3::Make(1.0f, 0.0f, 0.0f), Vector3::get_up(), 90.0f);
        Record("rotate around " + Number(Vector3::Distance(mover->GetPosition(), Vector3::Make(1.0f, 0.0f, 0.0f))) + " at " + Text(mover->GetPosition()));

        mover->gameObject()->SetLayer(32);
        Record("layer " + std::to_string(mover->gameObject()->GetLayer()));
    }

    void ApiUser::RectTransforms()
    {
        // Relies on the scene having a root object named "Panel" with a RectTransform; there is no
        // check for a missing one.
        RectTransform* rect = GameObject::Find(Str("/Panel"))->GetComponent<RectTransform>();
        // Both anchors meet in one point, so the size delta alone gives the size. A 100 by 50
        // rectangle with a centred pivot at zero has its lower corner at -50, -25.
        rect->SetAnchorMin(Vector2::Make(0.5f, 0.5f));
        rect->SetAnchorMax(Vector2::Make(0.5f, 0.5f));
        rect->SetPivot(Vector2::Make(0.5f, 0.5f));
        rect->SetSizeDelta(Vector2::Make(100.0f, 50.0f));
        rect->SetAnchoredPosition(Vector2::get_zero());
        // Moves that lower corner to 10, 10. The record then shows how size, position and
        // rectangle share the change.
        rect->SetOffsetMin(Vector2::Make(10.0f, 10.0f));
        const Rect r = rect->GetRect();
        Record("offsetMin size " + Text(rect->GetSizeDelta()) + " position " + Text(rect->GetAnchoredPosition()) + " offsetMin " +
            Text(rect->GetOffsetMin()) + " rect " + Text(Vector2::Make(r.get_x(), r.get_y())) + " " + Text(Vector2::Make(r.get_width(), r.get_height())));

        Tarmic::Array<Vector3>* corners = Tarmic::Array<Vector3>::New(4);
        rect->GetLocalCorners(corners);
        std::string cornerText;
        for (uint32_t i = 0; i < 4; ++i)
            cornerText += (i > 0 ? " | " : "") + Text(Vector2::Make((*corners)[i].x, (*corners)[i].y));
        // One element too short for four corners. The first is set to one and the others stay
        // zero, so any write into the array can be seen.
        Tarmic::Array<Vector3>* shortArray = Tarmic::Array<Vector3>::New(3);
        (*shortArray)[0] = Vector3::get_one();
        rect->GetLocalCorners(shortArray);
        Record("corners " + cornerText + " short array kept " + Flag((*shortArray)[0] == Vector3::get_one() && (*shortArray)[1] == Vector3::get_zero()));

        // The cast hands over a delegate of another type, which the C++ compiler would otherwise
        // refuse, to see what the runtime check makes of it.
        Record("foreign handler " + Raised([] {
            RectTransform::AddReapplyDrivenProperties(reinterpret_cast<ReapplyDrivenProperties*>(System::Action::FromLambda([] {})));
        }));
        ReapplyDrivenProperties* handler =
            ReapplyDrivenProperties::FromLambda([](RectTransform* driven) { Record("reapply " + Text(driven->GetName())); });
        RectTransform::AddReapplyDrivenProperties(handler);
        // Written before the size changes, so a line from the handler falls visibly between the
        // two resize lines.
        Record("resize");
        rect->SetSizeDelta(Vector2::Make(200.0f, 100.0f));
        // The handler is attached to the class and not to this object, so it would outlive the
        // method if it were not removed. Removal needs the same delegate that was added.
        RectTransform::RemoveReapplyDrivenProperties(handler);
        Record("resize after removal");
        // No "reapply" line may follow this change; one would mean that the handler is still
        // attached.
        rect->SetSizeDelta(Vector2::Make(100.0f, 100.0f));
    }

    void ApiUser::Coroutines()
    {
        GameObject* sleepy = NewGameObject("Sleepy");
        ApiUser* other = sleepy->AddComponent<ApiUser>();
        // Made inactive after the component is added, so the start below is refused for the
        // inactive object and not for a missing behaviour.
        sleepy->SetActive(false);
        Record("inactive start null " + std::string(Flag(other->StartCoroutine(Str("Ping")) == nullptr)));
        Record("start null " + Raised([this] { StartCoroutine(static_cast<System::Collections::IEnumerator*>(nullptr)); }));
        // Kept in a static field for StopFirst; the second ticker keeps running and serves as the
        // comparison.
        s_First = StartCoroutine(Ticker(1));
        Coroutine* second = StartCoroutine(Ticker(2));
        Record("started " + std::string(Flag(s_First != nullptr && second != nullptr && s_First != second)));
    }

    void ApiUser::StopFirst()
    {
        // Needs Coroutines to have run. Ticks with tag 1 should end here while those with tag 2 go
        // on.
        StopCoroutine(s_First);
    }

    void ApiUser::Services()
    {
        // Three cases: requirements on the class itself, requirements on a class in a deeper
        // hierarchy, and a class without any.
        Tarmic::Array<System::Type*>* direct = AttributeHelperEngine::GetRequiredComponents(TypeOf<Needer>());
        Tarmic::Array<System::Type*>* deep = AttributeHelperEngine::GetRequiredComponents(TypeOf<DeepNeeder>());
        Tarmic::Array<System::Type*>* none = AttributeHelperEngine::GetRequiredComponents(TypeOf<ApiUser>());
        // A null array counts as 0. The first flag expects Needed in slot 0 and null in slots 1
        // and 2, so unused slots stay in the array and its length is not the number of
        // requirements.
        Record("required " + std::to_string(direct != nullptr ? direct->Length() : 0) + " " +
            Flag(direct != nullptr && (*direct)[0] == TypeOf<Needed>() && (*direct)[1] == nullptr && (*direct)[2] == nullptr) + " " +
            std::to_string(deep != nullptr ? deep->Length() : 0) + " " + Flag(none == nullptr));

        // Ping leaves its own line in the trace, which proves that the call arrived; null stands
        // for no argument.
        SetupCoroutine::InvokeMember(this, Str("Ping"), nullptr);
        Record("invoke missing " + Raised([] { SetupCoroutine::InvokeStatic(TypeOf<ApiUser>(), Str("Nowhere"), nullptr); }));

        Resolution resolution{ 640, 480, 60 };
        Record("resolution " + Text(resolution.ToString()));

        // Asks for the same type and ID twice, then for another type under that ID, then for the
        // first type again. The second answer should be the first object, and the last should be a
        // new one because the other type took its place.
        TarmicObject* first = GUIControlStateCache::GetOrCreateState(TypeOf<GUIStyle>(), 7);
        TarmicObject* again = GUIControlStateCache::GetOrCreateState(TypeOf<GUIStyle>(), 7);
        TarmicObject* other = GUIControlStateCache::GetOrCreateState(TypeOf<YieldInstruction>(), 7);
        TarmicObject* back = GUIControlStateCache::GetOrCreateState(TypeOf<GUIStyle>(), 7);
        Record("state kept " + std::string(Flag(first == again)) + " replaced " + Flag(other != first && back != first));
    }

    void ApiUser::Graphics()
    {
        Camera* main = Camera::get_main();
        if (main == nullptr)
        {
            Record("no main camera");
            return;
        }
        Record("main " + Text(main->GetName()) + " pixels of the screen " + Flag(main->get_pixelWidth() == Screen::get_width() && main->get_pixelHeight() == Screen::get_height()));
        const Rect pixels = main->get_pixelRect();
        const Ray ray = main->ScreenPointToRay(Vector3::Make(pixels.m_Width * 0.5f, pixels.m_Height * 0.5f, 3.0f));
        // The two directions are put side by side because a ray through the middle of the view
        // should run along the camera's forward axis.
        Record("centre ray " + Text(ray.get_direction()) + " forward " + Text(main->transform()->GetForward()));
        // The point lies one unit along world x from the camera itself. For a camera looking along
        // z its depth is zero, where a perspective division has no finite result.
        Record("eye plane " + Text(main->WorldToScreenPoint(main->transform()->GetPosition() + Vector3::Make(1.0f, 0.0f, 0.0f))));

        using System::Collections::Generic::List;
        List<Vector3>* vertices = List<Vector3>::New();
        List<Vector2>* uvs = List<Vector2>::New();
        List<int32_t>* triangles = List<int32_t>::New();
        const float corners[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
        for (const auto& corner : corners)
        {
            // Shifts the unit square by half, so corner (1, 0) becomes the vertex (0.5, -0.5, 0)
            // while its texture coordinate stays (1, 0).
            vertices->Add(Vector3::Make(corner[0] - 0.5f, corner[1] - 0.5f, 0.0f));
            uvs->Add(Vector2::Make(corner[0], corner[1]));
        }
        // Two triangles share the diagonal from vertex 0 to vertex 2 and wind the same way, so
        // both face the same side.
        for (int32_t index : { 0, 2, 1, 0, 3, 2 })
            triangles->Add(index);
        Mesh* quad = Mesh::New();
        quad->SetVertices(vertices);
        quad->SetUVs(0, uvs);
        quad->SetTriangles(triangles, 0);
        // Reads the mesh back instead of the lists: 4 vertices, 6 indices, and 1.00 1.00 as the
        // third texture coordinate are what went in.
        Record("quad " + std::to_string(quad->get_vertices()->Length()) + " vertices " + std::to_string(quad->GetIndices(0)->Length()) + " indices uv " +
            Text((*quad->get_uv())[2]));

        Texture2D* texture = Texture2D::New(2, 2);
        texture->SetPixel(0, 0, Color::Make(1.0f, 0.0f, 0.0f, 1.0f));
        texture->SetPixel(1, 1, Color::Make(0.0f, 0.0f, 1.0f, 1.0f));
        // Comes after both SetPixel calls, so that the pixels written so far are the ones applied.
        texture->Apply();
        Renderer* renderer = GetComponent<MeshRenderer>();
        // A missing renderer and a missing material both end in null, so one check below covers
        // the two.
        Material* material = renderer != nullptr ? renderer->get_material() : nullptr;
        if (material == nullptr)
        {
            Record("no renderer material");
            return;
        }
        material->set_mainTexture(texture);
        // Asks for the material a second time to show that repeated reads return the same object
        // and do not make a new copy each time.
        Record("material " + Text(material->GetName()) + " same " + Flag(renderer->get_material() == material) + " texture " +
            Flag(material->get_mainTexture() == texture));
    }

    // Reached by name from Services and named again in the inactive start in Coroutines, so
    // renaming it means changing those strings too.
    void ApiUser::Ping()
    {
        Record("ping");
    }

    // Registered under the same image name as the behaviour fixtures, so both sets of classes
    // belong to one script assembly.
    TARMIC_REGISTER_CLASS(kImageName, Needed)
    TARMIC_REGISTER_CLASS(kImageName, Settings)
    TARMIC_REGISTER_CLASS(kImageName, Needer)
    TARMIC_REGISTER_CLASS(kImageName, Between)
    TARMIC_REGISTER_CLASS(kImageName, DeepNeeder)
    TARMIC_REGISTER_CLASS(kImageName, Solo)
    TARMIC_REGISTER_CLASS(kImageName, Clickable)
    TARMIC_REGISTER_CLASS(kImageName, ApiUser)
}
