/*
 * Describes the ICC pass as a rewrite command; its two callbacks share the local profile name by
 * reference, so they may be called only until the function returns.
 */
#include "IccCommand.h"

#include "RewriteCommand.h"
#include "VyrICCinSVGHelper.h"

int VyrRunIccCommand(const std::vector<std::string>& iArgs) {
  std::string profile;
  const VyrCliRewriteCommand command{
      "icc", "--icc-profile", "vyrsvg icc --icc-profile FILE.icc FILE.svg [-o OUT.svg]",
      [&profile](const std::string& iProfileFile) {
        profile = iProfileFile;
        return true;
      },
      [&profile](const VyrIDOMElement_var& ispRoot) { VyrICCinSVGHelper().Run(ispRoot, VyrUnicodeString(profile)); }};
  return VyrCliRunRewriteCommand(command, iArgs);
}
