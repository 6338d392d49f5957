#pragma once
// The base of model objects that the element factory keeps in pools.

#include <cstdint>

#include "../core/VyrObject.h"

class VyrPrtEltPool;

/// A model object that may live in a slot of a factory pool: when its last
/// reference goes it is destroyed in place and its slot returns to the
/// pool; objects made with new are deleted as usual. Copies belong to no
/// pool until the factory gives them one.
class VyrPrtPooledObject : public VyrBaseUnknown {
public:
  VyrPrtPooledObject() = default;
  VyrPrtPooledObject(const VyrPrtPooledObject& iOther) : VyrBaseUnknown(iOther) {}
  VyrPrtPooledObject& operator=(const VyrPrtPooledObject&) { return *this; }

protected:
  ~VyrPrtPooledObject() override = default;
  void Destroy() const override;

private:
  friend class VyrPrtEltFactory;
  // The pool is the factory's pool of the object's class: 0 when there is
  // none, else the class id plus one, or kPoolOfClass for ids too large to
  // keep here (the id is then asked of the class). It sits in the padding
  // after the reference count, and spares a virtual call per object let go.
  static constexpr unsigned char kPoolOfClass = 255;
  unsigned char _pool = 0;
  // True when this base starts the complete object, as in every class with
  // one polymorphic base line: the slot is then found without a cast.
  bool _startsSlot = false;
  // The number of the factory (the thread's) whose pool holds the slot.
  std::uint16_t _home = 0;
};
