// Base of everything that lives in a scene (nodes and components), and the weak handle to it.
// A Ref<T> reads as empty once its object is gone: the engine's form of "a destroyed object counts as
// none". Callbacks of tweens, routines and delayed calls hold Refs, never raw pointers that could dangle.
#pragma once

#include <memory>

namespace engine {

class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True from the call to Destroy until the object is really freed at the end of the frame.
    bool IsDestroying() const { return destroying_; }

    // The token that Refs watch; it dies with the object.
    const std::shared_ptr<char>& LifeToken() const { return life_; }

protected:
    friend class Application;
    bool destroying_ = false;

private:
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) life_ = object->LifeToken();
    }
    template <class U>
    Ref(const Ref<U>& other) : life_(other.life()), ptr_(other.get()) {}

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { life_.reset(); ptr_ = nullptr; }
    const std::weak_ptr<char>& life() const { return life_; }

private:
    std::weak_ptr<char> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
