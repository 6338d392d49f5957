#pragma once
// The host object model: reference-counted objects that know their class,
// smart handles that hold a reference, and a dynamic cast by class.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

class VyrBaseUnknown;

/// Describes one registered class: its name, its base class and, for classes
/// that can be made by name, a creation function.
class VyrMetaObject {
public:
  using Creator = VyrBaseUnknown* (*)();

  VyrMetaObject(const char* ipName, const VyrMetaObject* ipBase, Creator ipCreator);

  const char* ClassName() const { return _pName; }
  const VyrMetaObject* Base() const { return _pBase; }
  /// A small number unique to the class within this process.
  std::uint32_t ClassId() const { return _classId; }
  /// A new instance with one reference held by the caller, or null.
  VyrBaseUnknown* CreateItself() const { return _pCreator ? _pCreator() : nullptr; }
  bool IsAKindOf(const VyrMetaObject* ipOther) const {
    for (const VyrMetaObject* meta = this; meta; meta = meta->_pBase)
      if (meta == ipOther) return true;
    return false;
  }

  /// The registered class of that name, or null.
  static const VyrMetaObject* Find(std::string_view iName);

private:
  const char* _pName;
  const VyrMetaObject* _pBase;
  Creator _pCreator;
  std::uint32_t _classId;
};

/// Root of every host object: an intrusive reference count starting at 1
/// for the creator, and the class tests of the object model.
class VyrBaseUnknown {
public:
  VyrBaseUnknown() = default;
  VyrBaseUnknown(const VyrBaseUnknown&) : _refCount(1) {}
  VyrBaseUnknown& operator=(const VyrBaseUnknown&) { return *this; }

  void AddRef() const { ++_refCount; }
  /// Drops one reference; the object is destroyed (Destroy) at zero.
  void Release() const {
    if (--_refCount == 0) Destroy();
  }
  std::uint32_t GetRefCount() const { return _refCount; }

  static const VyrMetaObject& MetaObject();
  virtual const VyrMetaObject* GetMetaObject() const { return &MetaObject(); }

  const char* ClassName() const { return GetMetaObject()->ClassName(); }
  std::uint32_t ClassId() const { return GetMetaObject()->ClassId(); }
  /// True when the object's own class has that name.
  bool IsA(std::string_view iClassName) const;
  /// True when the object's class or one of its bases has that name.
  bool IsAKindOf(std::string_view iClassName) const;
  bool IsAKindOf(const VyrMetaObject& iMeta) const { return GetMetaObject()->IsAKindOf(&iMeta); }
  /// A new object of the same class, or null when the class is not creatable.
  VyrBaseUnknown* CreateItself() const { return GetMetaObject()->CreateItself(); }

protected:
  virtual ~VyrBaseUnknown() = default;
  /// Called when the count reaches zero; pooled classes override it to give
  /// their storage back instead of deleting.
  virtual void Destroy() const { delete this; }

private:
  mutable std::uint32_t _refCount = 1;
};

// Declares the meta object of a class deriving from Base.
#define VYR_DECLARE_CLASS(Class)                                 \
public:                                                          \
  static const VyrMetaObject& MetaObject();                      \
  const VyrMetaObject* GetMetaObject() const override { return &Class::MetaObject(); }

// The body of a MetaObject function: the meta object is made once, and
// later calls read its address without the guard of a static's first use
// (a pointer that starts null needs no guard).
#define VYR_META_OBJECT_ONCE(...)                                          \
  static std::atomic<const VyrMetaObject*> known{nullptr};                 \
  if (const VyrMetaObject* pKnown = known.load(std::memory_order_acquire)) \
    return *pKnown;                                                        \
  static const VyrMetaObject meta(__VA_ARGS__);                            \
  known.store(&meta, std::memory_order_release);                           \
  return meta;

// Defines it; the creatable form also lets the class be made by name.
#define VYR_DEFINE_CLASS(Class, Base)                            \
  const VyrMetaObject& Class::MetaObject() {                     \
    VYR_META_OBJECT_ONCE(#Class, &Base::MetaObject(), nullptr)   \
  }
#define VYR_DEFINE_CREATABLE_CLASS(Class, Base)                  \
  const VyrMetaObject& Class::MetaObject() {                     \
    VYR_META_OBJECT_ONCE(#Class, &Base::MetaObject(),            \
                         []() -> VyrBaseUnknown* { return new Class(); }) \
  }

/// A smart handle holding one reference to a host object (null allowed).
template <class T>
class VyrSmartPtr {
public:
  VyrSmartPtr() = default;
  VyrSmartPtr(std::nullptr_t) {}
  /// Takes a new reference to ipObject.
  explicit VyrSmartPtr(T* ipObject) : _p(ipObject) { if (_p) _p->AddRef(); }
  VyrSmartPtr(const VyrSmartPtr& iOther) : _p(iOther._p) { if (_p) _p->AddRef(); }
  VyrSmartPtr(VyrSmartPtr&& ioOther) noexcept : _p(std::exchange(ioOther._p, nullptr)) {}
  template <class U>
  VyrSmartPtr(const VyrSmartPtr<U>& iOther) : _p(iOther.Get()) { if (_p) _p->AddRef(); }
  ~VyrSmartPtr() { if (_p) _p->Release(); }

  /// Wraps an object whose reference the caller hands over (a fresh creation).
  static VyrSmartPtr Adopt(T* ipObject) { VyrSmartPtr handle; handle._p = ipObject; return handle; }

  VyrSmartPtr& operator=(VyrSmartPtr iOther) noexcept { std::swap(_p, iOther._p); return *this; }

  T* Get() const { return _p; }
  T* operator->() const { return _p; }
  T& operator*() const { return *_p; }
  explicit operator bool() const { return _p != nullptr; }
  bool operator==(const VyrSmartPtr& iOther) const { return _p == iOther._p; }
  bool operator==(std::nullptr_t) const { return _p == nullptr; }
  /// Gives the reference to the caller and leaves the handle null.
  T* Detach() { return std::exchange(_p, nullptr); }
  void Reset() { if (_p) _p->Release(); _p = nullptr; }

private:
  T* _p = nullptr;
};

/// The object as a T when its class is a kind of T, else null.
template <class T>
T* VyrDynamicCast(const VyrBaseUnknown* ipObject) {
  if (!ipObject || !ipObject->IsAKindOf(T::MetaObject())) return nullptr;
  return static_cast<T*>(const_cast<VyrBaseUnknown*>(ipObject));
}

template <class T, class U>
VyrSmartPtr<T> VyrDynamicCast(const VyrSmartPtr<U>& iHandle) {
  return VyrSmartPtr<T>(VyrDynamicCast<T>(iHandle.Get()));
}
