// What each transfer kind does with each kind of script field: the command callbacks of the type
// tree, the streamed write, the streamed and byte-swapped reads, the converting read and the
// reference remap, and the entries that run a class's list for one kind.
//
// Every value goes through the transfer framework's own operations on a native value of the same
// layout (or a temporary for strings, references and the engine value classes), so the type tree,
// the bytes and the by-name reads of one field kind cannot drift apart.
#include "Runtime/Tarmic/TransferScriptFields.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Tarmic/TarmicLayout.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Color/Gradient.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Tarmic/ScriptFieldCommands.h"
#include "Runtime/Tarmic/ScriptObjectQueries.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingStrings.h"

namespace
{
    // ---- native values laid out as the script value types they stand for --------------------
    // The vectors, matrix, bounds and float colour are the engine's own math types, which store
    // themselves as the script fields do.
    static_assert(sizeof(Vector2f) == 8 && sizeof(Vector3f) == 12 && sizeof(Matrix4x4f) == 64 && sizeof(AABB) == 24
            && sizeof(ColorRGBAf) == 16,
        "the engine's math types must be laid out as the script value types");

    // Four consecutive floats laid over script memory: PlainValue casts the field's address to
    // this type and ArrayValues copies whole elements of its size, so it must stay 16 bytes with
    // the members in script order. The type name is a parameter because vectors and quaternions
    // share the layout but are stored under different type names; it is passed as a function since
    // a string literal cannot be a template argument.
    template<const char* (*Name)()>
    struct ScriptFourFloats
    {
        float x, y, z, w;
        template<class T>
        void Transfer(T& t)
        {
            t.Transfer(x, "x");
            t.Transfer(y, "y");
            t.Transfer(z, "z");
            t.Transfer(w, "w");
        }
        static const char* GetTypeString() { return Name(); }
    };
    const char* Vector4Name() { return "Vector4f"; }
    const char* QuaternionName() { return "Quaternionf"; }
    typedef ScriptFourFloats<&Vector4Name> ScriptVector4;
    typedef ScriptFourFloats<&QuaternionName> ScriptQuaternion;

    // Members follow the script structure's order, because field memory is accessed through this
    // type directly. The quoted names are the stored names, by which a converting read finds each
    // member, so renaming one would lose that member in data already stored.
    struct ScriptRect
    {
        float x, y, width, height;
        template<class T>
        void Transfer(T& t)
        {
            t.SetVersion(2);
            t.Transfer(x, "x");
            t.Transfer(y, "y");
            t.Transfer(width, "width");
            t.Transfer(height, "height");
        }
        static const char* GetTypeString() { return "Rectf"; }
    };

    // The bytes r, g, b, a as one "rgba" word, swapped like any word in a file of the other byte
    // order, as the engine's own 32-bit colours are.
    struct ScriptColor32
    {
        uint8_t bytes[4];
        template<class T>
        void Transfer(T& t)
        {
            t.SetVersion(2);
            // The bytes go through a word by memcpy, so the array is never accessed through a
            // pointer of another type. On a little-endian machine r=1, g=2, b=3, a=4 travels as
            // 0x04030201. The copy back matters for reads; on a write it puts the same bytes back.
            uint32_t rgba = 0;
            std::memcpy(&rgba, bytes, 4);
            t.Transfer(rgba, "rgba", kHideInEditorMask);
            std::memcpy(bytes, &rgba, 4);
        }
        static const char* GetTypeString() { return "ColorRGBA"; }
    };

    // A single 32-bit word wrapped in a versioned record. As it is not an arithmetic type,
    // FieldTraits marks it as a structure: the converting read opens it by type name, and
    // SwapStorage swaps it as one word.
    struct ScriptLayerMask
    {
        uint32_t bits;
        template<class T>
        void Transfer(T& t)
        {
            t.SetVersion(2);
            t.Transfer(bits, "m_Bits", 0x400001);
        }
        static const char* GetTypeString() { return "BitField"; }
    };

    // ---- what each field kind is ---------------------------------------------------------------

    enum Category
    {
        // Picks the callback templates of a kind in PlainFor and ElementFor. A kPod value lies in
        // the field itself and is accessed as memory; for the other three the field holds a
        // pointer to a string or object, so the callbacks work on a temporary and then store a
        // pointer or assign through it.
        kPod,
        kText,
        kReference,
        kEngineValue,
    };

    // Declared but not defined on purpose: MakeKindTable instantiates the traits for every value
    // below kScriptFieldKindCount, so a new kind without a specialization fails to compile instead
    // of leaving a hole in the tables.
    template<ScriptFieldKind F>
    struct FieldTraits;

    // Storage: the value's memory in the script object. Align: 1- and 2-byte kinds pad after the
    // value (after the whole run in arrays). Block: array elements move as one block.
#define POD_FIELD(Kind, Storage, Align, Extra, Block) \
    template<> \
    struct FieldTraits<Kind> \
    { \
        static constexpr Category kCategory = kPod; \
        typedef Storage Type; \
        static constexpr bool kAlign = Align; \
        static constexpr uint32_t kExtraMetaFlags = Extra; \
        static constexpr bool kBlock = Block; \
        static constexpr bool kStructure = !std::is_arithmetic_v<Storage>; \
    };
    // The storage type must match the script value's size, which ArrayValues compares with the
    // runtime's element size. The extra flags are added in the type tree alone: a Vector3 field
    // with 0x800 is described with 0x200800 but written with 0x800. The matrix is the one kind not
    // moved as a block, so its array elements go through Transfer one at a time.
    POD_FIELD(kScriptFieldUInt8, uint8_t, true, 0, true)
    POD_FIELD(kScriptFieldSInt8, int8_t, true, 0, true)
    POD_FIELD(kScriptFieldSInt16, int16_t, true, 0, true)
    POD_FIELD(kScriptFieldUInt16, uint16_t, true, 0, true)
    POD_FIELD(kScriptFieldInt32, int32_t, false, 0, true)
    POD_FIELD(kScriptFieldUInt32, uint32_t, false, 0, true)
    POD_FIELD(kScriptFieldSInt64, int64_t, false, 0, true)
    POD_FIELD(kScriptFieldUInt64, uint64_t, false, 0, true)
    POD_FIELD(kScriptFieldFloat, float, false, 0, true)
    POD_FIELD(kScriptFieldDouble, double, false, 0, true)
    POD_FIELD(kScriptFieldVector3, Vector3f, false, kScriptVectorMetaFlag, true)
    POD_FIELD(kScriptFieldVector2, Vector2f, false, kScriptVectorMetaFlag, true)
    POD_FIELD(kScriptFieldVector4, ScriptVector4, false, kScriptVectorMetaFlag, true)
    POD_FIELD(kScriptFieldRect, ScriptRect, false, 0, true)
    POD_FIELD(kScriptFieldQuaternion, ScriptQuaternion, false, kScriptVectorMetaFlag, true)
    POD_FIELD(kScriptFieldMatrix4x4, Matrix4x4f, false, 0, false)
    POD_FIELD(kScriptFieldBounds, AABB, false, 0, true)
    POD_FIELD(kScriptFieldColor, ColorRGBAf, false, 0, true)
    POD_FIELD(kScriptFieldColor32, ScriptColor32, false, 0, true)
    POD_FIELD(kScriptFieldLayerMask, ScriptLayerMask, false, 0, true)
#undef POD_FIELD

    template<>
    struct FieldTraits<kScriptFieldString>
    {
        static constexpr Category kCategory = kText;
    };
    template<>
    struct FieldTraits<kScriptFieldObjectReference>
    {
        static constexpr Category kCategory = kReference;
    };

// For these kinds the field holds a script object, and the native value is reached through it. The
// callbacks build temporaries of the native type and assign them over the object's value, so the
// type must be default-constructible and assignable.
#define ENGINE_VALUE_FIELD(Kind, Native) \
    template<> \
    struct FieldTraits<Kind> \
    { \
        static constexpr Category kCategory = kEngineValue; \
        typedef Native Type; \
    };
    ENGINE_VALUE_FIELD(kScriptFieldAnimationCurve, AnimationCurve)
    ENGINE_VALUE_FIELD(kScriptFieldGradient, GradientNEW)
    ENGINE_VALUE_FIELD(kScriptFieldRectOffset, RectOffset)
    ENGINE_VALUE_FIELD(kScriptFieldGUIStyle, GUIStyle)
#undef ENGINE_VALUE_FIELD

    template<class V>
    using TempVector = std::vector<V, LabelAllocator<V, kMemTempAlloc>>;

    // ---- the transfer kinds as the callbacks see them ------------------------------------------

    template<class K>
    constexpr bool kIsTree = K::IsTypeTreeGenerator();
    // The callbacks choose their branch from these constants with if constexpr, so the code for
    // the other transfer types is discarded at compile time. That is what lets one template call
    // operations that only some of the transfer classes have.
    template<class K>
    constexpr bool kIsWrite = K::IsWriting();
    template<class K>
    constexpr bool kIsConvert = K::IsConvertingRead();
    template<class K>
    constexpr bool kIsRemap = K::IsRemapPPtrTransfer();
    // Covers both the native and the byte-swapped read, which take values by position. The
    // converting read is kept out because it finds fields by name and can meet an absent or
    // differently typed one.
    template<class K>
    constexpr bool kIsStream = K::IsReading() && !K::IsConvertingRead();

    // ConvertEndianess is asked of stream reads only; for the other kinds the answer is fixed to
    // false without requiring the member from them.
    template<class K>
    constexpr bool SwapsBytes()
    {
        if constexpr (kIsStream<K>)
            return K::ConvertEndianess();
        else
            return false;
    }

    // The transfer travels through the command loop as an untyped pointer. The cast holds because
    // RunTransfer selects the list, cached or built on the spot, with the kind code of the same K
    // whose transfer it passes on. Running a list with a transfer of another type would be
    // undefined behaviour.
    template<class K>
    K& TransferOf(const ScriptTransferArgs& args)
    {
        return *static_cast<K*>(args.transfer);
    }

    // Engine value classes keep their native value behind the first word after the header.
    template<class Native>
    Native* NativeValueOf(ScriptingObjectPtr object)
    {
        // The null test comes first because the address is computed from the object itself. The
        // pointer read from the object may be null too, so callers test the result before using
        // it.
        if (object == nullptr)
            return nullptr;
        return *reinterpret_cast<Native**>(reinterpret_cast<char*>(object) + Tarmic::kObjectHeaderSize);
    }

    // Gives a value to work on without touching the field. For a null object a new one is
    // constructed just to obtain the defaults its constructor sets, and it is not stored anywhere.
    // Without a native value the result is a default-constructed Native.
    template<class Native>
    Native CopyNativeValue(ScriptingObjectPtr object, ScriptingClassPtr klass)
    {
        if (object == nullptr)
            object = NewConstructedScriptObject(klass);
        if (const Native* native = NativeValueOf<Native>(object))
            return *native;
        return Native();
    }

    // Stores into the field's (or element's) object, making and constructing one when it holds null.
    template<class Native>
    ScriptingObjectPtr AssignNativeValue(ScriptingObjectPtr* slot, ScriptingClassPtr klass, const Native& value)
    {
        // An existing object is kept and its native value overwritten, so other script references
        // to that object see the new value. When construction yields nothing the slot stays null,
        // the assignment is skipped and null is returned.
        if (*slot == nullptr)
            *slot = NewConstructedScriptObject(klass);
        if (Native* native = NativeValueOf<Native>(*slot))
            *native = value;
        return *slot;
    }

    // The script object a stored reference names, or null when it names nothing, or an object that
    // is not of the field's declared class.
    ScriptingObjectPtr ResolveReference(int32_t instanceID, uint32_t flags, ScriptingClassPtr declared)
    {
        // ID 0 stands for no reference and is answered without a lookup. The class test afterwards
        // matters because the slot is typed: storing an object of an unrelated class there would
        // break the runtime's assumptions about the field. When no declared class is given, the
        // found object is returned unchecked.
        if (instanceID == 0)
            return nullptr;
        ScriptingObjectPtr object = InstanceIDToScriptObject(instanceID, flags);
        if (object != nullptr && declared != nullptr && !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(object), declared))
            return nullptr;
        return object;
    }

    // Two cases give 0: no slot, as when a tree is described without an instance, and a slot that
    // holds null. Callers can thus transfer the result without testing for either.
    int32_t SlotInstanceID(const ScriptingObjectPtr* slot)
    {
        return slot != nullptr && *slot != nullptr ? GetScriptingInstanceID(*slot) : 0;
    }

    // Needed where values were read as raw bytes, since Transfer and its own swapping are
    // bypassed. An arithmetic value is swapped at its full width, so a double reverses 8 bytes. A
    // structure is swapped word by word: a 12-byte Vector3f becomes three swapped words in
    // unchanged order. A structure with members narrower or wider than 32 bits would come out
    // scrambled.
    template<class S>
    void SwapStorage(S& value)
    {
        if constexpr (std::is_arithmetic_v<S>)
        {
            SwapEndianBytes(value);
        }
        else
        {
            static_assert(sizeof(S) % 4 == 0, "structures of script values are made of 32-bit words");
            uint32_t words[sizeof(S) / 4];
            std::memcpy(words, &value, sizeof(S));
            for (uint32_t& word : words)
                SwapEndianBytes(word);
            std::memcpy(&value, words, sizeof(S));
        }
    }

    // A count or length from the stream; refused (logged, the field keeps its value) when negative
    // or larger than the bytes left can hold.
    bool ReadCheckedCount(StreamedRead& transfer, bool swap, uint64_t minimumElementSize, int32_t& outCount)
    {
        // The count must be swapped before it is judged, and the remaining bytes are taken after
        // the count itself has been consumed. With 1000 bytes left and a minimum of 12 per
        // element, 80 elements need 960 and pass, while 100 need 1200 and are refused.
        CachedReader& reader = transfer.GetCachedReader();
        int32_t count = 0;
        reader.Read(&count, sizeof(count));
        if (swap)
            SwapEndianBytes(count);
        const uint64_t remaining = reader.GetRemaining();
        // The sign is tested first because a negative count cast to unsigned would become huge.
        // The product is formed in 64 bits: a count below 2^31 times the largest element size used
        // here, 64 bytes, cannot overflow. Checking before the caller resizes its vector keeps a
        // damaged count from causing a giant allocation.
        if (count < 0 || static_cast<uint64_t>(count) * minimumElementSize > remaining)
        {
            ErrorString(Format("A script field stores a count of %d, more than the %llu bytes left can hold; the field keeps its value.", count,
                static_cast<unsigned long long>(remaining)));
            return false;
        }
        outCount = count;
        return true;
    }

    // Strings by their byte length, so text after a U+0000 is kept.
    template<class K>
    bool ReadString(K& transfer, std::string& text)
    {
        // In resource image mode the characters are not in the stream at this point, so the length
        // check against the remaining bytes would not apply and the transfer's own string read is
        // used instead.
        CachedReader& reader = transfer.GetCachedReader();
        if (reader.IsResourceImageModeActive())
        {
            transfer.ReadString(text, SwapsBytes<K>());
            transfer.Align();
            return true;
        }
        // A character takes at least one byte, so the length is checked with a minimum of 1. An
        // empty string skips the read but still aligns, as every successful path here does, so
        // that the next field starts where the writer put it.
        int32_t length = 0;
        if (!ReadCheckedCount(transfer, SwapsBytes<K>(), 1, length))
            return false;
        text.resize(static_cast<size_t>(length));
        if (length != 0)
            reader.Read(&text[0], static_cast<size_t>(length));
        transfer.Align();
        return true;
    }

    // Builds from pointer and size, not from a terminated string, which preserves the embedded
    // U+0000 characters that ReadString lets through.
    ScriptingStringPtr NewScriptString(const std::string& text)
    {
        return ScriptingStringNewWithLength(text.data(), text.size());
    }

    // The name the stored data has the field under: its own, else the first earlier name of its
    // FormerlySerializedAs attributes that the stored node has.
    const char* StoredFieldName(ConvertingRead& transfer, const ScriptFieldCommand& command)
    {
        // Must be called while the parent is still the active node, before the field is opened,
        // since the children searched are those of the active node. Most fields have no earlier
        // names and return here without a search.
        if (command.formerNames == nullptr || command.formerNames->empty())
            return command.name;
        const TypeTreeIterator& active = transfer.GetActiveNode();
        auto has = [&](const char* name) {
            for (TypeTreeIterator child = active.FirstChild(); !child.IsNull(); child = child.NextSibling())
                if (std::strcmp(child.Name(), name) == 0)
                    return true;
            return false;
        };
        // The current name wins even when an earlier one is stored as well. For a field "speed"
        // formerly called "velocity", data holding both gives "speed", and data holding only
        // "velocity" gives "velocity". With neither, the current name is returned and the caller's
        // lookup then reports the field as absent.
        if (has(command.name))
            return command.name;
        for (const std::string& former : *command.formerNames)
            if (has(former.c_str()))
                return former.c_str();
        return command.name;
    }

    // Opens the field by name for a converting read; false when it is absent. A value stored under
    // another type is handed to the converter, when there is one, and reported as handled.
    template<class V>
    bool BeginConverted(ConvertingRead& transfer, const char* name, const char* typeName, bool structural, V& value, bool& outConverted)
    {
        // The result sets the caller's duty. On false nothing was opened and EndTransfer must not
        // be called. On true EndTransfer is owed, and the value must be read only if outConverted
        // is false, because otherwise the converter has already had its turn at the data.
        ConversionFunction converter = nullptr;
        const int result = transfer.BeginTransfer(name, typeName, &converter, structural);
        outConverted = false;
        if (result == ConvertingRead::kNotFound)
            return false;
        if (result == ConvertingRead::kNeedConversion)
        {
            if (converter != nullptr)
                converter(&value, transfer);
            outConverted = true;
        }
        return true;
    }

    // A stored array through the converting read into values; false when the field is absent or was
    // not read whole, which leaves the field as it was.
    template<class T, class V>
    bool ReadConvertedVector(T& transfer, const ScriptFieldCommand& command, V& values)
    {
        // The stored elements go into a temporary, so the script array is not touched until the
        // caller knows the read succeeded. EndTransfer is needed on the converted path too, and
        // DidReadLastField is asked after the field is closed.
        bool converted = false;
        if (!BeginConverted(transfer, StoredFieldName(transfer, command), "vector", true, values, converted))
            return false;
        if (!converted)
            transfer.TransferSTLStyleArray(values);
        transfer.EndTransfer();
        return transfer.DidReadLastField();
    }

    // ---- plain fields ----------------------------------------------------------------------------

    // A script bool is one byte that must hold 0 or 1, while stored data may hold any byte there;
    // reading another value back through the bool would be undefined.
    template<ScriptFieldKind F, class S>
    void KeepBoolsBinary(const ScriptFieldCommand& command, S* values, size_t count)
    {
        // Bytes and bools share the UInt8 kind and can be told apart only by the bool meta flag. A
        // stored 7 becomes 1 in a bool field and stays 7 in a byte field.
        if constexpr (F == kScriptFieldUInt8)
        {
            if ((command.metaFlags & kScriptBoolMetaFlag) != 0)
                for (size_t i = 0; i < count; ++i)
                    values[i] = values[i] != 0 ? 1 : 0;
        }
    }

    // The value is transferred directly in the script object's memory, with no temporary in
    // between. Without an instance a zeroed scratch takes its place, so a tree still gets its node
    // and a read still consumes its bytes.
    template<class K, ScriptFieldKind F>
    void PlainValue(const ScriptFieldCommand& command, ScriptTransferArgs& args)
    {
        typedef FieldTraits<F> Traits;
        typedef typename Traits::Type S;
        K& transfer = TransferOf<K>(args);
        S scratch{};
        void* address = ScriptFieldAddress(args, command.offset);
        S& value = address != nullptr ? *static_cast<S*>(address) : scratch;
        if constexpr (kIsConvert<K>)
        {
            // An absent field leaves the memory as it was, so it keeps what the constructor or an
            // earlier read put there. Structures are opened here by name and type, while
            // arithmetic values leave both the lookup and any conversion to the transfer.
            const char* name = StoredFieldName(transfer, command);
            if constexpr (Traits::kStructure)
            {
                bool converted = false;
                if (!BeginConverted(transfer, name, S::GetTypeString(), true, value, converted))
                    return;
                if (!converted)
                    value.Transfer(transfer);
                transfer.EndTransfer();
            }
            else
            {
                transfer.Transfer(value, name);
            }
        }
        else
        {
            // The by-position kinds must make the same sequence of transfers and aligns, or the
            // written bytes, the reads and the described tree would stop matching. Two
            // neighbouring bool fields therefore each get their own padding, unlike the elements
            // of a bool array, which share one.
            uint32_t flags = command.metaFlags;
            if constexpr (kIsTree<K>)
                flags |= Traits::kExtraMetaFlags;
            transfer.Transfer(value, command.name, flags);
            if constexpr (Traits::kAlign)
                transfer.Align();
        }
        if constexpr (kIsStream<K> || kIsConvert<K>)
            KeepBoolsBinary<F>(command, &value, 1);
    }

    // The field holds a pointer to a string object, so reads build a new string and replace the
    // pointer; the old string is left unchanged for whoever else refers to it.
    template<class K>
    void PlainString(const ScriptFieldCommand& command, ScriptTransferArgs& args)
    {
        K& transfer = TransferOf<K>(args);
        ScriptingStringPtr* slot = static_cast<ScriptingStringPtr*>(ScriptFieldAddress(args, command.offset));
        std::string text;
        if constexpr (kIsTree<K> || kIsWrite<K>)
        {
            // The slot's address is passed, not the string pointer. Without an instance the text
            // stays empty, which is enough to describe the field.
            if (slot != nullptr)
                ScriptingStringToUTF8Ref(text, slot);
            transfer.Transfer(text, command.name, command.metaFlags);
        }
        else if constexpr (kIsConvert<K>)
        {
            // An absent field leaves the text empty, so storing it without the test would wipe the
            // string the field already holds.
            transfer.Transfer(text, StoredFieldName(transfer, command));
            if (transfer.DidReadLastField() && slot != nullptr)
                *slot = NewScriptString(text);
        }
        else if constexpr (kIsStream<K>)
        {
            // ReadString comes first in the condition because the bytes must be consumed even when
            // there is no slot to store into. A refused length stops the store and the field keeps
            // its string.
            if (ReadString(transfer, text) && slot != nullptr)
                *slot = NewScriptString(text);
        }
    }

    // References travel as instance IDs. The tree and the write use the ID of the object now in
    // the field, the reads turn the incoming ID back into an object, and the remap exchanges one
    // ID for another.
    template<class K>
    void PlainReference(const ScriptFieldCommand& command, ScriptTransferArgs& args)
    {
        K& transfer = TransferOf<K>(args);
        ScriptingObjectPtr* slot = static_cast<ScriptingObjectPtr*>(ScriptFieldAddress(args, command.offset));
        int32_t instanceID = SlotInstanceID(slot);
        if constexpr (kIsTree<K>)
        {
            // The type name is built at run time from the field's class, so the string has to
            // outlive the BeginTransfer call that takes its characters. Keeping it in a local for
            // the whole branch ensures that.
            const std::string typeName = MakeScriptPPtrTypeName(command.klass);
            transfer.BeginTransfer(command.name, typeName.c_str(), slot, command.metaFlags);
            transfer.TransferPPtr(instanceID);
            transfer.EndTransfer();
        }
        else if constexpr (kIsWrite<K>)
        {
            transfer.TransferPPtr(instanceID);
        }
        else if constexpr (kIsStream<K>)
        {
            transfer.TransferPPtr(instanceID);
            if (slot != nullptr)
                *slot = ResolveReference(instanceID, transfer.GetFlags(), command.klass);
        }
        else if constexpr (kIsConvert<K>)
        {
            // The current object's ID is dropped before reading. A stored value of another type
            // for which no converter exists then ends as ID 0, a null reference, and not as a
            // rewrite of the old one.
            instanceID = 0;
            bool converted = false;
            if (!BeginConverted(transfer, StoredFieldName(transfer, command), "PPtr<$>", true, instanceID, converted))
                return;
            if (!converted)
                transfer.TransferPPtr(instanceID);
            transfer.EndTransfer();
            if (slot != nullptr)
                *slot = ResolveReference(instanceID, transfer.GetFlags(), command.klass);
        }
        else if constexpr (kIsRemap<K>)
        {
            if (slot == nullptr)
                return;
            // The pushed flags are combined into what GetCurrentMetaFlags hands to the functor, so
            // the functor can judge a reference by the field it sits in. A null reference is
            // passed on as well, with ID 0. The pop must match the push, or the flags would leak
            // into the fields that follow.
            transfer.PushMetaFlag(command.metaFlags);
            const int32_t remapped = transfer.GetGenerateIDFunctor()->GenerateInstanceID(instanceID, transfer.GetCurrentMetaFlags());
            transfer.PopMetaFlag();
            // Without write-back the walk only reports: nothing is stored and nothing is loaded.
            if (transfer.IsWritingBack())
                *slot = ResolveReference(remapped, transfer.GetFlags(), command.klass);
        }
    }

    // The native value is worked on as a temporary and assigned to the script object at the end,
    // so a null field needs no object until there is a value to keep.
    template<class K, ScriptFieldKind F>
    void PlainEngineValue(const ScriptFieldCommand& command, ScriptTransferArgs& args)
    {
        typedef typename FieldTraits<F>::Type Native;
        K& transfer = TransferOf<K>(args);
        ScriptingObjectPtr* slot = static_cast<ScriptingObjectPtr*>(ScriptFieldAddress(args, command.offset));
        if constexpr (kIsTree<K>)
        {
            Native value;
            transfer.Transfer(value, command.name, command.metaFlags);
        }
        else if constexpr (kIsWrite<K>)
        {
            // A null field is written with the values its class's constructor gives a new object,
            // and the field itself stays null. Array elements differ: there a null is written as a
            // default-constructed native value.
            Native value = slot != nullptr ? CopyNativeValue<Native>(*slot, command.klass) : Native();
            transfer.Transfer(value, command.name, command.metaFlags);
        }
        else if constexpr (kIsStream<K> || kIsConvert<K>)
        {
            Native value;
            if constexpr (kIsConvert<K>)
            {
                bool converted = false;
                if (!BeginConverted(transfer, StoredFieldName(transfer, command), Native::GetTypeString(), true, value, converted))
                    return;
                if (!converted)
                    value.Transfer(transfer);
                transfer.EndTransfer();
            }
            else
            {
                transfer.Transfer(value, command.name);
            }
            // The test for a slot comes after the read, because the stream has to advance past the
            // value even when there is nowhere to put it.
            if (slot == nullptr)
                return;
            ScriptingObjectPtr object = AssignNativeValue(slot, command.klass, value);
            // Runs after the assignment, since the script method works on the style object and
            // must find the new native value in it.
            if constexpr (F == kScriptFieldGUIStyle)
                CallGUIStyleAfterDeserialize(object);
        }
        else if constexpr (kIsRemap<K>)
        {
            // Of the engine value kinds only the style has a remap callback in the table, as
            // PlainFor gives the others null. Its copy is sent through the transfer so the
            // references inside are visited; without write-back the copy is then discarded and the
            // script object stays unchanged.
            if constexpr (F == kScriptFieldGUIStyle)
            {
                if (slot == nullptr)
                    return;
                Native value = CopyNativeValue<Native>(*slot, command.klass);
                transfer.Transfer(value, command.name, command.metaFlags);
                if (!transfer.IsWritingBack())
                    return;
                CallGUIStyleAfterDeserialize(AssignNativeValue(slot, command.klass, value));
            }
        }
    }

    // ---- arrays and lists --------------------------------------------------------------------------

    // The slot's array, made anew when its count is not the stored count.
    void ResizeSlot(ScriptArraySlot& slot, ScriptingClassPtr elementClass, int32_t elementSize, int32_t count)
    {
        // Comparing the count is not enough for a list, whose backing array may be longer than its
        // count. A list of 3 with room for 4 is reused when 3 elements are stored, but gets a new
        // array when 4 are. Reuse keeps the element objects, so nested elements are then filled in
        // place instead of being made again.
        if (slot.array != nullptr && slot.count == count && static_cast<int32_t>(ScriptingArrayLength(slot.array)) >= count)
            return;
        slot.array = ScriptingArrayNew(elementClass, elementSize, count);
        // The count goes back to -1 when no array could be made, which tells ArrayField not to
        // store the slot.
        slot.count = slot.array != nullptr ? count : -1;
    }

    // Turns the "no array known" count of -1 into 0, so the writers emit a null array exactly like
    // an empty one.
    int32_t SlotCount(const ScriptArraySlot& slot)
    {
        return slot.array != nullptr && slot.count > 0 ? slot.count : 0;
    }

    // Opens two nodes, the vector under the field's name and the Array inside it. The caller
    // describes a single element called "data" and then closes both with EndDescribedArray.
    template<class K>
    void BeginDescribedArray(K& transfer, const ScriptFieldCommand& command)
    {
        transfer.BeginTransfer(command.name, "vector", nullptr, command.metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
    }

    // Closes in reverse order of opening, with an alignment point after each node. UInt8 arrays
    // set both, the other 1- and 2-byte kinds only the outer one, and wider kinds neither.
    template<class K>
    void EndDescribedArray(K& transfer, bool alignArrayNode, bool alignVector)
    {
        transfer.EndTransferVariableSize();
        if (alignArrayNode)
            transfer.Align();
        transfer.EndTransfer();
        if (alignVector)
            transfer.Align();
    }

    template<class K, ScriptFieldKind F>
    void ArrayValues(const ScriptFieldCommand& command, ScriptTransferArgs& args)
    {
        typedef FieldTraits<F> Traits;
        typedef typename Traits::Type S;
        K& transfer = TransferOf<K>(args);
        ScriptArraySlot& slot = *args.slot;
        // The runtime's element size and the native type must agree before memory is copied in
        // bulk, or the copy would run past elements or split them. The reads skip the store on a
        // mismatch, and the write emits a count of 0.
        const bool sameLayout = command.elementSize == static_cast<int32_t>(sizeof(S));
        if constexpr (kIsTree<K>)
        {
            BeginDescribedArray(transfer, command);
            S element{};
            transfer.Transfer(element, "data", Traits::kExtraMetaFlags);
            EndDescribedArray(transfer, F == kScriptFieldUInt8, Traits::kAlign);
        }
        else if constexpr (kIsWrite<K>)
        {
            const int32_t count = sameLayout ? SlotCount(slot) : 0;
            TempVector<S> values(static_cast<size_t>(count));
            // The elements are copied out so that the transfer works on the temporary and not on
            // the script array. The guard is needed because with no elements there may be no array
            // to take an address from.
            if (count != 0)
                std::memcpy(static_cast<void*>(values.data()), ScriptingArrayElementAddress(slot.array, 0, command.elementSize), sizeof(S) * values.size());
            // The count goes first, then the elements back to back. Padding comes once after the
            // whole run: three bytes are written as the count, three data bytes and then the
            // padding.
            transfer.WriteCount(values.size());
            if constexpr (Traits::kBlock)
            {
                if (!values.empty())
                    transfer.WriteDirect(values.data(), sizeof(S) * values.size());
            }
            else
            {
                for (S& value : values)
                    transfer.Transfer(value, "data");
            }
            if constexpr (Traits::kAlign)
                transfer.Align();
        }
        else if constexpr (kIsStream<K>)
        {
            constexpr bool swap = SwapsBytes<K>();
            TempVector<S> values;
            CachedReader& reader = transfer.GetCachedReader();
            if (reader.IsResourceImageModeActive())
            {
                // The elements lie in the resource image; they are copied, bounded by what it holds.
                transfer.ReadArrayFromResourceImage(values, swap);
                if constexpr (swap)
                    for (S& value : values)
                        SwapStorage(value);
            }
            else
            {
                int32_t count = 0;
                // The native size is the exact stored size for block kinds, so the check tells
                // whether the full run fits in the stream before the vector is sized. A refusal
                // returns with the slot untouched, and ArrayField puts the same array back.
                if (!ReadCheckedCount(transfer, swap, sizeof(S), count))
                    return;
                values.resize(static_cast<size_t>(count));
                if constexpr (Traits::kBlock)
                {
                    // The block read skips Transfer, so no swapping has happened yet and
                    // SwapStorage has to do it. The other branch must not swap again, because
                    // there Transfer handles each element's byte order.
                    if (count != 0)
                        reader.Read(values.data(), sizeof(S) * values.size());
                    if constexpr (swap)
                        for (S& value : values)
                            SwapStorage(value);
                }
                else
                {
                    for (S& value : values)
                        transfer.Transfer(value, "data");
                }
            }
            if constexpr (F == kScriptFieldUInt8)
                transfer.Align();
            if (!sameLayout)
                return;
            KeepBoolsBinary<F>(command, values.data(), values.size());
            ResizeSlot(slot, command.klass, command.elementSize, static_cast<int32_t>(values.size()));
            if (slot.array != nullptr && !values.empty())
                std::memcpy(ScriptingArrayElementAddress(slot.array, 0, command.elementSize), values.data(), sizeof(S) * values.size());
            if constexpr (Traits::kAlign)
                transfer.Align();
        }
        else if constexpr (kIsConvert<K>)
        {
            TempVector<S> values;
            // The read comes first in the condition, so the stored field is opened and closed even
            // if the result cannot be used. An absent field or a different element size leaves the
            // script array alone.
            if (!ReadConvertedVector(transfer, command, values) || !sameLayout)
                return;
            KeepBoolsBinary<F>(command, values.data(), values.size());
            ResizeSlot(slot, command.klass, command.elementSize, static_cast<int32_t>(values.size()));
            if (slot.array != nullptr && !values.empty())
                std::memcpy(ScriptingArrayElementAddress(slot.array, 0, command.elementSize), values.data(), sizeof(S) * values.size());
        }
    }

    template<class K>
    void ArrayStrings(const ScriptFieldCommand& command, ScriptTransferArgs& args)
    {
        K& transfer = TransferOf<K>(args);
        ScriptArraySlot& slot = *args.slot;
        if constexpr (kIsTree<K>)
        {
            BeginDescribedArray(transfer, command);
            std::string element;
            transfer.Transfer(element, "data");
            EndDescribedArray(transfer, false, false);
        }
        else if constexpr (kIsWrite<K>)
        {
            const int32_t count = SlotCount(slot);
            transfer.WriteCount(static_cast<size_t>(count));
            std::string text;
            for (int32_t i = 0; i < count; ++i)
            {
                ScriptingStringToUTF8(text, ScriptingArrayGetObject(slot.array, i));
                transfer.Transfer(text, "data");
            }
        }
        else if constexpr (kIsStream<K> || kIsConvert<K>)
        {
            TempVector<std::string> texts;
            if constexpr (kIsStream<K>)
            {
                int32_t count = 0;
                // Every string starts with its own 4-byte length, so 4 is the least an element can
                // take: with 40 bytes left, a count above 10 is refused.
                if (!ReadCheckedCount(transfer, SwapsBytes<K>(), 4, count))
                    return;
                texts.resize(static_cast<size_t>(count));
                // The texts are gathered before the script array is resized, so a bad length
                // halfway through leaves the old array whole and not partly overwritten.
                for (std::string& text : texts)
                    if (!ReadString(transfer, text))
                        return;
            }
            else
            {
                if (!ReadConvertedVector(transfer, command, texts))
                    return;
            }
            ResizeSlot(slot, command.klass, command.elementSize, static_cast<int32_t>(texts.size()));
            if (slot.array == nullptr)
                return;
            // A string is a separate object, so elements are set one by one through the runtime's
            // array function and not copied as memory like plain values.
            for (size_t i = 0; i < texts.size(); ++i)
                ScriptingArraySetObject(slot.array, static_cast<int32_t>(i), NewScriptString(texts[i]));
        }
    }

    template<class K>
    void ArrayReferences(const ScriptFieldCommand& command, ScriptTransferArgs& args)
    {
        K& transfer = TransferOf<K>(args);
        ScriptArraySlot& slot = *args.slot;
        if constexpr (kIsTree<K>)
        {
            BeginDescribedArray(transfer, command);
            const std::string typeName = MakeScriptPPtrTypeName(command.klass);
            int32_t instanceID = 0;
            transfer.BeginTransfer("data", typeName.c_str(), nullptr, 0);
            transfer.TransferPPtr(instanceID);
            transfer.EndTransfer();
            EndDescribedArray(transfer, false, false);
        }
        else if constexpr (kIsWrite<K>)
        {
            const int32_t count = SlotCount(slot);
            transfer.WriteCount(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i)
            {
                ScriptingObjectPtr element = ScriptingArrayGetObject(slot.array, i);
                int32_t instanceID = SlotInstanceID(&element);
                transfer.TransferPPtr(instanceID);
            }
        }
        else if constexpr (kIsStream<K> || kIsConvert<K>)
        {
            TempVector<int32_t> ids;
            if constexpr (kIsStream<K>)
            {
                int32_t count = 0;
                // At least 12 bytes are demanded per reference, so a count of 10 needs 120 bytes
                // left in the stream.
                if (!ReadCheckedCount(transfer, SwapsBytes<K>(), 12, count))
                    return;
                ids.resize(static_cast<size_t>(count));
                for (int32_t& id : ids)
                    transfer.TransferPPtr(id);
            }
            else
            {
                bool converted = false;
                if (!BeginConverted(transfer, StoredFieldName(transfer, command), "vector", true, ids, converted))
                    return;
                // ReadConvertedVector is not used here: the vector holds bare IDs, while the
                // stored elements are PPtr records that must be opened and read with TransferPPtr.
                // An element that cannot be opened keeps its 0 and becomes a null reference, so
                // the later elements stay at their indices.
                int32_t count = 0;
                if (!converted && transfer.BeginArrayTransfer("Array", "Array", count) != ConvertingRead::kNotFound)
                {
                    ids.assign(static_cast<size_t>(count), 0);
                    for (int32_t& id : ids)
                    {
                        if (transfer.BeginTransfer("data", "PPtr<$>", nullptr, true) == ConvertingRead::kNotFound)
                            continue;
                        transfer.TransferPPtr(id);
                        transfer.EndTransfer();
                    }
                    transfer.EndArrayTransfer();
                }
                transfer.EndTransfer();
                if (!transfer.DidReadLastField())
                    return;
            }
            ResizeSlot(slot, command.klass, command.elementSize, static_cast<int32_t>(ids.size()));
            if (slot.array == nullptr)
                return;
            // Each ID is checked against the element class. One that resolves to nothing, or to an
            // object of an unrelated class, gives null in its place and does not shorten the
            // array.
            for (size_t i = 0; i < ids.size(); ++i)
                ScriptingArraySetObject(slot.array, static_cast<int32_t>(i), ResolveReference(ids[i], transfer.GetFlags(), command.klass));
        }
        else if constexpr (kIsRemap<K>)
        {
            const int32_t count = SlotCount(slot);
            // New IDs are collected for the whole array before any element is replaced, and
            // without write-back the method ends after the functor has seen them. The array keeps
            // its length in both cases.
            TempVector<int32_t> ids(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i)
            {
                ScriptingObjectPtr element = ScriptingArrayGetObject(slot.array, i);
                ids[static_cast<size_t>(i)] = SlotInstanceID(&element);
            }
            transfer.PushMetaFlag(command.metaFlags);
            for (int32_t& id : ids)
                id = transfer.GetGenerateIDFunctor()->GenerateInstanceID(id, transfer.GetCurrentMetaFlags());
            transfer.PopMetaFlag();
            if (!transfer.IsWritingBack())
                return;
            for (int32_t i = 0; i < count; ++i)
                ScriptingArraySetObject(slot.array, i, ResolveReference(ids[static_cast<size_t>(i)], transfer.GetFlags(), command.klass));
        }
    }

    template<class K, ScriptFieldKind F>
    void ArrayEngineValues(const ScriptFieldCommand& command, ScriptTransferArgs& args)
    {
        typedef typename FieldTraits<F>::Type Native;
        K& transfer = TransferOf<K>(args);
        ScriptArraySlot& slot = *args.slot;
        if constexpr (kIsTree<K>)
        {
            BeginDescribedArray(transfer, command);
            Native element;
            transfer.Transfer(element, "data");
            EndDescribedArray(transfer, false, false);
        }
        else if constexpr (kIsWrite<K>)
        {
            const int32_t count = SlotCount(slot);
            transfer.WriteCount(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i)
            {
                // A null element is written as the default value; the array is not changed.
                ScriptingObjectPtr element = ScriptingArrayGetObject(slot.array, i);
                const Native* native = NativeValueOf<Native>(element);
                Native value = native != nullptr ? *native : Native();
                transfer.Transfer(value, "data");
            }
        }
        else if constexpr (kIsStream<K> || kIsConvert<K>)
        {
            TempVector<Native> values;
            if constexpr (kIsStream<K>)
            {
                int32_t count = 0;
                if (!ReadCheckedCount(transfer, SwapsBytes<K>(), 4, count))
                    return;
                values.resize(static_cast<size_t>(count));
                for (Native& value : values)
                    transfer.Transfer(value, "data");
            }
            else
            {
                if (!ReadConvertedVector(transfer, command, values))
                    return;
            }
            ResizeSlot(slot, command.klass, command.elementSize, static_cast<int32_t>(values.size()));
            if (slot.array == nullptr)
                return;
            for (size_t i = 0; i < values.size(); ++i)
            {
                // The element pointer is copied into a local, which AssignNativeValue may replace
                // with a new object when it is null. The local must therefore be set back into the
                // array, or a newly made object would be lost.
                ScriptingObjectPtr element = ScriptingArrayGetObject(slot.array, static_cast<int32_t>(i));
                AssignNativeValue(&element, command.klass, values[i]);
                ScriptingArraySetObject(slot.array, static_cast<int32_t>(i), element);
            }
            // A second pass, so that every style in the array already holds its new value when the
            // first script method runs.
            if constexpr (F == kScriptFieldGUIStyle)
                for (size_t i = 0; i < values.size(); ++i)
                    CallGUIStyleAfterDeserialize(ScriptingArrayGetObject(slot.array, static_cast<int32_t>(i)));
        }
        else if constexpr (kIsRemap<K>)
        {
            if constexpr (F == kScriptFieldGUIStyle)
            {
                const int32_t count = SlotCount(slot);
                TempVector<Native> styles(static_cast<size_t>(count));
                for (int32_t i = 0; i < count; ++i)
                    styles[static_cast<size_t>(i)] = CopyNativeValue<Native>(ScriptingArrayGetObject(slot.array, i), command.klass);
                // The elements are transferred without flags of their own, so the field's flags
                // are pushed around the loop for the references inside the styles. The plain style
                // field passes them to Transfer directly instead.
                transfer.PushMetaFlag(command.metaFlags);
                for (Native& style : styles)
                    transfer.Transfer(style, "data");
                transfer.PopMetaFlag();
                if (!transfer.IsWritingBack())
                    return;
                for (int32_t i = 0; i < count; ++i)
                {
                    ScriptingObjectPtr element = ScriptingArrayGetObject(slot.array, i);
                    AssignNativeValue(&element, command.klass, styles[static_cast<size_t>(i)]);
                    ScriptingArraySetObject(slot.array, i, element);
                }
                for (int32_t i = 0; i < count; ++i)
                    CallGUIStyleAfterDeserialize(ScriptingArrayGetObject(slot.array, i));
            }
        }
    }

    // Wraps the kind's element callback: it finds the script array behind an array or list field,
    // lends it to the callback as a slot, and stores the slot back for the passes that change
    // data. The element callbacks therefore need not know whether the field is an array or a list.
    template<class K>
    void ArrayField(const ScriptFieldCommand& command, ScriptTransferArgs& args)
    {
        bool writeBack = false;
        if constexpr (kIsRemap<K>)
            writeBack = TransferOf<K>(args).IsWritingBack();
        constexpr bool kReads = kIsStream<K> || kIsConvert<K>;
        // A missing list object is created only for passes that will store into it. A write or a
        // report-only walk sees a null list as having no array.
        const ScriptArrayAccessor accessor(args, command, kReads || writeBack);
        ScriptArraySlot slot;
        if (args.instance != nullptr)
            slot = accessor.CurrentSlot();
        // A remap with write-back turns a null array into an empty one, which the store below then
        // puts into the field. A walk that only reports leaves the null.
        if (writeBack && slot.array == nullptr)
        {
            slot.array = ScriptingArrayNew(command.klass, command.elementSize, 0);
            slot.count = slot.array != nullptr ? 0 : -1;
        }
        // The previous slot is put back after the call, because this one lives on the stack of
        // this function and the args are used again for the commands that follow.
        ScriptArraySlot* outer = args.slot;
        args.slot = &slot;
        command.elementCallback(command, args);
        args.slot = outer;
        // A count of -1 means there was no array or it could not be made, and storing that would
        // overwrite the field with null. A count of 0 is stored, since an empty array is a valid
        // result.
        if ((kReads || writeBack) && slot.count != -1 && args.instance != nullptr)
            accessor.StoreSlot(slot);
    }

    // ---- nested classes ------------------------------------------------------------------------

    template<class K>
    void NestedClass(const ScriptFieldCommand& command, ScriptTransferArgs& args)
    {
        K& transfer = TransferOf<K>(args);
        // Must run before any return. It moves the outer run past the nested commands; without it
        // they would be run next against the parent instance, with offsets that belong to the
        // nested class.
        const ScriptCommandCursor range = TakeNestedCommands(command, args);
        bool create = true;
        if constexpr (kIsRemap<K>)
            create = transfer.IsWritingBack();
        uint8_t isObject = 1;
        void* instance = nullptr;
        ScriptingClassPtr klass = nullptr;
        // Outside the remap a null class field gets a new object stored into it, even on a write
        // or when a tree is described. The remap without write-back takes the pointer as it finds
        // it, except for structures, which lie in place and need no creation. On that path klass
        // stays null; SerializationCallback uses it just for raw value data, and here the instance
        // is an object.
        if (create || command.fieldTypeCode == kScriptTypeCodeValueType)
            ResolveNestedFieldObject(isObject, instance, klass, command, args, true);
        else if (void* address = ScriptFieldAddress(args, command.offset))
            instance = *static_cast<ScriptingObjectPtr*>(address);
        if constexpr (kIsRemap<K>)
        {
            // A reference walk without write-back leaves null nested fields null and skips them.
            if (instance == nullptr)
                return;
            transfer.PushMetaFlag(command.metaFlags);
            RunScriptFieldCommandRange(range, &transfer, isObject, instance, klass);
            transfer.PopMetaFlag();
        }
        else if constexpr (kIsTree<K>)
        {
            transfer.BeginTransfer(command.name, command.typeName, instance, command.metaFlags);
            RunScriptFieldCommandRange(range, &transfer, isObject, instance, klass);
            transfer.EndTransfer();
        }
        else if constexpr (kIsConvert<K>)
        {
            ConversionFunction converter = nullptr;
            // The converter is not used: a record stored under another type name is still entered,
            // and its fields are looked up by name one at a time. If the record is absent the
            // nested object has already been made above, so a null field ends up holding a
            // constructed object.
            const int result = transfer.BeginTransfer(StoredFieldName(transfer, command), command.typeName, &converter, true);
            if (result == ConvertingRead::kNotFound)
                return;
            RunScriptFieldCommandRange(range, &transfer, isObject, instance, klass);
            transfer.EndTransfer();
        }
        else
        {
            // A nested instance that could not be made is run without one: its bytes are still
            // read or written (as zeros), so the layout stays in step.
            RunScriptFieldCommandRange(range, &transfer, isObject, instance, klass);
        }
    }

    template<class K>
    void NestedArray(const ScriptFieldCommand& command, ScriptTransferArgs& args)
    {
        K& transfer = TransferOf<K>(args);
        ScriptArraySlot& slot = *args.slot;
        // Taken before the branches for the same reason as in NestedClass, as several of them
        // return early. The range is passed by constant reference, so each element's run starts
        // again from its first command.
        const ScriptCommandCursor range = TakeNestedCommands(command, args);
        const bool valueElements = ScriptingClassIsValueType(command.klass);
        // Without creation a null class element has no instance, and the remap passes over it. The
        // other kinds run the commands anyway on scratch values, which keeps the count and the
        // number of element records equal.
        auto runElements = [&](int32_t count, bool create) {
            for (int32_t i = 0; i < count; ++i)
            {
                ScriptTransferArgs element;
                NestedArrayElementArgs(element, slot.array, i, command.klass, command.elementSize, create);
                if constexpr (kIsRemap<K>)
                    if (element.instance == nullptr)
                        continue;
                RunScriptFieldCommandRange(range, &transfer, element.instanceIsObject, element.instance, command.klass);
            }
        };
        if constexpr (kIsTree<K>)
        {
            transfer.BeginTransfer(command.name, command.elementClassName, nullptr, command.metaFlags);
            transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
            transfer.BeginTransfer("data", "Generic Tarmic", nullptr, 0);
            // One element describes them all, so the commands run once with no instance. The
            // object flag still follows the element class, in line with how real elements of it
            // are run.
            RunScriptFieldCommandRange(range, &transfer, valueElements ? 0 : 1, nullptr, command.klass);
            transfer.EndTransfer();
            transfer.EndTransferVariableSize();
            transfer.EndTransfer();
        }
        else if constexpr (kIsWrite<K>)
        {
            const int32_t count = SlotCount(slot);
            transfer.WriteCount(static_cast<size_t>(count));
            // Elements are resolved with creation on, so writing an array of nested classes fills
            // its null elements with constructed objects in the script array itself.
            runElements(count, true);
        }
        else if constexpr (kIsStream<K>)
        {
            CachedReader& reader = transfer.GetCachedReader();
            if (reader.IsResourceImageModeActive())
            {
                // Nested records never lie in a resource image: the (count, offset) pair is dropped
                // with the mode and the array is left as it was.
                uint32_t pair[2] = {};
                reader.Read(pair, sizeof(pair));
                reader.ClearActiveResourceImage();
                return;
            }
            int32_t count = 0;
            // The stored size of a nested record is not known here, so the check assumes just one
            // byte per element. It is a loose bound that still caps the array at the number of
            // bytes left.
            if (!ReadCheckedCount(transfer, SwapsBytes<K>(), 1, count))
                return;
            ResizeSlot(slot, command.klass, command.elementSize, count);
            runElements(slot.array != nullptr ? count : 0, true);
        }
        else if constexpr (kIsConvert<K>)
        {
            ConversionFunction converter = nullptr;
            if (transfer.BeginTransfer(StoredFieldName(transfer, command), command.elementClassName, &converter, true) == ConvertingRead::kNotFound)
                return;
            // Starts from the present length and is passed to BeginArrayTransfer, after which it
            // is taken as the stored length and the array is resized to it.
            int32_t count = SlotCount(slot);
            if (transfer.BeginArrayTransfer("Array", "Array", count) != ConvertingRead::kNotFound)
            {
                ResizeSlot(slot, command.klass, command.elementSize, count);
                for (int32_t i = 0; slot.array != nullptr && i < count; ++i)
                {
                    // An element that cannot be opened is skipped before its instance is resolved.
                    // In a reused array it keeps its old state; in a new array of classes it stays
                    // null.
                    if (transfer.BeginTransfer("data", command.elementClassName, nullptr, true) == ConvertingRead::kNotFound)
                        continue;
                    ScriptTransferArgs element;
                    NestedArrayElementArgs(element, slot.array, i, command.klass, command.elementSize, true);
                    RunScriptFieldCommandRange(range, &transfer, element.instanceIsObject, element.instance, command.klass);
                    transfer.EndTransfer();
                }
                transfer.EndArrayTransfer();
            }
            transfer.EndTransfer();
        }
        else if constexpr (kIsRemap<K>)
        {
            transfer.PushMetaFlag(command.metaFlags);
            runElements(SlotCount(slot), transfer.IsWritingBack());
            transfer.PopMetaFlag();
        }
    }

    // ---- serialization callbacks ----------------------------------------------------------------

    template<class K>
    void SerializationCallback(const ScriptFieldCommand& command, ScriptTransferArgs& args)
    {
        // A describing pass leaves run false and calls no script code. A command with
        // skipWhenReading set and skipWhenWriting clear runs on writes and on every remap; the
        // opposite one runs on reads and on a remap that writes back.
        bool run = false;
        if constexpr (kIsWrite<K>)
            run = command.skipWhenWriting == 0;
        else if constexpr (kIsStream<K> || kIsConvert<K>)
            run = command.skipWhenReading == 0;
        else if constexpr (kIsRemap<K>)
            run = command.skipWhenWriting == 0 || TransferOf<K>(args).IsWritingBack();
        // Without an instance there is nothing to call the method on, although the surrounding
        // commands still run on scratch values.
        if (!run || args.instance == nullptr)
            return;
        ScriptingInvocationNoArgs invocation(command.method);
        if (args.instanceIsObject)
        {
            invocation.m_Object = static_cast<ScriptingObjectPtr>(args.instance);
            invocation.Invoke();
            return;
        }
        // A structure's method runs on a boxed copy, which then goes back into place.
        ScriptingObjectPtr boxed = ScriptingValueBox(args.klass, args.instance);
        if (boxed == nullptr)
            return;
        invocation.m_Object = boxed;
        invocation.Invoke();
        // The copy back is what makes changes by the method last, since it worked on the box. The
        // size is that of the bare value without an object header, matching both the raw data and
        // the unboxed address.
        const int32_t size = ScriptingClassArrayElementSize(args.klass);
        if (size > 0)
            std::memcpy(args.instance, ScriptingObjectUnbox(boxed), static_cast<size_t>(size));
    }

    // ---- the kinds' tables -------------------------------------------------------------------------

    template<class K, ScriptFieldKind F>
    constexpr ScriptFieldCallback PlainFor()
    {
        // The null entries for the remap match its references-only lists, in which just the kinds
        // that can reach a reference remain: object references and styles.
        constexpr Category category = FieldTraits<F>::kCategory;
        if constexpr (kIsRemap<K> && !(F == kScriptFieldObjectReference || F == kScriptFieldGUIStyle))
            return nullptr;
        else if constexpr (category == kPod)
            return &PlainValue<K, F>;
        else if constexpr (category == kText)
            return &PlainString<K>;
        else if constexpr (category == kReference)
            return &PlainReference<K>;
        else
            return &PlainEngineValue<K, F>;
    }

    // Parallel to PlainFor and keyed by the same category, so a kind's single value and its array
    // use the same native type and traits. The chosen callback is the one ArrayField calls through
    // elementCallback.
    template<class K, ScriptFieldKind F>
    constexpr ScriptFieldCallback ElementFor()
    {
        constexpr Category category = FieldTraits<F>::kCategory;
        if constexpr (kIsRemap<K> && !(F == kScriptFieldObjectReference || F == kScriptFieldGUIStyle))
            return nullptr;
        else if constexpr (category == kPod)
            return &ArrayValues<K, F>;
        else if constexpr (category == kText)
            return &ArrayStrings<K>;
        else if constexpr (category == kReference)
            return &ArrayReferences<K>;
        else
            return &ArrayEngineValues<K, F>;
    }

    // The index in the table is the ScriptFieldKind value itself, and the folds fill one entry per
    // value of the sequence. kScriptFieldNone, 0xFF, lies outside the arrays and must not be used
    // as an index.
    template<class K, size_t... I>
    ScriptFieldKindTable MakeKindTable(uint8_t kindCode, uint8_t referencesOnly, std::index_sequence<I...>)
    {
        ScriptFieldKindTable table;
        table.kindCode = kindCode;
        table.referencesOnly = referencesOnly;
        ((table.plain[I] = PlainFor<K, static_cast<ScriptFieldKind>(I)>()), ...);
        ((table.element[I] = ElementFor<K, static_cast<ScriptFieldKind>(I)>()), ...);
        table.arrayField = &ArrayField<K>;
        table.nestedClass = &NestedClass<K>;
        table.nestedArray = &NestedArray<K>;
        table.serializationCallback = &SerializationCallback<K>;
        return table;
    }

    template<class K>
    const ScriptFieldKindTable& KindTable(uint8_t kindCode, uint8_t referencesOnly)
    {
        // Built on first use and once per transfer type, with the language guaranteeing a single
        // initialization across threads. Being static, its address stays valid, so
        // GetScriptFieldKindTable can hand out a pointer to it.
        static const ScriptFieldKindTable s_Table = MakeKindTable<K>(kindCode, referencesOnly, std::make_index_sequence<kScriptFieldKindCount>());
        return s_Table;
    }

    // The command-list kind of each transfer type; only the remap walks references alone.
    template<class K>
    constexpr uint8_t kKindCode = 0;
    // Each specialization ties a transfer class to its list key. A class without one would keep 0,
    // which is not a kind code, so a new transfer type needs an entry here and a case in
    // GetScriptFieldKindTable.
    template<>
    constexpr uint8_t kKindCode<BinaryReadTransfer> = kScriptKindStreamedRead;
    template<>
    constexpr uint8_t kKindCode<SwappedBinaryReadTransfer> = kScriptKindSwappedRead;
    template<>
    constexpr uint8_t kKindCode<BinaryWriteTransfer> = kScriptKindStreamedWrite;
    template<>
    constexpr uint8_t kKindCode<ConvertingReadTransfer> = kScriptKindConvertingRead;
    template<>
    constexpr uint8_t kKindCode<TypeTreeTransfer> = kScriptKindTypeTree;
    template<>
    constexpr uint8_t kKindCode<RemapPPtrsTransfer> = kScriptKindRemap;
    template<class K>
    constexpr uint8_t kReferencesOnly = std::is_same_v<K, RemapPPtrsTransfer> ? 1 : 0;

    template<class K>
    const ScriptFieldKindTable& TableOf()
    {
        return KindTable<K>(kKindCode<K>, kReferencesOnly<K>);
    }

    // Finds or builds the list for the class and runs it on the instance. The instance may be
    // null, in which case the callbacks work on scratch values, but without a class there are no
    // fields and nothing is done.
    template<class K>
    void RunTransfer(K& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TarmicScriptCache* cache)
    {
        if (klass == nullptr)
            return;
        uint8_t depthLimitReported = 0;
        const ScriptFieldCommandList* list = nullptr;
        // The cache keeps no lists for the byte-swapped read, so that kind goes straight to a
        // fresh build on every call. The others get here without a list too, for instance when the
        // cache is null.
        if (kKindCode<K> != kScriptKindSwappedRead)
            list = GetScriptFieldCommands(cache, kKindCode<K>, kReferencesOnly<K>, depthLimitReported);
        ScriptFieldCommandList local;
        if (list == nullptr)
        {
            // Carries over whether the depth limit was already reported during the cache lookup,
            // so that the build below starts with that knowledge. The local list is declared
            // outside this block because the run after it still points into it.
            local.depthLimitReported = depthLimitReported;
            BuildScriptFieldCommands(TableOf<K>(), klass, local);
            list = &local;
        }
        RunScriptFieldCommands(*list, &transfer, 1, instance, klass);
    }
}

const ScriptFieldKindTable* GetScriptFieldKindTable(uint8_t kindCode, uint8_t referencesOnly)
{
    // The remap exists only as a references-only table and the other kinds only without that flag,
    // so a mismatched pair gives null, as does an unknown code such as 4. Callers must test the
    // result.
    switch (kindCode)
    {
        case kScriptKindStreamedRead: return referencesOnly ? nullptr : &TableOf<BinaryReadTransfer>();
        case kScriptKindSwappedRead: return referencesOnly ? nullptr : &TableOf<SwappedBinaryReadTransfer>();
        case kScriptKindStreamedWrite: return referencesOnly ? nullptr : &TableOf<BinaryWriteTransfer>();
        case kScriptKindConvertingRead: return referencesOnly ? nullptr : &TableOf<ConvertingReadTransfer>();
        case kScriptKindTypeTree: return referencesOnly ? nullptr : &TableOf<TypeTreeTransfer>();
        case kScriptKindRemap: return referencesOnly ? &TableOf<RemapPPtrsTransfer>() : nullptr;
        default: return nullptr;
    }
}

// One overload per transfer type, each instantiating RunTransfer and through it the complete set
// of callbacks for that type. The templates stay private to this source, and callers link against
// these functions alone.
void TransferScriptFields(BinaryReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TarmicScriptCache* cache)
{
    RunTransfer(transfer, instance, klass, cache);
}

void TransferScriptFields(SwappedBinaryReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TarmicScriptCache* cache)
{
    RunTransfer(transfer, instance, klass, cache);
}

void TransferScriptFields(BinaryWriteTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TarmicScriptCache* cache)
{
    RunTransfer(transfer, instance, klass, cache);
}

void TransferScriptFields(ConvertingReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TarmicScriptCache* cache)
{
    RunTransfer(transfer, instance, klass, cache);
}

void TransferScriptFields(TypeTreeTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TarmicScriptCache* cache)
{
    RunTransfer(transfer, instance, klass, cache);
}

void TransferScriptFields(RemapPPtrsTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, TarmicScriptCache* cache)
{
    RunTransfer(transfer, instance, klass, cache);
}
