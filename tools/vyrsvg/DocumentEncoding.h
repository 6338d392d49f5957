#pragma once
// Documents declared in a single-byte encoding: the rewrite commands and the
// DOM route read them as UTF-8 text that keeps every character.

#include <string>
#include <string_view>

/// When the XML declaration at the start of iBytes names ISO-8859-1 (or an
/// alias of it), US-ASCII or windows-1252, the text as UTF-8 with that
/// declaration's encoding changed to "UTF-8", so that the document written
/// from it says what it holds. False, with oText untouched, for any other
/// document.
bool VyrCliDecodeSingleByteDocument(std::string_view iBytes, std::string& oText);
