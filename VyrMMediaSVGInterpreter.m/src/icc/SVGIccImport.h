#pragma once
// Moving a fragment parsed in a document of its own into another document.

#include "dom/VyrIDOM.h"

/// Copies ispFragment (an element with its attributes, child elements and
/// character data) into ispParent's document and inserts the copy before
/// ispParent's first child. False, with the tree unchanged, after a failed
/// check.
bool SVGIccInsertFirst(const VyrIDOMElement_var& ispParent, const VyrIDOMElement_var& ispFragment);
