#pragma once
// The JSON dump of the print model (format: docs/model-json.md).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "math/VyrMath.h"

class VyrPrtGraphicPrimitiveElt;
class VyrPrtModel;
class VyrPrtTransformAttributes;

/// A small JSON writer producing compact text. Commas are placed by the
/// writer; a value after Key belongs to that key. Numbers are written in
/// their shortest form that reads back to the same value, independently of
/// the locale; non-finite numbers are written as null. The value calls are
/// virtual so that a subclass can take the same events and build something
/// else than text (the Python package builds its objects from them).
class VyrJsonWriter {
public:
  VyrJsonWriter() = default;
  virtual ~VyrJsonWriter() = default;
  VyrJsonWriter(const VyrJsonWriter&) = delete;
  VyrJsonWriter& operator=(const VyrJsonWriter&) = delete;

  virtual void BeginObject();
  virtual void EndObject();
  virtual void BeginArray();
  virtual void EndArray();
  /// The name of the next member of the open object.
  virtual void Key(std::string_view iName);

  /// Escapes quotes, backslashes and control characters; other bytes are
  /// copied as they are (the text is UTF-8).
  virtual void String(std::string_view iText);
  virtual void Number(double iValue);
  /// Shortest form of the single-precision value (0.1f gives 0.1).
  virtual void Number(float iValue);
  virtual void Integer(std::int64_t iValue);
  virtual void Bool(bool iValue);
  virtual void Null();
  /// Copies already formed JSON text as one value.
  virtual void Raw(std::string_view iJson);

  /// [x, y].
  void Point(const VyrMathPoint2D& iPoint);
  void Vector(const VyrMathVector2D& iVector);

  const std::string& Text() const { return _text; }
  std::string Take() { return std::move(_text); }

private:
  void BeforeValue();

  std::string _text;
  std::vector<bool> _firstInContainer;
  bool _afterKey = false;
};

/// Writes one element as a JSON object (null for a null element).
void VyrWriteElementJson(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt* ipElt);
/// A transform as the ordered list of its steps.
void VyrWriteTransformJson(VyrJsonWriter& ioWriter, const VyrPrtTransformAttributes& iTransform);
/// Writes the model's root image elements as a JSON array.
void VyrWriteModelRootsJson(VyrJsonWriter& ioWriter, const VyrPrtModel& iModel);

/// The element as JSON text.
std::string VyrElementToJson(const VyrPrtGraphicPrimitiveElt* ipElt);
/// The JSON array of the model's root image elements.
std::string VyrModelRootsToJson(const VyrPrtModel& iModel);
