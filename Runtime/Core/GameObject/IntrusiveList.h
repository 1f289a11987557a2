// Circular doubly linked lists whose nodes live inside the objects they list, so joining and
// leaving a list never allocates and an object can unlink itself without knowing the list.
#pragma once

#include <cstddef>

template<class T>
class List;

template<class T>
class ListNode
{
public:
    explicit ListNode(T* data = nullptr)
        : m_Prev(nullptr)
        , m_Next(nullptr)
        , m_Data(data)
    {
    }
    // A node that dies while linked would leave its neighbours pointing at freed memory.
    ~ListNode() { RemoveFromList(); }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsInList() const { return m_Prev != nullptr; }
    void RemoveFromList()
    {
        if (m_Prev == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }

    T* GetData() const { return m_Data; }
    void SetData(T* data) { m_Data = data; }
    ListNode* GetNext() const { return m_Next; }
    ListNode* GetPrev() const { return m_Prev; }

private:
    friend class List<T>;

    void InsertBefore(ListNode& position)
    {
        RemoveFromList();
        m_Prev = position.m_Prev;
        m_Next = &position;
        m_Prev->m_Next = this;
        position.m_Prev = this;
    }

    ListNode* m_Prev;
    ListNode* m_Next;
    T* m_Data;
};

template<class T>
class List
{
public:
    typedef ListNode<T> Node;

    List() { m_Root.m_Prev = m_Root.m_Next = &m_Root; }
    // Unlinks every node, so no object keeps pointers into a list that is gone.
    ~List()
    {
        Clear();
        m_Root.m_Prev = m_Root.m_Next = nullptr;
    }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    bool IsEmpty() const { return m_Root.m_Next == &m_Root; }
    // Null when empty.
    Node* Front() const { return IsEmpty() ? nullptr : m_Root.m_Next; }
    Node* Back() const { return IsEmpty() ? nullptr : m_Root.m_Prev; }
    // Iteration: for (Node* n = list.First(); n != list.End(); n = n->GetNext()).
    Node* First() const { return m_Root.m_Next; }
    const Node* End() const { return &m_Root; }

    // A node linked anywhere is unlinked first.
    void PushBack(Node& node) { node.InsertBefore(m_Root); }

    // Moves every node of other to this list's tail, keeping their order.
    void SpliceBack(List& other)
    {
        if (&other == this || other.IsEmpty())
            return;
        Node* first = other.m_Root.m_Next;
        Node* last = other.m_Root.m_Prev;
        other.m_Root.m_Next = other.m_Root.m_Prev = &other.m_Root;
        Node* tail = m_Root.m_Prev;
        tail->m_Next = first;
        first->m_Prev = tail;
        last->m_Next = &m_Root;
        m_Root.m_Prev = last;
    }

    void Clear()
    {
        while (!IsEmpty())
            m_Root.m_Next->RemoveFromList();
    }

    size_t Size() const
    {
        size_t count = 0;
        for (const Node* node = m_Root.m_Next; node != &m_Root; node = node->m_Next)
            ++count;
        return count;
    }

private:
    Node m_Root;
};
