// libFuzzer entry for the passes over the DOM: the input carries an ICC
// profile name, a theme file and a document. The theme is read as a theme
// file is, both passes run over the document, the model is interpreted,
// dumped and drawn; nothing may crash, leak, hang or draw a root wrongly.
//
// Layout: one byte n, n bytes of profile name (none when n is 0), two
// bytes (little end first) t, t bytes of theme text, then the document.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCommon.h"
#include "ThemeFile.h"
#include "VyrMMediaSVGInterpreter.h"
#include "VyrPrintTransformation.h"
#include "core/VyrObject.h"
#include "stream/VyrPrintInputStream.h"

namespace {

// Takes up to iCount bytes from the front of ioRest.
std::string_view Take(std::string_view& ioRest, std::size_t iCount) {
  const std::string_view taken = ioRest.substr(0, iCount);
  ioRest.remove_prefix(taken.size());
  return taken;
}

std::size_t TakeCount(std::string_view& ioRest, int iBytes) {
  std::size_t count = 0;
  const std::string_view bytes = Take(ioRest, static_cast<std::size_t>(iBytes));
  for (std::size_t i = 0; i < bytes.size(); ++i) count |= std::size_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* ipData, std::size_t iSize) {
  std::string_view rest(reinterpret_cast<const char*>(ipData), iSize);
  const std::string_view profile = Take(rest, TakeCount(rest, 1));
  const std::string_view themeText = Take(rest, TakeCount(rest, 2));

  VyrSmartPtr<VyrPrintSVGTransformation> theme;
  std::string fault;
  VyrCliParseTheme(themeText, theme, fault);

  VyrSmartPtr<VyrPrintInputStream> stream =
      VyrSmartPtr<VyrPrintInputStream>::Adopt(new VyrMemoryInputStream(rest.data(), rest.size()));
  VyrMMediaSVGInterpreter interpreter(stream.Get());
  const bool turned = iSize % 2 == 0;
  interpreter.SetClockWiseRef(turned ? 1 : 0);
  // The fuzzer's machine has files a document must not reach.
  interpreter.SetResourcePolicy(VyrSVGResourcePolicy::None);
  if (theme) interpreter.SetTransformations(theme.Get());
  if (!profile.empty()) {
    interpreter.SetAdditionalICCProfile(VyrUnicodeString(profile));
    interpreter.SetAdditionalICCProfileMode(1);
  }
  VyrSmartPtr<VyrPrtModel> model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  VyrPrtModel* pModel = model.Get();
  interpreter.Interpret(&pModel);
  VyrFuzzDumpAndDraw(*model, turned);
  return 0;
}
