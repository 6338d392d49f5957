/*
 * Checks the readers for attributes that many elements share: each test parses a small piece of
 * markup with Parse, hands it to a reader together with a fresh print element, and looks at what
 * the element then holds. The readers differ in how they treat a missing or empty attribute, and
 * the tests pin this down: references are emptied, an identifier is kept, a flag gets its default.
 * Null arguments must raise a check that names the parameter, which VyrCheckCapture picks up.
 */
#include <gtest/gtest.h>

#include <string>

#include "VyrTestSupport.h"
#include "core/SVGCommonAttributes.h"
#include "core/SVGParserContext.h"
#include "interpreter/SVGStatistics.h"
#include "parsing/MMParsingTools.h"

namespace {

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one.
VyrIDOMElement_var Parse(const char* iSvg) {
  VyrIDOMElement_var element;
  EXPECT_GE(MMParsingTools::BuildParser(iSvg, "SVG", element), 0);
  return element;
}

// The wrapper is taken out and whatever surrounds it stays: blanks and quotes are not trimmed, and
// a missing ")" does no harm.
TEST(CommonAttributes, UrlStripper) {
  struct Case {
    const char* text;
    const char* stripped;
  } cases[] = {
      {"url(#clip1)", "clip1"},
      {"clip1", "clip1"},
      {"none", "none"},
      {" url(#a) ", " a "},
      {"url(#a", "a"},
      {"'url(#q)'", "'q'"},
  };
  for (const auto& c : cases) EXPECT_EQ(SVGStripUrl(c.text).Str(), c.stripped) << c.text;
}

// Each reference reader, and the step reading all three, on an element that
// held no identifier, one held by an element with other notes, or one of its
// own: an absent or empty attribute leaves the identifier empty, a given one
// replaces it.
TEST(CommonAttributes, ReferencesAreRecordedEvenWhenAbsent) {
  using Setter = void (VyrPrtGraphicPrimitiveElt::*)(const VyrUnicodeString&);
  using Getter = const VyrUnicodeString& (VyrPrtGraphicPrimitiveElt::*)() const;
  using Reader = void (*)(SVGParserContext&, const VyrIDOMElement_var&, VyrPrtGraphicPrimitiveElt*);
  // Ties an attribute to its own reader and accessors, so one loop can run the same cases over all
  // three references.
  struct Kind {
    const char* attribute;
    Reader read;
    Setter set;
    Getter get;
  };
  const Kind kinds[] = {
      {"clip-path", SVGReadClipPathReference, &VyrPrtGraphicPrimitiveElt::SetClipPathID,
       &VyrPrtGraphicPrimitiveElt::GetClipPathID},
      {"mask", SVGReadMaskReference, &VyrPrtGraphicPrimitiveElt::SetMaskID, &VyrPrtGraphicPrimitiveElt::GetMaskID},
      {"filter", SVGReadFilterReference, &VyrPrtGraphicPrimitiveElt::SetFilterID,
       &VyrPrtGraphicPrimitiveElt::GetFilterID},
  };
  // What the element holds before the read. OtherNote sets an identifier but no reference; Own
  // sets the very reference the reader is about to replace.
  enum class Before { Nothing, OtherNote, Own };
  struct Case {
    const char* value;  // null: no attribute
    Before before;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, Before::Nothing, ""},      {nullptr, Before::OtherNote, ""}, {nullptr, Before::Own, ""},
      {"", Before::Own, ""},               {"url(#c)", Before::Nothing, "c"}, {"url(#c)", Before::Own, "c"},
      {"none", Before::OtherNote, "none"},
  };
  SVGParserContext context;
  // Three kinds, two readers and seven cases make 42 runs. The combined reader must give the same
  // result for each attribute as the single one.
  for (const Kind& kind : kinds)
    for (Reader read : {kind.read, Reader{SVGReadEffectReferences}})
      for (const Case& c : cases) {
        auto rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
        if (c.before == Before::OtherNote) rect->SetID("r");
        // "old" would show up in the result if the reader left the reference alone when the
        // attribute is absent or empty.
        if (c.before == Before::Own) ((*rect).*kind.set)("old");
        std::string svg = "<rect";
        // A null value writes no attribute, while an empty string writes one with empty text; both
        // must end in an empty reference.
        if (c.value) svg += std::string(" ") + kind.attribute + "=\"" + c.value + "\"";
        svg += "/>";
        read(context, Parse(svg.c_str()), rect.Get());
        EXPECT_EQ(((*rect).*kind.get)().Str(), c.expected) << kind.attribute << " " << svg;
      }
  for (Reader read : {Reader{SVGReadMaskReference}, Reader{SVGReadEffectReferences}}) {
    // Made anew for each reader, so a check raised by the first cannot satisfy the second.
    VyrCheckCapture capture;
    read(context, Parse("<rect/>"), nullptr);
    EXPECT_TRUE(capture.Has("iopGPElt"));
  }
}

TEST(CommonAttributes, IdentifierAndSpaceHandling) {
  SVGParserContext context;
  auto rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  rect->SetID("kept");
  // Unlike the references above, an empty id does not clear the identifier the element already
  // has.
  SVGReadIdentifier(context, Parse(R"(<rect id="" xml:space="preserve"/>)"), rect.Get());
  EXPECT_EQ(rect->GetID().Str(), "kept");
  EXPECT_EQ(rect->GetSpaceHandling().Str(), "preserve");
  VyrCheckCapture capture;
  SVGReadIdentifier(context, VyrIDOMElement_var{}, rect.Get());
  SVGReadIdentifier(context, Parse("<rect/>"), nullptr);
  EXPECT_TRUE(capture.Has("ispXMLElement"));
  EXPECT_TRUE(capture.Has("iopGraphicPrimitiveElt"));
}

TEST(CommonAttributes, DescriptionsAndTitlesAreTakenAndCounted) {
  SVGParserContext context;
  SVGStatistics statistics;
  // The counter is read from this object at the end, so it has to be attached before the children
  // are read.
  context.AttachStatistics(&statistics);
  auto rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  // The later description replaces the earlier one and its entity is resolved. The title is not
  // part of the description count, and the g child is passed over.
  SVGReadDescriptionsAndTitles(
      context, Parse("<rect><desc>first</desc><title>T</title><desc/><desc>second &amp; last</desc><g/></rect>"),
      rect.Get());
  EXPECT_EQ(rect->GetDescription().Str(), "second & last");
  EXPECT_EQ(rect->GetTitle().Str(), "T");
  EXPECT_EQ(statistics.counters[SVGStatDescriptions], 3);  // the empty one counts too
}

TEST(CommonAttributes, DescriptionStepResults) {
  SVGParserContext context;
  auto rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  VyrIDOMElement_var child = Parse("<g/>");
  // A child that is neither a description nor a title gives 1, which is not an error; a missing
  // target below gives -1.
  EXPECT_EQ(SVGReadDescriptionOrTitle(context, child, "g", rect.Get()), 1);
  VyrCheckCapture capture;
  // The tag name is a separate argument, so the same g element can be passed as a "desc".
  EXPECT_EQ(SVGReadDescriptionOrTitle(context, child, "desc", nullptr), -1);
  EXPECT_TRUE(capture.Has("iopGPElt"));
}

// A result of 1 means the flag was written, with 0 for an absent attribute; 0 means the text was
// refused and the flag left alone. Only all-upper and all-lower spellings pass, and a leading
// blank is not trimmed.
TEST(CommonAttributes, ExternalResourcesRequiredIsExact) {
  SVGParserContext context;
  struct Case {
    const char* svg;
    int result;
    unsigned char flag;
  } cases[] = {
      {R"(<c externalResourcesRequired="TRUE"/>)", 1, 1},
      {R"(<c externalResourcesRequired="FALSE"/>)", 1, 0},
      {R"(<c/>)", 1, 0},
      // SVG's own lower-case spellings are accepted too (they used to be
      // refused, which emptied every clip path written with them).
      {R"(<c externalResourcesRequired="true"/>)", 1, 1},
      {R"(<c externalResourcesRequired="false"/>)", 1, 0},
      {R"(<c externalResourcesRequired="True"/>)", 0, 7},
      {R"(<c externalResourcesRequired="yes"/>)", 0, 7},
      {R"(<c externalResourcesRequired=" true"/>)", 0, 7},
  };
  for (const auto& c : cases) {
    // Neither 0 nor 1, so a refused value that still wrote the flag is noticed.
    unsigned char flag = 7;
    EXPECT_EQ(SVGReadExternalResourcesRequired(context, Parse(c.svg), flag), c.result) << c.svg;
    EXPECT_EQ(flag, c.flag) << c.svg;
  }
}

}  // namespace
