// The non-generic collections: ICollection, IList, IDictionary, ArrayList and Hashtable (keys are
// equal when their Equals says so; strings by content, boxed values by value), and Stack<T>.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicGC.h"

namespace System
{
    namespace Collections
    {
        // The count alone, shared by ArrayList and Hashtable. Add, Contains and Clear sit in the
        // other two interfaces because their signatures or meanings differ between lists and
        // dictionaries.
        struct ICollection : TarmicObject
        {
            TARMIC_INTERFACE(ICollection, "System.Collections", "ICollection")
            TARMIC_ABSTRACT_METHOD(get_Count, int32_t())
        };

        // Access by position. Add reports the index it used, and IndexOf answers -1 in ArrayList
        // when the value is not there.
        struct IList : TarmicObject
        {
            TARMIC_INTERFACE(IList, "System.Collections", "IList")
            TARMIC_ABSTRACT_METHOD(Add, int32_t(TarmicObject*))
            TARMIC_ABSTRACT_METHOD(get_Item, TarmicObject*(int32_t))
            TARMIC_ABSTRACT_METHOD(set_Item, void(int32_t, TarmicObject*))
            TARMIC_ABSTRACT_METHOD(Contains, bool(TarmicObject*))
            TARMIC_ABSTRACT_METHOD(IndexOf, int32_t(TarmicObject*))
            TARMIC_ABSTRACT_METHOD(Insert, void(int32_t, TarmicObject*))
            TARMIC_ABSTRACT_METHOD(Remove, void(TarmicObject*))
            TARMIC_ABSTRACT_METHOD(RemoveAt, void(int32_t))
            TARMIC_ABSTRACT_METHOD(Clear, void())
        };

        // Access by key. Contains asks about a key, not a value, and get_Item takes an object
        // where IList takes a position.
        struct IDictionary : TarmicObject
        {
            TARMIC_INTERFACE(IDictionary, "System.Collections", "IDictionary")
            TARMIC_ABSTRACT_METHOD(get_Item, TarmicObject*(TarmicObject*))
            TARMIC_ABSTRACT_METHOD(set_Item, void(TarmicObject*, TarmicObject*))
            TARMIC_ABSTRACT_METHOD(Add, void(TarmicObject*, TarmicObject*))
            TARMIC_ABSTRACT_METHOD(Contains, bool(TarmicObject*))
            TARMIC_ABSTRACT_METHOD(Remove, void(TarmicObject*))
            TARMIC_ABSTRACT_METHOD(Clear, void())
        };

        // The length of _items is the capacity, and the first _size slots are the elements, so
        // _size never exceeds that length. Slots given up by RemoveAt and Clear are set to null.
        // Each successful change raises _version, including a set_Item that stores the same value
        // again; a failed call or a Remove without a match does not.
        struct ArrayList : TarmicObject
        {
            TARMIC_CLASS(ArrayList, TarmicObject, "System.Collections", "ArrayList")
            TARMIC_IMPLEMENTS(ICollection)
            TARMIC_IMPLEMENTS(IList)
            TARMIC_FIELD(Tarmic::Array<TarmicObject*>*, _items, Tarmic::kFieldPrivate)
            TARMIC_FIELD(int32_t, _size, Tarmic::kFieldPrivate)
            TARMIC_FIELD(int32_t, _version, Tarmic::kFieldPrivate)
            TARMIC_CONSTRUCTOR(Construct)
            TARMIC_METHOD(get_Count, Tarmic::kVirtual)
            TARMIC_METHOD(Add, Tarmic::kVirtual)
            TARMIC_METHOD(get_Item, Tarmic::kVirtual)
            TARMIC_METHOD(set_Item, Tarmic::kVirtual)
            TARMIC_METHOD(Contains, Tarmic::kVirtual)
            TARMIC_METHOD(IndexOf, Tarmic::kVirtual)
            TARMIC_METHOD(Insert, Tarmic::kVirtual)
            TARMIC_METHOD(Remove, Tarmic::kVirtual)
            TARMIC_METHOD(RemoveAt, Tarmic::kVirtual)
            TARMIC_METHOD(Clear, Tarmic::kVirtual)

            static ArrayList* New();
            // Called by New right after allocation and also registered as the constructor, so both
            // ways of creating a list share this setup.
            void Construct();
            int32_t get_Count() { return _size; }
            int32_t Add(TarmicObject* value);
            TarmicObject* get_Item(int32_t index);
            void set_Item(int32_t index, TarmicObject* value);
            // Uses the equality of KeysEqual, so a string is found by its content even when it is
            // another object.
            bool Contains(TarmicObject* value) { return IndexOf(value) >= 0; }
            int32_t IndexOf(TarmicObject* value);
            void Insert(int32_t index, TarmicObject* value);
            void Remove(TarmicObject* value);
            void RemoveAt(int32_t index);
            void Clear();

        private:
            // Ensures capacity only; the elements and their count stay the same.
            void Grow(int32_t needed);
        };

        // Entry i is spread over _keys[i], _values[i], _hashes[i] and _next[i], and _buckets holds
        // the first entry of each chain. Take hashes 3 and 11 added in that order to 8 buckets:
        // both fall in bucket 3, so _buckets[3] is 1, _next[1] is 0 and _next[0] is -1. The five
        // arrays share one length, and live entries fill 0 to _count - 1 without gaps.
        struct Hashtable : TarmicObject
        {
            // ContainsKey, KeyAt and ValueAt are registered without kVirtual, since neither
            // interface declares them; callers need the Hashtable type to reach them.
            TARMIC_CLASS(Hashtable, TarmicObject, "System.Collections", "Hashtable")
            TARMIC_IMPLEMENTS(ICollection)
            TARMIC_IMPLEMENTS(IDictionary)
            // Entries in insertion order; the buckets chain them by hash.
            TARMIC_FIELD(Tarmic::Array<TarmicObject*>*, _keys, Tarmic::kFieldPrivate)
            TARMIC_FIELD(Tarmic::Array<TarmicObject*>*, _values, Tarmic::kFieldPrivate)
            TARMIC_FIELD(Tarmic::Array<int32_t>*, _hashes, Tarmic::kFieldPrivate)
            TARMIC_FIELD(Tarmic::Array<int32_t>*, _next, Tarmic::kFieldPrivate)
            TARMIC_FIELD(Tarmic::Array<int32_t>*, _buckets, Tarmic::kFieldPrivate)
            TARMIC_FIELD(int32_t, _count, Tarmic::kFieldPrivate)
            TARMIC_FIELD(int32_t, _version, Tarmic::kFieldPrivate)
            TARMIC_CONSTRUCTOR(Construct)
            TARMIC_METHOD(get_Count, Tarmic::kVirtual)
            TARMIC_METHOD(get_Item, Tarmic::kVirtual)
            TARMIC_METHOD(set_Item, Tarmic::kVirtual)
            TARMIC_METHOD(Add, Tarmic::kVirtual)
            TARMIC_METHOD(Contains, Tarmic::kVirtual)
            TARMIC_METHOD(ContainsKey)
            TARMIC_METHOD(Remove, Tarmic::kVirtual)
            TARMIC_METHOD(Clear, Tarmic::kVirtual)
            TARMIC_METHOD(KeyAt)
            TARMIC_METHOD(ValueAt)

            static Hashtable* New();
            // Must run before the first lookup, because Find takes a remainder by the length of
            // _buckets.
            void Construct();
            int32_t get_Count() { return _count; }
            // Null for a missing key.
            TarmicObject* get_Item(TarmicObject* key);
            // Adds the key when it is absent and otherwise replaces its value.
            void set_Item(TarmicObject* key, TarmicObject* value) { Insert(key, value, false); }
            // Raises ArgumentException for a key already present, ArgumentNullException for null.
            void Add(TarmicObject* key, TarmicObject* value) { Insert(key, value, true); }
            // The same test as ContainsKey, under the name IDictionary asks for. A null key raises
            // instead of giving false.
            bool Contains(TarmicObject* key) { return Find(key) >= 0; }
            bool ContainsKey(TarmicObject* key) { return Find(key) >= 0; }
            // A key that is not there is ignored without a change of version; a null key raises.
            void Remove(TarmicObject* key);
            void Clear();
            // Entries in insertion order, for walks over the table.
            TarmicObject* KeyAt(int32_t index);
            // Belongs to the key that KeyAt gives for the same index.
            TarmicObject* ValueAt(int32_t index);

        private:
            int32_t Find(TarmicObject* key);
            void Insert(TarmicObject* key, TarmicObject* value, bool add);
            // Also used with an unchanged capacity, when only the chains need rebuilding.
            void Rehash(int32_t capacity);
        };

        // The key equality and hash of Hashtable.
        bool KeysEqual(TarmicObject* a, TarmicObject* b);
        // Equal keys must give equal hashes. The table stores the hash at insertion, so a key
        // whose hash changes afterwards can no longer be found, though KeyAt still shows it.
        int32_t KeyHash(TarmicObject* key);

        namespace Generic
        {
            // The bottom is slot 0 and the top is slot _size - 1, so Push and Pop work at the end
            // of the array and move nothing. Slots above the top are reset to T{} when they are
            // given up. _version rises with each Push, Pop and Clear. The bodies live in the
            // header because other files may need the template for their own T.
            template<class T>
            struct Stack : TarmicObject
            {
                TARMIC_GENERIC_CLASS(Stack, TarmicObject, "System.Collections.Generic", "Stack`1", T)
                TARMIC_FIELD(Tarmic::Array<T>*, _array, Tarmic::kFieldPrivate)
                TARMIC_FIELD(int32_t, _size, Tarmic::kFieldPrivate)
                TARMIC_FIELD(int32_t, _version, Tarmic::kFieldPrivate)
                TARMIC_CONSTRUCTOR(Construct)
                TARMIC_METHOD(Push)
                TARMIC_METHOD(Pop)
                TARMIC_METHOD(Peek)
                TARMIC_METHOD(Clear)
                TARMIC_METHOD(get_Count)

                static Stack* New()
                {
                    // Allocation and construction are separate steps, and the stack is handed out
                    // only after both.
                    Stack* stack = static_cast<Stack*>(Tarmic::ObjectNew(Class()));
                    stack->Construct();
                    return stack;
                }

                // Starts with no slots; the first Push allocates four.
                void Construct() { _array = Tarmic::Array<T>::New(0); }
                int32_t get_Count() { return _size; }

                void Push(T value)
                {
                    // A null array counts as a full one, so Push allocates in that case too.
                    if (_array == nullptr || static_cast<uint32_t>(_size) == _array->m_Length)
                    {
                        // The conditional covers the whole comparison: no array or an empty one
                        // gives 4, otherwise the length doubles, 4 to 8 to 16.
                        const uint32_t capacity = _array == nullptr || _array->m_Length == 0 ? 4u : _array->m_Length * 2u;
                        Tarmic::Array<T>* grown = Tarmic::Array<T>::New(capacity);
                        for (int32_t i = 0; i < _size; ++i)
                            grown->Data()[i] = _array->Data()[i];
                        _array = grown;
                    }
                    // Stores at the old size and then counts the element, which makes it the new
                    // top.
                    _array->Data()[_size++] = value;
                    ++_version;
                }

                T Pop()
                {
                    // Checked before anything changes, so a failed Pop leaves the size and version
                    // as they were and never reaches slot -1.
                    if (_size == 0)
                        Tarmic::RaiseInvalidOperation("Stack empty.");
                    ++_version;
                    T value = _array->Data()[--_size];
                    // The value is copied out first; then the slot is reset so that the array does
                    // not keep a popped reference.
                    _array->Data()[_size] = T{};
                    return value;
                }

                // Reads the top without removing it, so the version stays the same. An empty stack
                // raises as in Pop.
                T Peek()
                {
                    if (_size == 0)
                        Tarmic::RaiseInvalidOperation("Stack empty.");
                    return _array->Data()[_size - 1];
                }

                void Clear()
                {
                    // Resetting the used slots releases what they refer to; the array keeps its
                    // length for later pushes.
                    for (int32_t i = 0; i < _size; ++i)
                        _array->Data()[i] = T{};
                    _size = 0;
                    ++_version;
                }
            };
        }
    }
}

TARMIC_EXTERN_TABLE(System::Collections::ICollection)
TARMIC_EXTERN_TABLE(System::Collections::IList)
TARMIC_EXTERN_TABLE(System::Collections::IDictionary)
TARMIC_EXTERN_TABLE(System::Collections::ArrayList)
TARMIC_EXTERN_TABLE(System::Collections::Hashtable)
