#pragma once
// Base of everything the scene owns (game objects and components), and the handle type
// that refers to such a thing without owning it.
//
// A handle reads as null once its target has been destroyed (at the end of the frame in
// which destroy was asked), so "does it still exist" checks are cheap and safe, and
// nothing is ever freed by hand.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace nf {

struct LifeToken {};

class Object {
public:
    Object() : m_life(std::make_shared<LifeToken>()) {}
    Object(const Object&) : m_life(std::make_shared<LifeToken>()) {}  // a copy is a new life
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    // False once the engine has destroyed this object (its handles read null).
    bool alive() const { return m_life != nullptr; }

protected:
    void end_life() { m_life.reset(); }

private:
    template <class T> friend class Handle;
    std::shared_ptr<LifeToken> m_life;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : m_ptr(target) {
        if (target) m_life = static_cast<const Object*>(target)->m_life;
        if (m_life.expired()) m_ptr = nullptr;
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

    // The target, or nullptr once it was destroyed.
    T* get() const { return m_life.expired() ? nullptr : m_ptr; }
    // Dereferencing a destroyed target is a programming error: it throws instead of crashing.
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

    void reset() {
        m_ptr = nullptr;
        m_life.reset();
    }

private:
    T* checked() const {
        T* p = get();
        if (!p) throw std::logic_error("dereferenced a handle whose object was destroyed or never set; check it first");
        return p;
    }
    T* m_ptr = nullptr;
    std::weak_ptr<LifeToken> m_life;
};

}  // namespace nf
