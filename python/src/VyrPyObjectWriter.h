#pragma once
// The model dump's events made into Python objects directly: the same
// dicts, lists, strings and numbers json.loads would make of the dump's
// text, without the text.

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VyrModelJson.h"

/// UTF-8 text as a Python string, faulty bytes replaced with U+FFFD.
pybind11::str VyrPyUnicode(std::string_view iText);

/// Builds the value the writer's events describe as Python objects. Every
/// call needs the GIL. A number is an int when the dump would write it
/// without a point or an exponent, else a float, as json.loads reads the
/// text; strings that are not valid UTF-8 have their faulty bytes replaced
/// with U+FFFD.
class VyrPyObjectWriter final : public VyrJsonWriter {
public:
  void BeginObject() override;
  void EndObject() override;
  void BeginArray() override;
  void EndArray() override;
  void Key(std::string_view iName) override;
  void String(std::string_view iText) override;
  void Number(double iValue) override;
  void Number(float iValue) override;
  void Integer(std::int64_t iValue) override;
  void Bool(bool iValue) override;
  void Null() override;
  void Raw(std::string_view iJson) override;

  /// The value built; None before any event.
  pybind11::object Take();

private:
  // Places a value in the open container (or makes it the result).
  void Add(pybind11::object iValue);
  void Open(pybind11::object iContainer);
  // A number as the dump's text of it reads back.
  template <typename T>
  void ShortestNumber(T iValue);

  struct OpenContainer {
    pybind11::object container;
    bool isObject;
  };
  std::vector<OpenContainer> _open;
  pybind11::object _key;
  pybind11::object _result;
  // The dump repeats a few dozen member names; each is made once.
  std::unordered_map<std::string, pybind11::object> _keys;
};
