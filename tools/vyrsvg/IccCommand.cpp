/*
 * Builds the icc command from two callbacks around one string: the first stores the profile name,
 * the second passes it to the ICC helper with the document's root.
 */
#include "IccCommand.h"

#include <memory>

#include "RewriteCommand.h"
#include "VyrICCinSVGHelper.h"

VyrCliCommand VyrAddIccCommand(VyrCliCommandLine& ioLine) {
  // Shared by both callbacks, so it outlives this function.
  auto profile = std::make_shared<std::string>();
  VyrCliRewriteCommand command{
      "icc", "gives a document's colours the ICC colours of a profile", "--icc-profile", "FILE.icc",
      "the colour profile, named in the document as given (see docs/icc.md)",
      "vyrsvg icc --icc-profile FILE.icc FILE.svg [-o OUT.svg]",
      [profile](const std::string& iProfileFile) {
        *profile = iProfileFile;
        return true;
      },
      [profile](const VyrIDOMElement_var& ispRoot) { VyrICCinSVGHelper().Run(ispRoot, VyrUnicodeString(*profile)); }};
  return VyrCliAddRewriteCommand(ioLine, std::move(command));
}
