/*
 * Adds a text element's string, placement and font name to the JSON object the caller has open.
 * The element is cast without a check, and values that are not available are written as null, so
 * the same keys appear for each text.
 */
#include "VyrModelJsonText.h"

#include "VyrModelJson.h"
#include "font/VyrFont.h"
#include "model/VyrPrtText.h"

void VyrWriteTextFields(VyrJsonWriter& ioWriter, const VyrPrtGraphicPrimitiveElt& iElt) {
  const auto& text = static_cast<const VyrPrtTextElt&>(iElt);
  ioWriter.Key("text"), ioWriter.String(text.GetText());
  ioWriter.Key("position"), ioWriter.Point(text.GetPosition());
  ioWriter.Key("positionMode"), ioWriter.Integer(text.GetPositionMode());
  ioWriter.Key("shift"), ioWriter.Point(text.GetShift());
  ioWriter.Key("shiftMode"), ioWriter.Integer(text.GetShiftMode());
  ioWriter.Key("positionUndefined"), ioWriter.Integer(text.PositionUndefined());
  ioWriter.Key("inlineDisplay"), ioWriter.Integer(text.InlineDisplay());
  ioWriter.Key("clippingBox");
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
  if (text.GetClippingBox(x, y, width, height)) {
    ioWriter.BeginArray(), ioWriter.Number(x), ioWriter.Number(y), ioWriter.Number(width), ioWriter.Number(height);
    ioWriter.EndArray();
  } else {
    ioWriter.Null();
  }
  ioWriter.Key("advance");
  // A negative advance means there is none to report and gives null; an advance of 0 is a real
  // value and is written as 0.
  if (text.GetAdvance() >= 0.0) ioWriter.Number(text.GetAdvance());
  else ioWriter.Null();
  ioWriter.Key("fontName");
  if (const VyrFont* pFont = text.GetTextAttributes().GetFont()) ioWriter.String(pFont->GetFace().GetName());
  else ioWriter.Null();
}
