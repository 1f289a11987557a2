// The declarative definition of script classes: one table per class, from which its C++ members,
// layout, reflection records, invokers and the collector's scan map are all generated.
//
//   struct Player : OrvixEngine::TarmicBehaviour
//   {
//       TARMIC_CLASS(Player, OrvixEngine::TarmicBehaviour, "Game", "Player")
//       TARMIC_FIELD(float, m_Speed, Tarmic::kFieldPublic)
//       TARMIC_ATTRIBUTE(OrvixEngine::SerializeField)        // applies to m_Speed
//       TARMIC_METHOD(Add)
//       TARMIC_METHOD(Update, Tarmic::kVirtual)
//
//       int32_t Add(int32_t a, int32_t b);
//       void Update();
//   };
//
// Members are enumerated through __COUNTER__, so no other __COUNTER__ user may sit inside a class
// body between TARMIC_CLASS and its last entry. Types with commas need a `using` alias first.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "Platform/Tarmic/TarmicClassBuilder.h"
#include "Platform/Tarmic/TarmicLayout.h"
#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicObject.h"

namespace Tarmic
{
    namespace Detail
    {
        // Where a derived class would place its first member: the end of T's own data, which
        // catches members hidden in the tail padding that sizeof would not show.
        template<class T>
        struct DataSizeProbe : T
        {
            char m_Probe;
        };

        template<int N>
        struct Index {};
        struct HideInherited {};

        template<class T>
        TarmicClass* Build(TarmicClassSlot* slot);

        template<class... F>
        constexpr uint32_t FlagsOr(F... flags) { return (0u | ... | static_cast<uint32_t>(flags)); }
    }

    // The slot of a C++ script type. Constant-initialised, so its address is usable anywhere.
    template<class T>
    inline constinit TarmicClassSlot g_ClassSlot{nullptr, &Detail::Build<T>};

    // Builds a slot's class on first use (under the runtime's build lock) and returns it.
    TarmicClass* EnsureClass(TarmicClassSlot* slot);

    template<class T>
    inline TarmicClass* ClassOf()
    {
        TarmicClass* klass = g_ClassSlot<T>.m_Class.load(std::memory_order_acquire);
        return klass != nullptr ? klass : EnsureClass(&g_ClassSlot<T>);
    }

    // A word that points into the collector's heap without being a script object (a coroutine
    // frame, a closure's storage). The collector scans it; reflection shows a native pointer.
    struct GCPointer
    {
        void* m_Pointer;
    };

    // A native pointer inside a script object; never scanned.
    typedef void* IntPtr;

    template<class T>
    struct Array;

    // ---- what a C++ type is to the runtime --------------------------------------------------

    template<class T>
    concept DeclaredClass = requires { typename T::TarmicSelf; };

    template<class T>
    concept ScriptReferenceTarget = std::is_base_of_v<TarmicObject, T>;

    template<class T>
    struct TypeTraits;

    // Value types described by their own table (structs, primitives and enums).
    template<class T>
    struct ValueTypeTraits
    {
        static constexpr bool kIsReference = false;
        static constexpr bool kIsValue = true;
        static constexpr TarmicClassSlot* Slot() { return &g_ClassSlot<T>; }
    };

#define TARMIC_PRIMITIVE_TRAITS(CppType, Code) \
    template<> \
    struct TypeTraits<CppType> : ValueTypeTraits<CppType> \
    { \
        static constexpr TarmicTypeCode kCode = Code; \
    };
    TARMIC_PRIMITIVE_TRAITS(bool, kTarmicTypeBoolean)
    TARMIC_PRIMITIVE_TRAITS(char16_t, kTarmicTypeChar)
    TARMIC_PRIMITIVE_TRAITS(int8_t, kTarmicTypeI1)
    TARMIC_PRIMITIVE_TRAITS(uint8_t, kTarmicTypeU1)
    TARMIC_PRIMITIVE_TRAITS(int16_t, kTarmicTypeI2)
    TARMIC_PRIMITIVE_TRAITS(uint16_t, kTarmicTypeU2)
    TARMIC_PRIMITIVE_TRAITS(int32_t, kTarmicTypeI4)
    TARMIC_PRIMITIVE_TRAITS(uint32_t, kTarmicTypeU4)
    TARMIC_PRIMITIVE_TRAITS(int64_t, kTarmicTypeI8)
    TARMIC_PRIMITIVE_TRAITS(uint64_t, kTarmicTypeU8)
    TARMIC_PRIMITIVE_TRAITS(float, kTarmicTypeR4)
    TARMIC_PRIMITIVE_TRAITS(double, kTarmicTypeR8)
    TARMIC_PRIMITIVE_TRAITS(void*, kTarmicTypeI)
#undef TARMIC_PRIMITIVE_TRAITS

    struct VoidTag {};

    template<>
    struct TypeTraits<void>
    {
        static constexpr TarmicTypeCode kCode = kTarmicTypeVoid;
        static constexpr bool kIsReference = false;
        static constexpr bool kIsValue = false;
        static constexpr TarmicClassSlot* Slot() { return &g_ClassSlot<VoidTag>; }
    };

    template<>
    struct TypeTraits<GCPointer>
    {
        static constexpr TarmicTypeCode kCode = kTarmicTypeI;
        static constexpr bool kIsReference = true;
        static constexpr bool kIsValue = false;
        static constexpr TarmicClassSlot* Slot() { return &g_ClassSlot<void*>; }
    };

    // Declared value types (TARMIC_STRUCT) and declared enums (TARMIC_ENUM).
    template<class T>
        requires(DeclaredClass<T> && !ScriptReferenceTarget<T>)
    struct TypeTraits<T> : ValueTypeTraits<T>
    {
        static constexpr TarmicTypeCode kCode = kTarmicTypeValueType;
    };

    template<class T>
    concept DeclaredEnum = std::is_enum_v<T> && requires(T* p) { TarmicEnumTable(p); };

    template<DeclaredEnum T>
    struct TypeTraits<T> : ValueTypeTraits<T>
    {
        static constexpr TarmicTypeCode kCode = kTarmicTypeValueType;
    };

    // References to script objects.
    template<class C>
    constexpr TarmicTypeCode ReferenceCode();

    template<ScriptReferenceTarget C>
    struct TypeTraits<C*>
    {
        static constexpr TarmicTypeCode kCode = ReferenceCode<C>();
        static constexpr bool kIsReference = true;
        static constexpr bool kIsValue = false;
        // One-dimensional arrays name their element class, as type records of arrays do.
        static constexpr TarmicClassSlot* Slot();
    };

    // By-reference parameters.
    template<class T>
    struct TypeTraits<T&>
    {
        static constexpr TarmicTypeCode kCode = kTarmicTypeByRef;
        static constexpr bool kIsReference = false;
        static constexpr bool kIsValue = false;
        static constexpr TarmicClassSlot* Slot() { return TypeTraits<T>::Slot(); }
    };

    template<class T>
    inline constinit TarmicType g_Type{TypeTraits<T>::kCode, TypeTraits<T>::Slot()};

    template<class T>
    inline const TarmicType* TypeOf() { return &g_Type<T>; }

    template<class Signature>
    inline constexpr char g_SignatureTag = 0;

    // ---- invokers ----------------------------------------------------------------------------

    namespace Detail
    {
        template<class A>
        inline A ArgumentFrom(void* slot)
        {
            if constexpr (std::is_reference_v<A>)
                return *static_cast<std::remove_reference_t<A>*>(slot);
            else if constexpr (TypeTraits<A>::kIsReference)
                return static_cast<A>(slot);
            else
                return *static_cast<A*>(slot);
        }

        // The plain type a result of type R comes back in from a returning invoker, and its
        // MethodReturnForm. The form names the type, so an invoke that knows only the form calls
        // the invoker through its exact type; the bytes are R's own.
        template<size_t Size>
        struct WordOfSize;
        template<>
        struct WordOfSize<1> { using Type = uint8_t; static constexpr MethodReturnForm kForm = kReturnWord1; };
        template<>
        struct WordOfSize<2> { using Type = uint16_t; static constexpr MethodReturnForm kForm = kReturnWord2; };
        template<>
        struct WordOfSize<4> { using Type = uint32_t; static constexpr MethodReturnForm kForm = kReturnWord4; };
        template<>
        struct WordOfSize<8> { using Type = uint64_t; static constexpr MethodReturnForm kForm = kReturnWord8; };

        template<class R>
        struct ReturnRegister
        {
            using Type = void;
            static constexpr MethodReturnForm kForm = kReturnOther;
        };
        template<class R>
            requires((std::is_integral_v<R> || std::is_enum_v<R> || std::is_pointer_v<R>) && !std::is_same_v<R, bool> &&
                (sizeof(R) == 1 || sizeof(R) == 2 || sizeof(R) == 4 || sizeof(R) == 8))
        struct ReturnRegister<R> : WordOfSize<sizeof(R)>
        {
        };
        template<>
        struct ReturnRegister<void> { using Type = void; static constexpr MethodReturnForm kForm = kReturnVoid; };
        template<>
        struct ReturnRegister<bool> { using Type = bool; static constexpr MethodReturnForm kForm = kReturnBool; };
        template<>
        struct ReturnRegister<float> { using Type = float; static constexpr MethodReturnForm kForm = kReturnSingle; };
        template<>
        struct ReturnRegister<double> { using Type = double; static constexpr MethodReturnForm kForm = kReturnDouble; };

        template<class R>
        inline void StoreResult(void* result, R&& value)
        {
            using V = std::decay_t<R>;
            static_assert(std::is_trivially_copyable_v<V>, "script values are trivially copyable");
            if (result != nullptr)
                std::memcpy(result, &value, sizeof(V));
        }

        // What every method of one C++ signature shares: its record and its uniform invokers. An
        // invoker calls the method's direct entry, whose type the signature fixes (R(*)(void*, A...)
        // for instance methods, R(*)(A...) for static ones), so one invoker per signature serves
        // all its methods and each method adds only its direct entry.
        template<class Signature, class Indices>
        struct SignatureMethods;
        template<class R, class... A, size_t... I>
        struct SignatureMethods<R(A...), std::index_sequence<I...>>
        {
            static void InvokeInstance(const TarmicMethod* method, void* target, void** args, void* result)
            {
                R (*direct)(void*, A...) = reinterpret_cast<R (*)(void*, A...)>(method->m_Direct);
                if constexpr (std::is_void_v<R>)
                    direct(target, ArgumentFrom<A>(args[I])...);
                else
                    StoreResult(result, direct(target, ArgumentFrom<A>(args[I])...));
            }
            static void InvokeStatic(const TarmicMethod* method, void*, void** args, void* result)
            {
                R (*direct)(A...) = reinterpret_cast<R (*)(A...)>(method->m_Direct);
                if constexpr (std::is_void_v<R>)
                    direct(ArgumentFrom<A>(args[I])...);
                else
                    StoreResult(result, direct(ArgumentFrom<A>(args[I])...));
            }

            // The returning invokers: the body's result is this function's own, so the call into
            // the body is its last act and compiles to a jump.
            using Register = typename ReturnRegister<R>::Type;
            static constexpr MethodReturnForm kReturnForm = ReturnRegister<R>::kForm;
            static Register ReturnInstance(const TarmicMethod* method, void* target, void** args)
            {
                R (*direct)(void*, A...) = reinterpret_cast<R (*)(void*, A...)>(method->m_Direct);
                if constexpr (std::is_void_v<R>)
                    direct(target, ArgumentFrom<A>(args[I])...);
                else
                    return std::bit_cast<Register>(direct(target, ArgumentFrom<A>(args[I])...));
            }
            static Register ReturnStatic(const TarmicMethod* method, void*, void** args)
            {
                R (*direct)(A...) = reinterpret_cast<R (*)(A...)>(method->m_Direct);
                if constexpr (std::is_void_v<R>)
                    direct(ArgumentFrom<A>(args[I])...);
                else
                    return std::bit_cast<Register>(direct(ArgumentFrom<A>(args[I])...));
            }
            static TarmicReturningInvoker Returning(bool isStatic)
            {
                if constexpr (kReturnForm == kReturnOther)
                    return nullptr;
                else
                    return isStatic ? reinterpret_cast<TarmicReturningInvoker>(&ReturnStatic) : reinterpret_cast<TarmicReturningInvoker>(&ReturnInstance);
            }

            static void Add(ClassBuilder& b, const char* name, uint32_t flags, TarmicInvoker invoker, TarmicReturningInvoker returning, void* direct)
            {
                b.AddMethod(name, flags, TypeOf<R>(), {TypeOf<A>()...}, invoker, returning, kReturnForm, direct, &g_SignatureTag<R(A...)>);
            }
        };
        template<class Signature>
        struct SignatureOf;
        template<class R, class... A>
        struct SignatureOf<R(A...)>
        {
            using Methods = SignatureMethods<R(A...), std::index_sequence_for<A...>>;
        };

        // A method's direct entry: the function itself for static methods, otherwise a trampoline
        // taking the target as void*. An instance method written as a free function gets one too: a
        // call through a pointer of another function type is undefined, even when the parameters
        // would be passed alike.
        template<class F>
        struct MethodTraits;

        template<class C, class R, class... A>
        struct MethodTraits<R (C::*)(A...)>
        {
            static constexpr bool kStatic = false;
            using Methods = typename SignatureOf<R(A...)>::Methods;
            template<auto Fn>
            static R Direct(void* self, A... args)
            {
                return (static_cast<C*>(self)->*Fn)(args...);
            }
        };
        template<class C, class R, class... A>
        struct MethodTraits<R (C::*)(A...) const>
        {
            static constexpr bool kStatic = false;
            using Methods = typename SignatureOf<R(A...)>::Methods;
            template<auto Fn>
            static R Direct(void* self, A... args)
            {
                return (static_cast<const C*>(self)->*Fn)(args...);
            }
        };
        template<class R, class... A>
        struct MethodTraits<R (*)(A...)>
        {
            static constexpr bool kStatic = true;
            using Methods = typename SignatureOf<R(A...)>::Methods;
        };

        // Script methods must be able to raise: a noexcept frame would end the process instead.
        template<class C, class R, class... A>
        struct MethodTraits<R (C::*)(A...) noexcept> { static_assert(sizeof(C) == 0, "script methods must not be noexcept"); };
        template<class C, class R, class... A>
        struct MethodTraits<R (C::*)(A...) const noexcept> { static_assert(sizeof(C) == 0, "script methods must not be noexcept"); };
        template<class R, class... A>
        struct MethodTraits<R (*)(A...) noexcept> { static_assert(sizeof(R*) == 0, "script methods must not be noexcept"); };

        // Instance methods written as free functions whose first parameter is the target.
        template<class F>
        struct FreeInstanceTraits;
        template<class S, class R, class... A>
        struct FreeInstanceTraits<R (*)(S*, A...)>
        {
            using Methods = typename SignatureOf<R(A...)>::Methods;
            template<auto Fn>
            static R Direct(void* self, A... args)
            {
                return Fn(static_cast<S*>(self), args...);
            }
        };
        template<class S, class R, class... A>
        struct FreeInstanceTraits<R (*)(S*, A...) noexcept> { static_assert(sizeof(S*) == 0, "script methods must not be noexcept"); };

        // Inlined into each member entry, so a method costs its entry and its direct trampoline only.
        template<auto Fn>
        [[gnu::always_inline]] inline void AddMethod(ClassBuilder& b, const char* name, uint32_t flags)
        {
            using Traits = MethodTraits<decltype(Fn)>;
            flags = flags == 0 ? kMethodPublic : flags;
            if constexpr (Traits::kStatic)
                Traits::Methods::Add(b, name, flags | kMethodStatic, &Traits::Methods::InvokeStatic, Traits::Methods::Returning(true),
                    reinterpret_cast<void*>(Fn));
            else
                Traits::Methods::Add(b, name, flags, &Traits::Methods::InvokeInstance, Traits::Methods::Returning(false),
                    reinterpret_cast<void*>(&Traits::template Direct<Fn>));
        }

        template<auto Fn>
        [[gnu::always_inline]] inline void AddInstanceFunction(ClassBuilder& b, const char* name, uint32_t flags)
        {
            using Traits = FreeInstanceTraits<decltype(Fn)>;
            flags = flags == 0 ? kMethodPublic : flags;
            Traits::Methods::Add(b, name, flags & ~uint32_t(kMethodStatic), &Traits::Methods::InvokeInstance, Traits::Methods::Returning(false),
                reinterpret_cast<void*>(&Traits::template Direct<Fn>));
        }

        template<class R, class... A>
        inline void AddAbstractMethod(ClassBuilder& b, const char* name, uint32_t flags, R (*)(A...))
        {
            SignatureOf<R(A...)>::Methods::Add(b, name, flags | kMethodVirtual | kMethodNewSlot | kMethodAbstract, nullptr, nullptr, nullptr);
        }

        template<class Self, class F>
        inline void AddField(ClassBuilder& b, const char* name, size_t offset, uint32_t flags)
        {
            static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                "script fields are plain values: the collector reclaims objects without running C++ destructors");
            TarmicClassSlot* valueClass = nullptr;
            if constexpr (TypeTraits<F>::kIsValue)
                valueClass = TypeTraits<F>::Slot();
            b.AddField(name, TypeOf<F>(), static_cast<uint32_t>(offset), sizeof(F), alignof(F), flags == 0 ? kFieldPublic : flags,
                TypeTraits<F>::kIsReference, valueClass);
        }

        // How many entries the class's member table has, counted while compiling. Its entries are
        // then called from one function, not through a chain of one function per member, which an
        // unoptimised build would compile as such.
        template<class T, int N = 0>
        consteval int MemberCount()
        {
            if constexpr (requires { T::TarmicMember(Index<N>{}, std::declval<ClassBuilder&>()); })
            {
                return MemberCount<T, N + 1>();
            }
            else
            {
                static_assert(!requires { T::TarmicMember(Index<N + 1>{}, std::declval<ClassBuilder&>()); }
                        && !requires { T::TarmicMember(Index<N + 2>{}, std::declval<ClassBuilder&>()); },
                    "a gap in the member table: something else used __COUNTER__ inside the class body");
                return N;
            }
        }

        template<class T, int... N>
        inline void CollectMembers(ClassBuilder& b, std::integer_sequence<int, N...>)
        {
            (T::TarmicMember(Index<N>{}, b), ...);
        }

    }

    // ---- per-type build recipes ---------------------------------------------------------------

    // Specialised by the class library for types that cannot carry a table of their own
    // (primitives, the object header, strings, arrays).
    template<class T>
    struct ClassRecipe
    {
        static TarmicClass* Build(TarmicClassSlot* slot)
        {
            static_assert(DeclaredClass<T>, "this type has no script class table (TARMIC_CLASS / TARMIC_STRUCT)");
            static_assert(std::is_same_v<typename T::TarmicSelf, T>, "a class deriving from a script class needs a table of its own");
            static_assert(!std::is_polymorphic_v<T>, "script classes have no C++ virtual functions: the header's first word is the class");
            uint32_t kind = T::kTarmicKind;
            ClassBuilder b(slot, T::TarmicNamespaceName(), T::TarmicClassName(), T::kTarmicTypeFlags, kind, sizeof(T), alignof(T));
            if constexpr (!std::is_void_v<typename T::TarmicParentType>)
                b.SetParent(&g_ClassSlot<typename T::TarmicParentType>);
            if constexpr (std::is_base_of_v<TarmicObject, T> && !std::is_final_v<T>)
                b.SetDataSize(static_cast<uint32_t>(TARMIC_OFFSETOF(Detail::DataSizeProbe<T>, m_Probe)));
            Detail::CollectMembers<T>(b, std::make_integer_sequence<int, Detail::MemberCount<T>()>{});
            return b.Finish();
        }
    };

    // Classes whose records the class library writes by hand.
#define TARMIC_HAND_WRITTEN_RECIPE(CppType) \
    template<> \
    struct ClassRecipe<CppType> \
    { \
        static TarmicClass* Build(TarmicClassSlot* slot); \
    };
    TARMIC_HAND_WRITTEN_RECIPE(bool)
    TARMIC_HAND_WRITTEN_RECIPE(char16_t)
    TARMIC_HAND_WRITTEN_RECIPE(int8_t)
    TARMIC_HAND_WRITTEN_RECIPE(uint8_t)
    TARMIC_HAND_WRITTEN_RECIPE(int16_t)
    TARMIC_HAND_WRITTEN_RECIPE(uint16_t)
    TARMIC_HAND_WRITTEN_RECIPE(int32_t)
    TARMIC_HAND_WRITTEN_RECIPE(uint32_t)
    TARMIC_HAND_WRITTEN_RECIPE(int64_t)
    TARMIC_HAND_WRITTEN_RECIPE(uint64_t)
    TARMIC_HAND_WRITTEN_RECIPE(float)
    TARMIC_HAND_WRITTEN_RECIPE(double)
    TARMIC_HAND_WRITTEN_RECIPE(void*)
    TARMIC_HAND_WRITTEN_RECIPE(VoidTag)
    TARMIC_HAND_WRITTEN_RECIPE(TarmicObject)
    TARMIC_HAND_WRITTEN_RECIPE(TarmicString)
    TARMIC_HAND_WRITTEN_RECIPE(TarmicArray)
#undef TARMIC_HAND_WRITTEN_RECIPE

    template<class T>
    TarmicClass* Detail::Build(TarmicClassSlot* slot)
    {
        return ClassRecipe<T>::Build(slot);
    }
}

// The object header's class is System.Object; declared classes derive from it.
namespace System
{
    typedef TarmicObject Object;
    typedef TarmicString String;
}

// ---- the declaration macros -----------------------------------------------------------------

#define TARMIC_DECLARE_COMMON(Self, Parent, Namespace, Name, Kind, ...) \
public: \
    using TarmicSelf = Self; \
    using TarmicParentType = Parent; \
    static constexpr int kTarmicCounterBase = __COUNTER__; \
    static constexpr uint32_t kTarmicKind = (Kind); \
    static constexpr uint32_t kTarmicTypeFlags = ::Tarmic::Detail::FlagsOr(::Tarmic::kTypePublic __VA_OPT__(, ) __VA_ARGS__); \
    static const char* TarmicNamespaceName() { return Namespace; } \
    static const char* TarmicClassName() { return Name; } \
    static void TarmicMember(::Tarmic::Detail::HideInherited) {} \
    static TarmicClass* Class() { return ::Tarmic::ClassOf<Self>(); }

// A reference class: `struct Self : Parent { TARMIC_CLASS(Self, Parent, "Namespace", "Name"[, type flags]) ... };`
#define TARMIC_CLASS(Self, Parent, Namespace, Name, ...) TARMIC_DECLARE_COMMON(Self, Parent, Namespace, Name, 0u, __VA_ARGS__)

// A value type: a plain struct without header; boxed copies get one.
#define TARMIC_STRUCT(Self, Namespace, Name, ...) \
    TARMIC_DECLARE_COMMON(Self, ::Tarmic::ValueTypeBase, Namespace, Name, ::Tarmic::kClassIsValueType, ::Tarmic::kTypeSealed __VA_OPT__(, ) __VA_ARGS__)

// A class's table (its records and every method's direct entry) is compiled once, in one source of the
// library that owns the class; every other source that names the class only refers to it. Without
// this, each source instantiates the tables of all the classes it names, and the linker throws the
// copies away. At global scope after the class's header: TARMIC_EXTERN_TABLE(Game::Player); in one
// source of its library: TARMIC_DEFINE_TABLE(Game::Player). A missing definition fails the link.
#define TARMIC_EXTERN_TABLE(Type) extern template TarmicClass* Tarmic::Detail::Build<Type>(TarmicClassSlot*);
#define TARMIC_DEFINE_TABLE(Type) template TarmicClass* Tarmic::Detail::Build<Type>(TarmicClassSlot*);

// An interface: no fields, abstract methods only.
#define TARMIC_INTERFACE(Self, Namespace, Name) \
    TARMIC_DECLARE_COMMON(Self, void, Namespace, Name, 0u, ::Tarmic::kTypeInterface, ::Tarmic::kTypeAbstract)

// A generic class closed at build time: inside `template<class T> struct List : TarmicObject`,
//   TARMIC_GENERIC_CLASS(List, TarmicObject, "System.Collections.Generic", "List`1", T)
// Every instance reports the same definition, so ClassMakeGeneric can find compiled instances.
#define TARMIC_GENERIC_CLASS(Template, Parent, Namespace, Name, ...) \
    TARMIC_DECLARE_COMMON(Template, Parent, Namespace, Name, 0u) \
    TARMIC_MEMBER_ENTRY(b) { ::Tarmic::Detail::SetGenericArguments<::Tarmic::OpenGeneric<Template>, __VA_ARGS__>(b, Namespace, Name); }

#define TARMIC_MEMBER_ENTRY(builder) \
    static void TarmicMember(::Tarmic::Detail::Index<__COUNTER__ - kTarmicCounterBase - 1>, ::Tarmic::ClassBuilder& builder)

// TARMIC_FIELD(type, name[, field flags]): declares the member and its record.
#define TARMIC_FIELD(Type, Name, ...) \
    Type Name; \
    TARMIC_MEMBER_ENTRY(b) \
    { \
        ::Tarmic::Detail::AddField<TarmicSelf, Type>(b, #Name, TARMIC_OFFSETOF(TarmicSelf, Name), ::Tarmic::Detail::FlagsOr(__VA_ARGS__)); \
    }

// Statics are ordinary static storage: the collector scans it as a root.
#define TARMIC_STATIC_FIELD(Type, Name, ...) \
    static inline Type Name{}; \
    TARMIC_MEMBER_ENTRY(b) \
    { \
        b.AddStaticField(#Name, ::Tarmic::TypeOf<Type>(), &Name, ::Tarmic::Detail::FlagsOr(::Tarmic::kFieldStatic __VA_OPT__(, ) __VA_ARGS__)); \
    }

// A literal constant, visible to reflection as a static field: TARMIC_CONSTANT(double, PI, 3.14159...)
#define TARMIC_CONSTANT(Type, Name, Value, ...) \
    static constexpr Type Name = (Value); \
    TARMIC_MEMBER_ENTRY(b) \
    { \
        b.AddStaticField(#Name, ::Tarmic::TypeOf<Type>(), const_cast<Type*>(&Name), \
            ::Tarmic::Detail::FlagsOr(::Tarmic::kFieldStatic, ::Tarmic::kFieldLiteral __VA_OPT__(, ) __VA_ARGS__)); \
    }

// TARMIC_METHOD(name[, method flags]) for a member or static member function of the class.
#define TARMIC_METHOD(Name, ...) \
    TARMIC_MEMBER_ENTRY(b) { ::Tarmic::Detail::AddMethod<&TarmicSelf::Name>(b, #Name, ::Tarmic::Detail::FlagsOr(__VA_ARGS__)); }

// An overloaded function, named by its pointer type: TARMIC_METHOD_OVERLOAD(Add, flags, int32_t (Self::*)(int32_t)).
#define TARMIC_METHOD_OVERLOAD(Name, Flags, ...) \
    TARMIC_MEMBER_ENTRY(b) { ::Tarmic::Detail::AddMethod<static_cast<__VA_ARGS__>(&TarmicSelf::Name)>(b, #Name, (Flags)); }

// A method whose script name differs from its C++ function ("op_Equality", ".ctor").
#define TARMIC_METHOD_NAMED(ScriptName, Function, ...) \
    TARMIC_MEMBER_ENTRY(b) { ::Tarmic::Detail::AddMethod<&TarmicSelf::Function>(b, ScriptName, ::Tarmic::Detail::FlagsOr(__VA_ARGS__)); }

// An instance method written as a free function taking the target first.
#define TARMIC_INSTANCE_FUNCTION(ScriptName, Function, ...) \
    TARMIC_MEMBER_ENTRY(b) { ::Tarmic::Detail::AddInstanceFunction<&Function>(b, ScriptName, ::Tarmic::Detail::FlagsOr(__VA_ARGS__)); }

// An abstract (interface or abstract class) method, by its signature: TARMIC_ABSTRACT_METHOD(MoveNext, bool()).
#define TARMIC_ABSTRACT_METHOD(Name, ...) \
    TARMIC_MEMBER_ENTRY(b) \
    { \
        ::Tarmic::Detail::AddAbstractMethod(b, #Name, ::Tarmic::kMethodPublic, static_cast<std::add_pointer_t<__VA_ARGS__>>(nullptr)); \
    }

#define TARMIC_CONSTRUCTOR(Function) \
    TARMIC_MEMBER_ENTRY(b) \
    { \
        ::Tarmic::Detail::AddMethod<&TarmicSelf::Function>(b, ".ctor", ::Tarmic::kMethodPublic | ::Tarmic::kMethodSpecialName); \
    }

#define TARMIC_STATIC_CONSTRUCTOR(Function) \
    TARMIC_MEMBER_ENTRY(b) \
    { \
        ::Tarmic::Detail::AddMethod<&TarmicSelf::Function>(b, ".cctor", ::Tarmic::kMethodPrivate | ::Tarmic::kMethodSpecialName); \
    }

// Runs on the main thread at the runtime's finalizer point once the object is unreachable.
#define TARMIC_FINALIZER(Function) \
    TARMIC_MEMBER_ENTRY(b) { ::Tarmic::Detail::AddMethod<&TarmicSelf::Function>(b, "Finalize", ::Tarmic::kOverride); }

#define TARMIC_IMPLEMENTS(Interface) \
    TARMIC_MEMBER_ENTRY(b) { b.AddInterface(&::Tarmic::g_ClassSlot<Interface>); }

// Applies to the member declared just before it (or to the class when it comes first).
#define TARMIC_ATTRIBUTE(AttributeClass) \
    TARMIC_MEMBER_ENTRY(b) { b.AddAttribute(&::Tarmic::g_ClassSlot<AttributeClass>, nullptr); }
#define TARMIC_ATTRIBUTE_INIT(AttributeClass, Initializer) \
    TARMIC_MEMBER_ENTRY(b) { b.AddAttribute(&::Tarmic::g_ClassSlot<AttributeClass>, (Initializer)); }

#define TARMIC_DECLARING_CLASS(Outer) \
    TARMIC_MEMBER_ENTRY(b) { b.SetDeclaringClass(&::Tarmic::g_ClassSlot<Outer>); }

// An enum with its member names: at namespace scope of the enum,
//   TARMIC_ENUM(Fruit, "Game", "Fruit", {"Apple", 0}, {"Pear", 1})
#define TARMIC_ENUM(Enum, Namespace, Name, ...) \
    inline ::Tarmic::EnumTable TarmicEnumTable(Enum*) \
    { \
        static const ::TarmicEnumValue kValues[] = { __VA_ARGS__ }; \
        return ::Tarmic::EnumTable{ Namespace, Name, kValues, sizeof(kValues) / sizeof(kValues[0]), \
            &::Tarmic::g_ClassSlot<std::underlying_type_t<Enum>> }; \
    }

namespace Tarmic
{
    struct EnumTable
    {
        const char* m_Namespace;
        const char* m_Name;
        const TarmicEnumValue* m_Values;
        size_t m_Count;
        TarmicClassSlot* m_Underlying;
    };

    // Parent of every value type: System.ValueType. Has no fields.
    struct ValueTypeBase : TarmicObject {};

    // Stands for a generic definition in slot lookups; it is never instantiated.
    template<template<class...> class G>
    struct OpenGeneric {};

    // A generic definition's record is made by its first instance, which knows its names.
    TarmicClass* EnsureGenericDefinition(TarmicClassSlot* slot, const char* nameSpace, const char* name);
    TarmicClass* BuildMissingGenericDefinition(TarmicClassSlot* slot);

    template<template<class...> class G>
    struct ClassRecipe<OpenGeneric<G>>
    {
        static TarmicClass* Build(TarmicClassSlot* slot) { return BuildMissingGenericDefinition(slot); }
    };

    namespace Detail
    {
        template<class Definition, class... A>
        inline void SetGenericArguments(ClassBuilder& b, const char* nameSpace, const char* name)
        {
            EnsureGenericDefinition(&g_ClassSlot<Definition>, nameSpace, name);
            b.SetGenericDefinition(&g_ClassSlot<Definition>, {TypeTraits<A>::Slot()...});
        }
    }
    template<>
    struct ClassRecipe<ValueTypeBase>
    {
        static TarmicClass* Build(TarmicClassSlot* slot);
    };

    TarmicClass* BuildEnumClass(TarmicClassSlot* slot, const EnumTable& table, uint32_t size, uint32_t alignment);

    template<DeclaredEnum E>
    struct ClassRecipe<E>
    {
        static TarmicClass* Build(TarmicClassSlot* slot)
        {
            return BuildEnumClass(slot, TarmicEnumTable(static_cast<E*>(nullptr)), sizeof(E), alignof(E));
        }
    };

    template<class C>
    constexpr TarmicTypeCode ReferenceCode()
    {
        if constexpr (std::is_same_v<C, TarmicObject>)
            return kTarmicTypeObject;
        else if constexpr (std::is_same_v<C, TarmicString>)
            return kTarmicTypeString;
        else if constexpr (requires { typename C::TarmicElementType; })
            return kTarmicTypeSZArray;
        else
            return kTarmicTypeClass;
    }

    template<ScriptReferenceTarget C>
    constexpr TarmicClassSlot* TypeTraits<C*>::Slot()
    {
        if constexpr (requires { typename C::TarmicElementType; })
            return TypeTraits<typename C::TarmicElementType>::Slot();
        else
            return &g_ClassSlot<C>;
    }
}
