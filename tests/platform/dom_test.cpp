/*
 * Drives the DOM layer from text to tree and back: MMParsingTools::BuildParser gives a root
 * element, and the tests walk, read, edit and write the tree through handles. Helpers turn nodes,
 * child lists and whole documents into strings so that expectations compare plain text. Several
 * handles may stand for one node, so many tests change it through one and read it through another,
 * with key tables and remembered answers in between. Two tests run under both ways of reading
 * pugixml's records and one replaces pugixml's allocator; these settings outlive a document, so
 * the tests put them back at their end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/VyrCheck.h"
#include "dom/VyrIDOM.h"
#include "dom/pugi/VyrPugiDOM.h"
#include "parsing/MMParsingTools.h"

namespace {

// A failed parse is recorded without ending the test, and the handle comes back empty. Callers
// that go on to use the root after a doubtful parse assert it first.
VyrIDOMElement_var Parse(std::string_view iText) {
  VyrIDOMElement_var root;
  EXPECT_EQ(MMParsingTools::BuildParser(VyrUnicodeString(iText), "SVG", root), VYR_DOM_OK) << iText;
  return root;
}

std::string NameOf(const VyrIDOMNode_var& iNode) {
  VyrUnicodeString name;
  EXPECT_EQ(iNode->getNodeName(name), VYR_DOM_OK);
  return name.Str();
}

int TypeOf(const VyrIDOMNode_var& iNode) {
  int type = 0;
  EXPECT_EQ(iNode->getNodeType(type), VYR_DOM_OK);
  return type;
}

// Elements and the document answer with success and an empty value, hence lines such as "1:svg="
// in the expectations.
std::string ValueOf(const VyrIDOMNode_var& iNode) {
  VyrUnicodeString value;
  EXPECT_EQ(iNode->getNodeValue(value), VYR_DOM_OK);
  return value.Str();
}

// "type:name=value" for each child, walked the way the module does it.
std::vector<std::string> DescribeChildren(const VyrIDOMNode_var& iParent) {
  std::vector<std::string> lines;
  VyrIDOMNode_var child;
  // The status is not needed: without a child the handle stays empty and the list comes out empty.
  iParent->getFirstChild(child);
  VyrUnicodeString name;
  while (child) {
    lines.push_back(std::to_string(TypeOf(child)) + ":" + NameOf(child) + "=" + ValueOf(child));
    // A handle of its own receives the sibling, so the call never reads from and writes to the
    // same variable.
    VyrIDOMNode_var next;
    MMParsingTools::GetNextNode(child, next, name);
    child = next;
  }
  return lines;
}

// Meant for lists of elements: the cast result is used without a check, so a node of another kind
// must not be in the list.
std::vector<std::string> Ids(const VyrIDOMNodeList_var& iList) {
  std::vector<std::string> ids;
  std::int32_t length = 0;
  iList->getLength(length);
  for (std::int32_t i = 0; i < length; ++i) {
    VyrIDOMNode_var node;
    iList->item(i, node);
    VyrUnicodeString id;
    VyrCastTo<VyrIDOMElement>(node)->getAttribute("id", id);
    ids.push_back(id.Str());
  }
  return ids;
}

std::string Write(const VyrIDOMNode_var& iNode) {
  VyrIXMLDOMDocumentBuilder_var builder;
  EXPECT_EQ(CreateVyrIXMLDOMDocumentBuilder(CLSID_XML4C_DOM, builder), VYR_DOM_OK);
  // Filled beforehand to show that Write replaces the text and does not append to it.
  VyrUnicodeString text("stale");
  EXPECT_EQ(builder->Write(iNode, text), VYR_DOM_OK);
  return text.Str();
}

VyrIDOMDocument_var DocumentOf(const VyrIDOMNode_var& iNode) {
  VyrIDOMDocument_var document;
  EXPECT_EQ(iNode->getOwnerDocument(document), VYR_DOM_OK);
  return document;
}

// The index counts child nodes of any kind, so the texts used with this helper have no whitespace
// between the elements they pick.
VyrIDOMElement_var Child(const VyrIDOMNode_var& iParent, std::int32_t iIndex) {
  VyrIDOMNodeList_var children;
  iParent->getChildNodes(children);
  VyrIDOMNode_var node;
  children->item(iIndex, node);
  return VyrCastTo<VyrIDOMElement>(node);
}

constexpr std::string_view kMixedContent =
    "<?xml version=\"1.0\"?>\n<!-- before -->\n"
    "<svg width=\"10\"><!--note--><?render fast?><![CDATA[a<b]]> <desc>x &amp; y</desc></svg>";

// One document holds five kinds of child. A processing instruction is named by its target and has
// the rest as its value, so "<?render fast?>" reads "7:render=fast". The single space after the
// CDATA section is a text node of its own and is not dropped, and "&amp;" is already decoded in
// the value.
TEST(DomWalk, ChildrenComeWithTheirTypesNamesAndData) {
  VyrIDOMElement_var root = Parse(kMixedContent);
  ASSERT_TRUE(root);
  EXPECT_EQ(DescribeChildren(root), (std::vector<std::string>{"8:#comment=note", "7:render=fast",
                                                              "4:#cdata-section=a<b", "3:#text= ", "1:desc="}));
  VyrIDOMNode_var desc;
  root->getLastChild(desc);
  EXPECT_EQ(DescribeChildren(desc), (std::vector<std::string>{"3:#text=x & y"}));
}

TEST(DomWalk, DocumentElementHangsUnderTheDocumentWithoutProlog) {
  VyrIDOMElement_var root = Parse("<!DOCTYPE svg [<!ELEMENT svg ANY>]><!--a--><svg/><!--z-->");
  VyrIDOMNode_var parent;
  ASSERT_EQ(root->getParentNode(parent), VYR_DOM_OK);
  EXPECT_EQ(TypeOf(parent), VYR_DOM_DOCUMENT_NODE);
  EXPECT_EQ(NameOf(parent), "#document");
  // The DOCTYPE is not a node of the tree; comments around the element are.
  EXPECT_EQ(DescribeChildren(parent), (std::vector<std::string>{"8:#comment=a", "1:svg=", "8:#comment=z"}));
  VyrIDOMElement_var documentElement;
  ASSERT_EQ(VyrCastTo<VyrIDOMDocument>(parent)->getDocumentElement(documentElement), VYR_DOM_OK);
  EXPECT_TRUE(documentElement->IsSameNode(root.Get()));
  VyrIDOMNode_var up;
  // Reaching the top is an ordinary answer, not a failure: the status says there is nothing and
  // the handle is left empty.
  EXPECT_EQ(parent->getParentNode(up), VYR_DOM_NOTHING);
  EXPECT_FALSE(up);
}

TEST(DomWalk, FreshHandlesOfOneNodeAreTheSameNode) {
  VyrIDOMElement_var root = Parse("<svg><g/><g/></svg>");
  VyrIDOMNode_var first, again, last;
  root->getFirstChild(first);
  root->getFirstChild(again);
  root->getLastChild(last);
  // Two handles held at once are different objects even for one node, so node identity has to be
  // asked with IsSameNode and not by comparing pointers.
  EXPECT_NE(first.Get(), again.Get());
  EXPECT_TRUE(first->IsSameNode(again.Get()));
  EXPECT_FALSE(first->IsSameNode(last.Get()));
  EXPECT_FALSE(first->IsSameNode(nullptr));
  VyrIDOMNode_var previous;
  EXPECT_EQ(last->getPreviousSibling(previous), VYR_DOM_OK);
  EXPECT_TRUE(previous->IsSameNode(first.Get()));
}

// The tag names of the child elements, walked element by element through
// the implementation's calls or, with iGeneric, the interface's own forms
// (the ones another host gets) over node navigation.
std::vector<std::string> ChildElementTags(const VyrIDOMNode_var& iParent, bool iGeneric = false) {
  std::vector<std::string> tags;
  VyrIDOMElement_var element;
  // Naming the class in the call switches off virtual dispatch, so the version of the base class
  // runs on the same object.
  VyrDOMStatus status = iGeneric ? iParent->VyrIDOMNode::getFirstElementChild(element)
                                 : iParent->getFirstElementChild(element);
  while (element) {
    // The status belongs to the step that produced this element. Success must come with an
    // element, and the check after the loop wants "nothing" together with the empty handle, also
    // when there was no child at all.
    EXPECT_EQ(status, VYR_DOM_OK);
    tags.push_back(NameOf(element));
    VyrIDOMElement_var next;
    status = iGeneric ? element->VyrIDOMNode::getNextElementSibling(next) : element->getNextElementSibling(next);
    element = next;
  }
  EXPECT_EQ(status, VYR_DOM_NOTHING);
  return tags;
}

TEST(DomWalk, ElementNavigationPassesOverEverythingElse) {
  struct Case {
    const char* xml;
    std::vector<std::string> tags;
  };
  const Case cases[] = {
      {"<svg>\n  <g/>\n  <!--c--><?pi x?><![CDATA[t]]>text<rect/>\n</svg>", {"g", "rect"}},
      {"<svg> <!--only--> text </svg>", {}},
      {"<svg/>", {}},
  };
  for (const Case& c : cases) {
    VyrIDOMElement_var root = Parse(c.xml);
    EXPECT_EQ(ChildElementTags(root), c.tags) << c.xml;
    // The same table goes through the base version, so the two cannot drift apart unnoticed.
    EXPECT_EQ(ChildElementTags(root, true), c.tags) << c.xml;
  }
  VyrIDOMElement_var root = Parse("<svg>t<g/></svg>");
  VyrIDOMNode_var text;
  root->getFirstChild(text);
  EXPECT_EQ(ChildElementTags(text), std::vector<std::string>{}) << "text has no children";
  VyrIDOMElement_var g;
  // Sibling steps may start at any node, not just at an element, whereas asking a text for a child
  // element simply finds none.
  ASSERT_EQ(text->getNextElementSibling(g), VYR_DOM_OK) << "from a text node to the element after it";
  EXPECT_EQ(NameOf(g), "g");
  // Nodes made by the document are kept apart: neither the document's
  // element children nor a new element's siblings show them.
  VyrIDOMDocument_var document = DocumentOf(root);
  VyrIDOMElement_var made, other;
  document->createElement("a", made);
  document->createElement("b", other);
  // Had the two new elements been hung under the document, they would show beside "svg" here.
  EXPECT_EQ(ChildElementTags(document), std::vector<std::string>{"svg"});
  VyrIDOMElement_var sibling;
  EXPECT_EQ(made->getNextElementSibling(sibling), VYR_DOM_NOTHING);
  EXPECT_FALSE(sibling);
}

TEST(DomLifetime, HandlesComeBackAfterTheirLastReferenceWent) {
  VyrIDOMElement_var root = Parse("<svg><g id=\"a\"><rect id=\"b\"/></g></svg>");
  // Walk twice, dropping every handle in between: the second walk reads
  // the same nodes through the same handles, and the document stays whole.
  for (int pass = 0; pass < 2; ++pass) {
    VyrIDOMElement_var g, rect;
    ASSERT_EQ(root->getFirstElementChild(g), VYR_DOM_OK);
    ASSERT_EQ(g->getFirstElementChild(rect), VYR_DOM_OK);
    std::string_view id;
    EXPECT_EQ(rect->getAttributeView("id", id), VYR_DOM_OK);
    EXPECT_EQ(id, "b");
  }
  // A handle let go and taken for the next element forgets what it knew of
  // the attributes of the first.
  VyrIDOMElement_var walk = Parse("<svg><a/><b id=\"x\"/></svg>");
  std::string_view id;
  {
    // The scope lets this handle go before one for <b> is taken. The lookup leaves it knowing that
    // there is no "id", an answer that must not pass to the next element.
    VyrIDOMElement_var a;
    ASSERT_EQ(walk->getFirstElementChild(a), VYR_DOM_OK);
    EXPECT_EQ(a->getAttributeView("id", id), VYR_DOM_NOTHING);
  }
  VyrIDOMNode_var last;
  // Taken from the parent's end, since the handle of <a>, from which a sibling step could start,
  // is gone.
  walk->getLastChild(last);
  VyrIDOMElement_var b = VyrCastTo<VyrIDOMElement>(last);
  ASSERT_EQ(b->getAttributeView("id", id), VYR_DOM_OK);
  EXPECT_EQ(id, "x");
  // Only a grandchild is left: it still reaches its document element.
  VyrIDOMElement_var rect;
  {
    VyrIDOMElement_var g;
    root->getFirstElementChild(g);
    g->getFirstElementChild(rect);
    // With the root let go here and g at the end of the block, rect is the last handle into this
    // document.
    root.Reset();
  }
  VyrIDOMNode_var g, svg;
  ASSERT_EQ(rect->getParentNode(g), VYR_DOM_OK);
  ASSERT_EQ(g->getParentNode(svg), VYR_DOM_OK);
  EXPECT_EQ(NameOf(svg), "svg");
}

TEST(GetNextNode, EndsWithNothingAndRejectsANullNode) {
  VyrIDOMElement_var root = Parse("<svg><rect/></svg>");
  VyrIDOMNode_var rect, next;
  root->getFirstChild(rect);
  // An old name in the output shows that reaching the end clears it and leaves nothing of the
  // previous node.
  VyrUnicodeString name("old");
  EXPECT_EQ(MMParsingTools::GetNextNode(rect, next, name), VYR_DOM_NOTHING);
  EXPECT_FALSE(next);
  EXPECT_TRUE(name.IsEmpty());
  // Has to exist before the call whose failed check it collects. The report is expected to name
  // the argument that was null.
  VyrCheckCapture capture;
  EXPECT_LT(MMParsingTools::GetNextNode(nullptr, next, name), 0);
  EXPECT_TRUE(capture.Has("iNode"));
}

// In the first row "a" and "<b>" are joined, the comment is passed over, "d" is added, and the
// walk ends at <x/>, so "e" is never reached. The result says whether text was met, not whether it
// is visible: two spaces count as found. Without text the old value is cleared.
TEST(GetValue, JoinsTextAndCDataUpToTheFirstElement) {
  struct Case {
    const char* xml;
    bool found;
    const char* value;
  };
  const Case cases[] = {
      {"<desc>a<![CDATA[<b>]]><!--c-->d<x/>e</desc>", true, "a<b>d"},
      {"<desc><!--only a comment--></desc>", false, ""},
      {"<desc><x/>late</desc>", false, ""},
      {"<desc>  </desc>", true, "  "},
  };
  for (const Case& c : cases) {
    VyrIDOMElement_var desc = Parse(c.xml);
    VyrIDOMNode_var first;
    desc->getFirstChild(first);
    VyrUnicodeString value("stale");
    EXPECT_EQ(MMParsingTools::GetValue(first, value), c.found) << c.xml;
    EXPECT_EQ(value.Str(), c.value) << c.xml;
  }
  VyrUnicodeString value;
  // An empty handle is a normal argument here, as it is what getFirstChild leaves for an element
  // without children.
  EXPECT_FALSE(MMParsingTools::GetValue(nullptr, value));
}

// Covers text that is empty, cut short, wrongly nested, without an element, or with two top
// elements, and a byte order mark with nothing behind it.
TEST(BuildParser, TextThatIsNoDocumentGivesAFailureAndNoElement) {
  const char* texts[] = {"", "<", "x", "<svg>", "<svg></g>", "just text", "<a/><b/>", "<!-- only -->",
                         "<svg x=1/>", "\xEF\xBB\xBF"};
  for (const char* text : texts) {
    VyrCheckCapture capture;
    // The root starts out holding a real element, so the check below proves that a failure empties
    // it instead of leaving the old tree in the caller's hands.
    VyrIDOMElement_var root = Parse("<stale/>");
    EXPECT_LT(MMParsingTools::BuildParser(VyrUnicodeString(text), "SVG", root), 0) << text;
    EXPECT_FALSE(root) << text;
    EXPECT_FALSE(capture.Reports().empty()) << text;
  }
}

// A present but empty attribute answers with success and an empty value; a missing one answers
// "nothing", also with an empty value. The status is therefore what tells them apart. Names differ
// by case, so "Fill" is missing.
TEST(DomAttributes, AbsentAndEmptyAreToldApart) {
  VyrIDOMElement_var rect = Parse("<rect stroke=\"\" fill=\"a&lt;b\" id=\"r\"/>");
  struct Case {
    const char* name;
    VyrDOMStatus status;
    const char* value;
    bool has;
  };
  const Case cases[] = {{"stroke", VYR_DOM_OK, "", true},
                        {"fill", VYR_DOM_OK, "a<b", true},
                        {"opacity", VYR_DOM_NOTHING, "", false},
                        {"Fill", VYR_DOM_NOTHING, "", false}};
  for (const Case& c : cases) {
    VyrUnicodeString value("stale");
    EXPECT_EQ(rect->getAttribute(c.name, value), c.status) << c.name;
    EXPECT_EQ(value.Str(), c.value) << c.name;
    // Starts as the opposite of the expected answer, so a call that forgot to write it would be
    // noticed.
    bool has = !c.has;
    rect->hasAttribute(c.name, has);
    EXPECT_EQ(has, c.has) << c.name;
    VyrIDOMAttr_var attr;
    EXPECT_EQ(rect->getAttributeNode(c.name, attr), c.status) << c.name;
    EXPECT_EQ(static_cast<bool>(attr), c.has) << c.name;
  }
}

// The reader has looked once (no key table yet), or counted (a table and
// a name mask), or read twice, before each change it must see.
TEST(DomAttributes, ReadsFollowChangesMadeThroughAnotherHandle) {
  // A new document is parsed for each start, because the writes below would otherwise carry over
  // into the next round.
  for (int before = 0; before < 3; ++before) {
    VyrIDOMElement_var root = Parse("<svg><rect a=\"1\"/></svg>");
    VyrIDOMNode_var node;
    root->getFirstChild(node);
    VyrIDOMElement_var reader = VyrCastTo<VyrIDOMElement>(node);
    // A second handle to the same rect, taken while the first is held: reader cannot learn of a
    // write through its own calls.
    VyrIDOMNode_var again;
    root->getFirstChild(again);
    VyrIDOMElement_var writer = VyrCastTo<VyrIDOMElement>(again);
    VyrUnicodeString value;
    std::string_view view;
    // The fatal check inside returns from the lambda only, so the test carries on after a failed
    // look. The row number in the message tells which start went wrong.
    auto look = [&] {
      std::int32_t count = -1;
      if (before == 1) reader->getAttributeCount(count);
      ASSERT_EQ(reader->getAttribute("a", value), VYR_DOM_OK) << before;
      if (before == 2) reader->getAttributeView("b", view);
    };
    look();
    writer->setAttribute("b", "2");
    writer->setAttribute("a", "3");
    // Removing a name that is not there must leave the reader's answers as they are.
    writer->removeAttribute("c");
    EXPECT_EQ(reader->getAttribute("b", value), VYR_DOM_OK) << before;
    EXPECT_EQ(value.Str(), "2");
    EXPECT_EQ(reader->getAttribute("a", value), VYR_DOM_OK);
    EXPECT_EQ(value.Str(), "3");
    look();
    writer->removeAttribute("a");
    EXPECT_EQ(reader->getAttribute("a", value), VYR_DOM_NOTHING) << before;
    // Makes the reader look for "c" and miss it, so that the later insertion has a remembered
    // absence to overcome.
    reader->getAttributeView("c", view);
    VyrIDOMAttr_var b;
    writer->getAttributeNode("b", b);
    ASSERT_TRUE(b);
    // The value changes through the attribute's own handle, with no call on either element, and
    // the reader still has to notice.
    b->setValue("changed");
    EXPECT_EQ(reader->getAttributeView("b", view), VYR_DOM_OK) << before;
    EXPECT_EQ(view, "changed");
    reader->getAttributeView("c", view);
    writer->setAttribute("c", "new");
    EXPECT_EQ(reader->getAttributeView("c", view), VYR_DOM_OK) << before;
    EXPECT_EQ(view, "new");
  }
  VyrUnicodeString value;
  // Many attributes go past the index and are still found.
  std::string many = "<e";
  // Forty attributes, of which the last is asked for, so a search that stopped at the end of a
  // small table would miss it.
  for (int i = 0; i < 40; ++i) many += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  VyrIDOMElement_var wide = Parse(many + "/>");
  EXPECT_EQ(wide->getAttribute("a39", value), VYR_DOM_OK);
  EXPECT_EQ(value.Str(), "39");
}

// Each name is read first from a fresh element (the first read of an
// element never counted is answered without its key table), then from one
// element read many times, as a view and as a copy.
TEST(DomAttributes, ViewsAnswerAsCopiesDo) {
  // The names cover more than presence: "xlink:href" has to find "x:href" through its namespace,
  // while "xlink:fill" must take neither the plain "fill" nor "o:fill". "fil" is a mere prefix of
  // a real name.
  const std::string_view text =
      "<svg xmlns:x=\"http://www.w3.org/1999/xlink\" xmlns:o=\"urn:other\">"
      "<use x:href=\"#a\" stroke=\"\" fill=\"a&lt;b\" o:fill=\"o\" xml:space=\"preserve\"/></svg>";
  // The temporary root goes at the end of this statement; the child's handle keeps the document
  // alive by itself.
  VyrIDOMElement_var use = Child(Parse(text), 0);
  // Lets the table hold a name made from a string at run time beside the same name made from a
  // literal; the two must find the same attribute.
  const std::string runtimeFill = "fill";
  struct Case {
    VyrDOMName name;
    VyrDOMStatus status;
    const char* value;
  };
  const Case cases[] = {
      {"fill", VYR_DOM_OK, "a<b"},
      {VyrDOMName(runtimeFill), VYR_DOM_OK, "a<b"},
      {"stroke", VYR_DOM_OK, ""},
      {"opacity", VYR_DOM_NOTHING, ""},
      {"xlink:href", VYR_DOM_OK, "#a"},
      {"xlink:fill", VYR_DOM_NOTHING, ""},
      {"o:fill", VYR_DOM_OK, "o"},
      {"xml:space", VYR_DOM_OK, "preserve"},
      {"fil", VYR_DOM_NOTHING, ""},
      {VyrDOMName(std::string_view("fill\0x", 6)), VYR_DOM_NOTHING, ""},
      {VyrDOMName(std::string_view("fill\0", 5)), VYR_DOM_NOTHING, ""},
  };
  for (const Case& c : cases) {
    std::string_view view = "stale";
    // Parsed again for each name, so the lookup below is the first one this element ever sees.
    VyrIDOMElement_var fresh = Child(Parse(text), 0);
    EXPECT_EQ(fresh->getAttributeView(c.name, view), c.status) << c.name.Name();
    EXPECT_EQ(view, c.value) << c.name.Name();
    // Set again, because the first lookup has already overwritten it; a missing name has to give
    // an empty view, not leave the old text.
    view = "stale";
    VyrUnicodeString copy("stale");
    EXPECT_EQ(use->getAttributeView(c.name, view), c.status) << c.name.Name();
    EXPECT_EQ(view, c.value) << c.name.Name();
    EXPECT_EQ(use->getAttribute(c.name.Name(), copy), c.status) << c.name.Name();
    EXPECT_EQ(copy.Str(), c.value) << c.name.Name();
  }
  // Checked by the compiler, which also proves that the hash of a literal name can be worked out
  // at compile time.
  static_assert(VyrDOMName("fill").Hash() == VyrDOMNameHash("fill"));
}

TEST(DomAttributes, ViewsFollowChangesToTheElement) {
  VyrIDOMElement_var rect = Parse("<rect a=\"1\"/>");
  std::string_view value;
  ASSERT_EQ(rect->getAttributeView("b", value), VYR_DOM_NOTHING);  // the table is built
  rect->setAttribute("b", "2");
  EXPECT_EQ(rect->getAttributeView("b", value), VYR_DOM_OK);
  EXPECT_EQ(value, "2");
  VyrIDOMAttr_var a;
  rect->getAttributeNode("a", a);
  // The new value is much longer than the old one, so it cannot simply sit where that was. A view
  // has to be fetched again after a change, as is done here after each one.
  a->setValue("a much longer value than before");
  EXPECT_EQ(rect->getAttributeView("a", value), VYR_DOM_OK);
  EXPECT_EQ(value, "a much longer value than before");
  rect->removeAttribute("a");
  EXPECT_EQ(rect->getAttributeView("a", value), VYR_DOM_NOTHING);
  EXPECT_EQ(rect->getAttributeView("b", value), VYR_DOM_OK);
  EXPECT_EQ(value, "2");
  // A table that grows past its first size.
  for (int i = 0; i < 40; ++i) rect->setAttribute(std::string("n").append(std::to_string(i)), std::to_string(i));
  EXPECT_EQ(rect->getAttributeView("n39", value), VYR_DOM_OK);
  EXPECT_EQ(value, "39");
  EXPECT_EQ(rect->getAttributeView("b", value), VYR_DOM_OK);
}

TEST(DomAttributes, CountAgreesWithTheMapAfterChanges) {
  VyrIDOMElement_var rect = Parse("<rect x=\"1\" xlink:href=\"#a\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"/>");
  rect->setAttribute("y", "2");
  rect->removeAttribute("x");
  VyrIDOMNamedNodeMap_var map;
  ASSERT_EQ(rect->getAttributes(map), VYR_DOM_OK);
  std::int32_t length = -1, count = -1;
  map->getLength(length);
  ASSERT_EQ(rect->getAttributeCount(count), VYR_DOM_OK);
  // Three attributes at first, one added and one removed. The namespace declaration counts like
  // any other attribute.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(count, length);
}

// The count is taken before any read (it builds the key table) and again
// after reads: aliases the table adds are not attributes.
TEST(DomAttributes, CountMatchesTheMapBeforeAndAfterReads) {
  // Seventy attributes, more than the other texts have, for the count and for finding the last
  // one.
  std::string many = "<r";
  for (int i = 0; i < 70; ++i) many += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  many += "/>";
  // Each text with its count.
  const std::pair<std::string, std::int32_t> cases[] = {
      {"<r/>", 0},
      {"<r x=\"1\" y=\"2\"/>", 2},
      {"<r xmlns=\"urn:a\" xmlns:x=\"http://www.w3.org/1999/xlink\" x:href=\"#a\"/>", 3},
      {"<r xmlns:o=\"urn:o\" o:a=\"1\" o:b=\"2\" xlink:href=\"#a\" xml:space=\"preserve\" :odd=\"1\"/>", 6},
      {"<r a=\"1\" a=\"2\"/>", 2},  // pugixml keeps duplicate names
      {many, 70},
  };
  // Namespace declarations are counted, so the third text has 3: xmlns, xmlns:x and x:href. In the
  // fourth the prefix xlink is not declared and ":odd" starts with a colon; both are counted as
  // written.
  for (const auto& [text, count] : cases) {
    VyrIDOMElement_var element = Parse(text);
    ASSERT_TRUE(element) << text;
    VyrIDOMNamedNodeMap_var map;
    ASSERT_EQ(element->getAttributes(map), VYR_DOM_OK) << text;
    std::int32_t length = -1, before = -1, after = -1;
    map->getLength(length);
    EXPECT_EQ(element->getAttributeCount(before), VYR_DOM_OK) << text;
    std::string_view value;
    // In the third text this finds x:href under a second name. If such an alias were counted, the
    // number taken afterwards would be one too high.
    element->getAttributeView("xlink:href", value);
    element->getAttributeView("a", value);
    EXPECT_EQ(element->getAttributeCount(after), VYR_DOM_OK) << text;
    EXPECT_EQ(length, count) << text;
    EXPECT_EQ(before, count) << text;
    EXPECT_EQ(after, count) << text;
  }
  // The first of duplicates is the one read; the last of many is found.
  std::string_view value;
  VyrIDOMElement_var duplicates = Parse("<r a=\"1\" a=\"2\"/>");
  EXPECT_EQ(duplicates->getAttributeView("a", value), VYR_DOM_OK);
  EXPECT_EQ(value, "1");
  VyrIDOMElement_var manyElement = Parse(many);
  EXPECT_EQ(manyElement->getAttributeView("a69", value), VYR_DOM_OK);
  EXPECT_EQ(value, "69");
  // One past the last name: a full table must still answer "nothing" and not stop at a neighbour.
  EXPECT_EQ(manyElement->getAttributeView("a70", value), VYR_DOM_NOTHING);
}

// Element handles share a few key tables. Handles read in turn, many more
// of them than there are tables, each answer for their own element, aliases
// included, also after a change made while other handles held their tables.
// A read whose name has the hash of an attribute's name, and its length,
// still compares the names: each pair below has one hash (lengths from 6
// to 19, so that every width of the comparison is used, two of them
// alike but for their last bytes), and only the
// name written is found, from a table built by the count and from one
// built by a second read, with both ways of reading the records.
TEST(DomAttributes, NamesOfOneHashAreToldApart) {
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {"yiijsv", "ktodoe"},
      {"TIcs6ZC0", "Ch4xtI1M"},
      {"jijuoownb", "uddsjxbbo"},
      {"kknwpwjewnda", "tbzmbrnplrbn"},
      {"strokeabEhVmk", "strokeabV7eq6"},
      {"TIcs6ZC0abcdefgh", "Ch4xtI1Mabcdefgh"},
      {"fillcolourab97eC3", "fillcolourabgvDw3"},
      {"jcmqloosquvmihaahmu", "egpbwbkssauoqvuqajc"},
  };
  // The choice of reading applies beyond this test, so it is remembered here and put back after
  // the loops.
  const bool original = VyrPugiReadsRecords();
  for (bool records : {false, true}) {
    // Switched before the parse below, so the element is built and read under one setting.
    VyrPugiSetReadsRecords(records);
    for (const auto& [written, other] : pairs) {
      // Guards the data: if the hash function changes, the pairs no longer collide and the checks
      // below would pass without testing anything. New pairs are needed then.
      ASSERT_EQ(VyrDOMNameHash(written), VyrDOMNameHash(other)) << written;
      const std::string text = "<r " + std::string(written) + "=\"1\" x=\"2\"/>";
      // With the count the table exists before the first lookup. Without it, the lookup of "x" is
      // the first read, and the one that follows is the second, which builds the table.
      for (bool counted : {true, false}) {
        VyrIDOMElement_var element = Parse(text);
        std::string_view value;
        std::int32_t count = -1;
        if (counted) element->getAttributeCount(count);
        else element->getAttributeView("x", value);
        // The name that is not there comes first, so a match on hash and length alone would show
        // at once.
        EXPECT_EQ(element->getAttributeView(VyrDOMName(other), value), VYR_DOM_NOTHING) << other;
        EXPECT_EQ(element->getAttributeView(VyrDOMName(written), value), VYR_DOM_OK) << written;
        EXPECT_EQ(value, "1");
      }
      // Both written: each answers for itself.
      VyrIDOMElement_var both = Parse("<r " + std::string(other) + "=\"a\" " + std::string(written) + "=\"b\"/>");
      std::string_view value;
      std::int32_t count = -1;
      both->getAttributeCount(count);
      EXPECT_EQ(count, 2);
      EXPECT_EQ(both->getAttributeView(VyrDOMName(written), value), VYR_DOM_OK);
      EXPECT_EQ(value, "b");
      EXPECT_EQ(both->getAttributeView(VyrDOMName(other), value), VYR_DOM_OK);
      EXPECT_EQ(value, "a");
    }
  }
  VyrPugiSetReadsRecords(original);
}

TEST(DomAttributes, ManyHandlesReadInTurnAnswerForTheirOwnElement) {
  constexpr int kCount = 100;
  std::string text = "<svg xmlns:x=\"http://www.w3.org/1999/xlink\">";
  for (int i = 0; i < kCount; ++i)
    text += "<g id=\"g" + std::to_string(i) + "\" x:href=\"#" + std::to_string(i) + "\"/>";
  VyrIDOMElement_var root = Parse(text + "</svg>");
  std::vector<VyrIDOMElement_var> elements;
  VyrIDOMElement_var child;
  // The sibling is fetched while child still holds its element, and only then is child moved into
  // the vector. The loop ends on a status other than success or on an empty handle.
  for (VyrDOMStatus status = root->getFirstElementChild(child); status == VYR_DOM_OK && child;) {
    VyrIDOMElement_var next;
    status = child->getNextElementSibling(next);
    elements.push_back(std::move(child));
    child = std::move(next);
  }
  ASSERT_EQ(elements.size(), static_cast<std::size_t>(kCount));
  // The second argument says whether "fill" has been set on this element, which raises its count
  // from 2 to 3. The alias "xlink:href" is found but not counted.
  auto expectElement = [&](int iIndex, bool iFilled) {
    const VyrIDOMElement_var& element = elements[static_cast<std::size_t>(iIndex)];
    std::string_view value;
    EXPECT_EQ(element->getAttributeView("id", value), VYR_DOM_OK) << iIndex;
    EXPECT_EQ(value, "g" + std::to_string(iIndex));
    EXPECT_EQ(element->getAttributeView("xlink:href", value), VYR_DOM_OK) << iIndex;
    EXPECT_EQ(value, "#" + std::to_string(iIndex));
    EXPECT_EQ(element->getAttributeView("fill", value), iFilled ? VYR_DOM_OK : VYR_DOM_NOTHING) << iIndex;
    std::int32_t count = -1;
    EXPECT_EQ(element->getAttributeCount(count), VYR_DOM_OK);
    EXPECT_EQ(count, iFilled ? 3 : 2) << iIndex;
  };
  for (int i = 0; i < kCount; ++i) expectElement(i, false);
  // By now the other handles have been read after element 5, so whatever it knew of its attributes
  // may have made room for theirs.
  ASSERT_EQ(elements[5]->setAttribute("fill", "red"), VYR_DOM_OK);
  // Reading backwards and then forwards changes which handles were used last, and in both orders
  // element 5 alone may show the new attribute.
  for (int i = kCount - 1; i >= 0; --i) expectElement(i, i == 5);
  for (int i = 0; i < kCount; ++i) expectElement(i, i == 5);
}

// Valid indexes run from 0 to length - 1. Both 2 and -1 are refused as bad indexes, whereas a name
// that is not in the map is merely "nothing".
TEST(DomAttributes, MapListsThemInDocumentOrder) {
  VyrIDOMElement_var rect = Parse("<rect x=\"1\" y=\"2\"/>");
  VyrIDOMNamedNodeMap_var map;
  ASSERT_EQ(rect->getAttributes(map), VYR_DOM_OK);
  std::int32_t length = 0;
  map->getLength(length);
  ASSERT_EQ(length, 2);
  VyrIDOMNode_var second;
  ASSERT_EQ(map->item(1, second), VYR_DOM_OK);
  EXPECT_EQ(TypeOf(second), VYR_DOM_ATTRIBUTE_NODE);
  VyrIDOMAttr_var attr = VyrCastTo<VyrIDOMAttr>(second);
  ASSERT_TRUE(attr);
  VyrUnicodeString name, value;
  attr->getName(name);
  attr->getValue(value);
  EXPECT_EQ(name.Str() + "=" + value.Str(), "y=2");
  VyrIDOMNode_var none;
  EXPECT_EQ(map->item(2, none), VYR_DOM_E_INDEX);
  EXPECT_EQ(map->item(-1, none), VYR_DOM_E_INDEX);
  EXPECT_EQ(map->getNamedItem("z", none), VYR_DOM_NOTHING);
  // A cast to a kind the node is not gives an empty handle, so the result of a cast can serve as
  // the test of a kind.
  EXPECT_FALSE(VyrCastTo<VyrIDOMElement>(second)) << "an attribute is no element";
  VyrIDOMNode_var parent;
  // An attribute belongs to its element without being its child, so it has no parent to give.
  EXPECT_EQ(second->getParentNode(parent), VYR_DOM_NOTHING);
  // Text nodes have no attribute map.
  VyrIDOMElement_var g = Parse("<g>t</g>");
  VyrIDOMNode_var text;
  g->getFirstChild(text);
  VyrIDOMNamedNodeMap_var noMap;
  EXPECT_EQ(text->getAttributes(noMap), VYR_DOM_NOTHING);
  EXPECT_FALSE(noMap);
}

// Setting a name that exists replaces the value where it stands, so "fill" stays ahead of "stroke"
// in the written text. Names that could not be written as XML, empty or with a space, are refused.
TEST(DomAttributes, SetValueRemoveAndAStaleAttributeHandle) {
  VyrIDOMElement_var rect = Parse("<rect fill=\"red\"/>");
  EXPECT_EQ(rect->setAttribute("fill", "blue"), VYR_DOM_OK);
  EXPECT_EQ(rect->setAttribute("stroke", "a\"b<c&d"), VYR_DOM_OK);
  EXPECT_LT(rect->setAttribute("", "x"), 0);
  EXPECT_LT(rect->setAttribute("bad name", "x"), 0);
  VyrIDOMAttr_var fill;
  rect->getAttributeNode("fill", fill);
  EXPECT_EQ(fill->setValue("green"), VYR_DOM_OK);
  // Quotes, "<" and "&" were stored as plain characters and are escaped on writing, not when the
  // value is set.
  EXPECT_EQ(Write(rect), "<rect fill=\"green\" stroke=\"a&quot;b&lt;c&amp;d\"/>");
  EXPECT_EQ(rect->removeAttribute("fill"), VYR_DOM_OK);
  // A second removal finds nothing, and that is not an error.
  EXPECT_EQ(rect->removeAttribute("fill"), VYR_DOM_NOTHING);
  // The handle outlived its attribute: it answers empty and writes nothing.
  VyrUnicodeString value("stale");
  fill->getValue(value);
  EXPECT_TRUE(value.IsEmpty());
  // Reading through the handle is harmless, but a write has nowhere to go and must fail; the text
  // written next shows that the attribute was not brought back.
  EXPECT_LT(fill->setValue("x"), 0);
  EXPECT_EQ(Write(rect), "<rect stroke=\"a&quot;b&lt;c&amp;d\"/>");
}

TEST(DomEditing, CreatedNodesAreInsertedAndExistingNodesMoved) {
  VyrIDOMElement_var root = Parse("<svg><g id=\"a\"/><g id=\"b\"/></svg>");
  VyrIDOMDocument_var document = DocumentOf(root);
  VyrIDOMElement_var defs;
  ASSERT_EQ(document->createElement("defs", defs), VYR_DOM_OK);
  VyrIDOMNode_var parent;
  EXPECT_EQ(defs->getParentNode(parent), VYR_DOM_NOTHING) << "not yet in the tree";
  VyrIDOMNode_var first, inserted;
  root->getFirstChild(first);
  ASSERT_EQ(root->insertBefore(defs, first, inserted), VYR_DOM_OK);
  EXPECT_TRUE(inserted->IsSameNode(defs.Get()));
  VyrIDOMNode_var text;
  ASSERT_EQ(document->createTextNode("t<", text), VYR_DOM_OK);
  ASSERT_EQ(defs->appendChild(text, inserted), VYR_DOM_OK);
  // Moving "b" before "a", then "a" to the end.
  VyrIDOMElement_var a = Child(root, 1), b = Child(root, 2);
  ASSERT_EQ(root->insertBefore(b, a, inserted), VYR_DOM_OK);
  ASSERT_EQ(root->appendChild(a, inserted), VYR_DOM_OK);
  // The reference is the node being moved. Taking it out first would lose the place to put it
  // back, so this has to come out as no change.
  ASSERT_EQ(root->insertBefore(a, a, inserted), VYR_DOM_OK) << "before itself: stays";
  EXPECT_EQ(Write(root), "<svg><defs>t&lt;</defs><g id=\"b\"/><g id=\"a\"/></svg>");
  EXPECT_TRUE(defs->getParentNode(parent) == VYR_DOM_OK && parent->IsSameNode(root.Get()));

  VyrIDOMNode_var removed;
  // Removal detaches the node but does not destroy it: the handle stays usable and the text inside
  // goes along, as its return further down shows.
  ASSERT_EQ(root->removeChild(defs, removed), VYR_DOM_OK);
  EXPECT_EQ(defs->getParentNode(parent), VYR_DOM_NOTHING);
  VyrIDOMNode_var sibling;
  EXPECT_EQ(defs->getNextSibling(sibling), VYR_DOM_NOTHING);
  // Once detached it is no child of root any more, so removing it again is an error, unlike a
  // repeated removal of an attribute.
  EXPECT_EQ(root->removeChild(defs, removed), VYR_DOM_E_NOT_FOUND);
  EXPECT_EQ(Write(root), "<svg><g id=\"b\"/><g id=\"a\"/></svg>");
  ASSERT_EQ(b->appendChild(defs, inserted), VYR_DOM_OK) << "a removed node can come back";
  EXPECT_EQ(Write(root), "<svg><g id=\"b\"><defs>t&lt;</defs></g><g id=\"a\"/></svg>");
}

TEST(DomEditing, InsertionsThatBreakTheTreeAreRejected) {
  VyrIDOMElement_var root = Parse("<svg><g><rect/></g></svg>");
  VyrIDOMElement_var other = Parse("<svg/>");
  VyrIDOMDocument_var document = DocumentOf(root);
  VyrIDOMElement_var g = Child(root, 0);
  VyrIDOMElement_var rect = Child(g, 0);
  VyrIDOMNode_var text, attr, documentNode, result;
  // Never inserted anywhere, so in the cases below it serves both as a loose child and as a parent
  // that cannot have children.
  document->createTextNode("x", text);
  VyrIDOMAttr_var attrHandle;
  root->setAttribute("w", "1");
  root->getAttributeNode("w", attrHandle);
  VyrIDOMElement_var second;
  document->createElement("svg", second);
  // An empty ref means appending at the end.
  struct Case {
    const char* name;
    VyrIDOMNode_var parent, child, ref;
    VyrDOMStatus status;
  };
  // The statuses separate the reasons: a shape that the tree cannot have is a hierarchy error, a
  // node of another parse belongs to the wrong document, and a reference under a different parent
  // is not found. The document already has its element, so a second one is refused even though it
  // was made by the same document.
  const Case cases[] = {
      {"AncestorUnderItsDescendant", rect, root, nullptr, VYR_DOM_E_HIERARCHY},
      {"NodeUnderItself", g, g, nullptr, VYR_DOM_E_HIERARCHY},
      {"NodeOfAnotherDocument", root, other, nullptr, VYR_DOM_E_WRONG_DOCUMENT},
      {"ReferenceThatIsNoChild", root, text, rect, VYR_DOM_E_NOT_FOUND},
      {"TextUnderTheDocument", document, text, nullptr, VYR_DOM_E_HIERARCHY},
      {"SecondDocumentElement", document, second, nullptr, VYR_DOM_E_HIERARCHY},
      {"AttributeAsChild", root, attrHandle, nullptr, VYR_DOM_E_HIERARCHY},
      {"DocumentAsChild", root, document, nullptr, VYR_DOM_E_HIERARCHY},
      {"ChildUnderText", text, second, nullptr, VYR_DOM_E_HIERARCHY},
      {"NullChild", root, nullptr, nullptr, VYR_DOM_E_FAIL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.parent->insertBefore(c.child, c.ref, result), c.status) << c.name;
    EXPECT_FALSE(result) << c.name;
  }
  // Compares the whole tree after the refusals, because an insertion that detached the child
  // before it checked would return the right status and still do damage.
  EXPECT_EQ(Write(root), "<svg w=\"1\"><g><rect/></g></svg>") << "nothing moved";
  EXPECT_EQ(root->removeChild(rect, result), VYR_DOM_E_NOT_FOUND) << "a grandchild is no child";
}

// The search covers descendants and leaves out the element it starts from: "top" is a g but is
// missing from the lists for "g" and "*". Text and comments do not count for "*", case matters,
// and an empty name finds nothing.
TEST(DomSearch, ElementsByTagNameAreDescendantsInDocumentOrder) {
  VyrIDOMElement_var root = Parse(
      "<g id=\"top\"><rect id=\"1\"/><g id=\"inner\"><rect id=\"2\"><!--c--></rect>text</g>"
      "<circle id=\"3\"/><g id=\"last\"/></g>");
  struct Case {
    const char* name;
    std::vector<std::string> ids;
  };
  const Case cases[] = {{"*", {"1", "inner", "2", "3", "last"}},
                        {"rect", {"1", "2"}},
                        {"g", {"inner", "last"}},
                        {"Rect", {}},
                        {"", {}}};
  for (const Case& c : cases) {
    VyrIDOMNodeList_var list;
    ASSERT_EQ(root->getElementsByTagName(c.name, list), VYR_DOM_OK);
    EXPECT_EQ(Ids(list), c.ids) << c.name;
  }
  VyrIDOMNodeList_var list;
  root->getElementsByTagName("circle", list);
  VyrIDOMNode_var node;
  // The list holds one element, so index 1 is just past its end.
  EXPECT_EQ(list->item(1, node), VYR_DOM_E_INDEX);
  EXPECT_FALSE(node);
}

TEST(DomLifetime, AHandleKeepsItsDocumentAlive) {
  VyrIDOMNode_var deep;
  {
    VyrIDOMElement_var root = Parse("<svg><g><text>hello</text></g></svg>");
    VyrIDOMNodeList_var texts;
    root->getElementsByTagName("text", texts);
    texts->item(0, deep);
  }
  VyrIDOMNode_var text;
  deep->getFirstChild(text);
  // Let go only after the child was taken; from here the text node's handle alone holds the
  // document.
  deep.Reset();
  EXPECT_EQ(ValueOf(text), "hello");
  // Walk up to the document from the last handle left.
  VyrIDOMNode_var node = text;
  std::vector<std::string> names;
  // The document has no parent, which leaves the handle empty and ends the climb after its name
  // was noted.
  while (node) {
    names.push_back(NameOf(node));
    VyrIDOMNode_var parent;
    node->getParentNode(parent);
    node = parent;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"#text", "text", "g", "svg", "#document"}));
}

TEST(DomWrite, WrittenTextReadsBackToTheSameText) {
  constexpr std::string_view kSnippet =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" a=\"&lt;&amp;&quot;\">\n"
      "  <!--c--><?pi data?><g>x &lt; y<![CDATA[<raw>]]></g>\n</svg>";
  VyrIDOMElement_var root = Parse(kSnippet);
  std::string written = Write(root);
  EXPECT_EQ(written,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" a=\"&lt;&amp;&quot;\">\n"
            "  <!--c--><?pi data?><g>x &lt; y<![CDATA[<raw>]]></g>\n</svg>");
  // Writing what was written must change nothing, so repeated loading and saving cannot let a file
  // drift.
  EXPECT_EQ(Write(Parse(written)), written);
  // The document writes its prolog too; created but unattached nodes never show.
  VyrIDOMDocument_var document = DocumentOf(Parse("<!--p--><svg/>"));
  VyrIDOMElement_var loose;
  document->createElement("loose", loose);
  EXPECT_EQ(Write(document), "<!--p--><svg/>");
}

// An unknown class and a null one both fail and leave the builder empty, and a null node is
// refused by Write even on a good builder.
TEST(DomWrite, BuilderNeedsAKnownClassAndANodeOfItsOwn) {
  VyrIXMLDOMDocumentBuilder_var builder;
  EXPECT_EQ(CreateVyrIXMLDOMDocumentBuilder("other", builder), VYR_DOM_E_FAIL);
  EXPECT_FALSE(builder);
  EXPECT_EQ(CreateVyrIXMLDOMDocumentBuilder(nullptr, builder), VYR_DOM_E_FAIL);
  ASSERT_EQ(CreateVyrIXMLDOMDocumentBuilder(CLSID_XML4C_DOM, builder), VYR_DOM_OK);
  VyrUnicodeString text;
  EXPECT_LT(builder->Write(nullptr, text), 0);
}

// Some editors declare namespaces and styles as entities of the DOCTYPE.
constexpr std::string_view kEntitySnippet =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
    "  <!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
    "  <!ENTITY st0 'fill:#F00;'>\n"
    "  <!ENTITY both \"&st0;&#x41;\">\n"
    "  <!ENTITY % param \"ignored\">\n"
    "  <!ENTITY ext SYSTEM \"never-read.txt\">\n"
    "  <!-- <!ENTITY commented \"no\"> -->\n"
    "]>\n"
    "<svg xmlns=\"&ns_svg;\" style=\"&both;\" a=\"&amp;st0;\" b=\"&ext;&commented;&#65;\">"
    "<desc>&st0; &lt;</desc><![CDATA[&st0;]]></svg>";

// The interpreter's route: the buffer is parsed in place, the document
// starting after iFirst dropped bytes.
VyrIDOMElement_var ParseInPlace(std::string_view iText) {
  VyrIDOMElement_var root;
  // The three letters stand in for bytes to be skipped. If the offset were ignored, they would be
  // text ahead of the document. The buffer is handed over and not used afterwards.
  std::string buffer = "BOM" + std::string(iText);
  EXPECT_EQ(MMParsingTools::BuildParser(std::move(buffer), 3, "SVG", root), VYR_DOM_OK) << iText;
  return root;
}

TEST(DomEntities, DeclaredEntitiesAreExpandedInAttributesAndText) {
  // The two functions have one signature, so the same expectations hold for the copied text and
  // for the buffer parsed in place.
  for (auto* parse : {&Parse, &ParseInPlace}) {
    VyrIDOMElement_var root = parse(kEntitySnippet);
    ASSERT_TRUE(root);
    struct Case {
      const char* name;
      const char* value;
    };
    // "&both;" goes through two steps: it gives "&st0;&#x41;", and from there "fill:#F00;A". The
    // result of "&amp;" is not looked at again, so "&amp;st0;" ends as the text "&st0;". An
    // external entity is not read, and one declared inside a comment does not exist, so references
    // to both stay as written.
    const Case cases[] = {{"xmlns", "http://www.w3.org/2000/svg"},
                          {"style", "fill:#F00;A"},
                          {"a", "&st0;"},
                          {"b", "&ext;&commented;A"}};
    for (const Case& c : cases) {
      VyrUnicodeString value;
      root->getAttribute(c.name, value);
      EXPECT_EQ(value.Str(), c.value) << c.name;
    }
    // References inside CDATA are plain characters and stay.
    EXPECT_EQ(DescribeChildren(root), (std::vector<std::string>{"1:desc=", "4:#cdata-section=&st0;"}));
    VyrIDOMNode_var desc;
    root->getFirstChild(desc);
    EXPECT_EQ(DescribeChildren(desc), (std::vector<std::string>{"3:#text=fill:#F00; <"}));
  }
}

// "&amp;x;" has to come out as the text "&x;". The subset declares no entity, but its "[" and "]>"
// still have to be passed over correctly to reach the element.
TEST(DomEntities, AnInternalSubsetWithoutEntitiesParsesInPlaceAsWritten) {
  VyrIDOMElement_var root =
      ParseInPlace("<!DOCTYPE svg [<!ATTLIST svg a CDATA #IMPLIED>]><svg a=\"&amp;x;\"><g/>&#65;</svg>");
  ASSERT_TRUE(root);
  VyrUnicodeString value;
  root->getAttribute("a", value);
  EXPECT_EQ(value.Str(), "&x;");
  EXPECT_EQ(DescribeChildren(root), (std::vector<std::string>{"1:g=", "3:#text=A"}));
}

TEST(DomEntities, ExplodingEntitiesFailWithoutExhaustingMemory) {
  std::string text = "<!DOCTYPE svg [<!ENTITY l0 \"lollollollollollollollollollol\">";
  // Each level refers ten times to the one below, so the ninth would stand for 10^9 copies of the
  // first text. The document itself stays tiny, which is why its size says nothing about the cost.
  for (int level = 1; level <= 9; ++level) {
    std::string previous = "&l" + std::to_string(level - 1) + ";";
    std::string value;
    for (int i = 0; i < 10; ++i) value += previous;
    text += "<!ENTITY l" + std::to_string(level) + " \"" + value + "\">";
  }
  text += "]><svg a=\"&l9;\"/>";
  VyrCheckCapture capture;
  VyrIDOMElement_var root;
  EXPECT_LT(MMParsingTools::BuildParser(VyrUnicodeString(text), "SVG", root), 0);
  EXPECT_FALSE(root);
}

// "shape" refers to "colour" and "tail", which are declared after it: references are resolved
// where they are used, not where the entity is declared. Expanded in content, it gives a rect and
// a g as real children.
TEST(DomEntities, MarkupInContentBecomesElements) {
  VyrIDOMElement_var root = Parse(
      "<!DOCTYPE svg [\n"
      "  <!ENTITY shape \"<rect width='40' fill='&colour;'/>&tail;\">\n"
      "  <!ENTITY colour \"red\">\n"
      "  <!ENTITY tail \"<g>&#60;&lt;</g>\">\n"
      "  <!ENTITY quoted 'say \"hi\" &amp; go'>\n"
      "]>\n"
      "<svg id=\"&quoted;\" class='&quoted;'>&shape;<!--&shape;--><![CDATA[&shape;]]></svg>");
  ASSERT_TRUE(root);
  // Character references and predefined entities give characters, never
  // markup; comments and CDATA keep the reference as written.
  EXPECT_EQ(DescribeChildren(root), (std::vector<std::string>{"1:rect=", "1:g=", "8:#comment=&shape;",
                                                              "4:#cdata-section=&shape;"}));
  VyrUnicodeString value;
  Child(root, 0)->getAttribute("fill", value);
  EXPECT_EQ(value.Str(), "red");
  // One "<" came from a character reference and one from a predefined entity; both end as text and
  // start no tag.
  EXPECT_EQ(DescribeChildren(Child(root, 1)), (std::vector<std::string>{"3:#text=<<"}));
  // In attribute values the replacement is text, its quotes included.
  for (const char* name : {"id", "class"}) {
    root->getAttribute(name, value);
    EXPECT_EQ(value.Str(), "say \"hi\" & go") << name;
  }
}

TEST(DomEntities, HostileOrMalformedExpansionsAreRefused) {
  std::string big(1000, 'x');
  // 5000 references of 1000 characters come to five million from some 26 kilobytes of text, with
  // no nesting that a depth limit could catch.
  std::string quadratic = "<!DOCTYPE svg [<!ENTITY big \"" + big + "\">]><svg>";
  for (int i = 0; i < 5000; ++i) quadratic += "&big;";
  quadratic += "</svg>";
  // Empty replacements nested ten to a level: 10^8 expansions that add no byte.
  std::string empty = "<!DOCTYPE svg [<!ENTITY e0 \"\">";
  for (int level = 1; level <= 8; ++level)
    empty += "<!ENTITY e" + std::to_string(level) + " \"" + [&] {
      std::string value;
      for (int i = 0; i < 10; ++i) value += "&e" + std::to_string(level - 1) + ";";
      return value;
    }() + "\">";
  empty += "]><svg>&e8;</svg>";
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"markup in an attribute", "<!DOCTYPE svg [<!ENTITY m \"<g/>\">]><svg a=\"&m;\"/>"},
      {"unbalanced markup", "<!DOCTYPE svg [<!ENTITY m \"<g>\">]><svg>&m;</svg>"},
      {"one entity referenced past the budget", quadratic},
      {"empty entities that explode", empty},
  };
  for (const Case& c : cases) {
    VyrCheckCapture capture;
    VyrIDOMElement_var root;
    EXPECT_LT(MMParsingTools::BuildParser(VyrUnicodeString(c.text), "SVG", root), 0) << c.name;
    EXPECT_FALSE(root) << c.name;
  }
}

// Each round puts one more "x" in front: "&a;", "x&a;", "xx&a;" and so on. At the limit the
// remaining reference is kept as text and the parse still succeeds.
TEST(DomEntities, SelfReferenceStopsAtTheDepthLimit) {
  VyrIDOMElement_var root = Parse("<!DOCTYPE svg [<!ENTITY a \"x&a;\">]><svg a=\"&a;\"/>");
  ASSERT_TRUE(root);
  VyrUnicodeString value;
  root->getAttribute("a", value);
  EXPECT_EQ(value.Str(), "xxxxxxxx&a;");
}

// A hang guard, not a speed test: with a linear search of the declarations
// this document took over a minute.
TEST(DomEntities, AHundredThousandDeclarationsAndReferences) {
  constexpr int kCount = 100000;
  std::string text = "<!DOCTYPE svg [";
  for (int i = 0; i < kCount; ++i) text += "<!ENTITY e" + std::to_string(i) + " \"" + std::to_string(i) + ",\">";
  text += "]><svg a=\"";
  std::string expected;
  // The attribute refers to the entities from last to first and the content from first to last, so
  // neither a search from the front nor one from the back has an easy case throughout.
  for (int i = kCount - 1; i >= 0; --i) {
    text += "&e" + std::to_string(i) + ";";
    expected += std::to_string(i) + ",";
  }
  text += "\">";
  for (int i = 0; i < kCount; ++i) text += "&e" + std::to_string(i) + ";";
  text += "</svg>";
  VyrIDOMElement_var root = Parse(text);
  ASSERT_TRUE(root);
  VyrUnicodeString value;
  root->getAttribute("a", value);
  EXPECT_EQ(value.Str(), expected);
  VyrIDOMNode_var content;
  root->getFirstChild(content);
  std::string data = ValueOf(content);
  // The content has the pieces of the expected text in the opposite order. Its start and its
  // length are compared; with the commas both strings are 588890 characters long.
  EXPECT_EQ(data.substr(0, 6), "0,1,2,");
  EXPECT_EQ(data.size(), expected.size());
}

// ------------------------------------------------------------ namespaces

TEST(DomNamespaces, NamesResolveThroughTheDeclarationsInScope) {
  VyrIDOMElement_var root = Parse(
      "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" xmlns=\"urn:default\" xmlns:x=\"http://www.w3.org/1999/xlink\" "
      "x:href=\"#a\" plain=\"1\" xml:space=\"preserve\"><g xmlns:s=\"urn:other\"><s:rect/></g><s:rect/></s:svg>");
  ASSERT_TRUE(root);
  struct Case {
    const char* what;
    VyrIDOMNode_var node;
    const char* uri;
    const char* local;
  };
  VyrIDOMAttr_var href, plain, space, declaration;
  root->getAttributeNode("x:href", href);
  root->getAttributeNode("plain", plain);
  root->getAttributeNode("xml:space", space);
  root->getAttributeNode("xmlns:s", declaration);
  VyrIDOMElement_var g = Child(root, 0);
  const Case cases[] = {
      {"prefixed root", root, "http://www.w3.org/2000/svg", "svg"},
      {"unprefixed child takes the default", g, "urn:default", "g"},
      {"prefix bound again below", Child(g, 0), "urn:other", "rect"},
      {"prefixed child", Child(root, 1), "http://www.w3.org/2000/svg", "rect"},
      {"prefixed attribute", href, "http://www.w3.org/1999/xlink", "href"},
      {"attribute without prefix", plain, "", "plain"},
      {"xml prefix", space, "http://www.w3.org/XML/1998/namespace", "space"},
      {"declaration", declaration, "http://www.w3.org/2000/xmlns/", "s"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.node) << c.what;
    VyrUnicodeString uri, local;
    // An empty expected URI means that the node has no namespace, which is reported as "nothing"
    // and not as an empty success.
    EXPECT_EQ(c.node->getNamespaceURI(uri), *c.uri ? VYR_DOM_OK : VYR_DOM_NOTHING) << c.what;
    EXPECT_EQ(uri.Str(), c.uri) << c.what;
    c.node->getLocalName(local);
    EXPECT_EQ(local.Str(), c.local) << c.what;
  }
  // Tag names stay as written; the interpreter's name is the local one in
  // the SVG namespace only.
  const std::pair<VyrIDOMElement_var, const char*> names[] = {
      {root, "svg"}, {Child(g, 0), "s:rect"}, {Child(root, 1), "rect"}, {g, "g"}};
  for (const auto& [element, name] : names) {
    VyrUnicodeString tag;
    EXPECT_EQ(VyrGetSVGTagName(element, tag), VYR_DOM_OK);
    EXPECT_EQ(tag.Str(), name);
  }
  VyrUnicodeString tag;
  root->getTagName(tag);
  EXPECT_EQ(tag.Str(), "s:svg");
}

// The lookup goes by what the prefix is bound to. "x:href" answers for "xlink:href", "o:href" does
// not. In the third element the literal "xlink:href" wins over the alias although no declaration
// binds it.
TEST(DomNamespaces, XLinkAttributesUnderAnotherPrefixReadAsXLink) {
  VyrIDOMElement_var root = Parse(
      "<svg xmlns:x=\"http://www.w3.org/1999/xlink\" xmlns:o=\"urn:other\">"
      "<use x:href=\"#a\"/><use o:href=\"#b\"/><use xlink:href=\"#c\" x:href=\"#d\"/></svg>");
  ASSERT_TRUE(root);
  const std::pair<int, const char*> cases[] = {{0, "#a"}, {1, ""}, {2, "#c"}};
  for (const auto& [index, expected] : cases) {
    VyrIDOMElement_var use = Child(root, index);
    VyrUnicodeString value;
    bool has = false;
    VyrIDOMAttr_var node;
    use->getAttribute("xlink:href", value);
    use->hasAttribute("xlink:href", has);
    use->getAttributeNode("xlink:href", node);
    EXPECT_EQ(value.Str(), expected) << index;
    EXPECT_EQ(has, *expected != '\0') << index;
    EXPECT_EQ(static_cast<bool>(node), has) << index;
  }
  // The document is written as it was read.
  EXPECT_EQ(Write(Child(root, 0)), "<use x:href=\"#a\"/>");
}

// Views read aliases as copies do: the first prefix bound to XLink in
// document order, after the name as written; absent names stay absent on
// elements that have other prefixes, and a binding made later is followed.
TEST(DomNamespaces, ViewsFindXLinkAliasesAndNothingElse) {
  // In the first use, y:href stands before x:href, although xmlns:x is declared before xmlns:y on
  // the root. The answer "#y" shows that the order of the attributes on the element decides. The
  // last use has a prefix that nobody has bound yet.
  VyrIDOMElement_var root = Parse(
      "<svg xmlns:x=\"http://www.w3.org/1999/xlink\" xmlns:y=\"http://www.w3.org/1999/xlink\" "
      "xmlns:o=\"urn:other\">"
      "<use o:href=\"#o\" y:href=\"#y\" x:href=\"#x\"/><use x:href=\"#d\" xlink:href=\"#c\"/>"
      "<use o:title=\"t\" fill=\"red\"/><use z:href=\"#z\"/></svg>");
  ASSERT_TRUE(root);
  const struct {
    int child;
    const char* name;
    VyrDOMStatus status;
    const char* value;
  } cases[] = {
      {0, "xlink:href", VYR_DOM_OK, "#y"},     {0, "o:href", VYR_DOM_OK, "#o"},
      {0, "href", VYR_DOM_NOTHING, ""},        {1, "xlink:href", VYR_DOM_OK, "#c"},
      {2, "xlink:title", VYR_DOM_NOTHING, ""}, {2, "fill", VYR_DOM_OK, "red"},
      {2, "stroke", VYR_DOM_NOTHING, ""},      {3, "xlink:href", VYR_DOM_NOTHING, ""},
  };
  for (const auto& c : cases) {
    VyrIDOMElement_var use = Child(root, c.child);
    std::string_view view = "stale";
    VyrUnicodeString copy;
    EXPECT_EQ(use->getAttributeView(c.name, view), c.status) << c.child << c.name;
    EXPECT_EQ(view, c.value) << c.child << c.name;
    EXPECT_EQ(use->getAttribute(c.name, copy), c.status) << c.child << c.name;
    EXPECT_EQ(copy.Str(), c.value) << c.child << c.name;
  }
  VyrIDOMElement_var late = Child(root, 3);
  std::string_view view;
  // Asked before the binding exists, so the handle has an absence to remember.
  EXPECT_EQ(late->getAttributeView("xlink:href", view), VYR_DOM_NOTHING);
  // The change is made on the parent, not on the element that is read, so an answer kept per
  // element must also give way when a declaration above it changes.
  root->setAttribute("xmlns:z", "http://www.w3.org/1999/xlink");
  EXPECT_EQ(late->getAttributeView("xlink:href", view), VYR_DOM_OK);
  EXPECT_EQ(view, "#z");
}

// The view form of the interpreter's tag name answers as the copy does.
TEST(DomNamespaces, TagNameViewsAnswerAsCopiesDo) {
  VyrIDOMElement_var root = Parse(
      "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" xmlns:o=\"urn:other\">"
      "<s:rect/><o:rect/><g/><s:a:b/></s:svg>");
  ASSERT_TRUE(root);
  // The tag is split at its first colon, so "s:a:b" gives "a:b". A prefix bound to something other
  // than SVG is kept, as in "o:rect".
  const std::pair<VyrIDOMElement_var, const char*> cases[] = {
      {root, "svg"}, {Child(root, 0), "rect"}, {Child(root, 1), "o:rect"}, {Child(root, 2), "g"}, {Child(root, 3), "a:b"}};
  for (const auto& [element, name] : cases) {
    VyrUnicodeString copy, storage;
    std::string_view view = "stale", tag;
    EXPECT_EQ(VyrGetSVGTagName(element, copy), VYR_DOM_OK) << name;
    EXPECT_EQ(VyrGetSVGTagName(element, storage, view), VYR_DOM_OK) << name;
    EXPECT_EQ(copy.Str(), name);
    EXPECT_EQ(view, name);
    // The tag name itself always comes with its prefix; the SVG form alone removes it.
    EXPECT_EQ(element->getTagNameView(tag), VYR_DOM_OK);
    VyrUnicodeString written;
    element->getTagName(written);
    EXPECT_EQ(tag, written.Str());
  }
  VyrUnicodeString storage;
  std::string_view view = "stale";
  // An empty handle is a failure, and the view is cleared so that no old name can be taken for the
  // answer.
  EXPECT_EQ(VyrGetSVGTagName(VyrIDOMElement_var(), storage, view), VYR_DOM_E_FAIL);
  EXPECT_TRUE(view.empty());
}

}  // namespace

namespace {

// Everything the interpreter's walks read of a document, node by node in
// document order: types, names, values, tag names, attribute counts and
// lookups (given, absent, and through an XLink alias), element steps.
std::vector<std::string> TraceDocument(const VyrIDOMElement_var& iRoot) {
  std::vector<std::string> lines;
  // An explicit stack replaces recursion; the node on top is the next one in document order.
  std::vector<VyrIDOMNode_var> pending{iRoot};
  while (!pending.empty()) {
    VyrIDOMNode_var node = pending.back();
    pending.pop_back();
    std::string line = std::to_string(TypeOf(node)) + ":" + NameOf(node) + "=" + ValueOf(node);
    if (VyrIDOMElement_var element = VyrCastTo<VyrIDOMElement>(node)) {
      std::string_view tag, svgTag;
      std::int32_t count = -1;
      element->getTagNameView(tag);
      element->getSVGTagNameView(svgTag);
      element->getAttributeCount(count);
      line += " tag=" + std::string(tag) + " svg=" + std::string(svgTag) + " count=" + std::to_string(count);
      // "o:title" has a prefix that is not XLink's, and "xlink:href" may be present only under
      // another prefix, so the trace covers direct hits, aliases and misses.
      for (const char* name : {"id", "fill", "xlink:href", "stroke", "o:title"}) {
        std::string_view value = "stale";
        const VyrDOMStatus status = element->getAttributeView(name, value);
        // Appended piece by piece: GCC 12 at -O3 warns falsely on
        // "=" + std::string(...) here.
        line.append(" ").append(name).append(status == VYR_DOM_OK ? "=" : "?");
        if (status == VYR_DOM_OK) line.append(value);
      }
      VyrIDOMElement_var first, next;
      element->getFirstElementChild(first);
      element->getNextElementSibling(next);
      // A minus sign stands for no such element, so a missing step still shows in the trace.
      line.append(first ? " first=" + NameOf(first) : std::string(" first-"));
      line.append(next ? " next=" + NameOf(next) : std::string(" next-"));
    }
    lines.push_back(line);
    // Children pushed last first, so that they come off in document order.
    std::vector<VyrIDOMNode_var> children;
    VyrIDOMNode_var child;
    for (node->getFirstChild(child); child;) {
      children.push_back(child);
      VyrIDOMNode_var sibling;
      child->getNextSibling(sibling);
      child = sibling;
    }
    // The reversed order puts the first child on top of the stack, so a node's whole subtree is
    // finished before its next sibling is taken.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return lines;
}

}  // namespace

// The walks read pugixml's records directly where the layout check passed
// and call the library otherwise: both ways read every document alike.
TEST(DomWalk, RecordReadsAndLibraryCallsReadAlike) {
  constexpr std::string_view kDocument =
      "<?xml version=\"1.0\"?><!-- lead -->"
      "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" xmlns:x=\"http://www.w3.org/1999/xlink\" "
      "xmlns:o=\"urn:other\" id=\"root\" fill=\"\">\n"
      "  <s:g id=\"g\" fill=\"red\" o:title=\"t\"><!--c--><?pi data?><s:rect id=\"r\" x=\"1\"/>text"
      "<![CDATA[a<b]]><use x:href=\"#r\" stroke=\"blue\"/></s:g>\n  <o:rect/><empty/>\n</s:svg>";
  // Remembered so that later tests run with the setting they would have had anyway.
  const bool original = VyrPugiReadsRecords();
  std::vector<std::string> traces[2];
  for (bool records : {false, true}) {
    // Set before the parse, so one setting covers building and walking the tree.
    VyrPugiSetReadsRecords(records);
    VyrIDOMElement_var root = Parse(kDocument);
    ASSERT_TRUE(root);
    // The bool is the index: 0 holds the trace of the library calls, 1 that of the direct reads.
    // The trace starts at the root element, so the leading comment is not in it.
    traces[records] = TraceDocument(root);
  }
  VyrPugiSetReadsRecords(original);
  // Equal traces could still be wrong in the same way, so one line is also compared with text
  // written out by hand below.
  EXPECT_EQ(traces[0], traces[1]);
  ASSERT_GE(traces[0].size(), 10u);
  EXPECT_EQ(traces[0][2], "1:s:g= tag=s:g svg=g count=3 id=g fill=red xlink:href? stroke? o:title=t first=s:rect next=o:rect");
}

namespace {

// pugixml's allocation fails once this many more are made; negative: never.
thread_local long gAllocationsLeft = -1;
// At 0 the counter stays there, so once memory has run out each further request fails too. A
// positive count goes down by one for each request, and a negative one never runs out.
void* CountedAllocate(std::size_t iSize) {
  if (gAllocationsLeft == 0) return nullptr;
  if (gAllocationsLeft > 0) --gAllocationsLeft;
  return std::malloc(iSize);
}

// A value that cannot be stored for want of memory is never a silent
// failure: the standard allocation failure goes up to the caller.
TEST(DomMemory, AValueWithoutMemoryThrowsTheAllocationFailure) {
  // Both allocators take memory from malloc and give it back to free, so root, which outlives the
  // switch back at the end of the test, can still be released correctly.
  pugi::set_memory_management_functions(CountedAllocate, std::free);
  VyrIDOMElement_var root = Parse(R"(<svg><rect fill="red"/></svg>)");
  VyrIDOMElement_var rect;
  ASSERT_TRUE(root->getFirstElementChild(rect) >= 0 && rect);
  // Larger than a default pugixml memory page, so storing it needs a new allocation and cannot use
  // room left over from the parse.
  const std::string large(100000, 'x');
  // Set after the parse and the first step, so that memory runs out in the calls under test and
  // not while preparing them.
  gAllocationsLeft = 0;
  EXPECT_THROW(rect->setAttribute("fill", large), std::bad_alloc);
  // The first call replaces the value of an existing attribute and this one has to add an
  // attribute, so both ways of storing a value are covered.
  EXPECT_THROW(rect->setAttribute("stroke", large), std::bad_alloc);
  // Lifted before the last check, which shows that the element still takes the same value after
  // two failed attempts.
  gAllocationsLeft = -1;
  EXPECT_EQ(rect->setAttribute("fill", large), VYR_DOM_OK);
  pugi::set_memory_management_functions(std::malloc, std::free);
}

}  // namespace
