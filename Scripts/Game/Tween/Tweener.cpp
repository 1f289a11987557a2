// The script side of the tween engine: named arguments to tween records, and the target interface
// filled through the engine's script calls (transforms, liveness, messages by name).
#include "Scripts/Game/Tween/Tweener.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Services/Tween/TweenTimeline.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Data/BoxedNumber.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Tween/TweenPath.h"
#include "Scripts/Game/Tween/TweenRunner.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::Transform;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;
    using System::Collections::Hashtable;

    namespace
    {
        void Warn(const std::string& text)
        {
            // The null second argument means the log line names no context object.
            OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8(text.c_str()), nullptr);
        }

        void ReportTweenError(const std::string& text)
        {
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(text.c_str()), nullptr);
        }

        Tween::Vec3 ToVec3(const Vector3& v) { return { v.x, v.y, v.z }; }
        Vector3 FromVec3(const Tween::Vec3& v) { return Vector3{ v.x, v.y, v.z }; }

        // The script objects the timeline's tweens name, held by handles while a tween needs them.
        class ScriptTargets : public Tween::TargetAccess
        {
        public:
            // The first retain of an object creates its strong handle and later ones only raise
            // the count. The caller must put the returned id into the list given to Bind once per
            // call, or the count does not get back to zero.
            Tween::TargetId Retain(GameObject* object)
            {
                // The instance id is the key here and in StopTree, so a tween started on an object
                // can be stopped through the same object.
                const Tween::TargetId id = object->GetInstanceID();
                Held& held = m_Objects[id];
                // operator[] has just made an entry with handle 0 if the id was new; a nonzero
                // handle is reused.
                if (held.handle == 0)
                    held.handle = Tarmic::GCHandleNew(object, Tarmic::kGCHandleStrong);
                ++held.refs;
                return id;
            }

            // Zero stands for "no argument", and both Start and Prune test for it before they use
            // the handle.
            uint32_t Keep(TarmicObject* argument)
            {
                return argument != nullptr ? Tarmic::GCHandleNew(argument, Tarmic::kGCHandleStrong) : 0;
            }

            // From here on the binding owns one reference per listed id and the argument handle;
            // Prune gives them back once the tween has ended.
            void Bind(Tween::TweenId tween, std::vector<Tween::TargetId> ids, uint32_t argument)
            {
                m_Bindings.push_back({ tween, std::move(ids), argument });
            }

            // Lets go of what ended tweens held.
            void Prune(const Tween::Timeline& timeline)
            {
                // No step in the loop header: the index moves on only past a binding that stays.
                for (size_t i = 0; i < m_Bindings.size();)
                {
                    if (timeline.IsActive(m_Bindings[i].tween))
                    {
                        ++i;
                        continue;
                    }
                    // An object that is both target and receiver is listed twice and so released
                    // twice, matching its two retains.
                    for (Tween::TargetId id : m_Bindings[i].ids)
                        Release(id);
                    if (m_Bindings[i].argument != 0)
                        Tarmic::GCHandleFree(m_Bindings[i].argument);
                    // The last binding fills the gap and the index stays, so that one is checked
                    // next. With A, B, C and A ended, C moves to slot 0 and is tested there, then
                    // B. The order of bindings is not kept.
                    m_Bindings[i] = std::move(m_Bindings.back());
                    m_Bindings.pop_back();
                }
            }

            // Gives null for an id that is not held. The result may still be an object the engine
            // has destroyed, so callers go through IsAlive first.
            GameObject* Find(Tween::TargetId id)
            {
                const auto found = m_Objects.find(id);
                return found != m_Objects.end() ? static_cast<GameObject*>(Tarmic::GCHandleGetTarget(found->second.handle)) : nullptr;
            }

            bool IsAlive(Tween::TargetId id) override
            {
                GameObject* object = Find(id);
                // The strong handle keeps the script object, not its native side. A destroyed game
                // object is therefore still found here and needs the second test.
                return object != nullptr && OrvixEngine::Object::IsNativeObjectAlive(object);
            }

            // A target that has died reads as a default vector instead of raising, so a tween can
            // outlive its object for a while.
            Tween::Vec3 Read(Tween::TargetId id, Tween::Property property, Tween::Space space) override
            {
                if (!IsAlive(id))
                    return {};
                Transform* transform = Find(id)->GetTransform();
                switch (property)
                {
                    case Tween::Property::Position:
                        return ToVec3(space == Tween::Space::World ? transform->GetPosition() : transform->GetLocalPosition());
                    case Tween::Property::Rotation:
                        return ToVec3(space == Tween::Space::World ? transform->GetEulerAngles() : transform->GetLocalEulerAngles());
                    // Scale has no world variant here; the space argument is ignored, as it is in
                    // Write.
                    case Tween::Property::Scale: return ToVec3(transform->GetLocalScale());
                }
                return {};
            }

            // Mirrors Read case by case. Both must treat a property and space alike, or a tween
            // would start from one frame of reference and write in another.
            void Write(Tween::TargetId id, Tween::Property property, Tween::Space space, const Tween::Vec3& value) override
            {
                if (!IsAlive(id))
                    return;
                Transform* transform = Find(id)->GetTransform();
                const Vector3 v = FromVec3(value);
                switch (property)
                {
                    case Tween::Property::Position:
                        if (space == Tween::Space::World)
                            transform->SetPosition(v);
                        else
                            transform->SetLocalPosition(v);
                        break;
                    case Tween::Property::Rotation:
                        if (space == Tween::Space::World)
                            transform->SetEulerAngles(v);
                        else
                            transform->SetLocalEulerAngles(v);
                        break;
                    case Tween::Property::Scale: transform->SetLocalScale(v); break;
                }
            }

            // Turns the timeline's plain value into a boxed script argument and calls the
            // receiver's method by name. A dead receiver is skipped silently.
            void Send(Tween::TargetId receiver, const std::string& message, const Tween::MessageValue& value) override
            {
                if (!IsAlive(receiver))
                    return;
                // Stays null for a message without a value, and SendMessage then gets null as its
                // argument.
                TarmicObject* argument = nullptr;
                switch (value.kind)
                {
                    case Tween::MessageValue::Kind::None: break;
                    case Tween::MessageValue::Kind::Float: argument = Tarmic::ValueBox(Tarmic::ClassOf<float>(), &value.x); break;
                    case Tween::MessageValue::Kind::Vector2:
                    {
                        // The pair travels in x and y of the message value, the same places
                        // Vector2Of fills when the arguments are read.
                        const Vector2 pair{ value.x, value.y };
                        argument = Tarmic::ValueBox(Tarmic::ClassOf<Vector2>(), &pair);
                        break;
                    }
                    // The token is the handle made by Keep in Start. Step prunes after Advance, so
                    // the handle is still there when the done message goes out during Advance.
                    case Tween::MessageValue::Kind::Token: argument = value.token != 0 ? Tarmic::GCHandleGetTarget(value.token) : nullptr; break;
                }
                // A receiver that raises must not unwind through the timeline's frame.
                TarmicObject* raised = Tarmic::CatchAtBoundary([&] { Find(receiver)->SendMessage(Tarmic::StringNewUTF8(message.c_str()), argument); });
                // The exception is logged and dropped, and control returns to the timeline as
                // after a normal message.
                if (raised != nullptr)
                    OrvixEngine::Debug::LogException(raised, nullptr);
            }

        private:
            // One entry per held object: a single strong handle, shared by the tweens that name
            // it, and the number of outstanding retains.
            struct Held
            {
                uint32_t handle = 0;
                int32_t refs = 0;
            };
            // What one tween holds: its object ids, repeats included, and the handle of its done
            // argument, or 0.
            struct Binding
            {
                Tween::TweenId tween;
                std::vector<Tween::TargetId> ids;
                uint32_t argument;
            };

            void Release(Tween::TargetId id)
            {
                const auto found = m_Objects.find(id);
                // Drops one reference and stops while others remain. With two tweens on one object
                // the count goes from 2 to 1 here and the handle is kept.
                if (found == m_Objects.end() || --found->second.refs > 0)
                    return;
                // The handle must be freed before the entry is erased, as the entry holds the sole
                // copy of it.
                Tarmic::GCHandleFree(found->second.handle);
                m_Objects.erase(found);
            }

            // Entries live exactly as long as their count is above zero.
            std::unordered_map<Tween::TargetId, Held> m_Objects;
            std::vector<Binding> m_Bindings;
        };

        // The one timeline shared by the functions below, built on first use, so it does not
        // depend on the order in which static objects of different files are set up.
        Tween::Timeline& TheTimeline()
        {
            static Tween::Timeline timeline;
            return timeline;
        }

        // Must stay paired with TheTimeline: the bindings kept here refer to tween ids that
        // timeline handed out.
        ScriptTargets& Targets()
        {
            static ScriptTargets targets;
            return targets;
        }

        // Read when a tween starts, not on each frame.
        bool s_ManualStepping = false;
        // Strong handle to the TweenRunner component; 0 until the first one is made.
        uint32_t s_RunnerHandle = 0;

        // Called at the end of Start, so the runner appears with the first accepted tween and is
        // made anew if something has destroyed it.
        void EnsureRunner()
        {
            if (s_ManualStepping)
                return;
            TarmicObject* runner = s_RunnerHandle != 0 ? Tarmic::GCHandleGetTarget(s_RunnerHandle) : nullptr;
            // A non-null target is not enough, since the handle also keeps a runner whose native
            // object is gone.
            if (runner != nullptr && OrvixEngine::Object::IsNativeObjectAlive(static_cast<OrvixEngine::Object*>(runner)))
                return;
            // Frees the handle of the dead runner before it is overwritten below; otherwise that
            // script object could not be collected.
            if (s_RunnerHandle != 0)
                Tarmic::GCHandleFree(s_RunnerHandle);
            GameObject* host = static_cast<GameObject*>(Tarmic::ObjectNew(GameObject::Class()));
            host->ConstructNamed(Tarmic::StringNewUTF8("TweenRunner"));
            // Hidden in the hierarchy.
            host->SetHideFlags(1);
            OrvixEngine::Object::DontDestroyOnLoad(host);
            // The handle points at the component, not at its host, because the component's
            // liveness is what the check above tests.
            s_RunnerHandle = Tarmic::GCHandleNew(host->AddComponent<TweenRunner>(), Tarmic::kGCHandleStrong);
        }

        // ---- named arguments ----

        bool BoolOf(TarmicObject* value, bool& flag)
        {
            // A real bool is taken as it is; other values are tried as numbers, so 1 reads as true
            // and 0 as false.
            if (value != nullptr && value->m_Class == Tarmic::ClassOf<bool>())
            {
                flag = *static_cast<const bool*>(Tarmic::ObjectUnbox(value));
                return true;
            }
            double number = 0.0;
            if (BoxedNumberOf(value, number))
            {
                flag = number != 0.0;
                return true;
            }
            return false;
        }

        bool Vector3Of(TarmicObject* value, Tween::Vec3& vector)
        {
            // The class must match exactly. On failure the output is left untouched, which lets
            // ReadArgument try several kinds in turn on one variable.
            if (value == nullptr || value->m_Class != Tarmic::ClassOf<Vector3>())
                return false;
            vector = ToVec3(*static_cast<const Vector3*>(Tarmic::ObjectUnbox(value)));
            return true;
        }

        bool Vector2Of(TarmicObject* value, Tween::Vec3& vector)
        {
            if (value == nullptr || value->m_Class != Tarmic::ClassOf<Vector2>())
                return false;
            const Vector2& pair = *static_cast<const Vector2*>(Tarmic::ObjectUnbox(value));
            // The third component is zeroed, so nothing left in the output from before gets into
            // the tween.
            vector = { pair.x, pair.y, 0.0f };
            return true;
        }

        bool TextOf(TarmicObject* value, std::string& text)
        {
            if (value == nullptr || value->m_Class != Tarmic::ClassOf<TarmicString>())
                return false;
            text = Tarmic::StringToUTF8(static_cast<TarmicString*>(value));
            return true;
        }

        GameObject* GameObjectOf(TarmicObject* value)
        {
            // Accepts a game object or a component, which stands for the object it sits on.
            // Whether that object is still alive is not checked here.
            if (value == nullptr)
                return nullptr;
            if (Tarmic::ObjectIsInstanceOf(value, GameObject::Class()))
                return static_cast<GameObject*>(value);
            if (Tarmic::ObjectIsInstanceOf(value, OrvixEngine::Component::Class()))
                return static_cast<GameObject*>(static_cast<OrvixEngine::Component*>(value)->GetGameObjectObject());
            return nullptr;
        }

        // The world positions of a path's nodes; false when the value is no path.
        bool PathOf(TarmicObject* value, std::vector<Tween::Vec3>& nodes)
        {
            // Takes a TweenPath, an array of transforms or an array of Vector3. Positions are read
            // once, now, so nodes that move later do not bend a tween that is already running.
            Tarmic::Array<Transform*>* transforms = nullptr;
            if (value != nullptr && Tarmic::ObjectIsInstanceOf(value, TweenPath::Class()))
                transforms = static_cast<TweenPath*>(value)->nodes;
            else if (value != nullptr && (value->m_Class->m_Kind & Tarmic::kClassIsArray) != 0 && value->m_Class->m_ElementClass == Transform::Class())
                transforms = static_cast<Tarmic::Array<Transform*>*>(value);
            else if (value != nullptr && (value->m_Class->m_Kind & Tarmic::kClassIsArray) != 0 && value->m_Class->m_ElementClass == Tarmic::ClassOf<Vector3>())
            {
                // Points are used as given, with no transform behind them that could be null or
                // destroyed.
                Tarmic::Array<Vector3>* points = static_cast<Tarmic::Array<Vector3>*>(value);
                for (uint32_t i = 0; i < points->m_Length; ++i)
                    nodes.push_back(ToVec3(points->Data()[i]));
                return true;
            }
            else
                return false;
            // A TweenPath may have no node array. Null and destroyed nodes are left out, so a path
            // of four transforms with one destroyed becomes three points.
            if (transforms != nullptr)
                for (uint32_t i = 0; i < transforms->m_Length; ++i)
                    if (Transform* node = transforms->Data()[i]; node != nullptr && OrvixEngine::Object::IsNativeObjectAlive(node))
                        nodes.push_back(ToVec3(node->GetPosition()));
            // True means the value had a fitting type, not that nodes were found; an empty path is
            // left to the refusal check in Start.
            return true;
        }

        // Collects one call's arguments before anything is retained. The object pointers are
        // borrowed from the caller's table until Start takes handles to them.
        struct Request
        {
            Tween::TweenSettings settings;
            bool hasPosition = false;
            // A whole vector, or the axes given one by one.
            bool whole = false;
            // One bit per axis: x is 1, y is 2, z is 4. Giving "x" and "z" makes 5.
            uint8_t axisMask = 0;
            bool hasPath = false;
            bool hasValue = false;
            GameObject* stepTarget = nullptr;
            GameObject* doneTarget = nullptr;
            TarmicObject* doneArgument = nullptr;
        };

        // Returns nothing, so ReadArgument can leave with "return WarnBadValue(name)" and the
        // setting keeps its earlier value.
        void WarnBadValue(const std::string& name)
        {
            Warn("Tweener: the argument \"" + name + "\" has a value of the wrong kind and is ignored");
        }

        // Handles one named value. A wrong kind or an unknown name costs a warning and that
        // argument alone; the rest of the table is still read.
        void ReadArgument(Request& request, const std::string& name, TarmicObject* value)
        {
            Tween::TweenSettings& settings = request.settings;
            double number = 0.0;
            bool flag = false;
            Tween::Vec3 vector;
            std::string text;
            // Index of a single-axis name, or -1 for other names; it later picks both the
            // component and the mask bit.
            const int axis = name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : -1;
            if (name == "duration" || name == "speed" || name == "delay")
            {
                if (!BoxedNumberOf(value, number))
                    return WarnBadValue(name);
                (name == "duration" ? settings.duration : name == "speed" ? settings.speed : settings.delay) = static_cast<float>(number);
            }
            else if (name == "ease" || name == "loop")
            {
                // The cast drops a fraction, so 2.7 becomes 2.
                if (!BoxedNumberOf(value, number))
                    return WarnBadValue(name);
                (name == "ease" ? settings.ease : settings.loop) = static_cast<int32_t>(number);
            }
            else if (name == "local" || name == "unscaled" || name == "faceAlong")
            {
                if (!BoolOf(value, flag))
                    return WarnBadValue(name);
                if (name == "local")
                    settings.space = flag ? Tween::Space::Local : Tween::Space::World;
                else
                    (name == "unscaled" ? settings.unscaled : settings.faceAlong) = flag;
            }
            else if (axis >= 0)
            {
                if (!BoxedNumberOf(value, number))
                    return WarnBadValue(name);
                (axis == 0 ? settings.to.x : axis == 1 ? settings.to.y : settings.to.z) = static_cast<float>(number);
                // Adds the axis to those seen so far: "x" gives 1, then "z" gives 1 | 4 = 5.
                request.axisMask = static_cast<uint8_t>(request.axisMask | (1 << axis));
                request.hasPosition = true;
            }
            else if (name == "position" || name == "angles" || name == "scale")
            {
                if (!Vector3Of(value, vector))
                    return WarnBadValue(name);
                // The three names share one destination. What the vector means comes from the kind
                // the calling method sets, so "scale" passed to MoveTo is read as a position.
                settings.to = vector;
                request.whole = true;
                request.hasPosition = true;
            }
            else if (name == "from" || name == "to")
            {
                double single = 0.0;
                // The kinds are tried from number to Vector2 to Vector3. A single number goes into
                // x: 0.5 becomes (0.5, 0, 0). Only a Vector2 changes the dimension count.
                if (BoxedNumberOf(value, single))
                    vector = { static_cast<float>(single), 0.0f, 0.0f };
                else if (Vector2Of(value, vector))
                    settings.valueDimensions = 2;
                else if (Vector3Of(value, vector))
                    ;
                else
                    return WarnBadValue(name);
                (name == "from" ? settings.from : settings.to) = vector;
                // Marks the start as given, so that it can be told apart from a "from" left out.
                if (name == "from")
                    settings.hasFrom = true;
                // Either end alone satisfies the check in ValueTo.
                request.hasValue = true;
            }
            else if (name == "path")
            {
                if (!PathOf(value, settings.path))
                    return WarnBadValue(name);
                // Set for an empty path too, so MoveTo goes on to Start, where the settings are
                // judged as a path.
                request.hasPath = true;
            }
            else if (name == "onStep" || name == "onDone")
            {
                if (!TextOf(value, text))
                    return WarnBadValue(name);
                (name == "onStep" ? settings.stepMessage : settings.doneMessage) = text;
            }
            else if (name == "onStepTarget" || name == "onDoneTarget")
            {
                GameObject* object = GameObjectOf(value);
                if (object == nullptr)
                    return WarnBadValue(name);
                (name == "onStepTarget" ? request.stepTarget : request.doneTarget) = object;
            }
            else if (name == "onDoneArgument")
                request.doneArgument = value;
            else
                Warn("Tweener: unknown argument \"" + name + "\" is ignored");
        }

        bool ReadArguments(Request& request, Hashtable* args)
        {
            // No table leaves the request at its defaults, axes included.
            if (args == nullptr)
                return true;
            for (int32_t i = 0; i < args->get_Count(); ++i)
            {
                std::string name;
                // The names are compared as text, so an entry with another kind of key cannot
                // match any argument and is passed over.
                if (!TextOf(args->KeyAt(i), name))
                {
                    Warn("Tweener: an argument name that is not a text is ignored");
                    continue;
                }
                ReadArgument(request, name, args->ValueAt(i));
            }
            // Settled after the loop, because the table may hand out its entries in any order. A
            // whole vector takes all axes even if single ones were named as well; "y" alone gives
            // mask 2.
            request.settings.axes = request.whole ? static_cast<uint8_t>(Tween::kAxisAll) : request.axisMask;
            return true;
        }

        // Warns once per unknown code, however many tweens use it.
        void WarnUnknownEase(int32_t code)
        {
            static std::set<int32_t> s_Warned;
            // The known-code test comes first, so known codes do not enter the set; insert reports
            // false for a code that was warned about before.
            if (Tween::IsKnownEase(code) || !s_Warned.insert(code).second)
                return;
            Warn("Tweener: ease " + std::to_string(code) + " has no curve and runs linear");
        }

        // The common end of the tween requests. Both refusals come before the first Retain, so a
        // rejected request holds no handles. After that the order is retain, Add, Bind, then the
        // runner.
        void Start(GameObject* target, Request& request, const char* operation)
        {
            if (target == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(target))
            {
                ReportTweenError(std::string("Tweener.") + operation + ": the target game object is null or destroyed");
                return;
            }
            // A null result means the settings are accepted; otherwise the text is the reason and
            // goes into the error.
            if (const char* refusal = Tween::Timeline::Refusal(request.settings))
            {
                ReportTweenError(std::string("Tweener.") + operation + " on \"" + Tarmic::StringToUTF8(target->GetName()) + "\" refused: " + refusal);
                return;
            }
            WarnUnknownEase(request.settings.ease);
            ScriptTargets& targets = Targets();
            // Gets one id for each Retain made below, including repeats when a receiver is the
            // target itself.
            std::vector<Tween::TargetId> ids;
            request.settings.target = targets.Retain(target);
            ids.push_back(request.settings.target);
            if (request.stepTarget != nullptr)
            {
                request.settings.stepReceiver = targets.Retain(request.stepTarget);
                ids.push_back(request.settings.stepReceiver);
            }
            if (request.doneTarget != nullptr)
            {
                request.settings.doneReceiver = targets.Retain(request.doneTarget);
                ids.push_back(request.settings.doneReceiver);
            }
            // The argument gets a handle of its own, as the timeline stores just the number and
            // the caller's table may be collected before the tween ends.
            const uint32_t argument = targets.Keep(request.doneArgument);
            if (argument != 0)
            {
                request.settings.doneValue.kind = Tween::MessageValue::Kind::Token;
                request.settings.doneValue.token = argument;
            }
            // The settings must be complete by now, receivers and token included, since this call
            // passes them to the timeline.
            const Tween::TweenId id = TheTimeline().Add(request.settings);
            // Needs the id that Add returned. Without the binding, nothing would release the
            // handles taken above.
            targets.Bind(id, std::move(ids), argument);
            EnsureRunner();
        }

        // Walks the hierarchy depth first, ending an object's tweens before those of its children.
        // A null or destroyed object ends the walk on that branch.
        void StopTree(GameObject* object, bool withChildren)
        {
            if (object == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(object))
                return;
            // Ends tweens in the timeline but leaves their handles; Stop prunes those once the
            // whole walk is done.
            TheTimeline().StopTarget(object->GetInstanceID());
            if (!withChildren)
                return;
            Transform* transform = object->GetTransform();
            const int32_t count = transform->GetChildCount();
            for (int32_t i = 0; i < count; ++i)
                StopTree(static_cast<GameObject*>(transform->GetChild(i)->GetGameObjectObject()), true);
        }
    }

    void TweenRunner::LateUpdate()
    {
        // Passes both clocks, because the "unscaled" setting belongs to the single tween and one
        // timeline runs both sorts.
        Tweener::Step(OrvixEngine::Time::get_deltaTime(), OrvixEngine::Time::get_unscaledDeltaTime());
    }

    Hashtable* Tweener::Args(Tarmic::Array<TarmicObject*>* namesAndValues)
    {
        // A table is returned in every case, empty when the array is null.
        Hashtable* table = Hashtable::New();
        if (namesAndValues == nullptr)
            return table;
        if (namesAndValues->m_Length % 2 != 0)
            Warn("Tweener.Args: the last name has no value and is ignored");
        // The bound i + 1 keeps the value index inside an odd array: with five entries the pairs
        // at 0 and 2 are read and the fifth is left.
        for (uint32_t i = 0; i + 1 < namesAndValues->m_Length; i += 2)
        {
            TarmicObject* name = namesAndValues->Data()[i];
            // Skipped here because a hashtable takes no null key. A null value is passed on.
            if (name == nullptr)
            {
                Warn("Tweener.Args: a null name is ignored");
                continue;
            }
            table->set_Item(name, namesAndValues->Data()[i + 1]);
        }
        return table;
    }

    void Tweener::MoveTo(GameObject* target, Hashtable* args)
    {
        Request request;
        ReadArguments(request, args);
        // A path wins when both a path and a position are given.
        if (request.hasPath)
            request.settings.kind = Tween::Kind::Path;
        else if (!request.hasPosition)
        {
            // Also reached when a position was given with a value of the wrong kind, as that does
            // not set hasPosition; the warning then comes before this error.
            ReportTweenError("Tweener.MoveTo: neither \"position\", \"x\", \"y\", \"z\" nor \"path\" is given");
            return;
        }
        Start(target, request, "MoveTo");
    }

    void Tweener::MoveTo(GameObject* target, Vector3 position, float duration)
    {
        Request request;
        // The typed overloads fill the settings directly and skip the named arguments, so the axes
        // keep the default of TweenSettings.
        request.settings.to = ToVec3(position);
        request.settings.duration = duration;
        Start(target, request, "MoveTo");
    }

    void Tweener::MoveToLocal(GameObject* target, Vector3 position, float duration)
    {
        Request request;
        request.settings.to = ToVec3(position);
        request.settings.duration = duration;
        request.settings.space = Tween::Space::Local;
        Start(target, request, "MoveToLocal");
    }

    void Tweener::MoveAlong(GameObject* target, TweenPath* path, float speed, int32_t loop)
    {
        Request request;
        request.settings.kind = Tween::Kind::Path;
        // A null path adds no nodes, and the request then meets the refusal check in Start like
        // any other path that is too short.
        PathOf(path, request.settings.path);
        request.settings.speed = speed;
        request.settings.loop = loop;
        // Set explicitly so that the speed stays even along the path instead of following the
        // default ease.
        request.settings.ease = Tween::kEaseLinear;
        Start(target, request, "MoveAlong");
    }

    void Tweener::RotateTo(GameObject* target, Hashtable* args)
    {
        Request request;
        // The kind is fixed by the method called; no named argument changes it.
        request.settings.kind = Tween::Kind::Rotate;
        ReadArguments(request, args);
        Start(target, request, "RotateTo");
    }

    void Tweener::RotateTo(GameObject* target, Vector3 angles, float duration)
    {
        Request request;
        request.settings.kind = Tween::Kind::Rotate;
        request.settings.to = ToVec3(angles);
        request.settings.duration = duration;
        Start(target, request, "RotateTo");
    }

    void Tweener::ScaleTo(GameObject* target, Hashtable* args)
    {
        Request request;
        request.settings.kind = Tween::Kind::Scale;
        ReadArguments(request, args);
        Start(target, request, "ScaleTo");
    }

    void Tweener::ScaleTo(GameObject* target, Vector3 scale, float duration)
    {
        Request request;
        request.settings.kind = Tween::Kind::Scale;
        request.settings.to = ToVec3(scale);
        request.settings.duration = duration;
        Start(target, request, "ScaleTo");
    }

    void Tweener::ValueTo(GameObject* target, Hashtable* args)
    {
        Request request;
        request.settings.kind = Tween::Kind::Value;
        ReadArguments(request, args);
        // Without either end there is nothing to interpolate, and Start does not look at hasValue,
        // so the check has to be made here.
        if (!request.hasValue)
        {
            ReportTweenError("Tweener.ValueTo: neither \"from\" nor \"to\" is given");
            return;
        }
        Start(target, request, "ValueTo");
    }

    void Tweener::Stop(GameObject* target, bool withChildren)
    {
        StopTree(target, withChildren);
        // Releases the stopped tweens' objects and arguments now instead of at the next Step.
        Targets().Prune(TheTimeline());
    }

    void Tweener::Step(float scaledDelta, float unscaledDelta)
    {
        // Advance has to run before Prune: it sends messages that need the held receivers and
        // arguments, and the tweens it ends are then released in the same frame.
        TheTimeline().Advance(Targets(), scaledDelta, unscaledDelta);
        Targets().Prune(TheTimeline());
    }

    void Tweener::ManualStepping(bool manual)
    {
        // Set it before the first tween. It stops EnsureRunner from making a runner but leaves a
        // living one in place, which would go on calling Step beside the manual calls.
        s_ManualStepping = manual;
    }

    int32_t Tweener::ActiveCount()
    {
        return static_cast<int32_t>(TheTimeline().ActiveCount());
    }
}

// Defines the table that the header declares as extern, so it belongs in exactly one source file.
TARMIC_DEFINE_TABLE(Game::Tweener)
