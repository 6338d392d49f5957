/*
 * Keeps one process-wide table of classes by name and answers class questions about objects. A
 * meta object takes the next number and enters itself in the table while it is constructed, on the
 * first call of its class's MetaObject, so Find knows a class only after that call.
 */
#include "VyrObject.h"

#include <map>
#include <string>

namespace {

std::map<std::string, const VyrMetaObject*, std::less<>>& Registry() {
  static std::map<std::string, const VyrMetaObject*, std::less<>> registry;
  return registry;
}

std::uint32_t NextClassId() {
  static std::uint32_t next = 1;
  return next++;
}

}  // namespace

VyrMetaObject::VyrMetaObject(const char* ipName, const VyrMetaObject* ipBase, Creator ipCreator)
    : _pName(ipName), _pBase(ipBase), _pCreator(ipCreator), _classId(NextClassId()) {
  // emplace leaves an existing entry alone, so of two classes with one name Find answers the one
  // constructed first.
  Registry().emplace(ipName, this);
}

const VyrMetaObject* VyrMetaObject::Find(std::string_view iName) {
  auto& registry = Registry();
  auto found = registry.find(iName);
  return found == registry.end() ? nullptr : found->second;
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
