#pragma once

#include <cstddef>
#include <span>

#include "engine/core/Handle.h"
#include "game/foundation/ListNodeG.h"

namespace game {

// An intrusive doubly linked list of components deriving from ListNodeG<T>: adding and removing
// take constant time and allocate nothing. A member is in at most one list at a time; Add does
// not check that the item is unlinked.
template <typename T>
class ListG {
public:
    // Walks from the head along the links. The next member is read before the current one is
    // handed out, so a member may remove itself while it is visited.
    class Iterator {
    public:
        explicit Iterator(T* current) : _current(current) {
            if (_current) _next = Node(_current)._next;
        }
        T* operator*() const { return _current; }
        Iterator& operator++() {
            _current = _next.Get();
            _next = _current ? Node(_current)._next : engine::Handle<T>();
            return *this;
        }
        bool operator==(const Iterator& other) const { return _current == other._current; }

    private:
        T* _current;
        engine::Handle<T> _next;
    };

    ListG() = default;
    ListG(const ListG&) = delete;
    ListG& operator=(const ListG&) = delete;

    T* Head() const { return _head.Get(); }
    T* Tail() const { return _tail.Get(); }
    int Count() const { return _size; }
    bool IsReadOnly() const { return false; }
    bool IsSynchronized() const { return false; }
    const ListG& SyncRoot() const { return *this; }

    void Add(T* item) {
        if (!item) return;
        ListNodeG<T>& node = Node(item);
        if (!_head) {
            _head = item;
            _tail = item;
            node._previous.Reset();
            node._next.Reset();
        } else {
            // A tail whose object is gone cannot be linked forward; the walk stops there anyway.
            if (T* tail = _tail.Get()) Node(tail)._next = item;
            node._previous = _tail;
            node._next.Reset();
            _tail = item;
        }
        ++_size;
    }

    bool Remove(T* item) {
        if (!item) return false;
        ListNodeG<T>& node = Node(item);
        bool isHead = _head.Get() == item;
        bool isTail = _tail.Get() == item;
        if (isHead && isTail) {
            _head.Reset();
            _tail.Reset();
        } else if (isHead) {
            _head = node._next;
            if (T* head = _head.Get()) Node(head)._previous.Reset();
        } else if (isTail) {
            _tail = node._previous;
            if (T* tail = _tail.Get()) Node(tail)._next.Reset();
        } else {
            T* previous = node._previous.Get();
            T* next = node._next.Get();
            if (!previous && !next) return false;
            if (previous) Node(previous)._next = node._next;
            if (next) Node(next)._previous = node._previous;
        }
        node._previous.Reset();
        node._next.Reset();
        --_size;
        return true;
    }

    void Clear() {
        for (T* member = _head.Get(); member;) {
            ListNodeG<T>& node = Node(member);
            member = node._next.Get();
            node._previous.Reset();
            node._next.Reset();
        }
        _head.Reset();
        _tail.Reset();
        _size = 0;
    }

    bool Contains(const T* item) const {
        for (T* member : *this)
            if (member == item) return true;
        return false;
    }

    // Copies the members in order into array from index on, as many as fit.
    void CopyTo(std::span<T*> array, int index) const {
        if (index < 0) return;
        size_t at = static_cast<size_t>(index);
        for (T* member : *this) {
            if (at >= array.size()) return;
            array[at++] = member;
        }
    }

    template <typename F>
    void ForEach(F&& fn) const {
        for (T* member : *this) fn(member);
    }

    Iterator begin() const { return Iterator(_head.Get()); }
    Iterator end() const { return Iterator(nullptr); }

private:
    static ListNodeG<T>& Node(T* item) { return *item; }

    engine::Handle<T> _head;
    engine::Handle<T> _tail;
    int _size = 0;
};

}  // namespace game
