/*
 * Draws the interpreted model of each input to a PNG or PDF. The run step settles whether this is
 * a single file or a batch, checks the output path and fixes the settings that hold for the whole
 * run; then the batch runner calls the worker for each file. The worker takes its own copy of the
 * output options, since the picture's path and the fitted scale differ from file to file. It
 * interprets, works out the scale, draws, and reports what was left out before answering its exit
 * status.
 */
#include "RenderCommand.h"

#include <cmath>
#include <cstdio>

#include <filesystem>
#include <memory>
#include <system_error>

#include "Batch.h"
#include "Interpretation.h"
#include "VyrPreviewRenderer.h"

namespace {

constexpr const char* kUsage =
    "vyrsvg render [options] FILE.svg|- -o OUT.png|OUT.pdf\n"
    "       vyrsvg render [options] FILE.svg|DIR ... -o OUTDIR\n"
    "  (a PNG of the first root, or a PDF page per root; several files and folders\n"
    "  make a batch, folders walked for *.svg: it writes OUTDIR/NAME.png for each\n"
    "  file, NAME its path inside its folder)\n";

// Messages carry numbers written by the host conversions, never by printf.
void Say(const std::string& iMessage) {
  const std::string line = "vyrsvg render: " + iMessage + "\n";
  std::fputs(line.c_str(), stderr);
}

std::string Count(int iValue) { return std::string(VyrUnicodeString::FormatInt(iValue).View()); }

// For a single input outPath is the picture itself; for a batch it is the folder, until RenderFile
// replaces it in its own copy with the path of one picture.
struct RenderOutputOptions {
  std::string outPath;
  VyrCliRenderSettings settings;
};

// Background colours by name; anything else must be #rgb or #rrggbb.
struct NamedBackground {
  const char* name;
  double rgba[4];
};
// Red, green, blue and alpha, each from 0 to 1, the same range the hex forms are converted to.
constexpr NamedBackground kNamedBackgrounds[] = {
    {"none", {0, 0, 0, 0}},
    {"transparent", {0, 0, 0, 0}},
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
};

bool IsHexDigit(char iChar) {
  return (iChar >= '0' && iChar <= '9') || (iChar >= 'a' && iChar <= 'f') || (iChar >= 'A' && iChar <= 'F');
}

}  // namespace

// Writes to ioOptions only once the text is accepted, so a refused colour leaves the earlier
// background as it was.
bool VyrCliParseBackground(const std::string& iText, VyrPreviewOptions& ioOptions) {
  for (const NamedBackground& named : kNamedBackgrounds) {
    if (VyrUnicodeString(iText).Compare(named.name) > 0) {
      for (int i = 0; i < 4; ++i) ioOptions.background[i] = named.rgba[i];
      ioOptions.hasBackground = true;
      return true;
    }
  }
  if (iText.empty() || iText[0] != '#') return false;
  const std::size_t digits = iText.size() - 1;
  if (digits != 3 && digits != 6) return false;
  // With the length already limited to 3 or 6, this leaves ScanHex a value of at most 24 bits.
  for (std::size_t i = 1; i < iText.size(); ++i)
    if (!IsHexDigit(iText[i])) return false;
  unsigned value = 0;
  if (!VyrUnicodeString(iText.substr(1)).ScanHex(value)) return false;
  // Three digits stand for six, each doubled.
  const unsigned bits = digits == 3 ? 4 : 8;
  // The mask is 15 for three digits and 255 for six, and dividing by it gives the effect of
  // doubling. For #f80 the channels are 15/15, 8/15 and 0/15; #ff8800 gives the same, as 136/255
  // equals 8/15.
  const unsigned mask = (1u << bits) - 1;
  for (int channel = 0; channel < 3; ++channel)
    ioOptions.background[channel] = ((value >> (bits * (2 - channel))) & mask) / static_cast<double>(mask);
  // The hex forms carry no alpha, so they are opaque.
  ioOptions.background[3] = 1.0;
  ioOptions.hasBackground = true;
  return true;
}

namespace {

bool EndsWith(const std::string& iText, const char* ipEnd) {
  const VyrUnicodeString text(iText);
  const std::string_view end(ipEnd);
  // The length test must run first: for a text shorter than the ending, the unsigned subtraction
  // would wrap around to a huge offset.
  return iText.size() >= end.size() && text.SubString(iText.size() - end.size()).Compare(end) > 0;
}

// iFile names the file in a batch, so that each note says whose it is.
void WarnAboutOmissions(const VyrPreviewReport& iReport, const std::string& iFile) {
  // Hides the outer function of the same name, so that no message below can forget the file
  // prefix; the prefix is empty for a single file.
  auto Say = [&iFile](const std::string& iMessage) { ::Say(iFile + iMessage); };
  if (const int skipped = iReport.SkippedElementCount(); skipped > 0) {
    std::string message = "warning: " + Count(skipped) + " element(s) of classes the renderer does not draw yet:";
    for (const auto& [name, count] : iReport.skippedClasses) message += " " + name + " (" + Count(count) + ")";
    Say(message);
  }
  if (iReport.skippedPages > 0)
    Say("warning: " + Count(iReport.skippedPages) + " root(s) without a drawable size left out");
  if (iReport.scaledDownPages > 0) {
    // Only the last page that was scaled down is described, even when there were several. Its size
    // is rounded up, so a width of 99.2 is shown as 100.
    const VyrPreviewPage& page = iReport.lastScaledDown;
    Say("note: the page exceeds the size bound (64 megapixels for a PNG, 16384 on a side); drawn at scale " +
        std::string(VyrUnicodeString::FormatDouble(page.scale).View()) + " (" +
        Count(static_cast<int>(std::ceil(page.width))) + " x " + Count(static_cast<int>(std::ceil(page.height))) +
        ")");
  }
  if (iReport.stoppedEarly) Say("warning: drawing stopped early (nesting too deep or too many elements)");
  if (iReport.workSpent)
    Say("warning: a page reached the work bound (2^32 device pixels painted); the rest of its elements is not drawn");
  if (iReport.averagedPatterns > 0)
    Say("note: " + Count(iReport.averagedPatterns) +
        " pattern fill(s) with tiles smaller than a pixel drawn as the tile's mean colour");
}

// The scale that fits the root's page into --width and --height (either or
// both), keeping its aspect ratio; the asked scale without them.
double FittedScale(const VyrPrtImageElt& iRoot, const VyrCliRenderSettings& iSettings) {
  const double width = iRoot.GetSize().x, height = iRoot.GetSize().y;
  // 0 means that no side has set a scale yet, which lets --height work without --width.
  double scale = 0.0;
  if (iSettings.width > 0.0 && width > 0.0) scale = iSettings.width / width;
  // The smaller of the two scales wins, so the page stays within both bounds. A root of 200 x 100
  // with --width 400 and --height 100 gets 2 from the width, then 1 from the height, and is drawn
  // at 1.
  if (iSettings.height > 0.0 && height > 0.0 && (scale == 0.0 || iSettings.height / height < scale))
    scale = iSettings.height / height;
  // Falls back to the asked scale when neither side gave one, and also when dividing by a tiny
  // size overflowed to infinity.
  return std::isfinite(scale) && scale > 0.0 ? scale : iSettings.preview.scale;
}

// Where a batch file's picture goes: its relative name in the output
// folder, ".png" in place of its extension, its folders made.
std::string PictureInFolder(const std::string& iFolder, const VyrCliBatchInput& iInput) {
  // relativeName has to be a relative path: an absolute right-hand side would replace the folder
  // instead of extending it.
  std::filesystem::path path = std::filesystem::path(iFolder) / iInput.relativeName;
  // Only the last extension changes: with the folder "out", "icons/a.b.svg" becomes
  // "out/icons/a.b.png".
  path.replace_extension(".png");
  std::error_code error;
  // The error is not looked at here; without its folder the picture cannot be written, and
  // RenderFile reports that.
  std::filesystem::create_directories(path.parent_path(), error);
  return path.string();
}

int RenderFile(const VyrCliInterpretOptions& iOptions, RenderOutputOptions iOutput, const VyrCliBatchInput* ipInput) {
  if (!VyrCliCheckBatchInput(ipInput, "render", false)) return 1;
  if (ipInput) iOutput.outPath = PictureInFolder(iOutput.outPath, *ipInput);
  VyrCliInterpretation outcome;
  if (!VyrCliInterpretFile(iOptions, "render", outcome)) return 2;
  const std::string file = ipInput ? "'" + ipInput->path + "': " : std::string();
  // Unlike the model command, a failed interpretation produces no output, only the message and
  // status 1.
  if (outcome.result != 0) {
    VyrCliSayFailure("render", ipInput ? ipInput->path : std::string(), outcome);
    return 1;
  }
  // Must precede the drawing, because it puts this file's scale into the preview options passed
  // below.
  if (const std::string why = VyrCliPrepareDrawing(outcome, iOutput.settings); !why.empty()) {
    Say(file + why);
    return 1;
  }
  const VyrPrtModel& model = *outcome.model;
  // Said for a single file only; a batch, which writes PNGs as well, stays silent about further
  // roots.
  if (!iOutput.settings.pdf && model.GetImageCount() > 1 && !ipInput)
    Say("the model has " + Count(model.GetImageCount()) + " roots; the PNG shows the first (a PDF shows them all)");
  VyrPreviewReport report;
  const int written = iOutput.settings.pdf ? VyrWritePreviewPdf(model, iOutput.outPath, iOutput.settings.preview, report)
                                           : VyrWritePreviewPng(model, iOutput.outPath, iOutput.settings.preview, report);
  // Comes before the test of the result, so that the omissions are also told when nothing was
  // written, which they may explain.
  WarnAboutOmissions(report, file);
  if (written != 0) {
    Say(file + "nothing written to '" + iOutput.outPath + "' (no drawable size, or the file cannot be written)");
    return 1;
  }
  return 0;
}

}  // namespace

// An empty answer means ready to draw; otherwise it is the reason for the message. Only the first
// root is measured, so the scale fitted to it also serves a PDF of several roots.
std::string VyrCliPrepareDrawing(const VyrCliInterpretation& iOutcome, VyrCliRenderSettings& ioSettings) {
  const VyrPrtModel& model = *iOutcome.model;
  if (model.GetImageCount() == 0) return "the model has no root to draw";
  if (const VyrPrtImageElt* root = model.GetImageElt(0)) ioSettings.preview.scale = FittedScale(*root, ioSettings);
  return {};
}

VyrCliCommand VyrAddRenderCommand(VyrCliCommandLine& ioLine) {
  struct Arguments {
    VyrCliInterpretOptions options;
    RenderOutputOptions output;
  };
  // The option setters refer to fields of this block after this function has returned; the run
  // step's copy of the pointer keeps them valid.
  auto arguments = std::make_shared<Arguments>();
  RenderOutputOptions& output = arguments->output;
  CLI::App* app = ioLine.AddCommand("render", "draws the model to a PNG or PDF file", kUsage);
  VyrCliAddInterpretOptions(ioLine, *app, arguments->options);
  ioLine.AddValue(*app, "-o", "OUT.png|OUT.pdf|OUTDIR",
                  "the picture: a PNG of the first root, or a PDF page per root;\n"
                  "in a batch, the folder of the pictures",
                  VyrCliText(output.outPath));
  CLI::Option* scale = ioLine.AddValue(*app, "--scale", "S", "device pixels (PNG) or points (PDF) per unit (default 1)",
                                       VyrCliPositiveNumber(output.settings.preview.scale));
  CLI::Option* width = ioLine.AddValue(*app, "--width", "W", "fit the page to W pixels wide, keeping its aspect ratio",
                                       VyrCliPositiveNumber(output.settings.width));
  CLI::Option* height = ioLine.AddValue(*app, "--height", "H", "fit the page to H pixels high (with --width: within both)",
                                        VyrCliPositiveNumber(output.settings.height));
  // Both exclusions belong to --scale, so it cannot be given with either fitting option, while
  // --width and --height may be combined.
  scale->excludes(width)->excludes(height);
  ioLine.AddValue(*app, "--background", "COLOUR", "#rgb, #rrggbb, white, black or none (default: none)",
                  [&output](const std::string& iText) -> std::string {
                    // An empty text accepts the value; any other text names the forms that would
                    // be accepted.
                    if (VyrCliParseBackground(iText, output.settings.preview)) return {};
                    return "#rgb, #rrggbb, white, black or none";
                  });
  auto run = [arguments] {
    VyrCliInterpretOptions& options = arguments->options;
    RenderOutputOptions& output = arguments->output;
    if (!VyrCliTakeInputs(options, kUsage)) return 2;
    // Valid only after VyrCliTakeInputs, which leaves the one file empty for a batch.
    const bool batch = options.file.empty();
    if (output.outPath.empty()) {
      Say(batch ? "no output folder (-o OUTDIR)" : "no output file (-o OUT.png or -o OUT.pdf)");
      return 2;
    }
    // Checked before any file is interpreted. A batch is exempt, since its output path names a
    // folder.
    if (!batch && !EndsWith(output.outPath, ".pdf") && !EndsWith(output.outPath, ".png")) {
      Say("bad value '" + output.outPath + "' for '-o' (OUT.png or OUT.pdf)");
      return 2;
    }
    // A batch writes one PNG per file into the folder.
    output.settings.pdf = !batch && EndsWith(output.outPath, ".pdf");
    // Taken from the interpretation options, not from a flag of its own, so the drawing follows
    // the orientation the model was interpreted with.
    output.settings.preview.yUp = options.clockwise;
    // Capturing by reference is enough: RenderFile receives the settings by value, so one file's
    // path and scale do not reach the next.
    auto work = [&output](const VyrCliInterpretOptions& iOptions, const VyrCliBatchInput* ipInput) {
      return RenderFile(iOptions, output, ipInput);
    };
    return VyrCliRunFiles(options, "render", work, nullptr);
  };
  return {app, run};
}
