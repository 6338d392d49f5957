#include <string_view>

#include "VyrMMediaSVGInterpreter.h"

namespace {

struct PolicyName {
  std::string_view name;
  VyrSVGResourcePolicy policy;
};

constexpr PolicyName kPolicyNames[] = {
    {"any", VyrSVGResourcePolicy::Any},
    {"document-folder", VyrSVGResourcePolicy::DocumentFolder},
    {"none", VyrSVGResourcePolicy::None},
};

}  // namespace

bool VyrParseSVGResourcePolicy(std::string_view iName, VyrSVGResourcePolicy& oPolicy) {
  for (const PolicyName& entry : kPolicyNames) {
    if (entry.name != iName) continue;
    oPolicy = entry.policy;
    return true;
  }
  return false;
}
