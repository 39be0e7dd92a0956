#pragma once

#include "platform/Error.hpp"

#include <memory>

namespace platform {

// Base of everything a Ref can point at. Its life token dies with it, which is how a Ref
// learns that its target is gone without ever touching freed memory.
class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    // The token a Ref watches; expires when this object is destroyed.
    std::weak_ptr<const void> LifeToken() const {
        if (!life_) {
            life_ = std::make_shared<char>();
        }
        return life_;
    }

private:
    // Made when the first Ref is taken: most objects, nodes and components never have one, and
    // a scene makes hundreds of them. Only the game's thread takes Refs.
    mutable std::shared_ptr<const void> life_;
};

// A weak, checked reference: reads as absent when empty or once its target is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target != nullptr) {
            life_ = target->LifeToken();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or nullptr when it is absent.
    T* get() const { return life_.expired() ? nullptr : ptr_; }

    // The target; throws platform::Error when it is absent, so an unwired or destroyed
    // reference ends the hook that used it instead of crashing the game.
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* target = get();
        if (target == nullptr) {
            throw Error(ptr_ == nullptr ? "reference used before it was set"
                                        : "reference to a destroyed object used");
        }
        return *target;
    }

    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::weak_ptr<const void> life_;
    T* ptr_ = nullptr;
};

} // namespace platform
