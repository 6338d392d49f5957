/*
 * Checks the reading of SVG path data, first by the path parser alone and then through whole
 * documents. Stored segments are turned into a short text, so that a table row can hold a piece of
 * data next to everything that should come of it. Further tests cover the storage limit, which
 * ends the reading without failing it, and appending to a path that already holds segments. The
 * last group interprets small SVG snippets, where the viewport, the styling and the byte limit
 * come from the document and the options, and calls the handler directly with bad arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "VyrTestSupport.h"
#include "core/SVGHandlers.h"
#include "core/SVGParserContext.h"
#include "geometry/VyrPrintSVGPathParser.h"
#include "model/VyrPrintModel.h"
#include "parsing/MMParsingTools.h"

namespace {

// Rounded so that the last bits of the arc arithmetic do not show.
std::string Num(double iValue) {
  // Huge values are shown as they are: the rounding would overflow.
  if (std::fabs(iValue) > 1e300) return VyrUnicodeString::FormatDouble(iValue).Str();
  // Four decimals are kept, so a computed 4.9999999999 reads as 5.
  const double rounded = std::round(iValue * 1e4) / 1e4 + 0.0;  // + 0.0 turns -0 into 0
  return VyrUnicodeString::FormatDouble(rounded).Str();
}

std::string Pt(const VyrMathPoint2D& iPoint) { return Num(iPoint.x) + "," + Num(iPoint.y); }

// One segment in a compact form:
//   M<target>  L<target>  C<cp1> <cp2> <target>  Q<cp1> <target>  Z
//   A<center> <rx>,<ry> <rotation> <start>,<sweep> <start point>><end point> <largeArc><sweep>
std::string Describe(const VyrPrtPathSeg& iSegment) {
  // An arc carries its centre form as well as the end points it was written with, and the text
  // shows both so that they can be checked against each other. "M 0 10 A 10 10 0 0 1 10 0" gives
  // centre 10,10, radii 10,10, rotation 0, start 180, sweep 90, the ends 0,10 and 10,0, and "01"
  // for a small arc with the sweep flag set.
  if (auto* pArc = iSegment.As<VyrPrtPathSegArcTo>()) {
    const MM2D::ArcEndPointParameters& ends = pArc->GetEndPointParameters();
    return "A" + Pt(pArc->GetCenter()) + " " + Num(pArc->GetRX()) + "," + Num(pArc->GetRY()) + " " +
           Num(pArc->GetRotation()) + " " + Num(pArc->GetStartAngle()) + "," + Num(pArc->GetSweepAngle()) + " " +
           Pt(ends.start) + ">" + Pt(ends.end) + " " + (ends.largeArc ? "1" : "0") + (ends.sweep ? "1" : "0");
  }
  if (auto* pCubic = iSegment.As<VyrPrtPathSegCurveToCubic>())
    return "C" + Pt(pCubic->GetCP1()) + " " + Pt(pCubic->GetCP2()) + " " + Pt(pCubic->GetTarget());
  if (auto* pQuadratic = iSegment.As<VyrPrtPathSegCurveToQuadratic>())
    return "Q" + Pt(pQuadratic->GetCP1()) + " " + Pt(pQuadratic->GetTarget());
  if (auto* pMove = iSegment.As<VyrPrtPathSegMoveTo>()) return "M" + Pt(pMove->GetTarget());
  if (auto* pLine = iSegment.As<VyrPrtPathSegLineTo>()) return "L" + Pt(pLine->GetTarget());
  // Whatever matched none of the kinds above is shown as a close, so a new kind of segment needs a
  // branch of its own before this line.
  return "Z";
}

// A path without segments gives an empty string, which is what the table expects for data that is
// refused.
std::string Describe(const VyrPrtPathElt& iPath) {
  std::string text;
  for (std::size_t i = 0; i < iPath.GetSegmentCount(); ++i) {
    if (!text.empty()) text += " ";
    text += Describe(iPath.GetSegment(i));
    // Every segment is stored in absolute form, whatever the command was.
    if (iPath.GetSegment(i).GetCoordMode() != 0) text += "(relative!)";
  }
  return text;
}

struct PathCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  const char* data;
  // With a height of 100 an absolute y of 20 is stored as 80, and a relative "v 5" from there goes
  // to 75, not to 85.
  double flipHeight;  ///< 0: no flip; otherwise the viewport height turned against
  // Written in the form Describe gives, with absolute coordinates: "m 5 5 5 5" is expected as
  // "M5,5 L10,10".
  const char* segments;
  // False for data that is empty, blank or begins with something other than a move. Bad text
  // further on still gives true, with the segments before it kept, so true does not mean that all
  // the data was read.
  bool result;
};

// GoogleTest finds this function by argument-dependent lookup and puts the data into its failure
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const PathCase& iCase, std::ostream* iopOut) { *iopOut << '"' << iCase.data << '"'; }

class PathData : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathData, GivesTheSegments) {
  const PathCase& c = GetParam();
  VyrSmartPtr<VyrPrtPathElt> sPath = VyrPrtEltFactory::Get().Create<VyrPrtPathElt>();
  // The height doubles as the switch, 0 turning the flip off. The width is the same for every row.
  const VyrPrintSVGPathParser parser(300.0, c.flipHeight, c.flipHeight != 0.0);
  const bool result = parser.Parse(c.data, sPath.Get());
  EXPECT_EQ(Describe(*sPath), c.segments);
  EXPECT_EQ(result, c.result);
  // Before a letter that is no command every command reads without
  // comparing with the end of the text, and reads alike.
  VyrSmartPtr<VyrPrtPathElt> sStopped = VyrPrtEltFactory::Get().Create<VyrPrtPathElt>();
  // The second reading goes into an element of its own, because Parse appends to whatever the path
  // holds.
  EXPECT_EQ(parser.Parse(std::string(c.data) + "X", sStopped.Get()), c.result);
  EXPECT_EQ(Describe(*sStopped), c.segments);
}

// A smooth curve mirrors the previous control point in the current point: after "Q 5 5 10 0", T
// uses 2 * 10 - 5 = 15 and 2 * 0 - 5 = -5. After a segment of another kind it uses the current
// point itself. Arc radii too small for their chord are enlarged, so radii of 1 over a chord of 10
// become 5. A zero radius gives a line, while a negative one stores nothing but still moves the
// current point: "A -5 5 0 0 1 10 0 l 1 0" ends at 11,0.
const PathCase kPathCases[] = {
    // Commands and their implicit repetition.
    {"MoveLineClose", "M10,10L20,20Z", 0, "M10,10 L20,20 Z", true},
    {"PointsAfterAMoveAreLines", "M0 0 10 10 20 20", 0, "M0,0 L10,10 L20,20", true},
    {"PointsAfterARelativeMoveAreRelativeLines", "m 5 5 5 5", 0, "M5,5 L10,10", true},
    {"LinesRepeat", "M0 0 L 1 2 3 4 l 1 1 1 1", 0, "M0,0 L1,2 L3,4 L4,5 L5,6", true},
    {"HorizontalAndVerticalLines", "M 10 10 H 30 V 40 h -5 v -10", 0, "M10,10 L30,10 L30,40 L25,40 L25,30", true},
    {"HorizontalNumbersRepeatWithCommas", "M0 0 H 10, 20 30", 0, "M0,0 L10,0 L20,0 L30,0", true},
    {"NumbersRunTogether", "M1-2-3.5.5", 0, "M1,-2 L-3.5,0.5", true},
    {"LeadingBlanks", " \n\tM1 1", 0, "M1,1", true},
    {"CubicGroupsOfThree", "M 0 0 C 1 1 2 2 3 3 4 4 5 5 6 6", 0, "M0,0 C1,1 2,2 3,3 C4,4 5,5 6,6", true},
    {"RelativeCubicOffsetsFromTheGroupStart", "M 10 10 c 1 1 2 2 3 3 1 1 2 2 3 3", 0,
     "M10,10 C11,11 12,12 13,13 C14,14 15,15 16,16", true},
    {"IncompleteCubicGroupIsIgnored", "M 0 0 C 1 1 2 2", 0, "M0,0", true},
    {"FourthCubicPointIsIgnored", "M 0 0 C 1 1 2 2 3 3 4 4", 0, "M0,0 C1,1 2,2 3,3", true},
    {"QuadraticPairs", "M0 0 Q 1 1 2 0 q 1 1 2 0", 0, "M0,0 Q1,1 2,0 Q3,1 4,0", true},
    {"LeftoverQuadraticPointIsIgnored", "M0 0 Q 1 1 2 0 3 3", 0, "M0,0 Q1,1 2,0", true},

    // Close path and the subpath start.
    {"RelativeLineAfterCloseStartsAtTheSubpathStart", "M 0 0 L 10 0 Z l 0 5", 0, "M0,0 L10,0 Z L0,5", true},
    {"RelativeMoveAfterClose", "M 10 10 h 20 v 20 h -20 z m 5 5", 0,
     "M10,10 L30,10 L30,30 L10,30 Z M15,15", true},
    {"SubpathStartIsTheLatestMove", "M 0 0 L 5 0 M 20 20 L 25 20 z l 1 1", 0,
     "M0,0 L5,0 M20,20 L25,20 Z L21,21", true},
    {"ImplicitLinesOfAMoveDoNotMoveTheSubpathStart", "M 1 1 2 2 3 3 z l 1 0", 0, "M1,1 L2,2 L3,3 Z L2,1", true},

    // Smooth curves reflect the previous curve of their own kind only.
    {"SmoothCubicReflectsTheLastControlPoint", "M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0", 0,
     "M0,0 C0,10 10,10 10,0 C10,-10 20,-10 20,0", true},
    {"SmoothCubicPairsReflectEachOther", "M0 0 S 10 10 20 0 30 -10 40 0", 0,
     "M0,0 C0,0 10,10 20,0 C30,-10 30,-10 40,0", true},
    {"RelativeSmoothCubic", "M0 0 c 0 10 10 10 10 0 s 10 -10 10 0", 0,
     "M0,0 C0,10 10,10 10,0 C10,-10 20,-10 20,0", true},
    {"SmoothCubicAfterALineStartsAtTheCurrentPoint", "M 0 0 L 10 0 S 20 10 30 0", 0,
     "M0,0 L10,0 C10,0 20,10 30,0", true},
    {"SmoothCubicAfterAQuadraticDoesNotReflect", "M 0 0 Q 5 5 10 0 S 20 10 30 0", 0,
     "M0,0 Q5,5 10,0 C10,0 20,10 30,0", true},
    {"SmoothCubicAfterCloseReflectsNothing", "M0 0 C 0 10 10 10 10 0 Z S 5 5 10 10", 0,
     "M0,0 C0,10 10,10 10,0 Z C0,0 5,5 10,10", true},
    {"SmoothQuadraticReflectsTheControlPoint", "M 0 0 Q 5 5 10 0 T 20 0", 0, "M0,0 Q5,5 10,0 Q15,-5 20,0", true},
    {"SmoothQuadraticChainKeepsReflecting", "M0 0 q 5 5 10 0 t 10 0 10 0", 0,
     "M0,0 Q5,5 10,0 Q15,-5 20,0 Q25,5 30,0", true},
    {"SmoothQuadraticAfterALineUsesTheCurrentPoint", "M 0 0 L 10 0 T 20 0", 0, "M0,0 L10,0 Q10,0 20,0", true},
    {"SmoothQuadraticAfterACubicDoesNotReflect", "M0 0 C 0 10 10 10 10 0 T 20 0", 0,
     "M0,0 C0,10 10,10 10,0 Q10,0 20,0", true},

    // The flip: y turned against the viewport height, offsets change sign.
    {"FlippedMove", "M 10 20 v 5", 100, "M10,80 L10,75", true},
    {"FlippedLeadingRelativeMoveStartsFromTheTurnedOrigin", "m 10 20 v 5", 100, "M10,80 L10,75", true},
    {"FlippedAbsoluteVertical", "M 10 20 V 30 H 40 h 5", 100, "M10,80 L10,70 L40,70 L45,70", true},
    {"FlippedRelativeLine", "M 10 20 l 5 5", 100, "M10,80 L15,75", true},
    {"FlippedSmoothQuadratic", "M0 0 Q 5 5 10 0 T 20 0", 100, "M0,100 Q5,95 10,100 Q15,105 20,100", true},
    {"FlippedRelativeCubic", "M0 0 c 1 1 2 2 3 3", 100, "M0,100 C1,99 2,98 3,97", true},

    // Arcs.
    {"HalfCircleArcEnlargesItsRadii", "M0 0 A 1 1 0 0 1 10 0", 0, "M0,0 A5,0 5,5 0 180,180 0,0>10,0 01", true},
    {"QuarterArc", "M 0 10 A 10 10 0 0 1 10 0", 0, "M0,10 A10,10 10,10 0 180,90 0,10>10,0 01", true},
    {"ArcsRepeatWithPackedFlags", "M0 0 a5 5 0 0010 0 5 5 0 0 0 10 0", 0,
     "M0,0 A5,0 5,5 0 180,-180 0,0>10,0 00 A15,0 5,5 0 180,-180 10,0>20,0 00", true},
    {"ArcEndingAtTheCurrentPointAddsNothing", "M 5 5 A 10 10 0 0 1 5 5 L 6 6", 0, "M5,5 L6,6", true},
    {"ArcWithAZeroRadiusIsALine", "M 0 0 A 0 10 0 0 1 10 10 a 5 0 0 0 1 1 1", 0, "M0,0 L10,10 L11,11", true},
    {"NegativeRadiusDropsTheArcButMovesTheCurrentPoint", "M0 0 A -5 5 0 0 1 10 0 l 1 0", 0, "M0,0 L11,0", true},
    {"DroppedArcResetsTheReflection", "M0 0 C 0 10 10 10 10 0 A -1 1 0 0 1 20 0 S 30 10 40 0", 0,
     "M0,0 C0,10 10,10 10,0 C20,0 30,10 40,0", true},
    // Angles and sweep keep the orientation written; centre and ends are turned.
    {"FlippedArc", "M 0 10 A 10 10 0 0 1 10 0", 100, "M0,90 A10,90 10,10 0 180,90 0,90>10,100 01", true},
    {"FlippedRelativeArc", "M 0 10 a 10 10 0 0 1 10 -10", 100, "M0,90 A10,90 10,10 0 180,90 0,90>10,100 01", true},
    {"FlippedDegenerateArc", "M 0 10 a 0 10 0 0 1 10 -10", 100, "M0,90 L10,100", true},

    // What ends the data.
    {"EmptyData", "", 0, "", false},
    {"BlankData", "  ", 0, "", false},
    {"DataNotStartingWithAMove", "L 10 10", 0, "", false},
    {"UnknownLetterEndsTheData", "M 0 0 L 10 10 X 5 5", 0, "M0,0 L10,10", true},
    {"CommandWithoutArguments", "M 0 0 L", 0, "M0,0", true},
    {"LoneNumberEndsTheData", "M 0 0 5 L 1 1", 0, "M0,0", true},
    {"BadNumberEndsTheArguments", "M 0 0 L 1 1 2 x L 3 3", 0, "M0,0 L1,1", true},
    {"IncompleteArcEndsTheData", "M 0 0 A 5 5 0 1 L 3 3", 0, "M0,0", true},
    {"NonAsciiTextEndsTheData", "M 0 0 L 1 1 \xC3\xA9 L 3 3", 0, "M0,0 L1,1", true},
    // Separators: one comma may stand between numbers and before a letter;
    // none between a letter and its first number, except for an arc.
    {"CommaBeforeTheNextLetter", "M1 2,L3 4 , Z", 0, "M1,2 L3,4 Z", true},
    {"TwoCommasBeforeALetterEndTheData", "M1 2,,L3 4", 0, "M1,2", true},
    {"AHorizontalLineTakesTwoCommasBeforeALetter", "M0 0 H1,,L2 2", 0, "M0,0 L1,0 L2,2", true},
    {"CommaAfterALetterLeavesItWithoutArguments", "M0 0 L,M3 4", 0, "M0,0 M3,4", true},
    {"CommaAfterALetterBeforeANumberEndsTheData", "M0 0 L,3 4", 0, "M0,0", true},
    {"MoveWithoutArgumentsGoesOn", "M L1 2", 0, "L1,2", true},
    {"CubicCutShortByALetterIsIgnored", "M0 0 C1 1 2 2 L5 5", 0, "M0,0 L5,5", true},
    {"CubicCutShortInsideAPairEndsTheData", "M0 0 C1 1 2 2 3 L5 5", 0, "M0,0", true},
    {"ArgumentsAfterACloseEndTheData", "M0 0 L1 1 Z 2 2", 0, "M0,0 L1,1 Z", true},
    {"ArcMayTakeACommaAfterItsLetter", "M0 0 A,5 5 0 0 1 10 0", 0, "M0,0 A5,0 5,5 0 180,180 0,0>10,0 01", true},
    {"CommaBeforeTheNextArcRecord", "M0 0 A5 5 0 0 1 10 0, 5 5 0 0 1 20 0", 0,
     "M0,0 A5,0 5,5 0 180,180 0,0>10,0 01 A15,0 5,5 0 180,180 10,0>20,0 01", true},
    {"TwoCommasAfterAnArcEndTheData", "M0 0 A5 5 0 0 1 10 0,,L 3 3", 0, "M0,0 A5,0 5,5 0 180,180 0,0>10,0 01", true},
    {"LetterAfterAnArcAndAComma", "M0 0 A5 5 0 0 1 10 0 , L 3 3", 0,
     "M0,0 A5,0 5,5 0 180,180 0,0>10,0 01 L3,3", true},
    {"ArcCutShortAfterItsFlagsEndsTheData", "M0 0 A5 5 0 0 1 10 L 3 3", 0, "M0,0", true},
    {"TwoCommasAfterAHorizontalLineBeforeANumberEndTheData", "M0 0 H1,,2", 0, "M0,0 L1,0", true},
    {"CommaAfterACloseBeforeALetter", "M0 0 L1 1 z, l 1 0", 0, "M0,0 L1,1 Z L1,0", true},
    {"ExponentsAndSignsInArguments", "M1e1-2E-1L+.5e+1.25", 0, "M10,-0.2 L5,0.25", true},

    // Numbers that overflow, read or summed, end the data at the piece they
    // would make: the model never holds an infinity.
    {"NumberBeyondADoubleEndsTheData", "M 0 0 L 1e400 0 L 5 5", 0, "M0,0", true},
    {"RelativeLinesOverflowing", "M0 0 l 1e308 0 1e308 0 L 5 5", 0, "M0,0 L1e+308,0", true},
    {"FlippedRelativeLinesOverflowing", "M0 0 l 0 1e308 0 1e308 L 5 5", 100, "M0,100 L0,-1e+308", true},
    {"HorizontalLinesOverflowing", "M0 0 h 1e308 h 1e308 V 5", 0, "M0,0 L1e+308,0", true},
    {"FlippedVerticalLinesOverflowing", "M0 0 v 1e308 v 1e308 H 5", 100, "M0,100 L0,-1e+308", true},
    {"RelativeCubicOverflowing", "M 1e308 0 c 1 0 2 0 1e308 0 L 5 5", 0, "M1e+308,0", true},
    {"SmoothQuadraticReflectionOverflowing", "M0 0 Q 1.5e308 0 1e308 0 T 0 0", 100, "M0,100 Q1.5e+308,100 1e+308,100",
     true},
    {"ArcEndOverflowing", "M 1e308 0 a 1 1 0 0 1 1e308 0 L 5 5", 0, "M1e+308,0", true},
    {"FlippedArcEndOverflowing", "M 0 0 a 1 1 0 0 1 0 1e308 a 1 1 0 0 1 0 1e308", 100, "M0,100", true},
};

// The row's name takes the place of the running index in the test name, so a single row can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Path, PathData, ::testing::ValuesIn(kPathCases),
                         [](const ::testing::TestParamInfo<PathCase>& iInfo) { return std::string(iInfo.param.name); });

TEST(PathDataParser, NullElementIsRefused) {
  VyrCheckCapture capture;
  const VyrPrintSVGPathParser parser(100.0, 100.0, true);
  // A null target is reported twice over, by the result false and by a failed check.
  EXPECT_FALSE(parser.Parse("M 0 0", nullptr));
  EXPECT_TRUE(capture.Has("o_pPathElt"));
}

// The storage limit stops the data as bad text would, keeping the segment
// that crossed it; reservations made from the text's length count too.
TEST(PathDataParser, StorageLimitEndsTheData) {
  // One move and 2000 lines make 2001 segments, more than the limit set below lets in.
  std::string data = "M0 0";
  for (int i = 0; i < 2000; ++i) data += " L1 1";
  VyrPrintSVGPathParser parser(100.0, 0.0, false);
  parser.SetStorageLimit(16384);
  VyrSmartPtr<VyrPrtPathElt> sPath = VyrPrtEltFactory::Get().Create<VyrPrtPathElt>();
  // Reaching the limit counts as an end of the data and not as a failure, so the result stays
  // true.
  EXPECT_TRUE(parser.Parse(data, sPath.Get()));
  EXPECT_GT(sPath->GetSegmentCount(), 1u);
  EXPECT_LT(sPath->GetSegmentCount(), 2001u);
  // The used bytes lie above the limit because the segment that crossed it is kept. The allocated
  // storage may be larger still, but no more than twice the limit.
  EXPECT_GT(sPath->GetSegmentUsedBytes(), 16384u);
  EXPECT_LE(sPath->GetSegmentStorageBytes(), 2 * 16384u);

  // The same text with the limit out of reach gives all 2001 segments, which shows that it was the
  // limit that cut the first reading short.
  parser.SetStorageLimit(UINT64_MAX);
  sPath = VyrPrtEltFactory::Get().Create<VyrPrtPathElt>();
  EXPECT_TRUE(parser.Parse(data, sPath.Get()));
  EXPECT_EQ(sPath->GetSegmentCount(), 2001u);
}

// A path whose storage is past the limit before the data is read (it held
// segments already) stops after the first segment, as the limit is checked
// on every append while that storage is held.
TEST(PathDataParser, StorageLimitEndsDataAppendedToALargePath) {
  std::string data = "M0 0";
  for (int i = 0; i < 2000; ++i) data += " L1 1";
  VyrPrintSVGPathParser parser(100.0, 0.0, false);
  VyrSmartPtr<VyrPrtPathElt> sPath = VyrPrtEltFactory::Get().Create<VyrPrtPathElt>();
  ASSERT_TRUE(parser.Parse(data, sPath.Get()));
  // Set only now, since the first reading has to store all of its 2001 segments. The second one
  // adds its move and stops there: 2001 + 1 = 2002.
  parser.SetStorageLimit(16384);
  EXPECT_TRUE(parser.Parse("M5 5 L6 6 L7 7", sPath.Get()));
  EXPECT_EQ(sPath->GetSegmentCount(), 2002u);
}

TEST(PathDataParser, SegmentsAreAppendedAfterExistingOnes) {
  VyrSmartPtr<VyrPrtPathElt> sPath = VyrPrtEltFactory::Get().Create<VyrPrtPathElt>();
  // One parser can read several texts. Each begins with a move of its own, and the segments of the
  // earlier text stay in front.
  const VyrPrintSVGPathParser parser(100.0, 0.0, false);
  EXPECT_TRUE(parser.Parse("M 0 0 L 1 1", sPath.Get()));
  EXPECT_TRUE(parser.Parse("M 5 5", sPath.Get()));
  EXPECT_EQ(Describe(*sPath), "M0,0 L1,1 M5,5");
}

// ---------------------------------------------------------------- the handler

VyrTestOptions Clockwise(bool iClockwise) {
  VyrTestOptions options;
  options.clockwise = iClockwise;
  return options;
}

// Gives null when there is no root and also when the first child is something other than a path,
// so callers assert the pointer before using it. They also keep the result in a variable for as
// long as they use the pointer, which leads into its tree.
VyrPrtPathElt* FirstPath(const VyrTestResult& iResult) {
  VyrPrtImageElt* pRoot = iResult.Root();
  return pRoot ? VyrDynamicCast<VyrPrtPathElt>(pRoot->GetChild(0)) : nullptr;
}

// The height to turn against comes from the svg element: in the clockwise case y 20 becomes 100 -
// 20 = 80. The relative "h20" takes x from 10 to 30 either way.
TEST(PathElement, DataIsReadInTheRootsViewport) {
  struct Case {
    bool clockwise;
    const char* segments;
  } cases[] = {
      {false, "M10,20 L30,20 Z"},
      {true, "M10,80 L30,80 Z"},
  };
  for (const Case& c : cases) {
    auto result = VyrInterpretSnippet(R"(<svg width="200" height="100"><path d="M10 20 h20 z"/></svg>)",
                                      Clockwise(c.clockwise));
    VyrPrtPathElt* pPath = FirstPath(result);
    ASSERT_TRUE(pPath) << c.clockwise;
    EXPECT_EQ(Describe(*pPath), c.segments) << c.clockwise;
  }
}

TEST(PathElement, TakesStyleTransformAndDescriptions) {
  auto result = VyrInterpretSnippet(R"svg(<svg width="200" height="100">
      <path d="M0 0 L5 5" fill="red" stroke-width="3" transform="translate(1,2)" id="p">
        <desc>D</desc><title>T</title>
      </path></svg>)svg",
                                    Clockwise(false));
  VyrPrtPathElt* pPath = FirstPath(result);
  ASSERT_TRUE(pPath);
  EXPECT_EQ(pPath->GetID().Str(), "p");
  EXPECT_DOUBLE_EQ(pPath->GetStrokeAttributes().GetStrokeWidth(), 3);
  // Compared with the default index, so the test does not depend on the number that red has in the
  // colour table.
  EXPECT_NE(pPath->GetFillAttributes().GetFillColorIndex(), VyrPrtFillAttributes().GetFillColorIndex());
  EXPECT_FALSE(pPath->GetTransformAttributes().GetSteps().empty());
  EXPECT_EQ(pPath->GetDescription().Str(), "D");
  EXPECT_EQ(pPath->GetTitle().Str(), "T");
  // A path has no counter of its own; its description counts.
  EXPECT_EQ(result.StatisticsText().find("Path"), std::string::npos);
  EXPECT_NE(result.StatisticsText().find("Description count = 1"), std::string::npos);
}

// A path without usable data still enters the model, with the segments read before the bad text or
// with none, and no failed check is recorded for it.
TEST(PathElement, BadOrMissingDataKeepsThePath) {
  struct Case {
    const char* path;
    const char* segments;
  } cases[] = {
      {R"(<path/>)", ""},
      {R"(<path d="L 1 1"/>)", ""},
      {R"(<path d="M 1 1 L 2 2 oops"/>)", "M1,1 L2,2"},
  };
  for (const Case& c : cases) {
    auto result = VyrInterpretSnippet(std::string("<svg>") + c.path + "</svg>", Clockwise(false));
    VyrPrtPathElt* pPath = FirstPath(result);
    ASSERT_TRUE(pPath) << c.path;
    EXPECT_EQ(Describe(*pPath), c.segments) << c.path;
    EXPECT_TRUE(result.checks.empty()) << c.path;
  }
}

// Segments are charged to the model bytes when the path is complete, and
// a long path stops growing at what is left: memory stays bounded.
TEST(PathElement, SegmentStorageIsChargedToTheModelBytes) {
  std::string data = "M0 0";
  for (int i = 0; i < 5000; ++i) data += " L1 1";
  const std::string svg = "<svg><path d=\"" + data + "\"/><path d=\"M0 0 L1 1\"/></svg>";
  VyrTestOptions options = Clockwise(false);
  // The limit is part of the options, so it has to be set before the snippet is interpreted. It
  // leaves room for the path element itself but not for its 5001 segments.
  ASSERT_TRUE(VyrSetSVGLimit(options.limits, "model-bytes", 20000));
  auto result = VyrInterpretSnippet(svg, options);
  // Going over the limit gives an error for the document as a whole, yet the tree built up to that
  // point can still be read through Root.
  EXPECT_EQ(result.result, E_BOUNDS);
  EXPECT_TRUE(result.HasCheck("modelBytes <= limits.maxModelBytes"));
  VyrPrtPathElt* pPath = FirstPath(result);
  ASSERT_TRUE(pPath);
  // Bounds are checked instead of an exact count, which would change with the size of a segment.
  EXPECT_GT(pPath->GetSegmentCount(), 0u);
  EXPECT_LT(pPath->GetSegmentCount(), 5001u);
  EXPECT_EQ(result.Root()->GetChildCount(), 1);  // the second path is not made
}

TEST(PathElement, PathLengthChangesNothing) {
  const char* withLength = R"(<svg width="50" height="50"><path d="M0 0 A5 5 0 0 1 10 0" pathLength="3"/></svg>)";
  const char* without = R"(<svg width="50" height="50"><path d="M0 0 A5 5 0 0 1 10 0"/></svg>)";
  // Comparing the complete trees as JSON shows a difference anywhere in the model, not just in the
  // arc. Both snippets are read with the default options.
  EXPECT_EQ(VyrRootsJson(VyrInterpretSnippet(withLength)), VyrRootsJson(VyrInterpretSnippet(without)));
}

TEST(PathElement, NullArgumentsAreRefused) {
  VyrCheckCapture capture;
  SVGParserContext context;
  VyrSmartPtr<VyrPrtPathElt> sPath = VyrPrtEltFactory::Get().Create<VyrPrtPathElt>();
  // The target is a valid path here, so the refusal can only come from the null DOM element.
  EXPECT_EQ(SVGHandlePath(context, nullptr, sPath.Get(), nullptr, nullptr), -1);
  EXPECT_TRUE(capture.Has("ispPathElement"));

  VyrIDOMElement_var element;
  // With a real DOM element in place, the target is what the next two calls get wrong, first by
  // being null and then by its type.
  ASSERT_GE(MMParsingTools::BuildParser(R"(<path d="M0 0"/>)", "SVG", element), 0);
  EXPECT_EQ(SVGHandlePath(context, element, nullptr, nullptr, nullptr), -1);
  EXPECT_TRUE(capture.Has("iopPathElt"));
  VyrSmartPtr<VyrPrtRectangleElt> sRect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  // The wrong type is reported under the same text as the null target. Without this the record of
  // the previous call would satisfy the last expectation by itself.
  capture.Clear();
  EXPECT_EQ(SVGHandlePath(context, element, sRect.Get(), nullptr, nullptr), -1);
  EXPECT_TRUE(capture.Has("iopPathElt"));
}

}  // namespace
