// What the sound layer's objects share: intrusive list links, the user-data records handed to the
// kit, the weak records behind handles, the main-thread rule and the loop watchdog.
#pragma once

#include <atomic>
#include <cstdint>

// A link embedded in an object. A list is a circular chain through a head link; a link is linked
// when its previous pointer is not null.
template<class T>
struct SoundListNode
{
    SoundListNode* prev = nullptr;
    SoundListNode* next = nullptr;
    T* owner = nullptr;

    bool IsLinked() const { return prev != nullptr; }
    void Unlink()
    {
        if (prev == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

template<class T>
struct SoundList
{
    SoundListNode<T> head;
    SoundList() { head.prev = head.next = &head; }
    ~SoundList() { Clear(); }
    SoundList(const SoundList&) = delete;
    SoundList& operator=(const SoundList&) = delete;

    bool Empty() const { return head.next == &head; }
    // Leaves any list the link is in, then goes to the end.
    void Append(SoundListNode<T>& node)
    {
        node.Unlink();
        node.prev = head.prev;
        node.next = &head;
        head.prev->next = &node;
        head.prev = &node;
    }
    SoundListNode<T>* First() { return head.next; }
    SoundListNode<T>* End() { return &head; }
    // Unlinks every link still in the list.
    void Clear()
    {
        while (!Empty())
            head.next->Unlink();
    }
    size_t Count() const
    {
        size_t count = 0;
        for (const SoundListNode<T>* n = head.next; n != &head; n = n->next)
            ++count;
        return count;
    }
};

// Handed to the kit as user data: a tag naming the owner's type, the owner and the type text. The
// record holds a pointer, so its size follows the pointer size (16 bytes on 64-bit targets, 12 on
// 32-bit ones).
struct SoundUserData
{
    uint32_t tag;
    void* owner;
    const char* typeText;
};

// Standard CRC-32 of the type texts, computed once.
uint32_t SoundChannelUserDataTag();
uint32_t SoundInstanceUserDataTag();
extern const char* const kSoundChannelUserDataText;
extern const char* const kSoundInstanceUserDataText;

// The record every handle of one object shares. The object holds the first reference; a handle adds
// one. The target goes null when the object is destroyed.
template<class T>
struct SoundWeakRecord
{
    std::atomic<int32_t> refCount{ 1 };
    T* target = nullptr;
};

// True on the main thread. Elsewhere: asserts in debug builds and otherwise logs
// "Function %s may only be called from main thread!" and answers false, so the caller refuses.
bool SoundCheckMainThread(const char* signature);
#define SOUND_MAIN_THREAD_OR(result) \
    do { if (!SoundCheckMainThread(__PRETTY_FUNCTION__)) return result; } while (0)

// The loop watchdog: true (after logging "Stuck in loop at %s line %d") once more than 15 seconds
// have passed since start; the caller then abandons the loop instead of ending the program.
double SoundWatchStart();
bool SoundStuckInLoop(double start, const char* file, int line);
#define SOUND_STUCK(start) SoundStuckInLoop((start), "Runtime/Audio/Sound/SoundManager", __LINE__)
