// List<T> and Dictionary<K,V>: script classes with real fields (the engine reads and writes a
// list's items, size and version directly), thin templates over shared helpers.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"

namespace Tarmic
{
    // The default equality and hash of the class library: strings by content, other references
    // through their Equals and GetHashCode overrides, values by their bits.
    template<class T>
    inline bool ValueEquals(const T& a, const T& b)
    {
        // The string test comes first because TarmicString* is also a reference type and would
        // otherwise take the Equals branch. The reference branch settles identity and null before
        // the virtual call, so ObjectCallEquals is given two non-null objects. Value types that
        // are neither numbers nor enums compare all sizeof(T) bytes.
        if constexpr (std::is_same_v<T, TarmicString*>)
            return StringEquals(a, b);
        else if constexpr (TypeTraits<T>::kIsReference)
            return a == b || (a != nullptr && b != nullptr && ObjectCallEquals(a, b));
        else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
            return a == b;
        else
            return std::memcmp(&a, &b, sizeof(T)) == 0;
    }

    // Gives the raw hash, which may be negative; Dictionary masks off the top bit before it stores
    // or uses it.
    template<class T>
    inline int32_t ValueHash(const T& value)
    {
        // Integers fold their upper 32 bits into the lower ones: 0x100000002 gives 2 ^ 1 = 3. A
        // negative int32_t is sign-extended first, so -6 becomes -6 ^ -1 = 5, the same hash as 5;
        // such collisions are settled by ValueEquals. A null reference of a class other than
        // string hashes to 0.
        if constexpr (std::is_same_v<T, TarmicString*>)
            return StringHash(value);
        else if constexpr (TypeTraits<T>::kIsReference)
            return value != nullptr ? ObjectCallGetHashCode(value) : 0;
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            return static_cast<int32_t>(static_cast<int64_t>(value) ^ (static_cast<int64_t>(value) >> 32));
        else
        {
            // Floating-point numbers and structs are hashed byte by byte in the FNV-1a manner, xor
            // first and multiply second. The accumulator is unsigned so that the multiplication
            // wraps instead of overflowing a signed integer.
            uint32_t hash = 2166136261u;
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
            for (size_t i = 0; i < sizeof(T); ++i)
                hash = (hash ^ bytes[i]) * 16777619u;
            return static_cast<int32_t>(hash);
        }
    }

    // The class library's one sort: stable, so equal elements keep their order. Its scratch space
    // is on the collector's heap (a comparer may allocate and collect mid-sort).
    void* SortScratch(size_t bytes, bool hasReferences);

    // A bottom-up merge sort. Each pass merges neighbouring sorted runs of `width` items into the
    // scratch space and copies the whole result back, then the width doubles. The items are
    // written only by that copy, so a comparer that raises in the middle of a pass leaves them as
    // the last full pass did, with none lost or duplicated.
    template<class T, class Less>
    void StableSort(T* items, int32_t count, Less less)
    {
        // Nothing to order, and it also keeps an empty list from asking for a scratch block of
        // zero bytes.
        if (count < 2)
            return;
        // Anything but a plain arithmetic type asks for scanned memory, because a struct may hold
        // references in its fields.
        T* scratch = static_cast<T*>(SortScratch(sizeof(T) * static_cast<size_t>(count), TypeTraits<T>::kIsReference || !std::is_arithmetic_v<T>));
        for (int32_t width = 1; width < count; width *= 2)
        {
            // With 5 items and width 2 the first merge covers 0 to 3, while the second starts at 4
            // and has both its middle and its right clamped to 5, so the lone item is simply
            // copied.
            for (int32_t left = 0; left < count; left += 2 * width)
            {
                const int32_t middle = left + width < count ? left + width : count;
                const int32_t right = left + 2 * width < count ? left + 2 * width : count;
                int32_t i = left, j = middle, k = left;
                // The right item is taken only when it is strictly less than the left one. On a
                // tie the left item goes first, and this is what makes the sort stable.
                while (i < middle && j < right)
                    scratch[k++] = less(items[j], items[i]) ? items[j++] : items[i++];
                while (i < middle)
                    scratch[k++] = items[i++];
                while (j < right)
                    scratch[k++] = items[j++];
            }
            // The copy covers all `count` items, so runs that had no partner must have been
            // written to the scratch space too; the two loops above take care of that.
            std::memcpy(static_cast<void*>(items), scratch, sizeof(T) * static_cast<size_t>(count));
        }
    }

    [[noreturn]] void RaiseCollectionModified();
}

namespace System
{
    namespace Collections
    {
        namespace Generic
        {
            // A growable array: the first _size slots of _items are the live ones, and the length
            // of _items is the capacity. Add, Insert, RemoveAt, Clear, Reverse, SortWith and
            // set_Item advance _version, which is how a running iterator notices a change. New
            // code that changes the contents has to do the same.
            template<class T>
            struct List : TarmicObject
            {
                TARMIC_GENERIC_CLASS(List, TarmicObject, "System.Collections.Generic", "List`1", T)
                // The static comes first, so the items are the second field in declaration order.
                TARMIC_CONSTANT(int32_t, DefaultCapacity, 4, Tarmic::kFieldPrivate)
                TARMIC_FIELD(Tarmic::Array<T>*, _items, Tarmic::kFieldPrivate)
                TARMIC_FIELD(int32_t, _size, Tarmic::kFieldPrivate)
                TARMIC_FIELD(int32_t, _version, Tarmic::kFieldPrivate)
                TARMIC_CONSTRUCTOR(Construct)
                TARMIC_METHOD(Add)
                TARMIC_METHOD(Insert)
                TARMIC_METHOD(Remove)
                TARMIC_METHOD(RemoveAt)
                TARMIC_METHOD(Contains)
                TARMIC_METHOD(IndexOf)
                TARMIC_METHOD(Clear)
                TARMIC_METHOD(get_Count)
                TARMIC_METHOD(get_Capacity)
                TARMIC_METHOD(set_Capacity)
                TARMIC_METHOD(get_Item)
                TARMIC_METHOD(set_Item)
                TARMIC_METHOD(ToArray)
                TARMIC_METHOD(Reverse)
                TARMIC_METHOD_NAMED("Sort", SortWith)

                static List* New()
                {
                    // Construct is called by hand after the allocation, as it is what gives the
                    // list its _items array.
                    List* list = static_cast<List*>(Tarmic::ObjectNew(Class()));
                    list->Construct();
                    return list;
                }

                // The empty array has length 0, so the first Add grows it to DefaultCapacity.
                // _size and _version are not set here, so the object has to arrive with both at
                // zero.
                void Construct() { _items = Tarmic::Array<T>::New(0); }

                int32_t get_Count() { return _size; }
                int32_t get_Capacity() { return _items != nullptr ? static_cast<int32_t>(_items->m_Length) : 0; }

                // Moves the live items to a new array of exactly the given length; Grow also comes
                // through here. It leaves _version alone, and an iterator copes with that because
                // it reads _items afresh at each access.
                void set_Capacity(int32_t capacity)
                {
                    // _size is never negative, so this also turns away negative capacities before
                    // the cast below would make them huge.
                    if (capacity < _size)
                        Tarmic::RaiseArgumentOutOfRange("value", "capacity was less than the current size.");
                    Tarmic::Array<T>* items = Tarmic::Array<T>::New(static_cast<uint32_t>(capacity));
                    if (_size > 0)
                        std::memcpy(static_cast<void*>(items->Data()), _items->Data(), sizeof(T) * static_cast<size_t>(_size));
                    // The field is replaced only once the new array holds the items. A Data()
                    // pointer taken before this call still points into the old array.
                    _items = items;
                }

                T get_Item(int32_t index)
                {
                    // The unsigned comparison checks both ends at once: with a size of 3, index 2
                    // passes, 3 fails, and -1 becomes 4294967295 and fails as well.
                    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
                        Tarmic::RaiseArgumentOutOfRange("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
                    return _items->Data()[index];
                }

                void set_Item(int32_t index, T value)
                {
                    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
                        Tarmic::RaiseArgumentOutOfRange("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
                    _items->Data()[index] = value;
                    // Replacing an item counts as a change, so assigning to an element inside a
                    // range-for over the same list raises at the next step.
                    ++_version;
                }

                void Add(T value)
                {
                    // Grow may replace _items, so it has to run before the Data() call on the next
                    // line.
                    Grow(_size + 1);
                    _items->Data()[_size++] = value;
                    ++_version;
                }

                void Insert(int32_t index, T value)
                {
                    // Unlike in get_Item, an index equal to _size is allowed: the move below then
                    // covers zero items and the insertion acts as an Add.
                    if (static_cast<uint32_t>(index) > static_cast<uint32_t>(_size))
                        Tarmic::RaiseArgumentOutOfRange("index", "Index must be within the bounds of the List.");
                    Grow(_size + 1);
                    // Source and destination overlap, hence memmove. Inserting at 1 in a list of 5
                    // shifts the 4 items at 1 to 4 up to 2 to 5; slot 5 exists because Grow has
                    // already run.
                    std::memmove(static_cast<void*>(_items->Data() + index + 1), _items->Data() + index, sizeof(T) * static_cast<size_t>(_size - index));
                    _items->Data()[index] = value;
                    ++_size;
                    ++_version;
                }

                // A linear search that returns the first match by ValueEquals, or -1. Contains and
                // Remove are built on it, so they share its notion of equality.
                int32_t IndexOf(T value)
                {
                    for (int32_t i = 0; i < _size; ++i)
                        if (Tarmic::ValueEquals(_items->Data()[i], value))
                            return i;
                    return -1;
                }

                bool Contains(T value) { return IndexOf(value) >= 0; }

                void RemoveAt(int32_t index)
                {
                    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
                        Tarmic::RaiseArgumentOutOfRange("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
                    // The size drops first, so that _size - index is the number of items behind
                    // the removed one. Removing index 1 from 5 items leaves _size at 4 and moves 3
                    // items down.
                    --_size;
                    std::memmove(static_cast<void*>(_items->Data() + index), _items->Data() + index + 1, sizeof(T) * static_cast<size_t>(_size - index));
                    // Clear the vacated slot so the list does not keep its old object alive.
                    std::memset(static_cast<void*>(_items->Data() + _size), 0, sizeof(T));
                    ++_version;
                }

                // Removes the first match only; later equal items stay. When nothing matches, the
                // list and its version are left untouched.
                bool Remove(T value)
                {
                    const int32_t index = IndexOf(value);
                    if (index < 0)
                        return false;
                    RemoveAt(index);
                    return true;
                }

                void Clear()
                {
                    // Zeroing the used slots lets go of the objects they referred to. The array
                    // itself is kept, so the capacity survives a Clear.
                    if (_size > 0)
                        std::memset(static_cast<void*>(_items->Data()), 0, sizeof(T) * static_cast<size_t>(_size));
                    _size = 0;
                    ++_version;
                }

                // The result is exactly _size long, without the spare capacity, and is a separate
                // array: later changes to the list do not show in it.
                Tarmic::Array<T>* ToArray()
                {
                    Tarmic::Array<T>* result = Tarmic::Array<T>::New(static_cast<uint32_t>(_size));
                    if (_size > 0)
                        std::memcpy(static_cast<void*>(result->Data()), _items->Data(), sizeof(T) * static_cast<size_t>(_size));
                    return result;
                }

                void Reverse()
                {
                    // Swaps from both ends inward. With 5 items it swaps 0 with 4 and 1 with 3,
                    // and the middle one stays; an empty list starts with j at -1 and skips the
                    // loop.
                    for (int32_t i = 0, j = _size - 1; i < j; ++i, --j)
                    {
                        T swap = _items->Data()[i];
                        _items->Data()[i] = _items->Data()[j];
                        _items->Data()[j] = swap;
                    }
                    ++_version;
                }

                void SortWith(Comparison<T>* comparison)
                {
                    // Checked before the sort, so a null comparison raises even for a list too
                    // short to need one.
                    if (comparison == nullptr)
                        Tarmic::RaiseArgumentNull("comparison");
                    // A negative answer from the comparison means that a goes before b. Zero
                    // counts as not less, so equal items keep their order.
                    Tarmic::StableSort(_items->Data(), _size, [comparison](const T& a, const T& b) { return comparison->Invoke(a, b) < 0; });
                    ++_version;
                }

                // Range-for from script code; changing the list during the loop raises
                // InvalidOperationException, as the class library's enumerator does.
                struct Iterator
                {
                    // An iterator is a list, a position and the version seen at the start. The
                    // items are read through the list each time, not through a saved array
                    // pointer.
                    List* m_List;
                    int32_t m_Index;
                    int32_t m_Version;

                    T operator*() const
                    {
                        if (m_List->_version != m_Version)
                            Tarmic::RaiseCollectionModified();
                        return m_List->_items->Data()[m_Index];
                    }
                    Iterator& operator++()
                    {
                        // Checked before the step, so a change made by the loop body is noticed
                        // even when it happened on the last item.
                        if (m_List->_version != m_Version)
                            Tarmic::RaiseCollectionModified();
                        ++m_Index;
                        return *this;
                    }
                    // A stale version makes the iterators unequal whatever their positions. The
                    // loop then goes on to operator*, which raises, instead of ending as if all
                    // were well.
                    bool operator!=(const Iterator& other) const { return m_Index != other.m_Index || m_List->_version != m_Version; }
                };
                Iterator begin() { return Iterator{this, 0, _version}; }
                // The end position is fixed when the loop starts. This holds because a change in
                // size also changes the version.
                Iterator end() { return Iterator{this, _size, _version}; }

            private:
                // Makes room for `needed` items. Doubling gives capacities of 4, 8, 16 and so on
                // for a list filled by Add, so the cost of copying stays constant on average per
                // item.
                void Grow(int32_t needed)
                {
                    const int32_t capacity = get_Capacity();
                    if (needed <= capacity)
                        return;
                    int32_t grown = capacity == 0 ? DefaultCapacity : capacity * 2;
                    if (grown < needed)
                        grown = needed;
                    set_Capacity(grown);
                }
            };

            // Insertion order is kept while nothing is removed: entries fill the arrays in order
            // and removed slots are reused first.
            template<class K, class V>
            struct Dictionary : TarmicObject
            {
                // A chained hash table over parallel arrays of one shared length. _buckets holds
                // the index of the first entry of each chain, or -1, and _next links an entry to
                // the following one. _hashes, _keys and _values are indexed by entry. A removed
                // entry has the hash -1 and sits on a free list that runs through _next from
                // _freeList.
                TARMIC_GENERIC_CLASS(Dictionary, TarmicObject, "System.Collections.Generic", "Dictionary`2", K, V)
                TARMIC_FIELD(Tarmic::Array<int32_t>*, _buckets, Tarmic::kFieldPrivate)
                TARMIC_FIELD(Tarmic::Array<int32_t>*, _hashes, Tarmic::kFieldPrivate)
                TARMIC_FIELD(Tarmic::Array<int32_t>*, _next, Tarmic::kFieldPrivate)
                TARMIC_FIELD(Tarmic::Array<K>*, _keys, Tarmic::kFieldPrivate)
                TARMIC_FIELD(Tarmic::Array<V>*, _values, Tarmic::kFieldPrivate)
                TARMIC_FIELD(int32_t, _count, Tarmic::kFieldPrivate)
                TARMIC_FIELD(int32_t, _freeList, Tarmic::kFieldPrivate)
                TARMIC_FIELD(int32_t, _freeCount, Tarmic::kFieldPrivate)
                TARMIC_FIELD(int32_t, _version, Tarmic::kFieldPrivate)
                TARMIC_CONSTRUCTOR(Construct)
                TARMIC_METHOD(Add)
                TARMIC_METHOD(get_Item)
                TARMIC_METHOD(set_Item)
                TARMIC_METHOD(TryGetValue)
                TARMIC_METHOD(ContainsKey)
                TARMIC_METHOD(Remove)
                TARMIC_METHOD(Clear)
                TARMIC_METHOD(get_Count)

                static Dictionary* New()
                {
                    Dictionary* dictionary = static_cast<Dictionary*>(Tarmic::ObjectNew(Class()));
                    dictionary->Construct();
                    return dictionary;
                }

                // Room for the given count of entries before the first growth.
                static Dictionary* NewWithCapacity(int32_t capacity)
                {
                    // Construct is bypassed to avoid allocating the default arrays only to drop
                    // them, so _freeList has to be set here as well.
                    Dictionary* dictionary = static_cast<Dictionary*>(Tarmic::ObjectNew(Class()));
                    dictionary->_freeList = -1;
                    // At least one bucket is needed, since a bucket is found by a remainder on the
                    // length and a length of 0 would divide by zero.
                    dictionary->Resize(capacity > 0 ? capacity : 1);
                    return dictionary;
                }

                int32_t GetCapacity() const { return static_cast<int32_t>(_keys->m_Length); }

                void Construct()
                {
                    // The empty list is -1, because 0 is a valid entry index.
                    _freeList = -1;
                    // _count is still 0 at this point, so Resize copies nothing and does not touch
                    // the old arrays, which do not exist yet.
                    Resize(3);
                }

                // _count is the number of slots ever handed out, removed ones included. After
                // three Adds and one Remove it is still 3 with _freeCount at 1, giving 2.
                int32_t get_Count() { return _count - _freeCount; }

                // Add and set_Item differ only in the flag: for a key already present, true raises
                // and false overwrites the value.
                void Add(K key, V value) { Insert(key, value, true); }
                void set_Item(K key, V value) { Insert(key, value, false); }

                V get_Item(K key)
                {
                    const int32_t entry = Find(key);
                    if (entry < 0)
                        Tarmic::RaiseKeyNotFound();
                    return _values->Data()[entry];
                }

                bool TryGetValue(K key, V& value)
                {
                    const int32_t entry = Find(key);
                    if (entry < 0)
                    {
                        // The caller's variable is overwritten on failure too, with all its bytes
                        // zero, so it does not keep an earlier value.
                        std::memset(static_cast<void*>(&value), 0, sizeof(V));
                        return false;
                    }
                    value = _values->Data()[entry];
                    return true;
                }

                bool ContainsKey(K key) { return Find(key) >= 0; }

                bool Remove(K key)
                {
                    CheckKey(key);
                    // Clearing the top bit keeps stored hashes at 0 or above, which leaves -1 free
                    // to mark a removed slot. A hash of -6 is stored as 2147483642. Find and
                    // Insert must mask in the same way, or entries would not be found.
                    const int32_t hash = Tarmic::ValueHash(key) & 0x7FFFFFFF;
                    int32_t* bucket = &_buckets->Data()[static_cast<uint32_t>(hash) % _buckets->m_Length];
                    // `link` points at the index that leads to the current entry, either the
                    // bucket or the _next of the entry before. One store then unlinks in both
                    // cases: in a chain 4, 1, removing 4 writes 1 into the bucket, and removing 1
                    // writes -1 into _next[4].
                    for (int32_t* link = bucket; *link >= 0; link = &_next->Data()[*link])
                    {
                        const int32_t entry = *link;
                        if (_hashes->Data()[entry] == hash && Tarmic::ValueEquals(_keys->Data()[entry], key))
                        {
                            *link = _next->Data()[entry];
                            // The mark makes ForEach pass over the slot.
                            _hashes->Data()[entry] = -1;
                            // Key and value are zeroed so that the table does not keep removed
                            // objects alive.
                            std::memset(static_cast<void*>(&_keys->Data()[entry]), 0, sizeof(K));
                            std::memset(static_cast<void*>(&_values->Data()[entry]), 0, sizeof(V));
                            // _next now serves the free list, so this has to follow the unlinking
                            // above, which still reads the old link. The list is last in, first
                            // out: after removing entries 1 and 3, the next insertion takes 3 and
                            // the one after it takes 1.
                            _next->Data()[entry] = _freeList;
                            _freeList = entry;
                            ++_freeCount;
                            ++_version;
                            return true;
                        }
                    }
                    return false;
                }

                void Clear()
                {
                    // The counts go to zero before Resize, which would otherwise carry the old
                    // entries over. The table returns to its starting length of 3 however large it
                    // had grown.
                    _count = 0;
                    _freeCount = 0;
                    _freeList = -1;
                    Resize(3);
                    ++_version;
                }

                // Visits the live entries in storage order: insertion order while nothing was removed.
                template<class F>
                void ForEach(F visit)
                {
                    // The version is compared after each visit, before another entry is read, so a
                    // change made on the last visit raises too. Overwriting the value of an
                    // existing key also counts as a change.
                    const int32_t version = _version;
                    for (int32_t i = 0; i < _count; ++i)
                    {
                        // Removed slots below _count are told apart only by their negative hash.
                        if (_hashes->Data()[i] < 0)
                            continue;
                        visit(_keys->Data()[i], _values->Data()[i]);
                        if (_version != version)
                            Tarmic::RaiseCollectionModified();
                    }
                }

            private:
                // For value-type keys the body is discarded at compile time, since they have no
                // null to test for.
                static void CheckKey(const K& key)
                {
                    if constexpr (Tarmic::TypeTraits<K>::kIsReference)
                        if (key == nullptr)
                            Tarmic::RaiseArgumentNull("key");
                }

                // The one lookup behind get_Item, TryGetValue, ContainsKey and Insert; it returns
                // the entry index or -1. A null key raises instead of counting as absent.
                int32_t Find(const K& key)
                {
                    CheckKey(key);
                    const int32_t hash = Tarmic::ValueHash(key) & 0x7FFFFFFF;
                    // The stored hash is compared first, so ValueEquals, which may be a virtual
                    // call, runs only for entries whose whole masked hash agrees.
                    for (int32_t entry = _buckets->Data()[static_cast<uint32_t>(hash) % _buckets->m_Length]; entry >= 0; entry = _next->Data()[entry])
                        if (_hashes->Data()[entry] == hash && Tarmic::ValueEquals(_keys->Data()[entry], key))
                            return entry;
                    return -1;
                }

                void Insert(const K& key, const V& value, bool add)
                {
                    // Looking first is what keeps keys distinct, and it also rejects a null key
                    // before anything is changed.
                    const int32_t existing = Find(key);
                    if (existing >= 0)
                    {
                        if (add)
                            Tarmic::RaiseArgument("An item with the same key has already been added.");
                        _values->Data()[existing] = value;
                        ++_version;
                        return;
                    }
                    int32_t entry;
                    if (_freeCount > 0)
                    {
                        // Free slots are used up before the arrays grow. This is why a new entry
                        // can land among older ones once something was removed.
                        entry = _freeList;
                        _freeList = _next->Data()[entry];
                        --_freeCount;
                    }
                    else
                    {
                        // Growth happens only with no free slot left, so the arrays are full of
                        // live entries. The lengths run 3, 7, 15, 31.
                        if (_count == static_cast<int32_t>(_keys->m_Length))
                            Resize(_count * 2 + 1);
                        entry = _count++;
                    }
                    const int32_t hash = Tarmic::ValueHash(key) & 0x7FFFFFFF;
                    // The bucket is found only after a possible Resize, since both the array and
                    // the divisor change: the hash 10 falls in bucket 1 of 3 but in bucket 3 of 7.
                    int32_t& bucket = _buckets->Data()[static_cast<uint32_t>(hash) % _buckets->m_Length];
                    _hashes->Data()[entry] = hash;
                    _keys->Data()[entry] = key;
                    _values->Data()[entry] = value;
                    // The new entry goes to the head of its chain, so the old head must be saved
                    // in _next before the bucket is overwritten.
                    _next->Data()[entry] = bucket;
                    bucket = entry;
                    ++_version;
                }

                // Builds five new arrays and switches to them at the end; until then the fields
                // still describe the old table. Entries keep their index, so storage order
                // survives growth. The capacity must be at least _count.
                void Resize(int32_t capacity)
                {
                    Tarmic::Array<int32_t>* hashes = Tarmic::Array<int32_t>::New(static_cast<uint32_t>(capacity));
                    Tarmic::Array<int32_t>* next = Tarmic::Array<int32_t>::New(static_cast<uint32_t>(capacity));
                    Tarmic::Array<K>* keys = Tarmic::Array<K>::New(static_cast<uint32_t>(capacity));
                    Tarmic::Array<V>* values = Tarmic::Array<V>::New(static_cast<uint32_t>(capacity));
                    Tarmic::Array<int32_t>* buckets = Tarmic::Array<int32_t>::New(static_cast<uint32_t>(capacity));
                    // Index 0 is a real entry, so an empty bucket has to be marked with -1.
                    for (int32_t i = 0; i < capacity; ++i)
                        buckets->Data()[i] = -1;
                    // The stored hashes are reused and the keys are not hashed again, so growing
                    // does not call a script class's GetHashCode. Only the chains are rebuilt,
                    // because the remainder depends on the new capacity.
                    for (int32_t i = 0; i < _count; ++i)
                    {
                        hashes->Data()[i] = _hashes->Data()[i];
                        keys->Data()[i] = _keys->Data()[i];
                        values->Data()[i] = _values->Data()[i];
                        // This would cut the free list, which does no harm because Insert grows
                        // only when that list is empty, and the other callers arrive with _count
                        // at 0.
                        next->Data()[i] = -1;
                        if (hashes->Data()[i] >= 0)
                        {
                            int32_t& bucket = buckets->Data()[static_cast<uint32_t>(hashes->Data()[i]) % static_cast<uint32_t>(capacity)];
                            next->Data()[i] = bucket;
                            bucket = i;
                        }
                    }
                    _hashes = hashes;
                    _next = next;
                    _keys = keys;
                    _values = values;
                    _buckets = buckets;
                }
            };

            // A set of distinct items, equal by the same rules as a dictionary's keys, kept in a
            // dictionary of its own; null is an item like any other.
            template<class T>
            struct HashSet : TarmicObject
            {
                using Table = Dictionary<T, bool>;
                // The dictionary raises on a null key, so null is kept apart in _hasNull. Each
                // method tests for null first and hands only the other items to _table. The bool
                // stored with each key carries no meaning.
                TARMIC_GENERIC_CLASS(HashSet, TarmicObject, "System.Collections.Generic", "HashSet`1", T)
                TARMIC_FIELD(Table*, _table, Tarmic::kFieldPrivate)
                TARMIC_FIELD(bool, _hasNull, Tarmic::kFieldPrivate)
                TARMIC_CONSTRUCTOR(Construct)
                TARMIC_METHOD(Add)
                TARMIC_METHOD(Remove)
                TARMIC_METHOD(Contains)
                TARMIC_METHOD(Clear)
                TARMIC_METHOD(get_Count)

                static HashSet* New()
                {
                    HashSet* set = static_cast<HashSet*>(Tarmic::ObjectNew(Class()));
                    set->Construct();
                    return set;
                }

                void Construct() { _table = Table::New(); }
                // The null item has no entry in the table and is counted separately.
                int32_t get_Count() { return _table->get_Count() + (_hasNull ? 1 : 0); }

                // False when the item was there already.
                bool Add(T item)
                {
                    // exchange sets the flag and returns its old value: the first Add of null
                    // finds false and answers true, the second finds true and answers false.
                    if (IsNull(item))
                        return !std::exchange(_hasNull, true);
                    // The table's Add raises on a duplicate, while a set answers false, so
                    // presence is tested beforehand.
                    if (_table->ContainsKey(item))
                        return false;
                    _table->Add(item, true);
                    return true;
                }

                bool Remove(T item)
                {
                    // The old flag is the answer: true only if null was held.
                    if (IsNull(item))
                        return std::exchange(_hasNull, false);
                    return _table->Remove(item);
                }

                bool Contains(T item) { return IsNull(item) ? _hasNull : _table->ContainsKey(item); }

                void Clear()
                {
                    _hasNull = false;
                    _table->Clear();
                }

                // The items in the order they were added while none was removed; null, when held, last.
                template<class F>
                void ForEach(F visit)
                {
                    // The walk gets the dictionary's check against changes made during the loop.
                    // _hasNull can be set only for reference types, so T{} below is a null
                    // reference.
                    _table->ForEach([&](const T& item, bool) { visit(item); });
                    if (_hasNull)
                        visit(T{});
                }

            private:
                // For value types this is a constant false, so their items go straight to the
                // table.
                static bool IsNull(const T& item)
                {
                    if constexpr (Tarmic::TypeTraits<T>::kIsReference)
                        return item == nullptr;
                    else
                        return false;
                }
            };
        }
    }
}
