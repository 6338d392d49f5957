#include "RenderCommand.h"

#include <cmath>
#include <cstdio>

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "Batch.h"
#include "CssColour.h"
#include "Interpretation.h"
#include "VyrPreviewRenderer.h"

namespace {

constexpr const char* kUsage =
    "vyrsvg render [options] FILE.svg|- -o OUT.png|OUT.pdf|-\n"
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

struct RenderOutputOptions {
  std::string outPath;     ///< "-" for standard output
  std::string formatName;  ///< --format; empty: from the output's name
  VyrCliRenderSettings settings;
};

}  // namespace

bool VyrCliParseBackground(const std::string& iText, VyrPreviewOptions& ioOptions) {
  if (!VyrCliParseCssColour(iText, ioOptions.background)) return false;
  ioOptions.hasBackground = true;
  return true;
}

namespace {

bool EndsWith(const std::string& iText, const char* ipEnd) {
  const VyrUnicodeString text(iText);
  const std::string_view end(ipEnd);
  return iText.size() >= end.size() && text.SubString(iText.size() - end.size()).Compare(end) > 0;
}

// iFile names the file in a batch, so that each note says whose it is.
void WarnAboutOmissions(const VyrPreviewReport& iReport, const std::string& iFile) {
  auto Say = [&iFile](const std::string& iMessage) { ::Say(iFile + iMessage); };
  if (const int skipped = iReport.SkippedElementCount(); skipped > 0) {
    std::string message = "warning: " + Count(skipped) + " element(s) of classes the renderer does not draw yet:";
    for (const auto& [name, count] : iReport.skippedClasses) message += " " + name + " (" + Count(count) + ")";
    Say(message);
  }
  if (iReport.skippedPages > 0)
    Say("warning: " + Count(iReport.skippedPages) + " root(s) without a drawable size left out");
  if (iReport.scaledDownPages > 0) {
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

// The device units per model unit: those that fit the root's physical page
// into --width and --height (either or both), keeping its aspect ratio, or
// the zoom at the dpi. A PDF's scale is a zoom of the physical size, so a
// fitted one is taken back from points.
double PageScale(const VyrPrtImageElt& iRoot, const VyrCliRenderSettings& iSettings) {
  const VyrMathVector2D size = VyrPreviewRootSize(iRoot);
  double scale = 0.0;
  if (iSettings.width > 0.0 && size.x > 0.0) scale = iSettings.width / size.x;
  if (iSettings.height > 0.0 && size.y > 0.0 && (scale == 0.0 || iSettings.height / size.y < scale))
    scale = iSettings.height / size.y;
  if (std::isfinite(scale) && scale > 0.0) return iSettings.pdf ? scale / kVyrPreviewPointsPerUnit : scale;
  return iSettings.preview.scale * (iSettings.dpi > 0.0 && !iSettings.pdf ? iSettings.dpi / 90.0 : 1.0);
}

// Writes the picture to its file, or to standard output for "-".
int WritePicture(const VyrPrtModel& iModel, const RenderOutputOptions& iOutput, VyrPreviewReport& ioReport) {
  const VyrPreviewOptions& preview = iOutput.settings.preview;
  if (iOutput.outPath != "-")
    return iOutput.settings.pdf ? VyrWritePreviewPdf(iModel, iOutput.outPath, preview, ioReport)
                                : VyrWritePreviewPng(iModel, iOutput.outPath, preview, ioReport);
  const VyrPreviewSink toStandardOutput = [](const unsigned char* ipData, std::size_t iLength) {
    return std::fwrite(ipData, 1, iLength, stdout) == iLength;
  };
  const int written = iOutput.settings.pdf ? VyrWritePreviewPdf(iModel, toStandardOutput, preview, ioReport)
                                           : VyrWritePreviewPng(iModel, toStandardOutput, preview, ioReport);
  return written == 0 && std::fflush(stdout) == 0 ? 0 : -1;
}

// Where a batch file's picture goes: its relative name in the output
// folder, ".png" in place of its extension.
std::filesystem::path PictureInFolder(const std::string& iFolder, const VyrCliBatchInput& iInput) {
  std::filesystem::path path = std::filesystem::path(iFolder) / iInput.relativeName;
  path.replace_extension(".png");
  return path.lexically_normal();
}

// Two files whose pictures would have the same name are refused before any
// is drawn: one picture would silently replace the other.
bool RefuseCollidingPictures(const std::string& iFolder, const std::vector<VyrCliBatchInput>& iInputs) {
  std::map<std::filesystem::path, const VyrCliBatchInput*> seen;
  for (const VyrCliBatchInput& input : iInputs) {
    const auto [at, fresh] = seen.emplace(PictureInFolder(iFolder, input), &input);
    if (fresh) continue;
    Say("'" + at->second->path + "' and '" + input.path + "' would both be drawn to '" + at->first.string() +
        "': nothing drawn (give their folder instead, so that each keeps its path inside it)");
    return false;
  }
  return true;
}

int RenderFile(const VyrCliInterpretOptions& iOptions, RenderOutputOptions iOutput, const VyrCliBatchInput* ipInput) {
  if (!VyrCliCheckBatchInput(ipInput, "render", false)) return 1;
  if (ipInput) {
    const std::filesystem::path picture = PictureInFolder(iOutput.outPath, *ipInput);
    std::error_code error;
    std::filesystem::create_directories(picture.parent_path(), error);
    iOutput.outPath = picture.string();
  }
  VyrCliInterpretation outcome;
  if (!VyrCliInterpretFile(iOptions, "render", outcome)) return 2;
  const std::string file = ipInput ? "'" + ipInput->path + "': " : std::string();
  if (outcome.result != 0) {
    VyrCliSayFailure("render", ipInput ? ipInput->path : std::string(), outcome);
    return 1;
  }
  if (const std::string why = VyrCliPrepareDrawing(outcome, iOutput.settings); !why.empty()) {
    Say(file + why);
    return 1;
  }
  const VyrPrtModel& model = *outcome.model;
  if (!iOutput.settings.pdf && model.GetImageCount() > 1 && !ipInput)
    Say("the model has " + Count(model.GetImageCount()) + " roots; the PNG shows the first (a PDF shows them all)");
  VyrPreviewReport report;
  const int written = WritePicture(model, iOutput, report);
  WarnAboutOmissions(report, file);
  if (written != 0) {
    Say(file + "nothing written to '" + iOutput.outPath + "' (no drawable size, or the file cannot be written)");
    return 1;
  }
  return 0;
}

}  // namespace

std::string VyrCliPrepareDrawing(const VyrCliInterpretation& iOutcome, VyrCliRenderSettings& ioSettings) {
  const VyrPrtModel& model = *iOutcome.model;
  if (model.GetImageCount() == 0) return "the model has no root to draw";
  if (const VyrPrtImageElt* root = model.GetImageElt(0)) ioSettings.preview.scale = PageScale(*root, ioSettings);
  return {};
}

VyrCliCommand VyrAddRenderCommand(VyrCliCommandLine& ioLine) {
  struct Arguments {
    VyrCliInterpretOptions options;
    RenderOutputOptions output;
  };
  auto arguments = std::make_shared<Arguments>();
  RenderOutputOptions& output = arguments->output;
  CLI::App* app = ioLine.AddCommand("render", "draws the model to a PNG or PDF file", kUsage);
  VyrCliAddInterpretOptions(ioLine, *app, arguments->options);
  ioLine.AddValue(*app, "-o", "OUT.png|OUT.pdf|OUTDIR|-",
                  "the picture: a PNG of the first root, or a PDF page per root;\n"
                  "'-' writes it on standard output; in a batch, the folder of the pictures",
                  VyrCliText(output.outPath));
  ioLine.AddValue(*app, "--format", "png|pdf", "the picture's format (default: from OUT's name; png for '-')",
                  [&output](const std::string& iName) -> std::string {
                    if (iName != "png" && iName != "pdf") return "png or pdf";
                    output.formatName = iName;
                    return {};
                  });
  CLI::Option* zoom = ioLine.AddValue(*app, "--zoom,--scale", "Z",
                                      "times the size: a PNG's one pixel per unit (or --dpi), a PDF's\n"
                                      "physical size (default 1)",
                                      VyrCliPositiveNumber(output.settings.preview.scale));
  CLI::Option* dpi = ioLine.AddValue(*app, "--dpi", "D",
                                     "PNG pixels per inch of the physical size (default 90: one\n"
                                     "pixel per unit)",
                                     VyrCliPositiveNumber(output.settings.dpi));
  CLI::Option* width = ioLine.AddValue(*app, "--width", "W",
                                       "fit the page to W pixels (PDF: points) wide, keeping its aspect ratio",
                                       VyrCliPositiveNumber(output.settings.width));
  CLI::Option* height = ioLine.AddValue(*app, "--height", "H", "fit the page to H high (with --width: within both)",
                                        VyrCliPositiveNumber(output.settings.height));
  zoom->excludes(width)->excludes(height);
  dpi->excludes(width)->excludes(height);
  ioLine.AddValue(*app, "--background", "COLOUR",
                  "any CSS colour: a keyword, #rgb[a], #rrggbb[aa], rgb[a](), hsl[a](),\n"
                  "none (the default)",
                  [&output](const std::string& iText) -> std::string {
                    if (VyrCliParseBackground(iText, output.settings.preview)) return {};
                    return "a CSS colour";
                  });
  auto run = [arguments] {
    VyrCliInterpretOptions& options = arguments->options;
    RenderOutputOptions& output = arguments->output;
    if (!VyrCliTakeInputs(options, kUsage)) return 2;
    const bool batch = options.file.empty();
    if (output.outPath.empty()) {
      Say(batch ? "no output folder (-o OUTDIR)" : "no output file (-o OUT.png or -o OUT.pdf)");
      return 2;
    }
    if (batch && output.outPath == "-") {
      Say("a batch writes a picture per file into a folder, not on standard output (-o OUTDIR)");
      return 2;
    }
    const bool pdfName = EndsWith(output.outPath, ".pdf"), pngName = EndsWith(output.outPath, ".png");
    if (batch && (pdfName || pngName)) {
      Say("a batch writes a picture per file into a folder: '" + output.outPath +
          "' names a file (render the files one by one, or give -o OUTDIR)");
      return 2;
    }
    if (!batch && output.formatName.empty() && !pdfName && !pngName && output.outPath != "-") {
      Say("bad value '" + output.outPath + "' for '-o' (OUT.png, OUT.pdf or -)");
      return 2;
    }
    // A batch writes one PNG per file into the folder.
    output.settings.pdf = !batch && (output.formatName == "pdf" || (output.formatName.empty() && pdfName));
    if (output.settings.pdf && output.settings.dpi > 0.0) {
      Say("'--dpi' is for PNG pictures: a PDF page has the physical size (--zoom scales it)");
      return 2;
    }
    output.settings.preview.yUp = options.clockwise;
    auto work = [&output](const VyrCliInterpretOptions& iOptions, const VyrCliBatchInput* ipInput) {
      return RenderFile(iOptions, output, ipInput);
    };
    const std::string folder = output.outPath;
    auto check = [folder](const std::vector<VyrCliBatchInput>& iInputs) { return RefuseCollidingPictures(folder, iInputs); };
    return VyrCliRunFiles(options, "render", work, nullptr, check);
  };
  return {app, run};
}
