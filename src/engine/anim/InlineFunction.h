// InlineFunction: a move-only callable that keeps small callables inside itself instead of on the heap.
//
// Tween callbacks, getters and setters are stored in pooled tween records; a std::function would
// allocate for any capture bigger than two pointers, so starting a tween each frame would allocate each
// frame. A callable of up to Capacity bytes (a lambda capturing a few pointers, floats or a WeakRef)
// that is nothrow-movable lives in the inline buffer; a bigger one falls back to the heap, once, when it
// is stored. Move-only; calling an empty InlineFunction is a programming error (asserted).
#pragma once

#include <cassert>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename Signature, std::size_t Capacity = 48> class InlineFunction;

template <typename R, typename... Args, std::size_t Capacity> class InlineFunction<R(Args...), Capacity> {
public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}

  template <typename F, typename D = std::decay_t<F>,
            typename = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction(F&& callable) {
    if constexpr (FitsInline<D>()) {
      ::new (static_cast<void*>(m_storage)) D(std::forward<F>(callable));
      m_ops = &InlineOps<D>::table;
    } else {
      *reinterpret_cast<D**>(m_storage) = new D(std::forward<F>(callable));
      m_ops = &HeapOps<D>::table;
    }
  }

  InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return m_ops != nullptr; }

  R operator()(Args... args) {
    assert(m_ops != nullptr && "calling an empty InlineFunction");
    return m_ops->invoke(m_storage, std::forward<Args>(args)...);
  }

  void Reset() {
    if (m_ops != nullptr) {
      m_ops->destroy(m_storage);
      m_ops = nullptr;
    }
  }

  // True when a callable of type F is stored without a heap allocation.
  template <typename F> static constexpr bool FitsInline() {
    return sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;
  }

private:
  struct Ops {
    R (*invoke)(void* storage, Args&&... args);
    void (*move)(void* from, void* to) noexcept; // move-constructs into `to` and destroys `from`
    void (*destroy)(void* storage) noexcept;
  };

  template <typename D> struct InlineOps {
    static R Invoke(void* s, Args&&... args) { return (*static_cast<D*>(s))(std::forward<Args>(args)...); }
    static void Move(void* from, void* to) noexcept {
      ::new (to) D(std::move(*static_cast<D*>(from)));
      static_cast<D*>(from)->~D();
    }
    static void Destroy(void* s) noexcept { static_cast<D*>(s)->~D(); }
    static constexpr Ops table{&Invoke, &Move, &Destroy};
  };

  template <typename D> struct HeapOps {
    static R Invoke(void* s, Args&&... args) { return (**static_cast<D**>(s))(std::forward<Args>(args)...); }
    static void Move(void* from, void* to) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); }
    static void Destroy(void* s) noexcept { delete *static_cast<D**>(s); }
    static constexpr Ops table{&Invoke, &Move, &Destroy};
  };

  void MoveFrom(InlineFunction& other) noexcept {
    if (other.m_ops != nullptr) {
      other.m_ops->move(other.m_storage, m_storage);
      m_ops = other.m_ops;
      other.m_ops = nullptr;
    }
  }

  alignas(std::max_align_t) unsigned char m_storage[Capacity];
  const Ops* m_ops = nullptr;
};

} // namespace engine
