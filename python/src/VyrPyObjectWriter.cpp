/*
 * Turns a stream of writer events into one tree of Python objects. Each value goes through Add,
 * which puts it in the innermost container of the _open stack, or makes it the result when the
 * stack is empty. A container joins its parent while still empty and is filled through the shared
 * reference, so closing it only pops the stack. Inside an object, Key must come before each value.
 */
#include "VyrPyObjectWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace py = pybind11;

namespace {

// Takes over the new reference a C API call returns, without raising its count; null means a
// Python error is pending, which is thrown on.
py::object Steal(PyObject* ipObject) {
  if (!ipObject) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(ipObject);
}

}  // namespace

py::str VyrPyUnicode(std::string_view iText) {
  PyObject* text = PyUnicode_DecodeUTF8(iText.data(), static_cast<Py_ssize_t>(iText.size()), "replace");
  if (!text) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

void VyrPyObjectWriter::Add(py::object iValue) {
  if (_open.empty()) {
    _result = std::move(iValue);
    return;
  }
  OpenContainer& open = _open.back();
  if (open.isObject) {
    if (PyDict_SetItem(open.container.ptr(), _key.ptr(), iValue.ptr()) != 0) throw py::error_already_set();
    _key = py::object();
  } else if (PyList_Append(open.container.ptr(), iValue.ptr()) != 0) {
    throw py::error_already_set();
  }
}

void VyrPyObjectWriter::Open(py::object iContainer) {
  const bool isObject = PyDict_Check(iContainer.ptr());
  // Must run before the push: afterwards the container would be added to itself.
  Add(iContainer);
  _open.push_back({std::move(iContainer), isObject});
}

void VyrPyObjectWriter::BeginObject() { Open(Steal(PyDict_New())); }
void VyrPyObjectWriter::EndObject() { _open.pop_back(); }
void VyrPyObjectWriter::BeginArray() { Open(Steal(PyList_New(0))); }
void VyrPyObjectWriter::EndArray() { _open.pop_back(); }

void VyrPyObjectWriter::Key(std::string_view iName) {
  auto found = _keys.find(std::string(iName));
  if (found == _keys.end()) found = _keys.emplace(std::string(iName), VyrPyUnicode(iName)).first;
  _key = found->second;
}

void VyrPyObjectWriter::String(std::string_view iText) { Add(VyrPyUnicode(iText)); }

// The dump writes the shortest text that reads back to the value; the
// value is what that text reads as, and the text decides int or float.
template <typename T>
void VyrPyObjectWriter::ShortestNumber(T iValue) {
  // JSON has no NaN or infinity, so these become None.
  if (!std::isfinite(iValue)) return Null();
  char text[40];
  // The last byte is held back for the terminator, which to_chars does not write.
  const auto result = std::to_chars(text, text + sizeof text - 1, iValue);
  *result.ptr = '\0';
  // 3.0 gives "3", an int; 100000.0 gives the shorter "1e+05", a float.
  if (std::string_view(text, static_cast<std::size_t>(result.ptr - text)).find_first_of(".eE") == std::string_view::npos)
    Add(Steal(PyLong_FromString(text, nullptr, 10)));
  else
    Add(Steal(PyFloat_FromDouble(std::strtod(text, nullptr))));
}

void VyrPyObjectWriter::Number(double iValue) {
  // A fraction's shortest text always has a point or an exponent, and reads
  // back to the very value: no text needed.
  if (std::isfinite(iValue) && iValue != std::trunc(iValue)) return Add(Steal(PyFloat_FromDouble(iValue)));
  ShortestNumber(iValue);
}
// Widening 0.1f directly would give 0.10000000149011612; its text gives 0.1.
void VyrPyObjectWriter::Number(float iValue) { ShortestNumber(iValue); }

void VyrPyObjectWriter::Integer(std::int64_t iValue) { Add(Steal(PyLong_FromLongLong(iValue))); }
void VyrPyObjectWriter::Bool(bool iValue) { Add(py::bool_(iValue)); }
void VyrPyObjectWriter::Null() { Add(py::none()); }

void VyrPyObjectWriter::Raw(std::string_view iJson) {
  Add(py::module_::import("json").attr("loads")(VyrPyUnicode(iJson)));
}

// Moving empties _result, so a second call gives None.
py::object VyrPyObjectWriter::Take() { return _result ? std::move(_result) : py::object(py::none()); }
