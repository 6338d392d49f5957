#include "RewriteCommand.h"

#include <cstdio>

#include "Interpretation.h"
#include "parsing/MMParsingTools.h"

namespace {

bool WriteText(const std::string& iText, const std::string& iPath) {
  if (iPath.empty()) return std::fwrite(iText.data(), 1, iText.size(), stdout) == iText.size() && std::fflush(stdout) == 0;
  return MMParsingTools::WriteXMLBufferToFile(VyrUnicodeString(iText), VyrUnicodeString(iPath));
}

// The whole document the element belongs to, as text.
bool SerialiseDocument(const VyrIDOMElement_var& ispRoot, std::string& oText) {
  VyrIXMLDOMDocumentBuilder_var builder;
  VyrIDOMDocument_var document;
  VyrUnicodeString text;
  if (CreateVyrIXMLDOMDocumentBuilder(CLSID_XML4C_DOM, builder) < 0 || !builder) return false;
  const bool whole = ispRoot->getOwnerDocument(document) >= 0 && document;
  if (builder->Write(whole ? VyrIDOMNode_var(document) : VyrIDOMNode_var(ispRoot), text) < 0) return false;
  oText = std::move(text.Str());
  if (oText.empty() || oText.back() != '\n') oText += '\n';
  return true;
}

struct RewriteArguments {
  std::string optionFile;
  std::string outPath;
  std::string file;
};

bool ReadArguments(const VyrCliRewriteCommand& iCommand, const std::vector<std::string>& iArgs,
                   RewriteArguments& oArguments) {
  for (std::size_t i = 0; i < iArgs.size(); ++i) {
    const std::string& arg = iArgs[i];
    if (arg == iCommand.option || arg == "-o") {
      if (i + 1 >= iArgs.size()) {
        VyrCliSay(iCommand.name, "'" + arg + "' needs a value");
        return false;
      }
      (arg == "-o" ? oArguments.outPath : oArguments.optionFile) = iArgs[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      VyrCliSay(iCommand.name, "unknown option '" + arg + "'");
      return false;
    } else if (!oArguments.file.empty()) {
      VyrCliSay(iCommand.name, "more than one file given");
      return false;
    } else {
      oArguments.file = arg;
    }
  }
  if (oArguments.file.empty() || oArguments.optionFile.empty()) {
    VyrCliSay(iCommand.name, std::string("usage: ") + iCommand.usage);
    return false;
  }
  return true;
}

}  // namespace

void VyrCliSay(const char* ipCommand, const std::string& iMessage) {
  const std::string line = std::string("vyrsvg ") + ipCommand + ": " + iMessage + "\n";
  std::fputs(line.c_str(), stderr);
}

VyrCliRewriteOutcome VyrCliRewriteDocument(const std::string& iBytes,
                                           const std::function<void(const VyrIDOMElement_var&)>& iRewrite,
                                           std::string& oText) {
  VyrIDOMElement_var root;
  if (MMParsingTools::BuildParser(VyrCliDecodeDocument(iBytes), "SVG", root) < 0 || !root)
    return VyrCliRewriteOutcome::NotWellFormed;
  iRewrite(root);
  return SerialiseDocument(root, oText) ? VyrCliRewriteOutcome::Done : VyrCliRewriteOutcome::NotWritten;
}

int VyrCliRunRewriteCommand(const VyrCliRewriteCommand& iCommand, const std::vector<std::string>& iArgs) {
  RewriteArguments arguments;
  if (!ReadArguments(iCommand, iArgs, arguments)) return 2;
  std::string bytes;
  if (!iCommand.prepare(arguments.optionFile) || !VyrCliReadInputFile(arguments.file, iCommand.name, &bytes))
    return 2;
  std::string text;
  switch (VyrCliRewriteDocument(bytes, iCommand.rewrite, text)) {
    case VyrCliRewriteOutcome::NotWellFormed:
      VyrCliSay(iCommand.name, "'" + arguments.file + "' is not a well-formed document");
      return 1;
    case VyrCliRewriteOutcome::Done:
      if (WriteText(text, arguments.outPath)) break;
      [[fallthrough]];
    case VyrCliRewriteOutcome::NotWritten:
      VyrCliSay(iCommand.name,
          "cannot write '" + (arguments.outPath.empty() ? std::string("standard output") : arguments.outPath) + "'");
      return 1;
  }
  return 0;
}
