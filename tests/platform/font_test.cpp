/*
 * Exercises font lookup by name and by number, the information calls and the version check, first
 * against the fontconfig service of the process and then against services the tests install
 * themselves. VyrFont's static calls are answered by whichever service is current, so a
 * ServiceGuard redirects them for as long as it lives. A VyrCheckCapture collects reports of
 * failed checks by their condition text and has to exist before the call that is expected to
 * report. The tests over a private folder build the font files first, then a service that scans
 * them, and then install it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/VyrCheck.h"
#include "font/VyrFont.h"
#include "font/VyrFontconfigService.h"

namespace {

// The tests below use the process's fontconfig service; they skip only on a
// machine where fontconfig lists no font at all.
class FontServiceTest : public testing::Test {
protected:
  // GTEST_SKIP returns from SetUp and keeps the test body from running, so the bodies can rely on
  // a count of at least 1.
  void SetUp() override {
    if (VyrFont::sGetFontCount() == 0) GTEST_SKIP() << "fontconfig lists no font";
  }
};

// Installs a service for one test and puts the previous one back.
class ServiceGuard {
public:
  // SetFontService hands back the service it replaces, which is kept for the destructor. The guard
  // does not own ipService: declare the service before the guard, so that the old one is back in
  // place before the new one is destroyed.
  explicit ServiceGuard(VyrFontService* ipService)
      : _pPrevious(VyrFontService::SetFontService(ipService)) {}
  ~ServiceGuard() { VyrFontService::SetFontService(_pPrevious); }

private:
  VyrFontService* _pPrevious;
};

// A lookup without result becomes the text "(null)", so a failed comparison prints something
// readable instead of dereferencing null.
std::string FamilyOf(const char* ipName) {
  const VyrFont* pFont = VyrFont::sGetFont(ipName);
  return pFont ? pFont->GetFamily() : "(null)";
}

// The length test comes first because the unsigned subtraction would wrap around for an iText
// shorter than iEnd, and compare throws on a start position beyond the end.
bool EndsWith(const std::string& iText, const std::string& iEnd) {
  return iText.size() >= iEnd.size() && iText.compare(iText.size() - iEnd.size(), iEnd.size(), iEnd) == 0;
}

// The ten outputs of the outline information call.
struct OutlineInformation {
  VyrUnicodeString name, style;
  // The face index starts at -1 because 0 is a valid result, so a call that left it untouched
  // would not pass for one that gave face 0.
  int weight = 0, faceIndex = -1;
  VyrUnicodeString family;
  int unitsPerEm = 0;
  float revision = 0;
  VyrUnicodeString path, fullName, postScriptName;
};

int ReadOutlineInformation(int iFontNumber, OutlineInformation& o) {
  return VyrOutlineFont::sGetFontOtherGeneralInformation(iFontNumber, o.name, o.style, o.weight,
                                                         o.faceIndex, o.family, o.unitsPerEm,
                                                         o.revision, o.path, o.fullName,
                                                         o.postScriptName);
}

TEST_F(FontServiceTest, EveryNumberHasANameThatGivesAFontOfThatName) {
  const int count = VyrFont::sGetFontCount();
  // Font numbers start at 1 and run up to and including the count.
  for (int number = 1; number <= count; ++number) {
    const VyrString name = VyrFont::sGetFontName(number);
    ASSERT_FALSE(name.IsEmpty()) << number;
    const VyrFont* pFont = VyrFont::sGetFont(name);
    ASSERT_NE(pFont, nullptr) << name.Str();
    // Two faces may share a name; the name gives the first of them.
    EXPECT_EQ(VyrUnicodeString(pFont->GetFace().GetName()).Compare(name.Str()), 2) << number;
    // If faces 4 and 9 shared a name, number 9 would lead back to font 4, so the result may be
    // lower than the number asked for but not higher.
    EXPECT_LE(pFont->GetFontNumber(), number);
  }
}

TEST_F(FontServiceTest, NumbersOutOfRangeGiveNothingAndAreReported) {
  const int count = VyrFont::sGetFontCount();
  for (int number : {0, -1, count + 1}) {
    // A fresh capture in each pass keeps a report about one number from satisfying the
    // expectations for the next.
    VyrCheckCapture checks;
    EXPECT_TRUE(VyrFont::sGetFontName(number).IsEmpty());
    VyrUnicodeString name("kept");
    int kind = 7;
    VyrUnicodeString file("kept");
    EXPECT_EQ(VyrFont::sGetFontGeneralInformation(number, name, kind, file), 0);
    EXPECT_EQ(name.Str(), "kept");
    EXPECT_EQ(kind, 7);
    // Reports are found by the condition as spelled at the failing check, so rewording that
    // condition means changing the text here too.
    EXPECT_TRUE(checks.Has("iFontNumber >= 1 && iFontNumber <= service.GetFontCount()"));
    EXPECT_TRUE(checks.Has("pFont"));
  }
}

// Each generic family's file or face name takes the first family of its
// chain that is installed; the last link is fontconfig's generic family,
// which always gives a font (docs/fonts.md).
TEST_F(FontServiceTest, GenericFileAndFaceNamesResolveThroughTheirChain) {
  struct Case {
    const char* name;
    std::vector<const char*> chain;
  };
  const Case cases[] = {
      {"times.ttf", {"Times New Roman", "Liberation Serif", "serif"}},
      {"arial.ttf", {"Arial", "Liberation Sans", "sans-serif"}},
      {"cour.ttf", {"Courier New", "Liberation Mono", "monospace"}},
      {"MTCORSVA.TTF", {"Monotype Corsiva", "cursive"}},
      {"mtcorsva.ttf", {"Monotype Corsiva", "cursive"}},
      {"Adobe Poetica", {"Adobe Poetica", "cursive"}},
      {"Alpha Geometrique", {"Alpha Geometrique", "fantasy"}},
  };
  for (const Case& c : cases) {
    std::string expected;
    for (const char* family : c.chain) {
      // The last argument turns substitution off, so a link counts only if the family itself is
      // installed.
      const VyrFont* pInstalled = VyrFont::sGetFont(family, VyrFont::kAnySize, false);
      if (pInstalled) {
        expected = pInstalled->GetFamily();
        break;
      }
      // Each later link overwrites this value. With Times New Roman missing and Liberation Serif
      // installed, the first pass stores a substitute, the second replaces it with "Liberation
      // Serif" and stops; if neither is installed, the answer for "serif" remains.
      expected = FamilyOf(family);  // the generic link
    }
    // Without this check, a generic family that gave no font would make both sides "(null)" and
    // the comparison would pass.
    ASSERT_NE(expected, "(null)") << c.name;
    EXPECT_EQ(FamilyOf(c.name), expected) << c.name;
  }
}

// On the machines install-deps.sh sets up (DejaVu and Liberation only).
TEST_F(FontServiceTest, MetricAliasesGiveLiberationWhenNoOriginalIsInstalled) {
  // The aliases can be seen only when the replacement is present and the original is not; an
  // installed Times New Roman would itself be the answer to times.ttf.
  if (VyrFont::sGetFont("Liberation Serif", VyrFont::kAnySize, false) == nullptr ||
      VyrFont::sGetFont("Times New Roman", VyrFont::kAnySize, false) != nullptr)
    GTEST_SKIP() << "not the fonts install-deps.sh installs";
  EXPECT_EQ(FamilyOf("times.ttf"), "Liberation Serif");
  EXPECT_EQ(FamilyOf("arial.ttf"), "Liberation Sans");
  EXPECT_EQ(FamilyOf("cour.ttf"), "Liberation Mono");
  EXPECT_EQ(FamilyOf("Arial"), "Liberation Sans");
}

TEST_F(FontServiceTest, FamilyFileAndFontNamesFindInstalledFonts) {
  struct Case {
    const char* name;
    const char* family;
    const char* style;
  };
  const Case cases[] = {
      {"DejaVu Sans", "DejaVu Sans", "Book"},
      {"dejavu sans", "DejaVu Sans", "Book"},
      {"DejaVuSans", "DejaVu Sans", "Book"},  // blanks do not count in families
      {"DejaVu Sans Bold", "DejaVu Sans", "Bold"},  // a full name
      {"DejaVuSans-Bold.ttf", "DejaVu Sans", "Bold"},  // a file name
      {"DEJAVUSANS-BOLD.TTF", "DejaVu Sans", "Bold"},
      {"DejaVu Sans Mono", "DejaVu Sans Mono", "Book"},
  };
  for (const Case& c : cases) {
    const VyrFont* pFont = VyrFont::sGetFont(c.name);
    ASSERT_NE(pFont, nullptr) << c.name;
    EXPECT_EQ(pFont->GetFamily(), c.family) << c.name;
    EXPECT_EQ(pFont->GetStyle(), c.style) << c.name;
  }
}

TEST_F(FontServiceTest, NamesThatResolveToNothingGiveNull) {
  // fontconfig would answer its default font for each of these.
  for (const char* name : {"No Such Family", "nosuch.ttf", "", "Helvetica Neue Ultra", "font"})
    EXPECT_EQ(VyrFont::sGetFont(name), nullptr) << name;
  // Without substitution neither aliases nor generic families count.
  EXPECT_EQ(VyrFont::sGetFont("serif", VyrFont::kAnySize, false), nullptr);
  // The same name succeeds with the default arguments, which shows that the null above comes from
  // switching substitution off and not from the name.
  EXPECT_NE(VyrFont::sGetFont("serif"), nullptr);
}

TEST_F(FontServiceTest, InformationCallsDescribeAnOutlineFont) {
  const VyrFont* pFont = VyrFont::sGetFont("DejaVu Sans Bold");
  ASSERT_NE(pFont, nullptr);
  EXPECT_EQ(pFont->GetKind(), VyrFontFace::kKindTrueType);
  EXPECT_TRUE(EndsWith(pFont->GetFilePath(), "/DejaVuSans-Bold.ttf")) << pFont->GetFilePath();
  EXPECT_EQ(pFont->GetFaceIndex(), 0);

  VyrUnicodeString name, file;
  int kind = -1;
  ASSERT_EQ(VyrFont::sGetFontGeneralInformation(pFont->GetFontNumber(), name, kind, file), 1);
  // The general call gives the bare family even for a bold face; the outline call below gives the
  // name with its style, "DejaVu Sans Bold".
  EXPECT_EQ(name.Str(), "DejaVu Sans");
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(file.Str(), pFont->GetFilePath());

  OutlineInformation info;
  ASSERT_EQ(ReadOutlineInformation(pFont->GetFontNumber(), info), 1);
  EXPECT_EQ(info.name.Str(), "DejaVu Sans Bold");
  EXPECT_EQ(info.style.Str(), "Bold");
  // Bold is 700 on the OpenType weight scale, while fontconfig's own scale puts it at 200, so an
  // unconverted fontconfig weight would fail here.
  EXPECT_EQ(info.weight, 700);
  EXPECT_EQ(info.faceIndex, 0);
  EXPECT_EQ(info.family.Str(), "DejaVu Sans");
  EXPECT_EQ(info.unitsPerEm, 2048);
  // The revision depends on the installed release of the font, hence a lower bound instead of an
  // exact value.
  EXPECT_GE(info.revision, 2.0f);
  EXPECT_EQ(info.path.Str(), pFont->GetFilePath());
  EXPECT_EQ(info.fullName.Str(), "DejaVu Sans Bold");
  EXPECT_EQ(info.postScriptName.Str(), "DejaVuSans-Bold");
}

TEST_F(FontServiceTest, EveryRouteToOneFaceGivesOneObject) {
  VyrFont* pFont = VyrFont::sGetFont("DejaVu Sans");
  ASSERT_NE(pFont, nullptr);
  EXPECT_EQ(VyrFont::sGetFont("DejaVu Sans"), pFont);
  EXPECT_EQ(VyrFont::sGetFont("DejaVuSans.ttf"), pFont);
  EXPECT_EQ(VyrFont::sGetFont(VyrFont::sGetFontName(pFont->GetFontNumber())), pFont);
  EXPECT_EQ(VyrFontService::GetFontService().GetFontByNumber(pFont->GetFontNumber()), pFont);

  // The vector has its full size before the threads start and each thread writes just its own
  // element, so the results need no lock. The index is captured by value because the loop goes on
  // changing it.
  std::vector<VyrFont*> seen(4, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = VyrFont::sGetFont("DejaVu Sans Mono"); });
  for (std::thread& thread : threads) thread.join();
  for (VyrFont* pSeen : seen) EXPECT_EQ(pSeen, seen[0]);
}

TEST_F(FontServiceTest, VersionCheckKeepsAFontWithoutVariants) {
  VyrFont* pFont = VyrFont::sGetFont("DejaVu Sans");
  ASSERT_NE(pFont, nullptr);
  for (int version : {0, static_cast<int>(pFont->GetFace().revision), 99}) {
    // The check takes the pointer by reference and may replace it, so each version starts again
    // from a copy.
    VyrFont* pChecked = pFont;
    EXPECT_EQ(VyrFontCheckFontForVersion(pChecked, version), 0) << version;
    EXPECT_EQ(pChecked, pFont) << version;
  }
  VyrCheckCapture checks;
  VyrFont* pNull = nullptr;
  // A negative result marks a refused call, as distinct from 0 for a font that was kept and 1 for
  // one that was replaced.
  EXPECT_LT(VyrFontCheckFontForVersion(pNull, 1), 0);
  EXPECT_TRUE(checks.Has("ioprFont"));
}

// A font folder of its own for one fontconfig service: copies of one font
// file, each optionally with another revision written into its head table.
class FontFolder {
public:
  // Leftovers of an interrupted run are removed first, as stray fonts would change the count. The
  // written configuration names one font directory and a cache inside the same root, which keeps
  // system fonts out of the scan.
  FontFolder() : _root(std::filesystem::path(testing::TempDir()) / "vyr_font_folder") {
    std::filesystem::remove_all(_root);
    std::filesystem::create_directories(_root / "fonts");
    std::ofstream(_root / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>"
                                        << (_root / "fonts").string() << "</dir>\n  <cachedir>"
                                        << (_root / "cache").string() << "</cachedir>\n</fontconfig>\n";
  }
  ~FontFolder() { std::filesystem::remove_all(_root); }

  // Copies iSource as iName; a revision above 0 replaces the font's own.
  bool Add(const std::string& iSource, const std::string& iName, int iRevision = 0) {
    std::ifstream in(iSource, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A source that cannot be opened reads as an empty string and fails here too. Twelve bytes is
    // the size of the sfnt header, which WriteRevision reads without a test of its own.
    if (bytes.size() < 12) return false;
    if (iRevision > 0 && !WriteRevision(bytes, iRevision)) return false;
    std::ofstream(_root / "fonts" / iName, std::ios::binary) << bytes;
    return true;
  }
  // The file keeps its place in the folder but has no content, so a service that has already
  // listed it fails when it opens it.
  void Truncate(const std::string& iName) { std::filesystem::resize_file(_root / "fonts" / iName, 0); }
  // A service over this folder alone (its configuration has no aliases).
  std::unique_ptr<VyrFontconfigService> MakeService() const {
    // The variable has to be set while the constructor runs, since fontconfig takes the path of
    // its configuration from it. It applies to the whole process, so it is removed again straight
    // afterwards.
    setenv("FONTCONFIG_FILE", (_root / "fonts.conf").c_str(), 1);
    auto pService = std::make_unique<VyrFontconfigService>();
    unsetenv("FONTCONFIG_FILE");
    return pService;
  }

private:
  // Reads four bytes, highest first: 00 01 00 00 gives 65536. The cast keeps bytes from 0x80 up
  // from being sign-extended. The caller makes sure that iAt + 4 lies within the data.
  static std::uint32_t ReadU32(const std::string& iBytes, std::size_t iAt) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(iBytes[iAt + i]);
    return value;
  }
  // The head table's fontRevision, a 16.16 number 4 bytes into the table.
  static bool WriteRevision(std::string& ioBytes, int iRevision) {
    // The table count is the 16-bit number at offset 4; the shift drops the two bytes after it, so
    // 00 13 01 00 gives 19.
    const std::size_t tableCount = ReadU32(ioBytes, 4) >> 16;
    for (std::size_t i = 0; i < tableCount && 12 + 16 * i + 16 <= ioBytes.size(); ++i) {
      const std::size_t record = 12 + 16 * i;
      if (ioBytes.compare(record, 4, "head") != 0) continue;
      // A table record holds tag, checksum, offset and length of 4 bytes each, so the offset lies
      // 8 bytes in. The added 4 skips the table's version field.
      const std::size_t at = ReadU32(ioBytes, record + 8) + 4;
      if (at + 4 > ioBytes.size()) return false;
      // Revision 3 becomes 0x00030000, which the loop stores as the bytes 00 03 00 00.
      const std::uint32_t fixed = static_cast<std::uint32_t>(iRevision) << 16;
      for (std::size_t b = 0; b < 4; ++b) ioBytes[at + b] = static_cast<char>(fixed >> (24 - 8 * b));
      return true;
    }
    return false;
  }

  std::filesystem::path _root;
};

TEST_F(FontServiceTest, AServiceOverItsOwnFolderPicksVariantsAndRefusesBrokenFiles) {
  const VyrFont* pSystem = VyrFont::sGetFont("DejaVuSans.ttf");
  if (!pSystem) GTEST_SKIP() << "DejaVu Sans is not installed";
  FontFolder folder;
  ASSERT_TRUE(folder.Add(pSystem->GetFilePath(), "Plain.ttf"));
  ASSERT_TRUE(folder.Add(pSystem->GetFilePath(), "Three.ttf", 3));
  ASSERT_TRUE(folder.Add(pSystem->GetFilePath(), "Broken.ttf"));
  const std::unique_ptr<VyrFontconfigService> pService = folder.MakeService();
  // Truncated only after the service was made: the scan had to see a valid font for the file to be
  // listed, and it still counts among the three below.
  folder.Truncate("Broken.ttf");
  // Declared last and so destroyed first: the previous service returns before this one is freed,
  // and the folder is removed after both.
  ServiceGuard guard(pService.get());

  EXPECT_EQ(VyrFont::sGetFontCount(), 3);
  // Without a configuration there are no aliases; generic families still
  // give a font.
  EXPECT_EQ(VyrFont::sGetFont("times.ttf"), VyrFont::sGetFont("serif"));
  EXPECT_NE(VyrFont::sGetFont("serif"), nullptr);
  // A plain family name needs an alias to reach a substitute, whereas times.ttf ends its chain at
  // the generic serif family.
  EXPECT_EQ(VyrFont::sGetFont("Arial"), nullptr);

  VyrFont* pPlain = VyrFont::sGetFont("plain.ttf");
  ASSERT_NE(pPlain, nullptr);
  EXPECT_EQ(static_cast<int>(pPlain->GetFace().revision), static_cast<int>(pSystem->GetFace().revision));
  VyrFont* pFont = pPlain;
  EXPECT_EQ(VyrFontCheckFontForVersion(pFont, 3), 1);
  EXPECT_TRUE(EndsWith(pFont->GetFilePath(), "/Three.ttf")) << pFont->GetFilePath();
  EXPECT_EQ(pFont->GetFace().revision, 3.0f);
  EXPECT_EQ(VyrFontCheckFontForVersion(pFont, 3), 0);  // already the variant
  // The call above left pFont on the variant, so it is set back before asking for revision 5,
  // which no file in the folder has.
  pFont = pPlain;
  EXPECT_EQ(VyrFontCheckFontForVersion(pFont, 5), 0);
  EXPECT_EQ(pFont, pPlain);

  VyrCheckCapture checks;
  EXPECT_EQ(VyrFont::sGetFont("Broken.ttf"), nullptr);
  EXPECT_EQ(VyrFont::sGetFont("Broken.ttf"), nullptr);
  EXPECT_EQ(checks.Reports().size(), 1u);  // a broken file is reported once
  EXPECT_TRUE(checks.Has("FT_New_Face(library, face.filePath.c_str(), face.faceIndex, &pFace) == 0"));
}

// A host's service: two fonts, one of them a variant for version 3.
class FakeFontService : public VyrFontService {
public:
  // Both fonts have the name "Fake Regular" and differ in path and revision. Number n is stored at
  // index n - 1.
  FakeFontService() {
    _fonts.push_back(std::make_unique<VyrOutlineFont>(
        VyrFontFace{.number = 1, .filePath = "/fonts/fake.ttf", .family = "Fake", .style = "Regular"}));
    _fonts.push_back(std::make_unique<VyrOutlineFont>(VyrFontFace{
        .number = 2, .filePath = "/fonts/fake3.ttf", .family = "Fake", .style = "Regular", .revision = 3}));
  }
  int GetFontCount() override { return 2; }
  // Expects a number of 1 or 2, as it indexes without a test; GetFontByNumber gives null for
  // others.
  VyrString GetFontName(int iNumber) override { return VyrString(_fonts[iNumber - 1]->GetFace().GetName()); }
  VyrFont* GetFont(const VyrString& iName, std::uint32_t, bool) override {
    return iName.Str() == "Fake Regular" ? _fonts[0].get() : nullptr;
  }
  VyrFont* GetFontByNumber(int iNumber) override {
    return iNumber >= 1 && iNumber <= 2 ? _fonts[iNumber - 1].get() : nullptr;
  }
  // Version 3 gives the second font whatever font was passed in, so asking again returns 1 once
  // more.
  int CheckFontForVersion(VyrFont*& ioprFont, int iVersion) override {
    if (iVersion != 3) return 0;
    ioprFont = _fonts[1].get();
    return 1;
  }

private:
  std::vector<std::unique_ptr<VyrFont>> _fonts;
};

TEST(FontServiceReplacement, AHostServiceAnswersEveryCallUntilRemoved) {
  // Read before the replacement, to be compared once the guard has gone.
  const int systemCount = VyrFont::sGetFontCount();
  FakeFontService fake;
  {
    ServiceGuard guard(&fake);
    EXPECT_EQ(&VyrFontService::GetFontService(), &fake);
    EXPECT_EQ(VyrFont::sGetFontCount(), 2);
    EXPECT_EQ(VyrFont::sGetFontName(2).Str(), "Fake Regular");
    VyrFont* pFont = VyrFont::sGetFont("Fake Regular");
    ASSERT_NE(pFont, nullptr);
    // A null here shows that a name unknown to the host's service is not passed on to fontconfig.
    EXPECT_EQ(VyrFont::sGetFont("DejaVu Sans"), nullptr);

    OutlineInformation info;
    ASSERT_EQ(ReadOutlineInformation(2, info), 1);
    EXPECT_EQ(info.family.Str(), "Fake");
    EXPECT_EQ(info.path.Str(), "/fonts/fake3.ttf");
    EXPECT_EQ(info.revision, 3.0f);

    EXPECT_EQ(VyrFontCheckFontForVersion(pFont, 3), 1);
    EXPECT_EQ(pFont->GetFilePath(), "/fonts/fake3.ttf");
  }
  EXPECT_NE(&VyrFontService::GetFontService(), &fake);
  EXPECT_EQ(VyrFont::sGetFontCount(), systemCount);
}

TEST(FontServiceReplacement, ANullServiceFindsNothing) {
  VyrNullFontService none;
  ServiceGuard guard(&none);
  VyrCheckCapture checks;
  EXPECT_EQ(VyrFont::sGetFontCount(), 0);
  // With a count of 0 the valid range is empty, so even number 1 gives no name.
  EXPECT_TRUE(VyrFont::sGetFontName(1).IsEmpty());
  EXPECT_EQ(VyrFont::sGetFont("serif"), nullptr);
  VyrUnicodeString name;
  int kind = 0;
  VyrUnicodeString file;
  EXPECT_EQ(VyrFont::sGetFontGeneralInformation(1, name, kind, file), 0);
}

// A non-outline font is named with ".font" and has no outline information.
TEST(FontServiceReplacement, ANonOutlineFontHasNoOutlineInformation) {
  // Overrides just the count and the lookup by number, which is enough for the information calls
  // made below.
  class BitmapService : public VyrNullFontService {
  public:
    int GetFontCount() override { return 1; }
    VyrFont* GetFontByNumber(int iNumber) override { return iNumber == 1 ? &_font : nullptr; }

  private:
    VyrFont _font{VyrFontFace{.kind = VyrFontFace::kKindNamed, .number = 1, .family = "Fixed", .style = "SemiCondensed"}};
  } bitmaps;
  ServiceGuard guard(&bitmaps);
  VyrCheckCapture checks;
  VyrUnicodeString name, file;
  int kind = -1;
  ASSERT_EQ(VyrFont::sGetFontGeneralInformation(1, name, kind, file), 1);
  // The general call adds ".font" to the family alone; the face's own name, checked below, has the
  // style in between.
  EXPECT_EQ(name.Str(), "Fixed.font");
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(bitmaps.GetFontByNumber(1)->GetFace().GetName(), "Fixed SemiCondensed.font");

  OutlineInformation info;
  info.name = "kept";
  // Number 1 does give a font, so the refusal comes from its kind, and the name set beforehand
  // shows that the output was left alone.
  EXPECT_EQ(ReadOutlineInformation(1, info), 0);
  EXPECT_EQ(info.name.Str(), "kept");
  EXPECT_TRUE(checks.Has("pFont->GetFace().IsOutline()"));
}

}  // namespace
