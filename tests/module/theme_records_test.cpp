/*
 * Tests the records that pair SVG selectors with modifiers, the set that groups them, and a
 * one-based list of pointers. Selectors and modifiers are first checked as plain values: what each
 * constructor leaves readable through the getters. The grouping test then pushes pairs into an
 * InspectedSet and reads them back by selector through ModifierNames. The last test checks that
 * the sets can be identified by class name and by meta object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VyrPrintTransformation.h"
#include "theme/SVGModification.h"

namespace {

// Opens the lookup by selector to the tests.
class InspectedSet : public VyrPrintSVGTransformation {
public:
  // The names of the modifiers pushed for a selector, in order; empty when
  // the set has no modification for it.
  std::vector<std::string> ModifierNames(const VyrPrintSVGSelector& iSelector) const {
    // Filled by the lookup and read only after that reports success; nothing here releases it.
    SVGModification* pModification = nullptr;
    std::vector<std::string> names;
    if (!GetSVGModificationLstForSelector(iSelector, pModification)) return names;
    // The modifiers count from 1, so the loop includes Count(); a loop from 0 that stopped before
    // it would miss the last one.
    for (int i = 1; i <= pModification->modifiers.Count(); ++i) {
      VyrString name, value;
      SVGModifierType type = SVGModifierNone;
      pModification->modifiers.Item(i)->GetSVGModifierInfo(name, value, type);
      names.push_back(name.Str());
    }
    return names;
  }
};

// Two string arguments pick the getter that writes the value first and the attribute name second;
// only the name is returned. Call sites pass braces, which build the selector from a value and a
// type.
std::string AttributeNameOf(const VyrPrintSVGSelector& iSelector) {
  VyrUnicodeString value, name;
  iSelector.GetSelectorInfo(value, name);
  return name.Str();
}

TEST(ThemeRecords, SelectorsReportTheirAttributeName) {
  VyrUnicodeString value, name;
  VyrPrintSVGSelector().GetSelectorInfo(value, name);
  EXPECT_EQ(name.Str(), "class");
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_EQ(AttributeNameOf({"a", SVGSelectorId}), "id");
  EXPECT_EQ(AttributeNameOf({"a", SVGSelectorTag}), "tag");
  // A type forced in by a cast still gets a name, the same "class" that a default selector
  // reports.
  EXPECT_EQ(AttributeNameOf({"a", static_cast<SVGSelectorType>(7)}), "class");

  // Equality needs the type as well as the value: "a" as an id and "a" as a class are two
  // selectors, which the grouping test depends on.
  EXPECT_EQ(VyrPrintSVGSelector("a", SVGSelectorId) == VyrPrintSVGSelector("a", SVGSelectorClass), 0);
  EXPECT_EQ(VyrPrintSVGSelector("a", SVGSelectorId) == VyrPrintSVGSelector("a", SVGSelectorId), 1);
  VyrPrintSVGSelector copy;
  // The source is a temporary that is gone after this statement, so the copy must hold its own
  // value and type.
  copy = VyrPrintSVGSelector("b", SVGSelectorTag);
  VyrString copiedValue;
  // Starts as another type than the one expected, so the getter has to write it.
  SVGSelectorType copiedType = SVGSelectorId;
  copy.GetSelectorInfo(copiedValue, copiedType);
  EXPECT_EQ(copiedValue.Str(), "b");
  EXPECT_EQ(copiedType, SVGSelectorTag);
}

TEST(ThemeRecords, ModifierKindsAndViews) {
  EXPECT_EQ(VyrPrintSVGModifier().GetModifierType(), SVGNoModifier);
  EXPECT_EQ(VyrPrintSVGModifier("fill", "red", SVGModifierNone).GetModifierType(), SVGNoModifier);
  EXPECT_EQ(VyrPrintSVGModifier("fill", "red", SVGModifierAttributeValue).GetModifierType(), SVGSimpleModifier);
  EXPECT_EQ(VyrPrintSVGModifier(128.0, SVGModifierComplexTheme).GetModifierType(), SVGComplexModifier);
  // Any complex kind makes a complex modifier, even one without an effect.
  EXPECT_EQ(VyrPrintSVGModifier("x", 1.0, static_cast<SVGModifierComplexType>(3)).GetModifierType(),
            SVGComplexModifier);

  // A complex modifier answers both getters. The numeric one gives the name, 42.5 and the complex
  // type; the text one gives the same name, but an empty value and SVGModifierNone.
  const VyrPrintSVGModifier theme("hue", 42.5, SVGModifierComplexTheme);
  VyrString name, value;
  double number = 0;
  SVGModifierComplexType complexType = SVGModifierComplexNone;
  SVGModifierType type = SVGModifierStyleScale;
  theme.GetSVGModifierInfo(name, number, complexType);
  theme.GetSVGModifierInfo(name, value, type);
  EXPECT_EQ(name.Str(), "hue");
  EXPECT_EQ(number, 42.5);
  EXPECT_EQ(complexType, SVGModifierComplexTheme);
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_EQ(type, SVGModifierNone);
}

// One modification per distinct selector, in the order selectors first
// came; modifiers in push order, a repeated one kept twice.
TEST(ThemeRecords, PushGroupsModifiersBySelector) {
  auto set = VyrSmartPtr<InspectedSet>::Adopt(new InspectedSet());
  const VyrPrintSVGSelector classA("a", SVGSelectorClass);
  const VyrPrintSVGSelector idA("a", SVGSelectorId);
  const VyrPrintSVGModifier m1("m1", "1", SVGModifierAttributeValue);
  // The two selectors share the value "a". The third and fourth pushes must find the first record
  // again and not just the latest, so four pushes leave two modifications.
  EXPECT_EQ(set->PushTransformation(classA, m1), S_OK);
  EXPECT_EQ(set->PushTransformation(idA, {"m2", "2", SVGModifierAttributeValue}), S_OK);
  EXPECT_EQ(set->PushTransformation(classA, {"m3", "3", SVGModifierAttributeValue}), S_OK);
  EXPECT_EQ(set->PushTransformation(classA, m1), S_OK);
  EXPECT_EQ(set->GetModificationCount(), 2);
  EXPECT_EQ(set->ModifierNames(classA), (std::vector<std::string>{"m1", "m3", "m1"}));
  EXPECT_EQ(set->ModifierNames(idA), (std::vector<std::string>{"m2"}));
  // The same value under a third type was not pushed, so the lookup finds nothing.
  EXPECT_TRUE(set->ModifierNames({"a", SVGSelectorTag}).empty());
}

TEST(ThemeRecords, ListIsOneBasedAndAppendsUniquelyWhenAsked) {
  int a = 1, b = 2;
  list<int> entries;
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(entries.Append(&a));  // grows past its first room
  // Already in the list, so nothing is added and the count stays 9, yet the call still reports
  // success.
  EXPECT_TRUE(entries.AppendUnique(&a));
  EXPECT_EQ(entries.Count(), 9);
  EXPECT_TRUE(entries.AppendUnique(&b));
  EXPECT_EQ(entries.Count(), 10);
  EXPECT_EQ(entries.Item(1), &a);
  EXPECT_EQ(entries.Item(10), &b);
  // With ten entries the positions run from 1 to 10; those just outside, 0 and 11, give null.
  EXPECT_EQ(entries.Item(0), nullptr);
  EXPECT_EQ(entries.Item(11), nullptr);
  entries.RemoveAll();
  EXPECT_EQ(entries.Count(), 0);
}

TEST(ThemeRecords, SetsAreRegisteredClasses) {
  auto set = VyrSmartPtr<VyrPrintSVGTransformation>::Adopt(new VyrPrintSVGTransformation());
  // IsA is asked for the object's own class, IsAKindOf for a base, which may be given by name or
  // by meta object.
  EXPECT_TRUE(set->IsA("VyrPrintSVGTransformation"));
  EXPECT_TRUE(set->IsAKindOf("VyrPrintTransformation"));
  EXPECT_TRUE(set->IsAKindOf(VyrBaseUnknown::MetaObject()));
  // The base is registered too, but its meta object creates no instance and gives null.
  EXPECT_EQ(VyrPrintTransformation::MetaObject().CreateItself(), nullptr);
}

}  // namespace
