/*
 * Turns a print model, or a single element of it, into compact JSON text. The writer appends to
 * one string and keeps a stack with a flag for each open container, so Begin and End calls must
 * pair up and a key must be followed by its value. Above it, a dumper recurses through an
 * element's links and children and picks the functions that add fields from a table, by the
 * element's chain of meta objects. Those functions add keys to the object the dumper has already
 * opened. The string functions at the end run the same dump on a writer of their own and take its
 * text.
 */
#include "VyrModelJson.h"
#include "VyrModelJsonEffects.h"
#include "VyrModelJsonGradients.h"
#include "VyrModelJsonText.h"
#include "VyrModelJsonMarkers.h"
#include "VyrModelJsonPaintServers.h"
#include "VyrModelJsonImages.h"

#include <charconv>
#include <cmath>
#include <unordered_set>

#include "model/VyrPrtBitmapImage.h"
#include "model/VyrPrtContainers.h"
#include "model/VyrPrtEffects.h"
#include "model/VyrPrtGradients.h"
#include "model/VyrPrtMarker.h"
#include "model/VyrPrtFilters.h"
#include "model/VyrPrtPatterns.h"
#include "model/VyrPrtModel.h"
#include "model/VyrPrtPath.h"
#include "model/VyrPrtShapes.h"
#include "model/VyrPrtText.h"

// ---------------------------------------------------------------- writer

void VyrJsonWriter::BeforeValue() {
  // The comma, if needed, was placed before the key, so the value follows the colon directly.
  // Clearing the flag here makes the next call count as a new member again.
  if (_afterKey) {
    _afterKey = false;
    return;
  }
  // Outside a container there is nothing to separate, so a top-level value gets no comma.
  if (_firstInContainer.empty()) return;
  // For [1,2] the flag pushed by BeginArray is true when 1 arrives, so no comma is written and the
  // flag becomes false; 2 then finds false and is preceded by a comma.
  if (!_firstInContainer.back()) _text += ',';
  _firstInContainer.back() = false;
}

// BeforeValue must run before the push: it has to settle the comma and the flag of the enclosing
// container, not those of the new one.
void VyrJsonWriter::BeginObject() {
  BeforeValue();
  _text += '{';
  _firstInContainer.push_back(true);
}

// Needs a matching BeginObject, since popping an empty stack is undefined. The parent's flag was
// already cleared when this object began, so the next sibling gets its comma.
void VyrJsonWriter::EndObject() {
  _text += '}';
  _firstInContainer.pop_back();
}

void VyrJsonWriter::BeginArray() {
  BeforeValue();
  _text += '[';
  _firstInContainer.push_back(true);
}

void VyrJsonWriter::EndArray() {
  _text += ']';
  _firstInContainer.pop_back();
}

// The name goes through String, which escapes it and places the comma before the member. _afterKey
// may be set only afterwards, or the name itself would be taken for the value. String is virtual,
// so a subclass that overrides it but keeps this Key receives names through it as well.
void VyrJsonWriter::Key(std::string_view iName) {
  String(iName);
  _text += ':';
  _afterKey = true;
}

void VyrJsonWriter::String(std::string_view iText) {
  BeforeValue();
  static constexpr char kHex[] = "0123456789abcdef";
  _text += '"';
  for (char c : iText) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative. Compared as they are, they
    // would pass for control characters and give negative indexes into kHex.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': _text += "\\\""; break;
      case '\\': _text += "\\\\"; break;
      case '\b': _text += "\\b"; break;
      case '\f': _text += "\\f"; break;
      case '\n': _text += "\\n"; break;
      case '\r': _text += "\\r"; break;
      case '\t': _text += "\\t"; break;
      default:
        if (byte < 0x20) {
          _text += "\\u00";
          _text += kHex[byte >> 4];
          _text += kHex[byte & 0xF];
        } else {
          _text += c;
        }
    }
  }
  _text += '"';
}

namespace {
// The type is kept as a template parameter so that to_chars sees the caller's precision. A float
// widened to double first would print 0.1f as 0.10000000149011612.
template <class T>
void AppendNumber(std::string& ioText, T iValue) {
  // Large enough for the types used here: the shortest form of a double takes at most 24
  // characters and a 64-bit integer at most 20. to_chars writes no terminating zero, hence the
  // append up to result.ptr.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, iValue);
  ioText.append(buffer, result.ptr);
}
}  // namespace

void VyrJsonWriter::Number(double iValue) {
  // JSON has no infinity or NaN. The test comes before BeforeValue because Null calls it too; a
  // second call after a key would write a stray comma between the colon and null.
  if (!std::isfinite(iValue)) return Null();
  BeforeValue();
  AppendNumber(_text, iValue);
}

void VyrJsonWriter::Number(float iValue) {
  if (!std::isfinite(iValue)) return Null();
  BeforeValue();
  AppendNumber(_text, iValue);
}

void VyrJsonWriter::Integer(std::int64_t iValue) {
  BeforeValue();
  AppendNumber(_text, iValue);
}

void VyrJsonWriter::Bool(bool iValue) {
  BeforeValue();
  _text += iValue ? "true" : "false";
}

void VyrJsonWriter::Null() {
  BeforeValue();
  _text += "null";
}

// The text is neither checked nor escaped, so it must be exactly one complete JSON value. An empty
// string would leave a key without its value.
void VyrJsonWriter::Raw(std::string_view iJson) {
  BeforeValue();
  _text += iJson;
}

// Built from the virtual calls, so a subclass receives a point as an array of two numbers without
// overriding this. A coordinate that is not finite becomes null and the array still has two
// entries.
void VyrJsonWriter::Point(const VyrMathPoint2D& iPoint) {
  BeginArray();
  Number(iPoint.x);
  Number(iPoint.y);
  EndArray();
}

void VyrJsonWriter::Vector(const VyrMathVector2D& iVector) { Point({iVector.x, iVector.y}); }

// ---------------------------------------------------------------- bundles

namespace {

// The comma operator evaluates its left side first, so in these lines the key is written before
// its value. Enumerated attributes are dumped as their integer values, so renumbering an enum
// changes the output.
void WriteStroke(VyrJsonWriter& ioW, const VyrPrtStrokeAttributes& iStroke) {
  ioW.BeginObject();
  ioW.Key("colorIndex"), ioW.Integer(iStroke.GetStrokeColorIndex());
  ioW.Key("opacity"), ioW.Integer(iStroke.GetStrokeOpacity());
  ioW.Key("type"), ioW.Integer(iStroke.GetStrokeType());
  // An empty dash pattern gives an empty array, so the key is present for any stroke.
  ioW.Key("typePattern"), ioW.BeginArray();
  for (float dash : iStroke.GetStrokeTypePattern()) ioW.Number(dash);
  ioW.EndArray();
  ioW.Key("width"), ioW.Number(iStroke.GetStrokeWidth());
  ioW.Key("style"), ioW.Integer(iStroke.GetStrokeStyle());
  ioW.Key("cap"), ioW.Integer(iStroke.GetStrokeCap());
  ioW.Key("join"), ioW.Integer(iStroke.GetStrokeJoin());
  ioW.Key("mode"), ioW.Integer(iStroke.GetStrokeMode());
  ioW.Key("gradientType"), ioW.Integer(iStroke.GetGradientType());
  ioW.Key("gradient"), VyrWriteGradientRecordJson(ioW, iStroke.GetGradient());
  ioW.EndObject();
}

void WriteFill(VyrJsonWriter& ioW, const VyrPrtFillAttributes& iFill) {
  ioW.BeginObject();
  ioW.Key("style"), ioW.Integer(iFill.GetFillStyle());
  ioW.Key("rule"), ioW.Integer(iFill.GetFillRule());
  ioW.Key("colorIndex"), ioW.Integer(iFill.GetFillColorIndex());
  ioW.Key("opacity"), ioW.Integer(iFill.GetFillOpacity());
  ioW.Key("gradientType"), ioW.Integer(iFill.GetGradientType());
  ioW.Key("gradient"), VyrWriteGradientRecordJson(ioW, iFill.GetGradient());
  ioW.Key("pattern"), ioW.BeginObject();
  // Only the presence of a pattern image is recorded; two fills that differ just in the image's
  // content give the same text here.
  ioW.Key("image"), ioW.Bool(iFill.GetPatternImage() != nullptr);
  ioW.Key("first"), ioW.Vector(iFill.GetPatternFirstVector());
  ioW.Key("second"), ioW.Vector(iFill.GetPatternSecondVector());
  ioW.EndObject();
  ioW.Key("patternRefPoint"), ioW.Point(iFill.GetPatternRefPoint());
  ioW.EndObject();
}

void WriteText(VyrJsonWriter& ioW, const VyrPrtTextAttributes& iText) {
  ioW.BeginObject();
  // The font is reduced to true or null. The key is written first, and exactly one of the two
  // branches must then supply its value.
  ioW.Key("font");
  if (iText.GetFont()) ioW.Bool(true);
  else ioW.Null();
  ioW.Key("weight"), ioW.Integer(iText.GetWeight());
  ioW.Key("height"), ioW.Number(iText.GetHeight());
  ioW.Key("anchor"), ioW.Integer(iText.GetAnchor());
  ioW.Key("slant"), ioW.Number(iText.GetSlant());
  ioW.Key("direction"), ioW.Number(iText.GetDirection());
  ioW.Key("extraSpacing"), ioW.Number(iText.GetExtraSpacing());
  ioW.Key("expansion"), ioW.Number(iText.GetExpansion());
  ioW.Key("writingMode"), ioW.Integer(iText.GetWritingMode());
  ioW.Key("fontVersion"), ioW.Integer(iText.GetFontVersion());
  ioW.Key("style"), ioW.Integer(iText.GetStyle());
  ioW.EndObject();
}

// Pairs a step type with its name in the dump. Rows are searched by type, so their order in the
// table is free.
struct StepName {
  VyrPrtTransformStep::Type type;
  const char* name;
};

constexpr StepName kStepNames[] = {
    {VyrPrtTransformStep::Translation, "translate"}, {VyrPrtTransformStep::ScaleX, "scaleX"},
    {VyrPrtTransformStep::ScaleY, "scaleY"},         {VyrPrtTransformStep::Rotation, "rotate"},
    {VyrPrtTransformStep::SkewX, "skewX"},           {VyrPrtTransformStep::SkewY, "skewY"},
    {VyrPrtTransformStep::Matrix, "matrix"},
};

}  // namespace

// Writes an array of arrays, one per step, with the name first and the step's numbers after it. A
// translation by 10 and 5 followed by a horizontal scale of 2 gives
// [["translate",10,5],["scaleX",2]]. The steps keep their stored order, because transforms do not
// commute in general.
void VyrWriteTransformJson(VyrJsonWriter& ioW, const VyrPrtTransformAttributes& iTransform) {
  ioW.BeginArray();
  for (const VyrPrtTransformStep& step : iTransform.GetSteps()) {
    ioW.BeginArray();
    // A type without a row here would leave the inner array without its name, so a new step type
    // needs a row as well as a case in the switch below.
    for (const StepName& row : kStepNames)
      if (row.type == step.type) ioW.String(row.name);
    switch (step.type) {
      case VyrPrtTransformStep::Translation:
        ioW.Number(step.translation.x);
        ioW.Number(step.translation.y);
        break;
      case VyrPrtTransformStep::ScaleX:
      case VyrPrtTransformStep::ScaleY: ioW.Number(step.scale); break;
      case VyrPrtTransformStep::Rotation:
      case VyrPrtTransformStep::SkewX:
      case VyrPrtTransformStep::SkewY: ioW.Number(step.angle); break;
      // The step is written as its four coefficients, row index first: m11, m12, m21, m22.
      case VyrPrtTransformStep::Matrix:
        ioW.Number(step.matrix.m11);
        ioW.Number(step.matrix.m12);
        ioW.Number(step.matrix.m21);
        ioW.Number(step.matrix.m22);
        break;
    }
    ioW.EndArray();
  }
  ioW.EndArray();
}

namespace {

void WriteTransform(VyrJsonWriter& ioW, const VyrPrtTransformAttributes& iTransform) {
  VyrWriteTransformJson(ioW, iTransform);
}

// Opens no object of its own: its three keys land in the object the caller has open. An element
// whose class chain led here twice would get these keys twice.
void WritePaint(VyrJsonWriter& ioW, const VyrPrtPaintAttributes& iPaint) {
  ioW.Key("drawStyle"), ioW.Integer(iPaint.GetDrawStyle());
  ioW.Key("stroke"), WriteStroke(ioW, iPaint.GetStrokeAttributes());
  ioW.Key("fill"), WriteFill(ioW, iPaint.GetFillAttributes());
}

// ---------------------------------------------------------------- segments

// In the order of MM2D::PathSegKind.
constexpr const char* kSegmentTypes[] = {"moveTo", "lineTo", "cubic", "quadratic", "arc", "close"};

void WriteSegment(VyrJsonWriter& ioW, const VyrPrtPathSeg& iSegment) {
  ioW.BeginObject();
  ioW.Key("type");
  // The kind is used directly as an index. A kind beyond the last name would read past the table,
  // so the enum and the table must grow together.
  ioW.String(kSegmentTypes[static_cast<std::size_t>(iSegment.GetKind())]);
  if (const auto* pCubic = iSegment.As<VyrPrtPathSegCurveToCubic>()) {
    ioW.Key("cp1"), ioW.Point(pCubic->GetCP1());
    ioW.Key("cp2"), ioW.Point(pCubic->GetCP2());
  } else if (const auto* pQuadratic = iSegment.As<VyrPrtPathSegCurveToQuadratic>()) {
    ioW.Key("cp1"), ioW.Point(pQuadratic->GetCP1());
  }
  // Tested apart from the curve chain above, so a segment that matches a curve type and this one
  // too gets its control points and its target. Key and value are joined by a comma to form the
  // single statement the if governs.
  if (const auto* pSingle = iSegment.As<VyrPrtPathSegWithSinglePoint>())
    ioW.Key("target"), ioW.Point(pSingle->GetTarget());
  if (const auto* pArc = iSegment.As<VyrPrtPathSegArcTo>()) {
    ioW.Key("center"), ioW.Point(pArc->GetCenter());
    ioW.Key("rx"), ioW.Number(pArc->GetRX());
    ioW.Key("ry"), ioW.Number(pArc->GetRY());
    ioW.Key("rotation"), ioW.Number(pArc->GetRotation());
    ioW.Key("startAngle"), ioW.Number(pArc->GetStartAngle());
    ioW.Key("sweepAngle"), ioW.Number(pArc->GetSweepAngle());
    // The arc is described twice: by centre, radii and angles above, and by end points and flags
    // here. Both are copied as stored, and neither is computed from the other in this function.
    const MM2D::ArcEndPointParameters& endPoint = pArc->GetEndPointParameters();
    ioW.Key("endPoint"), ioW.BeginObject();
    ioW.Key("start"), ioW.Point(endPoint.start);
    ioW.Key("end"), ioW.Point(endPoint.end);
    ioW.Key("largeArc"), ioW.Bool(endPoint.largeArc);
    ioW.Key("sweep"), ioW.Bool(endPoint.sweep);
    ioW.EndObject();
  }
  ioW.EndObject();
}

// ---------------------------------------------------------------- elements

// Writes elements, remembering those being written so that a link back to
// one of them becomes a reference instead of endless recursion.
class ElementDumper {
public:
  // Keeps a reference to the writer, which must outlive the dumper.
  explicit ElementDumper(VyrJsonWriter& ioWriter) : _w(ioWriter) {}
  void WriteElement(const VyrPrtGraphicPrimitiveElt* ipElt);
  VyrJsonWriter& W() { return _w; }

private:
  VyrJsonWriter& _w;
  // Holds the elements on the current path of the recursion, not those already finished. An
  // element linked from two siblings is therefore written in full both times; only a link back to
  // one still open is cut short.
  std::unordered_set<const VyrPrtGraphicPrimitiveElt*> _open;
};

using FieldWriter = void (*)(ElementDumper&, const VyrPrtGraphicPrimitiveElt&);

// Fields for the root of the element classes. It takes the dumper, not just the writer, because
// the linked elements must go through the same set of open elements for cycles to be noticed.
void CommonFields(ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) {
  VyrJsonWriter& w = ioD.W();
  w.Key("id"), w.String(iElt.GetID());
  w.Key("title"), w.String(iElt.GetTitle());
  w.Key("description"), w.String(iElt.GetDescription());
  w.Key("spaceHandling"), w.String(iElt.GetSpaceHandling());
  w.Key("visibility"), w.Integer(iElt.GetVisibility());
  w.Key("opacity"), w.Integer(iElt.GetOpacity());
  w.Key("clipPathID"), w.String(iElt.GetClipPathID());
  w.Key("maskID"), w.String(iElt.GetMaskID());
  w.Key("filterID"), w.String(iElt.GetFilterID());
  w.Key("transform"), WriteTransform(w, iElt.GetTransformAttributes());
  // The key is always written; an element without these attributes gets null, which keeps it
  // distinct from one that has them with default values.
  w.Key("adobe");
  if (iElt.HasAdobeAttributes()) {
    const VyrPrtAdobeAttributes& adobe = iElt.GetAdobeAttributes();
    w.BeginObject();
    w.Key("blendingMode"), w.Integer(adobe.GetBlendingMode());
    w.Key("opacityShare"), w.Number(adobe.GetOpacityShare());
    w.Key("knockout"), w.Integer(adobe.GetKnockout());
    w.EndObject();
  } else {
    w.Null();
  }
  w.Key("clipPath"), ioD.WriteElement(iElt.GetClipPath());
  w.Key("mask"), ioD.WriteElement(iElt.GetMask());
  w.Key("filter"), ioD.WriteElement(iElt.GetFilter());
  w.Key("pattern"), ioD.WriteElement(iElt.GetPattern());
  // Unlike the four links above, which give null when absent, this key is left out altogether when
  // there is no stroke pattern. Readers must treat it as optional.
  if (iElt.GetStrokePattern()) w.Key("strokePattern"), ioD.WriteElement(iElt.GetStrokePattern());
}

// As in the other field functions, the static_cast is unchecked. It holds because the function is
// reached through a table row whose meta object was found in the element's own chain, so the row
// must name the class that is cast to.
void ShapeFields(ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) {
  WritePaint(ioD.W(), static_cast<const VyrPrtBaseShapeElt&>(iElt));
}

void RectangleFields(ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) {
  VyrJsonWriter& w = ioD.W();
  const auto& rect = static_cast<const VyrPrtRectangleElt&>(iElt);
  double rx = 0.0, ry = 0.0;
  VyrMathPoint2D first, second;
  rect.GetRadius(rx, ry);
  rect.GetPoints(first, second);
  // Arrays are built inline by chained calls: horizontal then vertical radius here, and the two
  // points as nested pairs below, such as [[0,0],[10,5]].
  w.Key("radius"), w.BeginArray(), w.Number(rx), w.Number(ry), w.EndArray();
  w.Key("points"), w.BeginArray(), w.Point(first), w.Point(second), w.EndArray();
}

void CircleFields(ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) {
  VyrJsonWriter& w = ioD.W();
  const auto& circle = static_cast<const VyrPrtCircleElt&>(iElt);
  w.Key("center"), w.Point(circle.GetCenter());
  w.Key("radius"), w.Number(circle.GetRadius());
}

void EllipseFields(ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) {
  VyrJsonWriter& w = ioD.W();
  const auto& ellipse = static_cast<const VyrPrtEllipseElt&>(iElt);
  w.Key("center"), w.Point(ellipse.GetCenter());
  w.Key("horzRadius"), w.Number(ellipse.GetHorzRadius());
  w.Key("vertRadius"), w.Number(ellipse.GetVertRadius());
}

void LineFields(ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) {
  VyrJsonWriter& w = ioD.W();
  const auto& line = static_cast<const VyrPrtLineElt&>(iElt);
  w.Key("startPoint"), w.Point(line.GetStartPoint());
  w.Key("endPoint"), w.Point(line.GetEndPoint());
}

void PointBasedFields(ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) {
  VyrJsonWriter& w = ioD.W();
  w.Key("points"), w.BeginArray();
  for (const VyrMathPoint2D& point : static_cast<const VyrPrtPointBasedElt&>(iElt).GetPoints()) w.Point(point);
  w.EndArray();
}

void PathFields(ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) {
  VyrJsonWriter& w = ioD.W();
  w.Key("segments"), w.BeginArray();
  const auto& path = static_cast<const VyrPrtPathElt&>(iElt);
  for (std::size_t i = 0; i < path.GetSegmentCount(); ++i) WriteSegment(w, path.GetSegment(i));
  w.EndArray();
}

void ImageFields(ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) {
  VyrJsonWriter& w = ioD.W();
  const auto& image = static_cast<const VyrPrtImageElt&>(iElt);
  const VyrMath2x2Matrix& m = image.GetMatrix();
  w.Key("size"), w.Vector(image.GetSize());
  w.Key("units"), w.Integer(image.GetUnits());
  w.Key("origin"), w.Point(image.GetOrigin());
  w.Key("matrix"), w.BeginArray(), w.Number(m.m11), w.Number(m.m12), w.Number(m.m21), w.Number(m.m22), w.EndArray();
  w.Key("colorTable");
  const VyrPrtColourTable* pTable = image.GetColorTable();
  // This also leaves the function, so the colour table must stay the last field; a key added after
  // it would be missing for images without a table.
  if (!pTable) return w.Null();
  w.BeginArray();
  for (std::uint32_t index = 0; index < pTable->GetCount(); ++index) {
    unsigned char red = 0, green = 0, blue = 0;
    pTable->GetColour(index, red, green, blue);
    // The components are widened to integers and appear as numbers from 0 to 255, not as
    // characters.
    w.BeginArray(), w.Integer(red), w.Integer(green), w.Integer(blue), w.EndArray();
  }
  w.EndArray();
}

void GroupFields(ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) {
  VyrJsonWriter& w = ioD.W();
  const auto& group = static_cast<const VyrPrtGroupElt&>(iElt);
  WritePaint(w, group);
  const VyrPrtGroupAttributes& attributes = group.GetGroupAttributes();
  // linkURI is left waiting for its value across the if: either branch must write exactly one
  // value, the link object or null, before the object is closed.
  w.Key("groupAttributes"), w.BeginObject(), w.Key("linkURI");
  if (attributes.HasLinkURI()) {
    const VyrPrintLinkURI& link = attributes.GetLinkURI();
    w.BeginObject();
    w.Key("baseURL"), w.String(link.GetBaseURL());
    w.Key("elementId"), w.String(link.GetElementId());
    w.Key("linkShow"), w.Integer(link.GetLinkShow());
    w.EndObject();
  } else {
    w.Null();
  }
  w.EndObject();
}

void DefsFields(ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) {
  const auto& defs = static_cast<const VyrPrtDefsElt&>(iElt);
  WritePaint(ioD.W(), defs);
  ioD.W().Key("textAttributes"), WriteText(ioD.W(), defs.GetTextAttributes());
}

void SymbolFields(ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) {
  VyrJsonWriter& w = ioD.W();
  const auto& symbol = static_cast<const VyrPrtSymbolElt&>(iElt);
  w.Key("origin"), w.Point(symbol.GetOrigin());
  w.Key("size"), w.Vector(symbol.GetSize());
}

// Ties a class to the function that writes its own fields. The meta object is obtained through a
// function pointer at lookup time, so the table holds constants alone and does not depend on when
// the meta objects are set up.
struct FieldRow {
  const VyrMetaObject& (*meta)();
  FieldWriter write;
};

// The fields each class adds to those of its bases. A class without a row
// adds none; the children of containers are written after all fields.
constexpr FieldRow kFieldWriters[] = {
    {&VyrPrtGraphicPrimitiveElt::MetaObject, &CommonFields},
    {&VyrPrtBaseShapeElt::MetaObject, &ShapeFields},
    {&VyrPrtRectangleElt::MetaObject, &RectangleFields},
    {&VyrPrtCircleElt::MetaObject, &CircleFields},
    {&VyrPrtEllipseElt::MetaObject, &EllipseFields},
    {&VyrPrtLineElt::MetaObject, &LineFields},
    {&VyrPrtPointBasedElt::MetaObject, &PointBasedFields},
    {&VyrPrtPathElt::MetaObject, &PathFields},
    {&VyrPrtImageElt::MetaObject, &ImageFields},
    {&VyrPrtGroupElt::MetaObject, &GroupFields},
    {&VyrPrtDefsElt::MetaObject, &DefsFields},
    {&VyrPrtSymbolElt::MetaObject, &SymbolFields},
    {&VyrPrtMarkerElt::MetaObject,
     [](ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) { VyrWriteMarkerFields(ioD.W(), iElt); }},
    {&VyrPrtClipPathElt::MetaObject,
     [](ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) { VyrWriteClipPathFields(ioD.W(), iElt); }},
    {&VyrPrtMaskElt::MetaObject,
     [](ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) { VyrWriteMaskFields(ioD.W(), iElt); }},
    {&VyrPrtBaseGradientElt::MetaObject,
     [](ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) { VyrWriteBaseGradientFields(ioD.W(), iElt); }},
    {&VyrPrtLinearGradientElt::MetaObject,
     [](ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) { VyrWriteLinearGradientFields(ioD.W(), iElt); }},
    {&VyrPrtRadialGradientElt::MetaObject,
     [](ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) { VyrWriteRadialGradientFields(ioD.W(), iElt); }},
    {&VyrPrtGradientStopElt::MetaObject,
     [](ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) { VyrWriteGradientStopFields(ioD.W(), iElt); }},
    {&VyrPrtTextElt::MetaObject,
     [](ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) {
       // A text element needs paint and text attributes as well as its specific fields, so this
       // row combines the local functions, which take typed attributes, with the helper, which
       // takes the element as its general type.
       const auto& text = static_cast<const VyrPrtTextElt&>(iElt);
       WritePaint(ioD.W(), text);
       ioD.W().Key("textAttributes"), WriteText(ioD.W(), text.GetTextAttributes());
       VyrWriteTextFields(ioD.W(), iElt);
     }},
    {&VyrPrtFilterContainerElt::MetaObject,
     [](ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) { VyrWriteFilterFields(ioD.W(), iElt); }},
    {&VyrPrtFilterBaseElt::MetaObject,
     [](ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) { VyrWriteFilterPrimitiveFields(ioD.W(), iElt); }},
    {&VyrPrtPatternElt::MetaObject,
     [](ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) { VyrWritePatternFields(ioD.W(), iElt); }},
    {&VyrPrtBitmapImageElt::MetaObject,
     [](ElementDumper& ioD, const VyrPrtGraphicPrimitiveElt& iElt) { VyrWriteBitmapImageFields(ioD.W(), iElt); }},
};

// Compares addresses, so it relies on a class handing out the same meta object on each call. The
// result is null for a class without a row, which the caller must test.
FieldWriter FindFieldWriter(const VyrMetaObject* ipMeta) {
  for (const FieldRow& row : kFieldWriters)
    if (&row.meta() == ipMeta) return row.write;
  return nullptr;
}

// Writes null, a reference or the full object, in each case exactly one JSON value, so it can
// follow a key or stand in an array.
void ElementDumper::WriteElement(const VyrPrtGraphicPrimitiveElt* ipElt) {
  if (!ipElt) return _w.Null();
  // If element a has a mask whose child links back to a, that inner link is written as {"ref":"a"}
  // and the recursion stops there. The reference carries the ID alone.
  if (_open.count(ipElt)) {
    _w.BeginObject();
    _w.Key("ref"), _w.String(ipElt->GetID());
    return _w.EndObject();
  }
  // Must come before the fields are written, since the common fields already follow links that may
  // lead back to this element.
  _open.insert(ipElt);
  _w.BeginObject();
  _w.Key("class"), _w.String(ipElt->ClassName());

  // Base() leads from the element's own class up to its root, while the fields are wanted from the
  // root down. The chain is therefore collected first and walked in reverse. For a chain of
  // rectangle, base shape and graphic primitive, the common fields come first, then the paint,
  // then radius and points.
  std::vector<const VyrMetaObject*> chain;
  for (const VyrMetaObject* pMeta = ipElt->GetMetaObject(); pMeta; pMeta = pMeta->Base()) chain.push_back(pMeta);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (FieldWriter write = FindFieldWriter(*it)) write(*this, *ipElt);

  // Only elements that can hold children get this key; a container without children gives an empty
  // array. A child that is a null pointer is written as null and keeps its place.
  if (const auto* pTree = VyrDynamicCast<VyrPrtNodeTreeElt>(ipElt)) {
    _w.Key("children"), _w.BeginArray();
    for (const auto& sChild : pTree->GetChildArray()) WriteElement(sChild.Get());
    _w.EndArray();
  }
  _w.EndObject();
  // The element is no longer on the path, so a later link to it from elsewhere is written in full.
  // Without this, repeated uses would turn into references.
  _open.erase(ipElt);
}

}  // namespace

// Starts with an empty set of open elements, so a call made in the middle of another dump would
// not recognise the elements open there.
void VyrWriteElementJson(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt* ipElt) {
  ElementDumper(ioWriter).WriteElement(ipElt);
}

// The roots share one dumper and keep their index order. The set is empty again between roots, so
// an element reached from two roots is written out under both. A model without images gives [].
void VyrWriteModelRootsJson(VyrJsonWriter& ioWriter, const VyrPrtModel& iModel) {
  ElementDumper dumper(ioWriter);
  ioWriter.BeginArray();
  for (int index = 0; index < iModel.GetImageCount(); ++index) dumper.WriteElement(iModel.GetImageElt(index));
  ioWriter.EndArray();
}

// Take moves the text out of the writer, which is fine here because the writer is local and not
// used again. A null element gives the text null.
std::string VyrElementToJson(const VyrPrtGraphicPrimitiveElt* ipElt) {
  VyrJsonWriter writer;
  VyrWriteElementJson(writer, ipElt);
  return writer.Take();
}

std::string VyrModelRootsToJson(const VyrPrtModel& iModel) {
  VyrJsonWriter writer;
  VyrWriteModelRootsJson(writer, iModel);
  return writer.Take();
}
