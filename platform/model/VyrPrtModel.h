#pragma once
// The print model: the root image elements of the documents interpreted
// into it.

#include "VyrPrtContainers.h"

/// A print model holding root image elements by reference, in the order
/// they were added.
class VyrPrtModel : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrPrtModel)
public:
  VyrPrtModel() = default;

  /// Appends a root (taking a reference): 0, or -1 after a failed check
  /// for a null image.
  virtual int AddImageElt(VyrPrtImageElt* ipImage);
  /// Takes a root out again, dropping the model's reference: 0, or -1
  /// when the model does not hold it.
  virtual int RemoveImageElt(VyrPrtImageElt* ipImage);
  int GetImageCount() const { return static_cast<int>(_images.size()); }
  /// The root at iIndex, or null out of range.
  VyrPrtImageElt* GetImageElt(int iIndex) const;

  /// When true, hidden elements are marked invisible instead of having
  /// their drawing switched off. False unless the host sets it.
  bool GetVisibilityDisplaySynchro() const { return _visibilityDisplaySynchro; }
  void SetVisibilityDisplaySynchro(bool iSynchro) { _visibilityDisplaySynchro = iSynchro; }

private:
  // Most models hold one root: kept inside the model, it costs no allocation.
  VyrPrtChildArray _images;
  bool _visibilityDisplaySynchro = false;
};
