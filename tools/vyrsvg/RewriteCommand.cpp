/*
 * Carries a rewriting command from its arguments to its output. The registration function binds
 * the options to a shared record; when the command runs, that record is checked, the option's file
 * is prepared, and the document is read, parsed, rewritten in place and turned into text. The
 * output is opened only once the whole text exists, so a document that fails earlier leaves an
 * existing output file as it was.
 */
#include "RewriteCommand.h"

#include <cstdio>
#include <memory>

#include "Interpretation.h"
#include "parsing/MMParsingTools.h"

namespace {

bool WriteText(const std::string& iText, const std::string& iPath) {
  // An empty path selects standard output. The flush counts towards success because fwrite may
  // only fill a buffer, and a full disk can show up first when the buffer is emptied.
  if (iPath.empty()) return std::fwrite(iText.data(), 1, iText.size(), stdout) == iText.size() && std::fflush(stdout) == 0;
  return MMParsingTools::WriteXMLBufferToFile(VyrUnicodeString(iText), VyrUnicodeString(iPath));
}

// The whole document the element belongs to, as text.
bool SerialiseDocument(const VyrIDOMElement_var& ispRoot, std::string& oText) {
  VyrIXMLDOMDocumentBuilder_var builder;
  VyrIDOMDocument_var document;
  VyrUnicodeString text;
  if (CreateVyrIXMLDOMDocumentBuilder(CLSID_XML4C_DOM, builder) < 0 || !builder) return false;
  // The document node also holds what stands outside the root element, such as comments before it.
  // When no owner document is obtained, the root element alone is written.
  const bool whole = ispRoot->getOwnerDocument(document) >= 0 && document;
  if (builder->Write(whole ? VyrIDOMNode_var(document) : VyrIDOMNode_var(ispRoot), text) < 0) return false;
  oText = std::move(text.Str());
  // The text ends with a newline, added only when it lacks one. The empty test comes first because
  // back() on an empty string is undefined.
  if (oText.empty() || oText.back() != '\n') oText += '\n';
  return true;
}

struct RewriteArguments {
  std::string optionFile;
  std::string outPath;
  std::string file;
};

// Two files get their own message; no file, an empty file name or an empty option value gets the
// usage line. An empty outPath passes, since it means standard output. False becomes exit status
// 2.
bool CheckArguments(const VyrCliRewriteCommand& iCommand, const std::vector<std::string>& iFiles,
                    RewriteArguments& ioArguments) {
  if (iFiles.size() > 1) {
    VyrCliSay(iCommand.name, "more than one file given");
    return false;
  }
  if (iFiles.empty() || iFiles[0].empty() || ioArguments.optionFile.empty()) {
    VyrCliSay(iCommand.name, std::string("usage: ") + iCommand.usage);
    return false;
  }
  ioArguments.file = iFiles[0];
  return true;
}

}  // namespace

VyrCliRewriteOutcome VyrCliRewriteDocument(const std::string& iBytes,
                                           const std::function<void(const VyrIDOMElement_var&)>& iRewrite,
                                           std::string& oText) {
  VyrIDOMElement_var root;
  if (MMParsingTools::BuildParser(VyrCliDecodeDocument(iBytes), "SVG", root) < 0 || !root)
    return VyrCliRewriteOutcome::NotWellFormed;
  iRewrite(root);
  return SerialiseDocument(root, oText) ? VyrCliRewriteOutcome::Done : VyrCliRewriteOutcome::NotWritten;
}

namespace {

int Rewrite(const VyrCliRewriteCommand& iCommand, const RewriteArguments& arguments) {
  std::string bytes;
  // The option's file goes first: when prepare fails, the short circuit leaves the document
  // unread.
  if (!iCommand.prepare(arguments.optionFile) || !VyrCliReadInputFile(arguments.file, iCommand.name, &bytes))
    return 2;
  std::string text;
  switch (VyrCliRewriteDocument(bytes, iCommand.rewrite, text)) {
    case VyrCliRewriteOutcome::NotWellFormed:
      VyrCliSay(iCommand.name, "'" + arguments.file + "' is not a well-formed document");
      return 1;
    case VyrCliRewriteOutcome::Done:
      // A successful write leaves the switch for status 0. A failed one falls into the next case,
      // so it shares the message and status 1 of a failed serialisation.
      if (WriteText(text, arguments.outPath)) break;
      [[fallthrough]];
    case VyrCliRewriteOutcome::NotWritten:
      VyrCliSay(iCommand.name,
          "cannot write '" + (arguments.outPath.empty() ? std::string("standard output") : arguments.outPath) + "'");
      return 1;
  }
  return 0;
}

}  // namespace

void VyrCliSay(const char* ipCommand, const std::string& iMessage) {
  const std::string line = std::string("vyrsvg ") + ipCommand + ": " + iMessage + "\n";
  std::fputs(line.c_str(), stderr);
}

VyrCliCommand VyrCliAddRewriteCommand(VyrCliCommandLine& ioLine, VyrCliRewriteCommand iCommand) {
  struct Arguments {
    VyrCliRewriteCommand command;
    RewriteArguments rewrite;
    std::vector<std::string> files;
  };
  // The options are bound to fields of this record and run reads them later, after this function
  // has returned. The shared pointer captured by run keeps them alive at the same address.
  auto arguments = std::make_shared<Arguments>();
  arguments->command = std::move(iCommand);
  const VyrCliRewriteCommand& command = arguments->command;
  const std::string usage = std::string(command.usage) + "\n  (writes the rewritten document; standard output by default)\n";
  CLI::App* app = ioLine.AddCommand(command.name, command.summary, usage.c_str());
  ioLine.AddValue(*app, command.option, command.optionValue, command.optionHelp,
                  VyrCliText(arguments->rewrite.optionFile));
  ioLine.AddValue(*app, "-o", "OUT.svg", "the rewritten document (default: standard output)",
                  VyrCliText(arguments->rewrite.outPath));
  ioLine.AddArguments(*app, arguments->files);
  auto run = [arguments] {
    if (!CheckArguments(arguments->command, arguments->files, arguments->rewrite)) return 2;
    return Rewrite(arguments->command, arguments->rewrite);
  };
  return {app, run};
}
