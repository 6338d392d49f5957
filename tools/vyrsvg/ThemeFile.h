#pragma once
// Theme files: a JSON list of selectors with their modifiers (see
// docs/theme.md), read into a transformation set.

#include <string>
#include <string_view>

#include "VyrPrintTransformation.h"

/// Reads the text of a theme file into a new set. False, with osTheme
/// null, and oFault the first fault with its place (a line and column for
/// the syntax, a JSON pointer such as "/0/modifiers/1/kind" for the
/// content): text that is not JSON, a NUL byte anywhere, a key given twice
/// in one object, an unknown key or kind, a missing or ill-typed member.
bool VyrCliParseTheme(std::string_view iText, VyrSmartPtr<VyrPrintSVGTransformation>& osTheme, std::string& oFault);
