#pragma once
// The ICC pass: rewrites a DOM so that every plain colour also carries an
// ICC colour of one named profile.

#include "core/VyrObject.h"
#include "core/VyrUnicodeString.h"
#include "dom/VyrIDOM.h"
#include "VyrSVGExport.h"

/// Inserts a "color-profile" definition at the top of a root element and
/// appends "icc-color(profile,r,g,b)" (the colour's own components, 0 to 1)
/// to every plain colour of "fill", "stroke", "stop-color", "flood-color"
/// and "lighting-color", as attributes and inside "style", below the root.
/// It keeps no state; running it twice changes nothing more than once.
class VYR_SVG_EXPORT VyrICCinSVGHelper : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrICCinSVGHelper)
public:
  VyrICCinSVGHelper() = default;
  /// Public: the pass lives on its caller's stack for one call.
  ~VyrICCinSVGHelper() override = default;

  /// The whole pass as Interpret runs it in the ICC mode: the profile name
  /// is iProfileFile's file name up to its first "."; the location is
  /// "./" + iProfileFile for a bare file name, else iProfileFile itself.
  /// The definition becomes ispRoot's first child; then BrowseTree. An
  /// empty iProfileFile changes nothing, after a failed check.
  void Run(const VyrIDOMElement_var& ispRoot, const VyrUnicodeString& iProfileFile);

  /// Rewrites the colour attributes and "style" of every element below
  /// iosElement (not of iosElement itself), descendants first. Text and
  /// comment nodes are passed over.
  void BrowseTree(VyrIDOMElement_var& iosElement, VyrUnicodeString iProfileName);
  /// Parses <defs><color-profile name=N local=L/></defs> into a document of
  /// its own; N and L are escaped as attribute values, so any text stays
  /// one attribute. The parse status (negative = failure, osDefs null).
  VyrDOMStatus CreateDefsNodeWithColorProfile(const VyrUnicodeString& iName, const VyrUnicodeString& iLocation,
                                              VyrIDOMElement_var& osDefs);
  /// oNewValue = iValue + " icc-color(N,r,g,b)" with each component as
  /// c/255 rounded to two decimals. 1 on success; negative, oNewValue
  /// untouched, when iValue is not a plain colour.
  int GetNewColorValue(const VyrUnicodeString& iValue, const VyrUnicodeString& iProfileName,
                       VyrUnicodeString& oNewValue);
  /// Reads a plain colour ("#rgb", "#rrggbb", "rgb(r,g,b)", "rgb(r%,g%,b%)"
  /// or a keyword) after removing every blank from ioValue. Integer
  /// components are not reduced to bytes (300 stays 300). 1 on success, -1
  /// otherwise, the outputs then untouched; nothing may follow an rgb
  /// form's ")", so a value that already carries an ICC colour gives -1.
  int ParseColorString(VyrUnicodeString& ioValue, unsigned& oRed, unsigned& oGreen, unsigned& oBlue);
  /// Rewrites the colour properties of a style text. Declarations come out
  /// trimmed and joined by ";" without spaces; empty ones are dropped. A
  /// style without a colour to rewrite comes out as it was.
  /// 1 when every colour property (other than "none") was rewritten, -1
  /// when one cannot be: the caller then keeps the style as it was.
  int UpdateStyleValue(const VyrUnicodeString& iStyle, const VyrUnicodeString& iProfileName,
                       VyrUnicodeString& oStyle);
};
