#pragma once
// The read the property steps share: an attribute that is there with a
// value.

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

#include "dom/VyrIDOM.h"

/// True and the value when the element has the attribute and its value is
/// not empty; false for an absent (VYR_DOM_NOTHING), empty or unreadable
/// one. Every property step ignores an empty value, so it is not read.
inline bool SVGReadGivenAttribute(const VyrIDOMElement_var& ispXMLElement, const VyrDOMName& iName,
                                  std::string_view& oValue) {
  return ispXMLElement->getAttributeView(iName, oValue) >= 0 && !oValue.empty();
}

/// Calls iVisit(row, value) for each row of Rows, in order, whose attribute
/// (the row's `name`) the element gives as SVGReadGivenAttribute reads it.
/// Rows is a constant table; the reads are unrolled, so each name and its
/// hash are constants of the code, and an absent name costs the DOM's
/// inline check alone.
template <const auto& Rows, class Visit>
[[gnu::always_inline]] inline void SVGForEachGivenAttribute(const VyrIDOMElement_var& ispXMLElement, Visit&& iVisit) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    std::string_view value;
    ((SVGReadGivenAttribute(ispXMLElement, Rows[I].name, value) ? iVisit(Rows[I], value) : void()), ...);
  }(std::make_index_sequence<std::size(Rows)>{});
}
