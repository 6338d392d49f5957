/*
 * Keeps the model's root images in an ordered list of counted references, adding at the end,
 * removing by identity and looking up by index.
 */
#include "VyrPrtModel.h"

#include <algorithm>

VYR_DEFINE_CREATABLE_CLASS(VyrPrtModel, VyrBaseUnknown)

int VyrPrtModel::AddImageElt(VyrPrtImageElt* ipImage) {
  if (!VYR_CHECK(ipImage)) return -1;
  return _images.emplace_back(ipImage) ? 0 : -1;
}

int VyrPrtModel::RemoveImageElt(VyrPrtImageElt* ipImage) {
  auto found = std::find_if(_images.begin(), _images.end(),
                            [&](const VyrPrtChildArray::Handle& iImage) { return iImage.Get() == ipImage; });
  if (found == _images.end()) return -1;
  // Only the first match goes: an image added twice stays in the list once.
  _images.erase(static_cast<std::size_t>(found - _images.begin()));
  return 0;
}

VyrPrtImageElt* VyrPrtModel::GetImageElt(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetImageCount()) return nullptr;
  // Only images are ever added.
  return static_cast<VyrPrtImageElt*>(_images[static_cast<std::size_t>(iIndex)].Get());
}
