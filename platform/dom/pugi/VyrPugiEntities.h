#pragma once
// General entities of a DOCTYPE's internal subset, such as
//   <!ENTITY ns_svg "http://www.w3.org/2000/svg">
// which some editors write and then use in attribute values ("&ns_svg;").

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The internal general entities of one document and the decoding of
/// references in attribute values and text. Parameter entities and external
/// entities are ignored (nothing is ever fetched); a reference to an unknown
/// entity stays as written. Replacement text is inserted as text: markup
/// inside an entity value is not parsed.
class VyrPugiEntityTable {
public:
  /// Reads the declarations of a DOCTYPE value; true when at least one
  /// general entity was declared.
  bool Read(std::string_view iDoctype);

  /// Decodes the predefined entities, character references and declared
  /// entities of iText into oText (replacing its content). False when the
  /// expansion grows past a fixed limit counted over the whole document
  /// (nested entities that explode).
  bool Decode(std::string_view iText, std::string& oText) const;

private:
  const std::string* Find(std::string_view iName) const;
  bool DecodeInto(std::string_view iText, std::string& ioText, int iDepth) const;

  std::vector<std::pair<std::string, std::string>> _entities;
  mutable std::size_t _expandedBytes = 0;
};
