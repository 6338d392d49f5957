/*
 * Gives the colour profile manager small ICC profiles written to temporary files and compares the
 * sRGB bytes it returns with values known beforehand. Each test works on a ManagerFixture, which
 * joins a fresh manager with a capture of the checks reported; a profile is added under a name
 * first and colours are then converted by that name. Failures show as a negative result from Add
 * and as a red of 999 from Convert. The last test replaces the manager's way of reading files with
 * a reader of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "VyrTestIccProfiles.h"
#include "colour/VyrPrtColorProfileManager.h"
#include "core/VyrCheck.h"

namespace {

struct Rgb {
  unsigned red, green, blue;
};

// A manager and the checks it reported.
struct ManagerFixture {
  // Declared before the manager, so it is created first and destroyed last and also catches what
  // the manager reports in between.
  VyrCheckCapture checks;
  VyrSmartPtr<VyrPrtColorProfileManager> manager =
      VyrSmartPtr<VyrPrtColorProfileManager>::Adopt(new VyrPrtColorProfileManager());

  // Passes on the manager's result: 0 when the declaration is accepted, below 0 when the profile
  // is refused. The document path matters for relative locations only.
  int Add(const std::string& iName, const std::string& iLocation, const std::string& iDocument = "") {
    return manager->AddColorProfile(VyrUnicodeString(iName), VyrUnicodeString(iLocation), VyrUnicodeString(iDocument));
  }
  // The sRGB colour, or a red of 999 when the manager failed.
  Rgb Convert(const std::string& iName, const std::vector<float>& iComponents) {
    Rgb rgb{999, 999, 999};
    // All three are set again, so that a component written before the failure cannot pass for a
    // colour. No byte can be 999.
    if (manager->GetColorInsRGB(VyrUnicodeString(iName), iComponents, rgb.red, rgb.green, rgb.blue) < 0)
      rgb = {999, 999, 999};
    return rgb;
  }
};

// Allows two steps of 255 for rounding in the conversion. EXPECT_NEAR compares doubles, so an
// actual 0 against an expected 1 does not wrap around as unsigned subtraction would.
void ExpectNear(const Rgb& iActual, const Rgb& iExpected, const std::string& iWhat) {
  EXPECT_NEAR(iActual.red, iExpected.red, 2) << iWhat;
  EXPECT_NEAR(iActual.green, iExpected.green, 2) << iWhat;
  EXPECT_NEAR(iActual.blue, iExpected.blue, 2) << iWhat;
}

TEST(ColourProfileManager, ConvertsRgbCmykAndGreyProfilesToSRGB) {
  ManagerFixture fixture;
  ASSERT_EQ(fixture.Add("srgb", VyrWriteTestProfile("srgb.icc", VyrTestProfile::SRGB)), 0);
  ASSERT_EQ(fixture.Add("lin", VyrWriteTestProfile("lin.icc", VyrTestProfile::LinearRGB)), 0);
  ASSERT_EQ(fixture.Add("grey", VyrWriteTestProfile("grey.icc", VyrTestProfile::LinearGray)), 0);
  ASSERT_EQ(fixture.Add("cmyk", VyrWriteTestProfile("cmyk.icc", VyrTestProfile::CMYK)), 0);
  struct Case {
    const char* profile;
    std::vector<float> components;
    Rgb expected;
  };
  // The sRGB profile returns its input: 0.2 * 255 = 51. For linear light 0.5 the sRGB curve gives
  // 1.055 * 0.5^(1/2.4) - 0.055, about 0.735, and times 255 that is 188.
  const Case cases[] = {
      {"srgb", {1.0f, 0.0f, 0.0f}, {255, 0, 0}},
      {"srgb", {0.2f, 0.4f, 0.6f}, {51, 102, 153}},
      // Linear light 0.5 is sRGB 188; the ends stay where they are.
      {"lin", {0.5f, 0.5f, 0.5f}, {188, 188, 188}},
      {"lin", {1.0f, 1.0f, 1.0f}, {255, 255, 255}},
      {"grey", {0.5f}, {188, 188, 188}},
      {"grey", {0.0f}, {0, 0, 0}},
      // Only black darkens: no ink is white, half the black is lightness 50.
      {"cmyk", {0.0f, 0.0f, 0.0f, 0.0f}, {255, 255, 255}},
      {"cmyk", {1.0f, 1.0f, 0.0f, 0.0f}, {255, 255, 255}},
      {"cmyk", {0.0f, 0.0f, 0.0f, 0.5f}, {119, 119, 119}},
      {"cmyk", {0.0f, 0.0f, 0.0f, 1.0f}, {0, 0, 0}},
      // Out of range and not-a-number components are clamped, not refused.
      {"srgb", {1.18f, -3.0f, std::numeric_limits<float>::quiet_NaN()}, {255, 0, 0}},
  };
  for (const Case& c : cases) ExpectNear(fixture.Convert(c.profile, c.components), c.expected, c.profile);
  // Clamping is silent: even the components out of range and the one that is not a number must not
  // raise a check.
  EXPECT_TRUE(fixture.checks.Reports().empty());
}

TEST(ColourProfileManager, FailsForUnknownNamesAndWrongComponentCounts) {
  ManagerFixture fixture;
  ASSERT_EQ(fixture.Add("grey", VyrWriteTestProfile("grey.icc", VyrTestProfile::LinearGray)), 0);
  // The number of components has to fit the profile exactly: one for grey, four for CMYK. Too
  // many, too few and none at all fail just like a name that was never added.
  EXPECT_EQ(fixture.Convert("other", {0.5f}).red, 999u);
  EXPECT_EQ(fixture.Convert("grey", {0.5f, 0.5f, 0.5f}).red, 999u);
  EXPECT_EQ(fixture.Convert("grey", {}).red, 999u);
  ASSERT_EQ(fixture.Add("cmyk", VyrWriteTestProfile("cmyk.icc", VyrTestProfile::CMYK)), 0);
  EXPECT_EQ(fixture.Convert("cmyk", {0.0f, 0.0f, 0.0f}).red, 999u);
}

TEST(ColourProfileManager, TakesRelativeLocationsFromTheDocumentFolder) {
  ManagerFixture fixture;
  const std::string path = VyrWriteTestProfile("lin.icc", VyrTestProfile::LinearRGB);
  const std::filesystem::path file(path);
  // Only the folder of this path is used; the test does not create the drawing itself.
  const std::string document = (file.parent_path() / "drawing.svg").string();
  ASSERT_EQ(fixture.Add("lin", file.filename().string(), document), 0);
  ASSERT_EQ(fixture.Add("dotted", "./" + file.filename().string(), document), 0);
  ExpectNear(fixture.Convert("dotted", {0.5f, 0.5f, 0.5f}), {188, 188, 188}, "dotted");
}

TEST(ColourProfileManager, KeepsTheFirstDeclarationOfAName) {
  ManagerFixture fixture;
  ASSERT_EQ(fixture.Add("p", VyrWriteTestProfile("lin.icc", VyrTestProfile::LinearRGB)), 0);
  ASSERT_EQ(fixture.Add("p", VyrWriteTestProfile("srgb.icc", VyrTestProfile::SRGB)), 0);
  // Tells the two profiles apart: linear light 0.5 gives 188, while the sRGB profile would give
  // about 128. The second Add still returns 0, so a repeated name is ignored rather than refused.
  ExpectNear(fixture.Convert("p", {0.5f, 0.5f, 0.5f}), {188, 188, 188}, "p");
}

// Each bad profile is refused with the check that says why, and its name
// then converts nothing.
TEST(ColourProfileManager, RefusesBadProfilesWithACheck) {
  std::vector<unsigned char> truncated = VyrTestProfileBytes(VyrTestProfile::SRGB);
  truncated.resize(truncated.size() / 2);
  std::vector<unsigned char> scrambled = VyrTestProfileBytes(VyrTestProfile::LinearRGB);
  // Starts after the 128 bytes of the ICC header, so the data still looks like a profile from the
  // outside while every third byte behind the header is replaced.
  for (std::size_t i = 128; i < scrambled.size(); i += 3) scrambled[i] = static_cast<unsigned char>(i * 7);
  const std::string tooLarge = VyrTempPath("large.icc");
  // resize_file needs an existing file, so an empty one is written first and then grown to one
  // byte over the limit.
  VyrWriteTempFile("large.icc", "");
  std::filesystem::resize_file(tooLarge, VyrPrtColorProfileManager::kMaxProfileBytes + 1);

  // The text of the checked expression itself, so it has to follow any change to that expression.
  // The empty and the oversized file both fail it, one at each end.
  const char* kSizeCheck = "iFile.Size() > 0 && iFile.Size() <= VyrPrtColorProfileManager::kMaxProfileBytes";
  struct Case {
    const char* why;
    std::string path;
    const char* check;
  };
  const Case cases[] = {
      {"missing", VyrTempPath("missing.icc"), "the colour profile file can be read"},
      {"a folder", ::testing::TempDir(), "the colour profile file can be read"},
      {"empty", VyrWriteTempFile("empty.icc", ""), kSizeCheck},
      {"too large", tooLarge, kSizeCheck},
      {"not a profile", VyrWriteTempFile("text.icc", "<svg/> is no profile at all, though long enough"), "input"},
      {"truncated", VyrWriteTempFile("half.icc", std::string(truncated.begin(), truncated.end())), "transform"},
      {"Lab", VyrWriteTestProfile("lab.icc", VyrTestProfile::Lab), "pLayout"},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps the checks apart and lets every case use the name "p",
    // whose first declaration would otherwise count.
    ManagerFixture fixture;
    EXPECT_LT(fixture.Add("p", c.path), 0) << c.why;
    EXPECT_TRUE(fixture.checks.Has(c.check)) << c.why;
    EXPECT_EQ(fixture.Convert("p", {0.5f, 0.5f, 0.5f}).red, 999u) << c.why;
  }
  // Scrambled tag data may still open; either way nothing crashes and a
  // conversion that succeeds gives bytes.
  ManagerFixture fixture;
  if (fixture.Add("p", VyrWriteTempFile("scrambled.icc", std::string(scrambled.begin(), scrambled.end()))) == 0) {
    EXPECT_LE(fixture.Convert("p", {0.5f, 0.5f, 0.5f}).red, 255u);
  }
  std::filesystem::remove(tooLarge);
}

TEST(ColourProfileManager, ReadsProfilesThroughItsReader) {
  ManagerFixture fixture;
  std::vector<std::string> asked;
  // Returns no bytes although the profile added below exists on disk, so Add can fail only if the
  // manager relies on the reader and does not open the file itself.
  fixture.manager->SetProfileReader([&](const std::string& iLocation) -> VyrPrtColorProfileManager::ProfileBytes {
    asked.push_back(iLocation);
    return nullptr;
  });
  EXPECT_LT(fixture.Add("p", VyrWriteTestProfile("srgb.icc", VyrTestProfile::SRGB)), 0);
  // One declaration asks the reader exactly once, with no second attempt after the failure.
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(fixture.Convert("p", {0.5f, 0.5f, 0.5f}).red, 999u);
}

}  // namespace
