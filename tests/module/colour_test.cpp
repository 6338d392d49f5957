/*
 * Feeds colour texts to SVGReadColour, which answers with an index into the root image's colour
 * table, and looks that index up again to compare the components. ColourFixture ties a context to
 * an image for this, and its Read turns the two outcomes, 1 and -1, into a colour or nothing.
 * VyrTestProfileManager gives ICC colours a known answer. The later tests cover the step that sets
 * the stroke and fill current colours together, and the keyword lookup.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGColour.h"

namespace {

// The components are int although the table hands out bytes: an unsigned char would be streamed as
// a character, not as a number, in a failure message.
struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& ioOut, const Rgb& iRgb) {
  return ioOut << "(" << iRgb.red << ", " << iRgb.green << ", " << iRgb.blue << ")";
}

// Converts one known profile to a fixed colour and remembers what it was
// asked; every other profile fails.
class VyrTestProfileManager : public VyrPrtColorProfileManager {
public:
  int GetColorInsRGB(const VyrUnicodeString& iName, const std::vector<float>& iComponents, unsigned& oRed,
                     unsigned& oGreen, unsigned& oBlue) override {
    // Stored before the name is looked at, so a request for an unknown profile replaces the
    // remembered components too.
    askedComponents = iComponents;
    if (iName.View() != "prof") return -1;
    oRed = 10;
    oGreen = 20;
    oBlue = 300;  // beyond a byte: the reader clamps it
    return 0;
  }
  std::vector<float> askedComponents;
};

// A context whose root image has no colour table yet, as before the first
// colour a reader meets.
struct ColourFixture {
  SVGParserContext context;
  VyrSmartPtr<VyrPrtImageElt> image = VyrPrtEltFactory::Get().Create<VyrPrtImageElt>();

  // Without a root image the reader answers -1 for everything, as NothingIsReadWithoutARootImage
  // shows.
  ColourFixture() { context._pImageElt = image.Get(); }

  // Null until a colour has been read or a table was set on the image, so At may be called only
  // after that.
  VyrPrtColourTable* Table() const { return image->GetColorTable(); }

  /// The colour read, or nothing when the reader answered -1.
  std::optional<Rgb> Read(const char* iValue) {
    // A value no test table reaches, so a failed read that still wrote an index is noticed.
    std::uint32_t index = 99999;
    int result = SVGReadColour(context, iValue, index);
    if (result < 0) {
      EXPECT_EQ(index, 99999u) << iValue;
      return std::nullopt;
    }
    EXPECT_EQ(result, 1) << iValue;
    return At(index);
  }

  // The components start at zero so that a failed lookup, which does not end the test, still
  // returns defined values.
  Rgb At(std::uint32_t iIndex) const {
    unsigned char r = 0, g = 0, b = 0;
    EXPECT_TRUE(Table()->GetColour(iIndex, r, g, b));
    return {r, g, b};
  }
};

// An empty expected value means that the reader must refuse the text.
struct GrammarCase {
  const char* value;
  std::optional<Rgb> expected;
};

// Short hex digits are doubled: "#f80" becomes ff, 88, 00, which is 255, 136, 0. Percentages are
// cut, not rounded: 50% of 255 is 127.5 and gives 127, 30% is 76.5 and gives 76. Percentages and
// plain numbers may not be mixed.
TEST(Colour, GrammarForms) {
  const GrammarCase cases[] = {
      {"#f80", Rgb{255, 136, 0}},
      {"#F80", Rgb{255, 136, 0}},
      {"#ff8800", Rgb{255, 136, 0}},
      {"#A0b1C2", Rgb{160, 177, 194}},
      {" #ff8800 ", Rgb{255, 136, 0}},
      {"#ff880", std::nullopt},
      {"#gg0000", std::nullopt},
      {"#", std::nullopt},
      {"rgb(1,2,3)", Rgb{1, 2, 3}},
      {"rgb (1, 2, 3)", Rgb{1, 2, 3}},
      {"RGB(1,2,3)", Rgb{1, 2, 3}},
      {"rgb(100%,50%,0%)", Rgb{255, 127, 0}},
      {"rgb( 10% , 20% , 30% )", Rgb{25, 51, 76}},
      {"rgb(10%,20,30)", std::nullopt},
      {"rgb(1,2)", std::nullopt},
      {"rgb(1,2,3", std::nullopt},
      {"rgb(a,b,c)", std::nullopt},
      {"red", Rgb{255, 0, 0}},
      {"ReD", Rgb{255, 0, 0}},
      {"grey", Rgb{128, 128, 128}},
      {"gray", Rgb{128, 128, 128}},
      {"aliceblue", Rgb{240, 248, 255}},
      {"yellowgreen", Rgb{154, 205, 50}},
      // A leading "rgb" is dropped even without "(": the rest is a keyword.
      {"rgbred", Rgb{255, 0, 0}},
      {"RGBblue", Rgb{0, 0, 255}},
      {"rgb", std::nullopt},
      {"rgbnotacolour", std::nullopt},
      {"notacolour", std::nullopt},
      {"currentColor", std::nullopt},
      {"", std::nullopt},
      // Plain "#rrggbb", "#rgb" and "rgb(r,g,b)" take a shorter road; these
      // texts sit next to those forms and must read as they always did.
      {"#abc", Rgb{170, 187, 204}},
      {"#000000", Rgb{0, 0, 0}},
      {"#ff8800x", std::nullopt},
      {"#ff 8800", Rgb{255, 136, 0}},
      {"#ff88", std::nullopt},
      {"rgb(255,255,255)", Rgb{255, 255, 255}},
      {"rgb(0007,10,200)", Rgb{7, 10, 200}},
      {"rgb(999999999,0,0)", Rgb{255, 0, 0}},
      {"rgb(1234567890,0,0)", Rgb{255, 0, 0}},
      {"rgb(+1,2,3)", Rgb{1, 2, 3}},
      {"rgb(1,2,3)junk", Rgb{1, 2, 3}},
      {"rgb(1,2,3))", Rgb{1, 2, 3}},
      {"rgb(1,2,3) ", Rgb{1, 2, 3}},
      // The third component is read as far as it goes.
      {"rgb(1,2,3,4)", Rgb{1, 2, 3}},
      {"rgb(1,,3)", std::nullopt},
      {"rgb()", std::nullopt},
      {"rgb(1,2,3%)", std::nullopt},
      {"Rgb(1,2,3)", Rgb{1, 2, 3}},
  };
  // One fixture serves all cases, so the table fills up as they run; the comparison is by colour
  // because an index would depend on the order of the cases.
  ColourFixture fixture;
  for (const auto& c : cases) EXPECT_EQ(fixture.Read(c.value), c.expected) << '"' << c.value << '"';
}

// Out-of-range components clamp; they never wrap to a low byte.
TEST(Colour, RgbComponentsAreClamped) {
  // The numbers are chosen so that wrapping would show: 256 would become 0 and -1 would become 255
  // in a byte, and 4294967296 is 2 to the power 32, which would become 0 in 32 bits.
  const GrammarCase cases[] = {
      {"rgb(300,0,0)", Rgb{255, 0, 0}},
      {"rgb(256,-1,-300)", Rgb{255, 0, 0}},
      {"rgb(99999999999,4294967296,0)", Rgb{255, 255, 0}},
      {"rgb(-99999999999,0,0)", Rgb{0, 0, 0}},
      {"rgb(150%,-10%,100%)", Rgb{255, 0, 255}},
  };
  ColourFixture fixture;
  for (const auto& c : cases) EXPECT_EQ(fixture.Read(c.value), c.expected) << c.value;
}

TEST(Colour, TableIsMadeWithBlackAndReused) {
  ColourFixture fixture;
  std::uint32_t black = 99, orange = 99, again = 99;
  ASSERT_EQ(SVGReadColour(fixture.context, "black", black), 1);
  // Must end the test on failure, since the lines below go through the pointer.
  ASSERT_NE(fixture.Table(), nullptr);
  EXPECT_EQ(black, 0u);
  EXPECT_EQ(fixture.Table()->GetCount(), 1u);

  ASSERT_EQ(SVGReadColour(fixture.context, "#ff8800", orange), 1);
  // Other spellings of the same colour must give the index already handed out. The last one has no
  // profile manager to ask, so the colour before icc-color counts.
  for (const char* same : {"#f80", "rgb(255,136,0)", "#FF8800 icc-color(unknown, 1)"}) {
    ASSERT_EQ(SVGReadColour(fixture.context, same, again), 1) << same;
    EXPECT_EQ(again, orange) << same;
  }
  EXPECT_EQ(fixture.Table()->GetCount(), 2u);

  // A table already on the image is used as it is.
  VyrPrtColourTable* pTable = fixture.Table();
  ColourFixture other;
  other.image->SetColorTable(pTable);
  ASSERT_EQ(SVGReadColour(other.context, "#f80", again), 1);
  EXPECT_EQ(again, orange);
}

TEST(Colour, NothingIsReadWithoutARootImage) {
  SVGParserContext context;
  std::uint32_t index = 7;
  EXPECT_EQ(SVGReadColour(context, "red", index), -1);
  EXPECT_EQ(index, 7u);
}

// The same text is read without and then with a manager, so the change of colour can come only
// from the manager's answer, 10, 20, 300 with the last clamped to 255.
TEST(Colour, IccColourThroughTheManagerOrItsFallback) {
  ColourFixture fixture;
  // No manager: the sRGB colour before it counts, not black.
  EXPECT_EQ(fixture.Read("#ff0000 icc-color(prof, 0.1, 0.2, 0.3)"), (Rgb{255, 0, 0}));

  VyrSmartPtr<VyrTestProfileManager> manager = VyrSmartPtr<VyrTestProfileManager>::Adopt(new VyrTestProfileManager);
  fixture.context.colorProfileManager = manager;
  EXPECT_EQ(fixture.Read("#ff0000 icc-color(prof, 0.1, 0.2, 0.3)"), (Rgb{10, 20, 255}));
  EXPECT_EQ(manager->askedComponents, (std::vector<float>{0.1f, 0.2f, 0.3f}));

  // The manager is still attached and accepts "prof" whatever the components are, so getting blue
  // or 1, 2, 3 shows that its colour was not used. The last case names a known profile but has no
  // sRGB colour in front, and is refused.
  const GrammarCase fallbacks[] = {
      {"#ff0000 icc-color(other, 0.1, 0.2, 0.3)", Rgb{255, 0, 0}},
      {"blue icc-color(prof, abc)", Rgb{0, 0, 255}},
      {"rgb(1,2,3) icc-color(prof)", Rgb{1, 2, 3}},
      {"icc-color(prof, 0.1)", std::nullopt},
  };
  for (const auto& c : fallbacks) EXPECT_EQ(fixture.Read(c.value), c.expected) << c.value;
}

TEST(Colour, ColourStepSetsBothCurrentColours) {
  ColourFixture fixture;
  VyrIDOMElement_var element;
  ASSERT_GE(MMParsingTools::BuildParser(R"svg(<g color="lime"/>)svg", "SVG", element), 0);
  SVGApplyColourAttribute(fixture.context, element);
  EXPECT_EQ(fixture.At(fixture.context.strokeCurrentColorIndex), (Rgb{0, 255, 0}));
  EXPECT_EQ(fixture.context.fillCurrentColorIndex, fixture.context.strokeCurrentColorIndex);

  std::uint32_t lime = fixture.context.fillCurrentColorIndex;
  // Neither the two keywords nor a malformed colour may move the indices; both must stay on lime.
  for (const char* kept : {"inherit", "currentColor", "#12"}) {
    SVGApplyColourValue(fixture.context, kept);
    EXPECT_EQ(fixture.context.strokeCurrentColorIndex, lime) << kept;
    EXPECT_EQ(fixture.context.fillCurrentColorIndex, lime) << kept;
  }

  // A null element must be reported through a check, not dereferenced.
  VyrCheckCapture capture;
  SVGApplyColourAttribute(fixture.context, VyrIDOMElement_var());
  EXPECT_TRUE(capture.Has("ispXMLElement"));
}

// The lookup ignores case but needs the whole word: "darkslate" only begins a keyword and finds
// nothing.
TEST(Colour, KeywordLookup) {
  EXPECT_EQ(SVGColourKeywords().size(), 147u);
  const SVGColourKeyword* pKeyword = SVGFindColourKeyword("DarkSlateGrey");
  ASSERT_NE(pKeyword, nullptr);
  EXPECT_EQ((Rgb{pKeyword->red, pKeyword->green, pKeyword->blue}), (Rgb{47, 79, 79}));
  EXPECT_EQ(SVGFindColourKeyword("darkslate"), nullptr);
}

}  // namespace
