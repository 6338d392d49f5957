/*
 * Builds a text element holding one run, writes it out with VyrElementToJson and looks for
 * fragments of the resulting string. Each fragment spans several neighbouring fields, so the order
 * of the keys is checked along with their values.
 */
#include <gtest/gtest.h>

#include <string>

#include "VyrModelJson.h"
#include "font/VyrFont.h"
#include "model/VyrPrintModel.h"

namespace {

TEST(TextJson, TextElementsWriteTheirFieldsThenTheirRuns) {
  VyrFontFace face;
  face.family = "Alpha";
  face.style = "Bold";
  face.fullName = "Alpha Bold";
  VyrOutlineFont font(face);
  VyrSmartPtr<VyrPrtTextElt> sText = VyrPrtEltFactory::Get().Create<VyrPrtTextElt>();
  VyrSmartPtr<VyrPrtTextElt> sRun = VyrPrtEltFactory::Get().Create<VyrPrtTextElt>();
  sText->SetPosition({1, 2}, 0);
  sText->SetShift({3, 4}, 0);
  sText->SetClippingBox(0, 0, 5, 6);
  VyrPrtTextAttributes attributes;
  attributes.SetFont(&font);
  attributes.SetAnchor(36);
  sText->SetTextAttributes(attributes);
  sRun->SetText("Hi \"there\"");
  sRun->SetInlineDisplay(1);
  sRun->SetPositionUndefined(1);
  sRun->SetAdvance(12.5);
  sText->AddChild(sRun.Get());

  const std::string json = VyrElementToJson(sText.Get());
  // The weight and height are not set above, so 26 and 15 are what default attributes give; only
  // the anchor of 36 comes from the test.
  EXPECT_NE(json.find(R"("textAttributes":{"font":true,"weight":26,"height":15,"anchor":36,)"), std::string::npos)
      << json;
  // The fontName is the face's fullName, not its family. The fragment ends inside "children",
  // which shows the run nested after the parent's own fields.
  EXPECT_NE(json.find(R"("text":"","position":[1,2],"positionMode":0,"shift":[3,4],"shiftMode":0,)"
                      R"("positionUndefined":0,"inlineDisplay":0,"clippingBox":[0,0,5,6],"advance":null,"fontName":"Alpha Bold",)"
                      R"("children":[{"class":"VyrPrtTextElt")"),
            std::string::npos)
      << json;
  // The run was given no font or clipping box, so both are null.
  EXPECT_NE(json.find(R"("text":"Hi \"there\"","position":[0,0],"positionMode":0,"shift":[0,0],"shiftMode":0,)"
                      R"("positionUndefined":1,"inlineDisplay":1,"clippingBox":null,"advance":12.5,"fontName":null,"children":[]})"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("drawStyle":6,"stroke":{)"), std::string::npos) << json;
}

}  // namespace
