#pragma once
// General entities of a DOCTYPE's internal subset, such as
//   <!ENTITY ns_svg "http://www.w3.org/2000/svg">
//   <!ENTITY shape "<rect width='40' height='40'/>">
// which some editors write and then use in attribute values ("&ns_svg;")
// and in element content ("&shape;").

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

/// The internal general entities of one document and their expansion.
/// Parameter entities and external entities are ignored (nothing is ever
/// fetched); a reference to an unknown entity stays as written.
///
/// Expansion works on the document text before it is parsed: a reference
/// in element content is replaced by its replacement text, so markup in it
/// becomes elements; a reference in an attribute value gives text, and a
/// replacement holding "<" there makes the document not well formed.
/// References inside a replacement text expand too. Character references
/// and the predefined entities are left for the XML parser, so they always
/// give characters, never markup.
class VyrPugiEntityTable {
public:
  /// Nested references expand up to this depth; deeper ones stay as written
  /// (this also ends an entity that refers to itself).
  static constexpr int kMaxDepth = 8;
  /// Bytes that all expansions of one document may add together; past it
  /// the document is refused (exponential and quadratic expansions).
  static constexpr std::size_t kMaxExpansion = std::size_t(1) << 22;

  /// Reads the declarations of a DOCTYPE value; true when at least one
  /// general entity was declared. The first declaration of a name binds.
  bool Read(std::string_view iDoctype);

  /// Copies the document text iDocument into oDocument (replacing its
  /// content) with every reference to a declared entity expanded, outside
  /// the DOCTYPE, comments, CDATA sections and processing instructions.
  /// False when the expansion passes kMaxExpansion or a replacement holding
  /// "<" is referenced in an attribute value.
  bool Expand(std::string_view iDocument, std::string& oDocument) const;

private:
  // Hashing that accepts string_view keys, so lookups allocate nothing.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view iName) const { return std::hash<std::string_view>{}(iName); }
  };

  // A reference to a declared entity: where "&name;" starts and ends in
  // its text, and the entity's value; start is npos when there is none.
  struct Reference {
    std::size_t start = std::string_view::npos;
    std::size_t end = 0;
    const std::string* value = nullptr;
  };

  const std::string* Find(std::string_view iName) const;
  Reference NextReference(std::string_view iText, std::size_t iPos) const;
  bool ExpandText(std::string_view iText, std::string& ioOut, int iDepth, std::size_t& ioBudget) const;
  bool ExpandAttributeValue(std::string_view iValue, char iQuote, std::string& ioOut, std::size_t& ioBudget) const;

  std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> _entities;
};
