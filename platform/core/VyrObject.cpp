/*
 * Keeps one process-wide table of meta objects by class name, and answers class questions from it
 * or by walking the base links. A class enters the table when its MetaObject() first runs, so Find
 * answers null for a class not yet used.
 */
#include "VyrObject.h"

#include <map>
#include <mutex>
#include <string>

namespace {

// Classes register on first use, which may happen on several threads at
// once; lookups by name are rare.
struct ClassRegistry {
  std::mutex mutex;
  std::map<std::string, const VyrMetaObject*, std::less<>> byName;
  std::uint32_t nextId = 1;
};

ClassRegistry& Registry() {
  static ClassRegistry registry;
  return registry;
}

std::uint32_t Register(const char* ipName, const VyrMetaObject* ipMeta) {
  ClassRegistry& registry = Registry();
  // The base's MetaObject() is evaluated as a constructor argument, before this lock is taken, so
  // registering a base first doesn't lock the mutex twice.
  std::lock_guard lock(registry.mutex);
  // A name already present keeps its first meta object; the newcomer still gets its own id.
  registry.byName.emplace(ipName, ipMeta);
  return registry.nextId++;
}

}  // namespace

VyrMetaObject::VyrMetaObject(const char* ipName, const VyrMetaObject* ipBase, Creator ipCreator)
    : _pName(ipName), _pBase(ipBase), _pCreator(ipCreator), _classId(Register(ipName, this)) {}

const VyrMetaObject* VyrMetaObject::Find(std::string_view iName) {
  ClassRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto found = registry.byName.find(iName);
  return found == registry.byName.end() ? nullptr : found->second;
}

const VyrMetaObject& VyrBaseUnknown::MetaObject() {
  VYR_META_OBJECT_ONCE("VyrBaseUnknown", nullptr, nullptr)
}

bool VyrBaseUnknown::IsA(std::string_view iClassName) const { return iClassName == ClassName(); }

bool VyrBaseUnknown::IsAKindOf(std::string_view iClassName) const {
  for (const VyrMetaObject* meta = GetMetaObject(); meta; meta = meta->Base())
    if (iClassName == meta->ClassName()) return true;
  return false;
}
