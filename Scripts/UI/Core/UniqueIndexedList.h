// A list of distinct items with constant-time membership, index lookup and removal. Removal moves
// the last item into the hole, so the order of the rest changes.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"

namespace OrvixEngine::UI
{
    // Keeps each item in a list, for order and access by index, and in a map from item to list
    // position, for fast lookup. Every change has to update both, so that the map entry of the
    // item at position i holds i. Adding appends and removing fills the hole from the end, which
    // leaves at most one other item to re-index. Sorting moves everything and rebuilds the
    // positions.
    template<class T>
    struct UniqueIndexedList : TarmicObject
    {
        using List = System::Collections::Generic::List<T>;
        using IndexMap = System::Collections::Generic::Dictionary<T, int32_t>;

        TARMIC_GENERIC_CLASS(UniqueIndexedList, TarmicObject, "OrvixEngine.UI", "UniqueIndexedList`1", T)
        TARMIC_FIELD(List*, m_List, Tarmic::kFieldPrivate)
        TARMIC_FIELD(IndexMap*, m_Index, Tarmic::kFieldPrivate)
        TARMIC_METHOD(TryAdd)
        TARMIC_METHOD(Remove)
        TARMIC_METHOD(RemoveAt)
        TARMIC_METHOD(Clear)
        TARMIC_METHOD(Contains)
        TARMIC_METHOD(IndexOf)
        TARMIC_METHOD(get_Count)
        TARMIC_METHOD(get_IsReadOnly)
        TARMIC_METHOD(get_Item)
        TARMIC_METHOD(set_Item)
        TARMIC_METHOD(Insert)
        TARMIC_METHOD(GetEnumerator)
        TARMIC_METHOD(RemoveWhere)
        TARMIC_METHOD(Sort)

        static UniqueIndexedList* New()
        {
            UniqueIndexedList* list = static_cast<UniqueIndexedList*>(Tarmic::ObjectNew(Class()));
            list->m_List = List::New();
            list->m_Index = IndexMap::New();
            return list;
        }

        // Returns false and leaves both collections alone when the item is already present.
        bool TryAdd(T item)
        {
            if (m_Index->ContainsKey(item))
                return false;
            m_List->Add(item);
            // The append comes first, so the new item's position is the count less one: the third
            // item gets 2.
            m_Index->Add(item, m_List->get_Count() - 1);
            return true;
        }

        bool Remove(T item)
        {
            // TryGetValue fills this in; RemoveAt needs the position and looks the item up again
            // itself.
            int32_t index = -1;
            if (!m_Index->TryGetValue(item, index))
                return false;
            RemoveAt(index);
            return true;
        }

        // Removing index 1 from A, B, C, D finds last = 3, writes D into slot 1, maps D to 1 and
        // drops the tail, leaving A, D, C.
        void RemoveAt(int32_t index)
        {
            T item = m_List->get_Item(index);
            m_Index->Remove(item);
            const int32_t last = m_List->get_Count() - 1;
            // The last item has no hole to fill. Without this branch, the steps below would put
            // the item just removed back into the map, because it would also be the moved one.
            if (index == last)
            {
                m_List->RemoveAt(last);
                return;
            }
            T moved = m_List->get_Item(last);
            m_List->set_Item(index, moved);
            // The moved item still maps to its old position at the end, so its entry is
            // overwritten before the tail goes.
            m_Index->set_Item(moved, index);
            m_List->RemoveAt(last);
        }

        void Clear()
        {
            m_List->Clear();
            m_Index->Clear();
        }

        bool Contains(T item) { return m_Index->ContainsKey(item); }

        // Gives -1 for an item that is not in the list. A result holds only until the next removal
        // or sort, as both can move items.
        int32_t IndexOf(T item)
        {
            int32_t index = -1;
            return m_Index->TryGetValue(item, index) ? index : -1;
        }

        int32_t get_Count() { return m_List->get_Count(); }
        bool get_IsReadOnly() { return false; }
        T get_Item(int32_t index) { return m_List->get_Item(index); }

        void set_Item(int32_t index, T item)
        {
            T old = m_List->get_Item(index);
            // The old entry goes first. If the new item equals the old one, removing afterwards
            // would delete the entry just written.
            m_Index->Remove(old);
            m_List->set_Item(index, item);
            m_Index->set_Item(item, index);
        }

        // Items can join at the end through TryAdd; placing one in the middle would shift the
        // position of every item after it.
        void Insert(int32_t, T) { Tarmic::RaiseNotSupported("Random access insertion is not supported by a unique indexed list"); }
        TarmicObject* GetEnumerator() { Tarmic::RaiseNotImplemented(); }

        // The swapped-in last item is tested next at the same index.
        void RemoveWhere(System::Predicate<T>* match)
        {
            for (int32_t i = 0; i < m_List->get_Count();)
            {
                if (match == nullptr)
                    Tarmic::RaiseNullReference();
                // With 1, 2, 3, 4 and a match on even numbers, i = 1 removes 2 and pulls 4 into
                // its place. The index stays at 1, so 4 is tested and removed too, leaving 1, 3.
                T item = m_List->get_Item(i);
                if (match->Invoke(item))
                    Remove(item);
                else
                    ++i;
            }
        }

        void Sort(System::Comparison<T>* comparison)
        {
            m_List->SortWith(comparison);
            // Sorting the list does not touch the map, so each position is written again. The
            // items are the same, so existing entries are overwritten and none is left over.
            for (int32_t i = 0; i < m_List->get_Count(); ++i)
                m_Index->set_Item(m_List->get_Item(i), i);
        }
    };
}
