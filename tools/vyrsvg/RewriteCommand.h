#pragma once
// What the commands that rewrite a document share ("vyrsvg theme", "vyrsvg
// icc"): their arguments, the parse of the document and its writing.

#include <functional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "dom/VyrIDOM.h"

/// Prints "vyrsvg COMMAND: MESSAGE" on standard error.
void VyrCliSay(const char* ipCommand, const std::string& iMessage);

/// One rewriting command: its name, its summary, its one required option
/// (which takes a file, described by optionHelp) and its usage lines.
struct VyrCliRewriteCommand {
  const char* name;
  const char* summary;
  const char* option;
  const char* optionValue;
  const char* optionHelp;
  const char* usage;
  /// Reads the option's file before the document; false after its own
  /// message (exit status 2, nothing written).
  std::function<bool(const std::string& iOptionFile)> prepare;
  /// Rewrites the parsed document element in place.
  std::function<void(const VyrIDOMElement_var& ispRoot)> rewrite;
};

/// What became of a document given to VyrCliRewriteDocument.
enum class VyrCliRewriteOutcome { Done, NotWellFormed, NotWritten };

/// Parses the document's bytes, rewrites the parsed document element in
/// place with iRewrite and serialises the whole document into oText.
VyrCliRewriteOutcome VyrCliRewriteDocument(const std::string& iBytes,
                                           const std::function<void(const VyrIDOMElement_var&)>& iRewrite,
                                           std::string& oText);

/// Adds "vyrsvg NAME OPTION FILE FILE.svg [-o OUT.svg]": it writes the
/// rewritten document to OUT.svg or standard output. Exit status 0 when
/// written, 1 when the document does not parse or the output cannot be
/// written, 2 for usage errors and unreadable files (then nothing is
/// written).
VyrCliCommand VyrCliAddRewriteCommand(VyrCliCommandLine& ioLine, VyrCliRewriteCommand iCommand);
