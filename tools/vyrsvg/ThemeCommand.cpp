/*
 * Loads a theme file into a transformation set and registers the command that applies it to a
 * document. The work is split into two closures for the shared rewriting code: the first loads the
 * set, the second transforms the parsed root with it.
 */
#include "ThemeCommand.h"

#include <memory>

#include "Interpretation.h"
#include "RewriteCommand.h"
#include "ThemeFile.h"

namespace {

constexpr const char* kUsage = "vyrsvg theme --theme THEME.json FILE.svg [-o OUT.svg]";

}  // namespace

bool VyrCliLoadTheme(const std::string& iPath, const char* ipCommand,
                     VyrSmartPtr<VyrPrintSVGTransformation>& osTheme) {
  std::string text;
  if (!VyrCliReadInputFile(iPath, ipCommand, &text)) return false;
  std::string fault;
  if (VyrCliParseTheme(text, osTheme, fault)) return true;
  VyrCliSay(ipCommand, iPath + ": " + fault);
  return false;
}

VyrCliCommand VyrAddThemeCommand(VyrCliCommandLine& ioLine) {
  // Both closures share this one slot. It holds null until the first has loaded a theme, so the
  // rewrite, which dereferences it unchecked, must run after a successful prepare.
  auto theme = std::make_shared<VyrSmartPtr<VyrPrintSVGTransformation>>();
  VyrCliRewriteCommand command{
      "theme", "rewrites a document with a theme", "--theme", "THEME.json", "the theme (see docs/theme.md)", kUsage,
      [theme](const std::string& iThemeFile) { return VyrCliLoadTheme(iThemeFile, "theme", *theme); },
      [theme](const VyrIDOMElement_var& ispRoot) {
        // Neither message below stops the command: the document is still serialised and written,
        // and the exit status does not depend on this result.
        const HRESULT result = (*theme)->Transform(ispRoot);
        if (result == E_BOUNDS)
          VyrCliSay("theme", "warning: the theme stopped at its work limit; the rest of it is not applied");
        else if (result != S_OK)
          VyrCliSay("theme", "note: a modification selected no element, or its last element did not take every modifier");
      }};
  return VyrCliAddRewriteCommand(ioLine, std::move(command));
}
