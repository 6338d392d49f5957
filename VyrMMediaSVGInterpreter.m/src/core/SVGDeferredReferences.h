#pragma once
// Links the elements of a finished tree to the filters, clip paths and
// masks their identifiers name.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "model/VyrPrintModel.h"

struct SVGParserContext;

/// The effect elements a resolution linked, each once. A document links a
/// handful, so they are kept in a flat list searched from its last entry,
/// which is also the one a run of references to the same effect finds.
class SVGUsedEffects {
public:
  /// Adds the element; false when it is there already.
  bool insert(const VyrPrtGraphicPrimitiveElt* ipEffect) {
    if (count(ipEffect)) return false;
    if (_effects.empty()) _effects.reserve(kFirstRoom);
    _effects.push_back(ipEffect);
    return true;
  }
  /// 1 when the element is there, else 0.
  std::size_t count(const VyrPrtGraphicPrimitiveElt* ipEffect) const {
    return std::find(_effects.rbegin(), _effects.rend(), ipEffect) != _effects.rend() ? 1 : 0;
  }
  std::size_t size() const { return _effects.size(); }

private:
  static constexpr std::size_t kFirstRoom = 8;
  std::vector<const VyrPrtGraphicPrimitiveElt*> _effects;
};

/// Resolves the filter, clip-path and mask identifiers of every element of
/// iChildren and of their descendants (pattern content included) against
/// the context's lists: the first element with an identical identifier is
/// linked, a clip path or mask completed first against the context's
/// inherited attributes. Identifiers that name nothing link nothing. The
/// elements linked are added to ioUsed when it is given.
void SVGResolveDeferredReferences(SVGParserContext& ioContext, const VyrPrtNodeTreeElt::ChildArray& iChildren,
                                  SVGUsedEffects* ioUsed = nullptr);

/// Appends to the root, as its last child, a VyrPrtUnusedEffectsElt holding
/// the clip paths, masks and filters of the context's lists that are not in
/// iUsed; nothing when every one is used.
void SVGKeepUnusedEffects(SVGParserContext& ioContext, VyrPrtImageElt* iopImage, const SVGUsedEffects& iUsed);
