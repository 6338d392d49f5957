/*
 * Draws small SVG pages that reuse elements or nest viewports and compares chosen pixels with
 * expected colours. A test writes its markup, Page wraps it, and ExpectPixels renders the result
 * in both axis modes and turns the probed pixels into letters through Colour. The probes lie
 * inside flat areas or empty background, away from blended edges, because a pixel has to match a
 * named colour exactly, alpha included.
 */
#include <gtest/gtest.h>

#include <string>

#include "VyrPreviewRenderer.h"
#include "VyrTestSupport.h"
#include "render_probes.h"

// Pixel probes of reuse and nested viewports: each document is drawn from a
// model built with the vertical turn and from one built without it.

namespace {

// Probed colours by letter: k black, r red, b blue, - nothing drawn.
std::string Colour(const VyrPreviewPixels::Pixel& iPixel) {
  struct Named {
    char letter;
    VyrPreviewPixels::Pixel pixel;
  };
  static constexpr Named kNamed[] = {
      {'k', {0, 0, 0, 255}}, {'r', {255, 0, 0, 255}}, {'b', {0, 0, 255, 255}}, {'-', {0, 0, 0, 0}}};
  for (const Named& named : kNamed)
    if (named.pixel == iPixel) return std::string(1, named.letter);
  // The fallback is longer than one letter, so it cannot equal an expected letter, and the failure
  // message then shows the four channel values.
  return "rgba " + std::to_string(iPixel.red) + " " + std::to_string(iPixel.green) + " " +
         std::to_string(iPixel.blue) + " " + std::to_string(iPixel.alpha);
}

// A 40 by 40 page around the body.
std::string Page(const std::string& iBody) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
         R"(width="40" height="40">)" +
         iBody + "</svg>";
}

struct Probe {
  int x, y;
  char expected;
};

// Draws the page in both axis modes and compares the probed pixels.
void ExpectPixels(const std::string& iName, const std::string& iSvg, std::initializer_list<Probe> iProbes) {
  for (bool clockwise : {true, false}) {
    const VyrPreviewPixels pixels = VyrRenderInAxisMode(iSvg, clockwise);
    for (const Probe& probe : iProbes)
      EXPECT_EQ(Colour(pixels.At(probe.x, probe.y)), std::string(1, probe.expected))
          << iName << (clockwise ? " (turned)" : " (not turned)") << " at " << probe.x << "," << probe.y;
  }
}

TEST(ReuseRendering, EveryReferenceCompletesTheDefinitionAsWritten) {
  const std::string definition = R"(<defs><rect id="d" width="10" height="10"/></defs>)";
  const std::string plain = R"(<use xlink:href="#d"/>)";
  // The stroke of 3 straddles the outline of the square at 20 to 30, so it covers 18.5 to 21.5 and
  // 28.5 to 31.5; columns 19 and 29 lie wholly in it.
  const std::string painted = R"(<use xlink:href="#d" x="20" fill="red" stroke="blue" stroke-width="3"/>)";
  // Both orders are drawn, since paint left behind in the shared definition would show in the use
  // that comes second. The plain use ends at 10, so 12,5 must be empty.
  for (const std::string& uses : {plain + painted, painted + plain})
    ExpectPixels("uses " + uses, Page(definition + uses),
                 {{5, 5, 'k'}, {25, 5, 'r'}, {19, 5, 'b'}, {29, 5, 'b'}, {12, 5, '-'}});
}

// The blue fill on the second use does not reach the square, whose rect states its own red.
TEST(ReuseRendering, UsesOfElementsOutsideTheDefinitions) {
  // A drawn element reused like a clone, and a definition that comes later.
  ExpectPixels("clone of a drawn element",
               Page(R"(<g id="star"><rect width="6" height="6" fill="red"/></g>)"
                    R"(<use xlink:href="#star" x="20" y="20"/><use xlink:href="#star" x="30" fill="blue"/>)"),
               {{3, 3, 'r'}, {23, 23, 'r'}, {33, 3, 'r'}, {13, 13, '-'}});
  // Here the rect states no fill and takes blue from the use; the empty pixel at 5,5 shows that
  // the definition itself is not drawn.
  ExpectPixels("later definition",
               Page(R"(<use xlink:href="#later" x="20" fill="blue"/><defs><rect id="later" width="10" height="10"/></defs>)"),
               {{25, 5, 'b'}, {5, 5, '-'}});
  // Were the second rect taken, its x of 5 would put blue at 7,22.
  ExpectPixels("the first element with an identifier",
               Page(R"(<rect id="twice" width="5" height="5" fill="red"/><rect id="twice" x="5" width="5" height="5" )"
                    R"(fill="blue"/><use xlink:href="#twice" y="20"/>)"),
               {{2, 22, 'r'}, {7, 22, '-'}});
}

// A lookup that ignored case would paint both squares alike, and #B inside b could name the group
// that holds it.
TEST(ReuseRendering, IdentifiersDifferingByCaseNameDifferentElements) {
  ExpectPixels("a and A",
               Page(R"(<defs><rect id="a" width="10" height="10" fill="red"/>)"
                    R"(<rect id="A" width="10" height="10" fill="blue"/></defs>)"
                    R"(<use xlink:href="#a"/><use xlink:href="#A" x="20"/>)"
                    R"(<g id="B"><rect y="20" width="10" height="10" fill="red"/></g>)"
                    R"(<g id="b"><use xlink:href="#B" x="20"/></g>)"),
               {{5, 5, 'r'}, {25, 5, 'b'}, {25, 25, 'r'}});
}

TEST(ReuseRendering, WidthAndHeightSizeOnlyViewports) {
  ExpectPixels("a rectangle keeps its size",
               Page(R"(<defs><rect id="r" width="10" height="10" fill="red"/></defs>)"
                    R"(<use xlink:href="#r" width="40" height="40"/>)"),
               {{5, 5, 'r'}, {15, 15, '-'}});
  // The 10 by 10 viewBox meets a 40 by 20 viewport: scale 2, centred, so
  // it covers 10 to 30 on both axes.
  const std::string symbol = R"(<symbol id="s" viewBox="0 0 10 10"><rect width="10" height="10" fill="blue"/></symbol>)";
  ExpectPixels("a symbol fills its viewport",
               Page(symbol + R"(<use xlink:href="#s" y="10" width="40" height="20"/>)"),
               {{11, 11, 'b'}, {28, 28, 'b'}, {8, 20, '-'}, {32, 20, '-'}, {20, 8, '-'}, {20, 32, '-'}});
  // Missing sizes count as 100%, a viewport of 40 by 40, so the scale is 4.
  ExpectPixels("a symbol without width and height fills the page",
               Page(symbol + R"(<use xlink:href="#s"/>)"), {{1, 1, 'b'}, {38, 38, 'b'}});
  // The square covers 5 to 15 unscaled; 20,20 is within the viewport yet empty.
  ExpectPixels("a symbol without a viewBox is not scaled",
               Page(R"(<symbol id="n"><rect width="10" height="10" fill="blue"/></symbol>)"
                    R"(<use xlink:href="#n" x="5" y="5" width="40" height="40"/>)"),
               {{10, 10, 'b'}, {20, 20, '-'}});
  // The drawn svg keeps its 10 by 10, while the use's 20 by 20 doubles the content to cover 20 to
  // 40.
  ExpectPixels("an svg takes the use's size",
               Page(R"(<svg id="v" width="10" height="10" viewBox="0 0 10 10"><rect width="10" height="10" fill="blue"/>)"
                    R"(</svg><use xlink:href="#v" x="20" y="20" width="20" height="20"/>)"),
               {{5, 5, 'b'}, {38, 38, 'b'}, {15, 15, '-'}});
}

// 100% of the page's 40 less the group's 20 puts the square on rows 20 to 30. The raw strings need
// the ~ delimiter because the bracket and quote after translate(0 -20) would end a plain one.
TEST(ReuseRendering, PlacementAtTheViewportHeight) {
  // Moved down by the full height, then back up by half of it.
  ExpectPixels("use at y = 100%",
               Page(R"(<defs><rect id="r" width="10" height="10" fill="red"/></defs>)"
                    R"~(<g transform="translate(0 -20)"><use xlink:href="#r" y="100%"/></g>)~"),
               {{5, 25, 'r'}, {5, 5, '-'}});
  ExpectPixels("nested svg at y = height",
               Page(R"~(<g transform="translate(0 -20)"><svg y="40"><rect width="10" height="10" fill="red"/></svg></g>)~"),
               {{5, 25, 'r'}, {5, 5, '-'}});
}

}  // namespace
