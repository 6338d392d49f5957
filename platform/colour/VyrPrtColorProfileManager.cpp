#include "VyrPrtColorProfileManager.h"

VYR_DEFINE_CREATABLE_CLASS(VyrPrtColorProfileManager, VyrBaseUnknown)

int VyrPrtColorProfileManager::AddColorProfile(const VyrUnicodeString&, const VyrUnicodeString&,
                                               const VyrUnicodeString&) {
  return -1;
}

int VyrPrtColorProfileManager::GetColorInsRGB(const VyrUnicodeString&, const std::vector<float>&, unsigned&,
                                              unsigned&, unsigned&) {
  return -1;
}
