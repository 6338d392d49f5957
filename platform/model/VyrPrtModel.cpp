#include "VyrPrtModel.h"

#include <algorithm>

VYR_DEFINE_CREATABLE_CLASS(VyrPrtModel, VyrBaseUnknown)

int VyrPrtModel::AddImageElt(VyrPrtImageElt* ipImage) {
  if (!VYR_CHECK(ipImage)) return -1;
  _images.emplace_back(ipImage);
  return 0;
}

int VyrPrtModel::RemoveImageElt(VyrPrtImageElt* ipImage) {
  auto found = std::find_if(_images.begin(), _images.end(),
                            [&](const VyrSmartPtr<VyrPrtImageElt>& iImage) { return iImage.Get() == ipImage; });
  if (found == _images.end()) return -1;
  _images.erase(found);
  return 0;
}

VyrPrtImageElt* VyrPrtModel::GetImageElt(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetImageCount()) return nullptr;
  return _images[static_cast<std::size_t>(iIndex)].Get();
}
