/*
 * Turns the text of a theme into a transformation set, in stages that each end at a fault. After a
 * search for NUL bytes, a first JSON pass looks for syntax faults and repeated keys, and a second
 * builds the value. ThemeReader then walks that value and pushes one transformation for each
 * modifier, noting the place of the first fault. The caller gets either a complete set or null
 * with a message.
 */
#include "ThemeFile.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace {

using Json = nlohmann::json;

// What the value of a modifier kind is.
enum class ValueForm { Text, Number, Hue };

// One row ties a kind's name in the file to its type and to the form its value must have. Text and
// Number rows use type, the Hue row uses complexType, and the field not used holds its None value.
// needsName tells whether "name" must be present.
struct ModifierKind {
  const char* name;
  SVGModifierType type;
  SVGModifierComplexType complexType;
  ValueForm form;
  bool needsName;
};
constexpr ModifierKind kModifierKinds[] = {
    {"attribute-value", SVGModifierAttributeValue, SVGModifierComplexNone, ValueForm::Text, true},
    {"style-attribute", SVGModifierStyleAttribute, SVGModifierComplexNone, ValueForm::Text, false},
    {"style-value", SVGModifierStyleValue, SVGModifierComplexNone, ValueForm::Text, true},
    {"attribute-scale", SVGModifierAttributeScale, SVGModifierComplexNone, ValueForm::Number, true},
    {"style-scale", SVGModifierStyleScale, SVGModifierComplexNone, ValueForm::Number, true},
    {"theme", SVGModifierNone, SVGModifierComplexTheme, ValueForm::Hue, false},
};
// The error message takes the names from this text and not from the table, so a new row must be
// added here too.
constexpr const char* kModifierKindList =
    "attribute-value, style-attribute, style-value, attribute-scale, style-scale or theme";

struct SelectorKind {
  const char* name;
  SVGSelectorType type;
};
constexpr SelectorKind kSelectorKinds[] = {{"id", SVGSelectorId}, {"class", SVGSelectorClass}, {"tag", SVGSelectorTag}};

// Finds the fault of a text nlohmann's parser refused, with its line and
// column; it receives every other event and keeps nothing.
class SyntaxErrorFinder final : public nlohmann::json_sax<Json> {
public:
  // Only a view is kept, so the text must outlive the finder.
  explicit SyntaxErrorFinder(std::string_view iText) : _text(iText) {}
  std::string message;
  /// The first key given twice in one object (the parser would keep only
  /// the last value), or empty.
  std::string duplicate;

  // True tells the parser to go on; only parse_error answers false.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    // Each open object has its own set of keys, so {"a":{"a":1}} holds no duplicate while
    // {"a":1,"a":2} does.
    _keys.emplace_back();
    return true;
  }
  bool key(string_t& iKey) override {
    // A failed insert means the key was already seen in this object. The parse goes on after a
    // duplicate, so a later syntax fault is still found.
    if (!_keys.empty() && !_keys.back().insert(iKey).second && duplicate.empty()) duplicate = iKey;
    return true;
  }
  bool end_object() override {
    if (!_keys.empty()) _keys.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t iPosition, const std::string&, const nlohmann::detail::exception& iError) override {
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ..."
    std::string_view what = iError.what();
    if (const std::size_t start = what.find("] "); start != std::string_view::npos) what.remove_prefix(start + 2);
    message = std::string(what);
    // Other faults (a number beyond the doubles) carry no place of their own.
    if (!dynamic_cast<const nlohmann::detail::parse_error*>(&iError)) message = PlaceOf(iPosition) + message;
    return false;
  }

private:
  std::string PlaceOf(std::size_t iPosition) const {
    const std::string_view before = _text.substr(0, std::min(iPosition, _text.size()));
    const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    int line = 1;
    for (char c : before) line += c == '\n';
    const int column = static_cast<int>(before.size() - lineStart);
    return "error at line " + std::string(VyrUnicodeString::FormatInt(line).View()) + ", column " +
           std::string(VyrUnicodeString::FormatInt(column).View()) + ": ";
  }

  std::string_view _text;
  std::vector<std::set<std::string>> _keys;  // of each object open
};

// The reading of one theme file: the first fault found, with its place as
// a JSON pointer ("/0/modifiers/1/kind").
class ThemeReader {
public:
  explicit ThemeReader(VyrPrintSVGTransformation& ioTheme) : _rTheme(ioTheme) {}

  // An empty list is accepted and adds nothing. A fault in a later entry leaves the earlier ones
  // already pushed, so the caller must drop the set on false.
  bool Read(const Json& iTheme) {
    if (!iTheme.is_array()) return Fail("", "the theme must be a list of modifications");
    for (std::size_t i = 0; i < iTheme.size(); ++i)
      if (!ReadModification(iTheme[i], Place("", i))) return false;
    return true;
  }
  const std::string& Fault() const { return _fault; }

private:
  // Appends an index to a JSON pointer: "/0/modifiers" and 1 give "/0/modifiers/1".
  static std::string Place(const std::string& iParent, std::size_t iIndex) {
    return iParent + "/" + std::string(VyrUnicodeString::FormatInt(static_cast<int>(iIndex)).View());
  }
  // Answers false so that a check can note its fault and return in one statement. An empty place,
  // the list itself, is shown as "/".
  bool Fail(const std::string& iPlace, const std::string& iWhy) {
    _fault = (iPlace.empty() ? std::string("/") : iPlace) + ": " + iWhy;
    return false;
  }
  // An object whose keys are all among iKeys.
  bool CheckObject(const Json& iValue, const std::string& iPlace, const char* ipWhat,
                   std::initializer_list<std::string_view> iKeys) {
    if (!iValue.is_object()) return Fail(iPlace, std::string(ipWhat) + " must be an object");
    for (const auto& [key, value] : iValue.items()) {
      bool known = false;
      for (std::string_view allowed : iKeys) known = known || key == allowed;
      // A misspelt optional key, such as "nmae" for "name", is thus a fault instead of passing as
      // an absent one.
      if (!known) return Fail(iPlace + "/" + key, "unknown key '" + key + "' in " + ipWhat);
    }
    return true;
  }
  // The string member iKey; absent is allowed unless iRequired.
  bool ReadText(const Json& iObject, const std::string& iPlace, const char* ipKey, bool iRequired,
                std::string& oText) {
    const auto found = iObject.find(ipKey);
    // An absent optional member succeeds and leaves oText as it was, which for the caller's fresh
    // string means empty.
    if (found == iObject.end()) return !iRequired || Fail(iPlace, std::string("'") + ipKey + "' is missing");
    if (!found->is_string()) return Fail(iPlace + "/" + ipKey, std::string("'") + ipKey + "' must be a string");
    // The type test above must come first, since get_ref throws when the value is not a string.
    oText = found->get_ref<const std::string&>();
    return true;
  }

  bool ReadModification(const Json& iEntry, const std::string& iPlace) {
    // This comes before the look-ups: find on a value that is no object answers end(), which would
    // be reported as a missing selector.
    if (!CheckObject(iEntry, iPlace, "a modification", {"selector", "modifiers"})) return false;
    VyrPrintSVGSelector selector;
    if (!ReadSelector(iEntry, iPlace, selector)) return false;
    const auto modifiers = iEntry.find("modifiers");
    if (modifiers == iEntry.end()) return Fail(iPlace, "'modifiers' is missing");
    const std::string listPlace = iPlace + "/modifiers";
    if (!modifiers->is_array() || modifiers->empty())
      return Fail(listPlace, "'modifiers' must be a list of at least one modifier");
    for (std::size_t i = 0; i < modifiers->size(); ++i) {
      VyrPrintSVGModifier modifier;
      if (!ReadModifier((*modifiers)[i], Place(listPlace, i), modifier)) return false;
      // The selector is repeated for each of its modifiers: one entry with two modifiers makes two
      // transformations, in the order of the file.
      _rTheme.PushTransformation(selector, modifier);
    }
    return true;
  }

  bool ReadSelector(const Json& iEntry, const std::string& iPlace, VyrPrintSVGSelector& oSelector) {
    const auto found = iEntry.find("selector");
    if (found == iEntry.end()) return Fail(iPlace, "'selector' is missing");
    const std::string place = iPlace + "/selector";
    std::string kind, value;
    if (!CheckObject(*found, place, "a selector", {"kind", "value"}) || !ReadText(*found, place, "kind", true, kind) ||
        !ReadText(*found, place, "value", true, value))
      return false;
    for (const SelectorKind& known : kSelectorKinds) {
      // The comparison is exact, so "ID" is an unknown kind. The names in the message below are
      // written by hand and must follow the table.
      if (kind == known.name) {
        oSelector = VyrPrintSVGSelector(VyrString(value), known.type);
        return true;
      }
    }
    return Fail(place + "/kind", "unknown selector kind '" + kind + "' (id, class or tag)");
  }

  bool ReadModifier(const Json& iEntry, const std::string& iPlace, VyrPrintSVGModifier& oModifier) {
    std::string kindName, name;
    if (!CheckObject(iEntry, iPlace, "a modifier", {"kind", "name", "value"}) ||
        !ReadText(iEntry, iPlace, "kind", true, kindName))
      return false;
    // The kind is settled before the name and value are read, because its row decides whether a
    // name is required and which values are allowed.
    const ModifierKind* pKind = nullptr;
    for (const ModifierKind& known : kModifierKinds)
      if (kindName == known.name) pKind = &known;
    if (!pKind) return Fail(iPlace + "/kind", "unknown modifier kind '" + kindName + "' (" + kModifierKindList + ")");
    if (!ReadText(iEntry, iPlace, "name", pKind->needsName, name)) return false;
    const auto value = iEntry.find("value");
    if (value == iEntry.end()) return Fail(iPlace, "'value' is missing");
    const std::string valuePlace = iPlace + "/value";
    switch (pKind->form) {
      case ValueForm::Text:
        if (!value->is_string()) return Fail(valuePlace, "the value of " + kindName + " must be a string");
        oModifier = VyrPrintSVGModifier(VyrString(name), VyrString(value->get_ref<const std::string&>()), pKind->type);
        return true;
      case ValueForm::Number:
        // The number test comes first because get<double> throws on a value such as a string.
        if (!value->is_number() || !std::isfinite(value->get<double>()))
          return Fail(valuePlace, "the value of " + kindName + " must be a number");
        // The number as written in the file, so that no digit is lost.
        oModifier = VyrPrintSVGModifier(VyrString(name), VyrString(value->dump()), pKind->type);
        return true;
      case ValueForm::Hue: {
        // A value that is no number becomes -1, which the range test below refuses with the same
        // message. Both ends are allowed: 0 and 255 pass, 255.5 does not. The negated test would
        // refuse a NaN as well.
        const double hue = value->is_number() ? value->get<double>() : -1.0;
        if (!(hue >= 0.0 && hue <= 255.0)) return Fail(valuePlace, "the hue of theme must be a number from 0 to 255");
        oModifier = VyrPrintSVGModifier(VyrString(name), hue, pKind->complexType);
        return true;
      }
    }
    return false;
  }

  VyrPrintSVGTransformation& _rTheme;
  std::string _fault;
};

// The place of a byte of the text as "line L, column C".
std::string LineAndColumn(std::string_view iText, std::size_t iPosition) {
  const std::string_view before = iText.substr(0, std::min(iPosition, iText.size()));
  const std::size_t newline = before.rfind('\n');
  const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
  int line = 1;
  for (char c : before) line += c == '\n';
  return "line " + std::string(VyrUnicodeString::FormatInt(line).View()) + ", column " +
         std::string(VyrUnicodeString::FormatInt(static_cast<int>(before.size() - lineStart + 1)).View());
}

}  // namespace

bool VyrCliParseTheme(std::string_view iText, VyrSmartPtr<VyrPrintSVGTransformation>& osTheme, std::string& oFault) {
  // Clearing the result first means that each early return below leaves it null, even if the
  // caller passed in an older set.
  osTheme.Reset();
  // The parser takes a NUL byte for the end of the text and would ignore
  // whatever follows it.
  if (const std::size_t nul = iText.find('\0'); nul != std::string_view::npos) {
    oFault = "error at " + LineAndColumn(iText, nul) + ": a NUL byte";
    return false;
  }
  // One pass finds the syntax fault or a duplicate key, a second builds the
  // value (the parser's own callbacks cost time quadratic in a list's length).
  SyntaxErrorFinder finder(iText);
  Json::sax_parse(iText.begin(), iText.end(), &finder);
  // With exceptions turned off, a refused text gives a discarded value instead of a throw. After a
  // syntax fault this pass is skipped, and the null value put in its place goes unused.
  const Json theme = finder.message.empty() ? Json::parse(iText.begin(), iText.end(), nullptr, false) : Json();
  if (!finder.message.empty() || theme.is_discarded()) {
    oFault = finder.message.empty() ? std::string("not JSON") : finder.message;
    return false;
  }
  // A syntax fault is reported ahead of a duplicate key. The duplicate has to be caught from the
  // first pass, because the built value holds only one member for each key.
  if (!finder.duplicate.empty()) {
    oFault = "the key '" + finder.duplicate + "' is given twice in one object";
    return false;
  }
  osTheme = VyrSmartPtr<VyrPrintSVGTransformation>::Adopt(new VyrPrintSVGTransformation());
  ThemeReader reader(*osTheme);
  if (reader.Read(theme)) return true;
  oFault = reader.Fault();
  // The set may already hold the modifications read before the fault, so it is dropped rather than
  // handed out half filled.
  osTheme.Reset();
  return false;
}
