#pragma once
// Owns one reference to a VST3 object and releases it when done.
#include "vst3/Base.h"

#include <utility>

namespace host {

template <typename T> class ComPtr {
  public:
    ComPtr() = default;
    // Takes over a reference the caller already holds (as created objects and queryInterface give it).
    static ComPtr adopt(T* object) {
        ComPtr p;
        p.object_ = object;
        return p;
    }
    ComPtr(const ComPtr& other) : object_(other.object_) {
        if (object_) object_->addRef();
    }
    ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset() {
        if (object_) std::exchange(object_, nullptr)->release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // For calls that hand out a new reference through void**.
    void** out() {
        reset();
        return reinterpret_cast<void**>(&object_);
    }

    // The object's interface I, or empty when it has none.
    template <typename I> ComPtr<I> as() const {
        ComPtr<I> result;
        if (object_ && object_->queryInterface(I::iid, result.out()) != vst3::kResultOk) result.reset();
        return result;
    }

  private:
    T* object_ = nullptr;
};

} // namespace host
