// ArrayList and Hashtable bodies, and their registration with Stack<T>.
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"

#include <cstring>

#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"

namespace System
{
    namespace Collections
    {
        namespace
        {
            const char* const kIndexMessage = "Index was out of range. Must be non-negative and less than the size of the collection.";

            // Compares the class exactly and reads it through the pointer, so the object must not
            // be null.
            bool IsString(const TarmicObject* object)
            {
                return object->m_Class == Tarmic::ClassOf<TarmicString>();
            }

            bool IsBoxedValue(const TarmicObject* object)
            {
                return object->m_Class->IsValueType();
            }
        }

        // The tests run from cheap to costly: identity, null, string, boxed value, then the
        // object's own Equals. Two nulls are equal by the first test and one null is unequal to
        // everything else, so the later branches can read both classes. ArrayList::IndexOf uses
        // this too, which is why a search for null works there.
        bool KeysEqual(TarmicObject* a, TarmicObject* b)
        {
            if (a == b)
                return true;
            if (a == nullptr || b == nullptr)
                return false;
            // One string is enough to enter this branch, and a string beside a non-string is then
            // unequal without asking either object.
            if (IsString(a) || IsString(b))
                return IsString(a) && IsString(b) && Tarmic::StringEquals(static_cast<TarmicString*>(a), static_cast<TarmicString*>(b));
            // Boxed values (the engine's ints and the JSON numbers) compare by type and bits.
            if (IsBoxedValue(a) || IsBoxedValue(b))
                return a->m_Class == b->m_Class &&
                    std::memcmp(Tarmic::ObjectUnbox(a), Tarmic::ObjectUnbox(b), a->m_Class->m_ValueSize) == 0;
            // The first argument's Equals decides, so the order matters when two classes disagree.
            // Find and IndexOf both pass the stored object first and the sought one second.
            return Tarmic::ObjectCallEquals(a, b);
        }

        // Follows the same branches as KeysEqual, because keys that compare equal must hash alike
        // or Find would search the wrong chain. A new kind of key needs a matching branch in both
        // functions. The key must not be null; Find raises for that before it calls here.
        int32_t KeyHash(TarmicObject* key)
        {
            if (IsString(key))
                return Tarmic::StringHash(static_cast<TarmicString*>(key));
            if (IsBoxedValue(key))
            {
                // This is 32-bit FNV-1a over the value's bytes: mix in a byte, then multiply, with
                // unsigned wraparound. It reads the same m_ValueSize bytes that KeysEqual
                // compares. Keys that differ only in bits are therefore separate: a boxed 0.0 and
                // a boxed -0.0 make two entries.
                uint32_t hash = 2166136261u;
                const unsigned char* bytes = static_cast<const unsigned char*>(Tarmic::ObjectUnbox(key));
                for (uint32_t i = 0; i < key->m_Class->m_ValueSize; ++i)
                    hash = (hash ^ bytes[i]) * 16777619u;
                return static_cast<int32_t>(hash);
            }
            return Tarmic::ObjectCallGetHashCode(key);
        }

        ArrayList* ArrayList::New()
        {
            ArrayList* list = static_cast<ArrayList*>(Tarmic::ObjectNew(Class()));
            list->Construct();
            return list;
        }

        void ArrayList::Construct()
        {
            // The empty array gives the list real storage from the start; the first Add replaces
            // it with one of four slots.
            _items = Tarmic::Array<TarmicObject*>::New(0);
        }

        // Makes room for the given number of elements by moving them to a larger array. It leaves
        // _size and _version alone, so the caller still has to store its element and count it.
        // When the room is already there, nothing is allocated.
        void ArrayList::Grow(int32_t needed)
        {
            const uint32_t length = _items != nullptr ? _items->m_Length : 0;
            if (static_cast<uint32_t>(needed) <= length)
                return;
            // Doubling keeps the copying cost of repeated Adds low: the lengths go 0, 4, 8, 16. A
            // request beyond the double is taken as it is, so length 4 with 20 needed gives 20.
            uint32_t capacity = length == 0 ? 4u : length * 2u;
            if (capacity < static_cast<uint32_t>(needed))
                capacity = static_cast<uint32_t>(needed);
            Tarmic::Array<TarmicObject*>* grown = Tarmic::Array<TarmicObject*>::New(capacity);
            for (int32_t i = 0; i < _size; ++i)
                grown->Data()[i] = _items->Data()[i];
            _items = grown;
        }

        // Returns the index the value was stored at, which is the size before the call. Null is
        // stored like any other value.
        int32_t ArrayList::Add(TarmicObject* value)
        {
            // Has to come before _items is read, because Grow may put another array in its place.
            Grow(_size + 1);
            _items->Data()[_size] = value;
            ++_version;
            return _size++;
        }

        TarmicObject* ArrayList::get_Item(int32_t index)
        {
            // The unsigned cast folds both bounds into one test: -1 becomes 4294967295, which is
            // never below the size.
            if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
                Tarmic::RaiseArgumentOutOfRange("index", kIndexMessage);
            return _items->Data()[index];
        }

        // Replaces an existing element only. An index equal to the size raises here, while Insert
        // takes it as an append.
        void ArrayList::set_Item(int32_t index, TarmicObject* value)
        {
            if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
                Tarmic::RaiseArgumentOutOfRange("index", kIndexMessage);
            _items->Data()[index] = value;
            ++_version;
        }

        // Walks from the front and returns the first match, or -1. The cost grows with the list,
        // and Contains and Remove inherit it.
        int32_t ArrayList::IndexOf(TarmicObject* value)
        {
            for (int32_t i = 0; i < _size; ++i)
                if (KeysEqual(_items->Data()[i], value))
                    return i;
            return -1;
        }

        void ArrayList::Insert(int32_t index, TarmicObject* value)
        {
            // The test is > and not >= because index == _size is valid and appends.
            if (static_cast<uint32_t>(index) > static_cast<uint32_t>(_size))
                Tarmic::RaiseArgumentOutOfRange("index", "Insertion index was out of range. Must be non-negative and less than or equal to size.");
            Grow(_size + 1);
            // Runs from the back so that each element is copied before its slot is overwritten.
            // Inserting X at 1 in A B C moves C to slot 3 and B to slot 2, then X goes into slot
            // 1.
            for (int32_t i = _size; i > index; --i)
                _items->Data()[i] = _items->Data()[i - 1];
            _items->Data()[index] = value;
            ++_size;
            ++_version;
        }

        // Takes out the first match only. When there is none, the list and its version stay as
        // they were.
        void ArrayList::Remove(TarmicObject* value)
        {
            const int32_t index = IndexOf(value);
            if (index >= 0)
                RemoveAt(index);
        }

        void ArrayList::RemoveAt(int32_t index)
        {
            if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
                Tarmic::RaiseArgumentOutOfRange("index", kIndexMessage);
            // Closes the gap from the front. The bound i + 1 < _size keeps the read inside the
            // live elements, so removing the last one copies nothing.
            for (int32_t i = index; i + 1 < _size; ++i)
                _items->Data()[i] = _items->Data()[i + 1];
            // The last slot still holds a copy of the element that moved down. Setting it to null
            // keeps the array from holding on to an object that is no longer in the list.
            _items->Data()[--_size] = nullptr;
            ++_version;
        }

        // Drops the references but keeps the array, so a list that is refilled need not grow
        // again.
        void ArrayList::Clear()
        {
            for (int32_t i = 0; i < _size; ++i)
                _items->Data()[i] = nullptr;
            _size = 0;
            ++_version;
        }

        Hashtable* Hashtable::New()
        {
            Hashtable* table = static_cast<Hashtable*>(Tarmic::ObjectNew(Class()));
            table->Construct();
            return table;
        }

        void Hashtable::Construct()
        {
            // Must be zero before Rehash, which copies _count entries out of the current arrays.
            _count = 0;
            Rehash(8);
        }

        // Builds five fresh arrays of one length, copies the live entries and links the chains
        // anew. The capacity must be above zero and no less than _count. Stored hashes are reused,
        // so no key is asked for its hash again.
        void Hashtable::Rehash(int32_t capacity)
        {
            Tarmic::Array<TarmicObject*>* keys = Tarmic::Array<TarmicObject*>::New(static_cast<uint32_t>(capacity));
            Tarmic::Array<TarmicObject*>* values = Tarmic::Array<TarmicObject*>::New(static_cast<uint32_t>(capacity));
            Tarmic::Array<int32_t>* hashes = Tarmic::Array<int32_t>::New(static_cast<uint32_t>(capacity));
            Tarmic::Array<int32_t>* next = Tarmic::Array<int32_t>::New(static_cast<uint32_t>(capacity));
            Tarmic::Array<int32_t>* buckets = Tarmic::Array<int32_t>::New(static_cast<uint32_t>(capacity));
            // An empty bucket is -1 because 0 is a valid entry index; a zeroed array would point
            // every bucket at the first entry.
            for (int32_t i = 0; i < capacity; ++i)
                buckets->Data()[i] = -1;
            for (int32_t i = 0; i < _count; ++i)
            {
                keys->Data()[i] = _keys->Data()[i];
                values->Data()[i] = _values->Data()[i];
                hashes->Data()[i] = _hashes->Data()[i];
                // The cast to unsigned keeps the remainder in range for negative hashes: -1
                // becomes 4294967295, and with 8 buckets that is bucket 7.
                const uint32_t bucket = static_cast<uint32_t>(hashes->Data()[i]) % static_cast<uint32_t>(capacity);
                // Each entry goes to the head of its chain: it takes the old head as its
                // successor, then becomes the head.
                next->Data()[i] = buckets->Data()[bucket];
                buckets->Data()[bucket] = i;
            }
            // The fields change only after the copy, since the loop above still reads the old
            // arrays through them.
            _keys = keys;
            _values = values;
            _hashes = hashes;
            _next = next;
            _buckets = buckets;
        }

        // Returns the entry index of the key or -1. Every lookup, insert and removal by key passes
        // through here, so all of them raise for a null key.
        int32_t Hashtable::Find(TarmicObject* key)
        {
            if (key == nullptr)
                Tarmic::RaiseArgumentNull("key");
            const int32_t hash = KeyHash(key);
            const uint32_t bucket = static_cast<uint32_t>(hash) % _buckets->m_Length;
            // The stored hash is compared first, which spares a full comparison, and perhaps a
            // call to Equals, for entries that merely share the bucket. The walk ends at -1.
            for (int32_t i = _buckets->Data()[bucket]; i >= 0; i = _next->Data()[i])
                if (_hashes->Data()[i] == hash && KeysEqual(_keys->Data()[i], key))
                    return i;
            return -1;
        }

        // A null result can also mean that null was stored under the key; ContainsKey tells the
        // two apart.
        TarmicObject* Hashtable::get_Item(TarmicObject* key)
        {
            const int32_t index = Find(key);
            return index >= 0 ? _values->Data()[index] : nullptr;
        }

        // Serves both Add and set_Item; the flag decides what a present key means. Overwriting
        // keeps the original key object and its place in the order.
        void Hashtable::Insert(TarmicObject* key, TarmicObject* value, bool add)
        {
            const int32_t found = Find(key);
            if (found >= 0)
            {
                if (add)
                    Tarmic::RaiseArgument("Item has already been added.", "key");
                _values->Data()[found] = value;
                ++_version;
                return;
            }
            // Growth comes before the bucket is worked out, because the bucket depends on the
            // table length. With 8 entries in 8 slots the table goes to 16, and a hash of 11 moves
            // from bucket 3 to bucket 11.
            if (static_cast<uint32_t>(_count) == _keys->m_Length)
                Rehash(static_cast<int32_t>(_keys->m_Length * 2));
            const int32_t hash = KeyHash(key);
            const uint32_t bucket = static_cast<uint32_t>(hash) % _buckets->m_Length;
            _keys->Data()[_count] = key;
            _values->Data()[_count] = value;
            _hashes->Data()[_count] = hash;
            // The link to the old head must be stored before the head changes; in the other order
            // the entry would point at itself and Find would loop for ever on a miss.
            _next->Data()[_count] = _buckets->Data()[bucket];
            _buckets->Data()[bucket] = _count;
            ++_count;
            ++_version;
        }

        // Removal costs a pass over the whole table. The index of every later entry drops by one,
        // so a forward walk with KeyAt that removes as it goes must stay at the same index after a
        // removal.
        void Hashtable::Remove(TarmicObject* key)
        {
            const int32_t index = Find(key);
            if (index < 0)
                return;
            // Entries stay in insertion order: the later ones move down and the chains are rebuilt.
            for (int32_t i = index; i + 1 < _count; ++i)
            {
                // With A B C D and B removed, C moves to 1 and D to 2. _next is not moved because
                // Rehash below writes it anew.
                _keys->Data()[i] = _keys->Data()[i + 1];
                _values->Data()[i] = _values->Data()[i + 1];
                _hashes->Data()[i] = _hashes->Data()[i + 1];
            }
            // After the decrement _count is the index of the vacated slot, and Rehash copies only
            // the entries that remain.
            --_count;
            _keys->Data()[_count] = nullptr;
            _values->Data()[_count] = nullptr;
            // The capacity stays the same; this call is here to rebuild _buckets and _next, whose
            // indices are stale after the move.
            Rehash(static_cast<int32_t>(_keys->m_Length));
            ++_version;
        }

        // Goes back to 8 slots whatever the table had grown to, unlike ArrayList::Clear, which
        // keeps its storage.
        void Hashtable::Clear()
        {
            _count = 0;
            Rehash(8);
            ++_version;
        }

        // Walk from 0 to get_Count() - 1 and use the same index with ValueAt for the pair. An
        // index holds only until the next Remove or Clear.
        TarmicObject* Hashtable::KeyAt(int32_t index)
        {
            if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_count))
                Tarmic::RaiseArgumentOutOfRange("index", kIndexMessage);
            return _keys->Data()[index];
        }

        TarmicObject* Hashtable::ValueAt(int32_t index)
        {
            if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_count))
                Tarmic::RaiseArgumentOutOfRange("index", kIndexMessage);
            return _values->Data()[index];
        }
    }
}

namespace Tarmic
{
    namespace Internal
    {
        // Hands each class slot to the runtime under the given image. Stack needs two entries, the
        // instance over TarmicObject* and the open generic; any other closed Stack is not
        // registered here.
        void RegisterNonGenericCollectionClasses(const char* image)
        {
            using namespace System::Collections;
            RegisterClass(image, &g_ClassSlot<ICollection>);
            RegisterClass(image, &g_ClassSlot<IList>);
            RegisterClass(image, &g_ClassSlot<IDictionary>);
            RegisterClass(image, &g_ClassSlot<ArrayList>);
            RegisterClass(image, &g_ClassSlot<Hashtable>);
            RegisterClass(image, &g_ClassSlot<Generic::Stack<TarmicObject*>>);
            RegisterClass(image, &g_ClassSlot<OpenGeneric<Generic::Stack>>);
        }
    }
}

// These match the TARMIC_EXTERN_TABLE lines at the end of the header. A class added to one list
// belongs in the other as well.
TARMIC_DEFINE_TABLE(System::Collections::ICollection)
TARMIC_DEFINE_TABLE(System::Collections::IList)
TARMIC_DEFINE_TABLE(System::Collections::IDictionary)
TARMIC_DEFINE_TABLE(System::Collections::ArrayList)
TARMIC_DEFINE_TABLE(System::Collections::Hashtable)
