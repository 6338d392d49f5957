#include "Interpretation.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "CommandLine.h"
#include "DocumentEncoding.h"
#include "ThemeCommand.h"
#include "parsing/MMParsingTools.h"
#include "stream/VyrPrintInputStream.h"

namespace {

// Why a path given as FILE cannot be read, or an empty text when it is a
// regular file within the size limit. Devices and FIFOs are refused before
// they are opened: reading them may never end or never begin.
std::string RefuseInput(const std::string& iPath, std::uintmax_t& oSize) {
  std::error_code error;
  // Symbolic links are followed, so the checks below judge the target of a link.
  const std::filesystem::file_status status = std::filesystem::status(iPath, error);
  if (error || !std::filesystem::exists(status)) return "cannot read '" + iPath + "'";
  if (std::filesystem::is_directory(status)) return "'" + iPath + "' is a directory, not a file";
  if (!std::filesystem::is_regular_file(status))
    return "'" + iPath + "' is not a regular file (a device, FIFO or socket)";
  // oSize is meaningful only when the answer is an empty text; ReadFile uses it as the size of its
  // buffer.
  oSize = std::filesystem::file_size(iPath, error);
  if (error) return "cannot read '" + iPath + "'";
  if (oSize > kVyrCliMaxInputBytes) {
    // Shifting by 20 bits turns bytes into MiB: 512 << 20 gives back 512.
    const int mebibytes = static_cast<int>(kVyrCliMaxInputBytes >> 20);
    return "'" + iPath + "' is larger than the input limit of " +
           std::string(VyrUnicodeString::FormatInt(mebibytes).View()) + " MiB";
  }
  return {};
}

// "--limit NAME=VALUE": one of the interpreter's limits by name, a whole
// number of 0 or more.
std::string ReadLimit(const std::string& iSetting, VyrSVGLimits& ioLimits) {
  const std::size_t equals = iSetting.find('=');
  std::uint64_t value = 0;
  bool valid = equals != std::string::npos && equals + 1 < iSetting.size();
  if (valid) {
    const char* last = iSetting.data() + iSetting.size();
    auto [end, error] = std::from_chars(iSetting.data() + equals + 1, last, value);
    valid = error == std::errc() && end == last;
  }
  if (!valid) return "NAME=VALUE with a whole number";
  if (!VyrSetSVGLimit(ioLimits, iSetting.substr(0, equals), value))
    return "unknown limit '" + iSetting.substr(0, equals) +
           "'; elements, references, depth, path-segments, model-bytes, attributes, image-pixels, image-work, "
           "color-profiles or theme-work";
  return {};
}

// True when the bytes begin as a gzip stream does (a .svgz file).
bool IsGzip(std::string_view iBytes) {
  return iBytes.size() >= 2 && static_cast<unsigned char>(iBytes[0]) == 0x1F &&
         static_cast<unsigned char>(iBytes[1]) == 0x8B;
}

// True when the file at iPath is a regular file that begins as a gzip
// stream; anything else is not opened here (a FIFO would block).
bool FileIsGzip(const std::string& iPath) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(iPath, error)) return false;
  std::FILE* file = std::fopen(iPath.c_str(), "rb");
  if (!file) return false;
  char head[2] = {0, 0};
  const bool gzip = std::fread(head, 1, 2, file) == 2 && IsGzip(std::string_view(head, 2));
  std::fclose(file);
  return gzip;
}

// Replaces gzip bytes by what they decompress to, at most the input limit;
// an empty answer when it worked, else why not.
std::string Inflate(std::string& ioBytes) {
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return "cannot decompress: no memory";
  std::string out;
  stream.next_in = reinterpret_cast<Bytef*>(ioBytes.data());
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(ioBytes.size(), UINT32_MAX));
  char buffer[65536];
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t made = sizeof buffer - stream.avail_out;
    if (out.size() + made > kVyrCliMaxInputBytes) {
      inflateEnd(&stream);
      const int mebibytes = static_cast<int>(kVyrCliMaxInputBytes >> 20);
      return "it decompresses to more than the input limit of " +
             std::string(VyrUnicodeString::FormatInt(mebibytes).View()) + " MiB";
    }
    out.append(buffer, made);
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return "it is not a whole gzip stream";
  ioBytes = std::move(out);
  return {};
}

// Standard input up to the input limit; false when it is larger or fails.
bool ReadStandardInput(std::string* ipBytes) {
  std::string bytes;
  char buffer[65536];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    // Tested before appending, so the text never grows beyond the limit; input of exactly the
    // limit is accepted.
    if (bytes.size() + count > kVyrCliMaxInputBytes) return false;
    bytes.append(buffer, count);
  }
  // fread answers 0 at the end of the input and on a failure alike; only ferror tells them apart.
  if (std::ferror(stdin)) return false;
  // With ipBytes null the input has still been consumed and cannot be read again.
  if (ipBytes) *ipBytes = std::move(bytes);
  return true;
}

// Reads at most iSize bytes, the size the file had when it was checked: a
// file that grows meanwhile is cut there, one that shrinks is taken as is.
// With ipBytes null the file is only opened, to learn that it can be read.
bool ReadFile(const std::string& iPath, std::uintmax_t iSize, std::string* ipBytes) {
  std::FILE* file = std::fopen(iPath.c_str(), "rb");
  if (!file) return false;
  bool failed = false;
  if (ipBytes) {
    ipBytes->resize(static_cast<std::size_t>(iSize));
    // The second resize cuts the buffer to the bytes really read, so a file that has shrunk leaves
    // no padding of zeros.
    ipBytes->resize(std::fread(ipBytes->data(), 1, ipBytes->size(), file));
    failed = std::ferror(file) != 0;
  }
  std::fclose(file);
  return !failed;
}

// Text of a document for the DOM route: a byte-order mark picks UTF-16 and
// its byte order, as the interpreter's own reading does.
VyrUnicodeString DecodeDocument(const std::string& iBytes) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(iBytes.data());
  std::size_t size = iBytes.size();
  if (size > 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    bytes += 3;
    size -= 3;
  }
  if (size > 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE)))
    return VyrUnicodeString::BuildFromUTF16(bytes + 2, (size - 2) / 2, bytes[0] == 0xFE);
  // A document that says it is Latin-1 keeps its accented letters.
  std::string text;
  if (VyrCliDecodeSingleByteDocument(std::string_view(reinterpret_cast<const char*>(bytes), size), text))
    return VyrUnicodeString(text);
  return VyrUnicodeString::BuildFromUTF8(reinterpret_cast<const char*>(bytes), size);
}

// The ICC mode with the profile's absolute path, so that the file is
// found wherever the document lies.
void SetIccProfile(VyrMMediaSVGInterpreter& ioInterpreter, const std::string& iProfile) {
  // Without a profile the interpreter's ICC mode is left untouched.
  if (iProfile.empty()) return;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(iProfile, error);
  // The normal form is worked out on the text alone, without looking at the disk: "/a/../b.icc"
  // becomes "/b.icc". If no absolute path can be formed, the path is used as given.
  ioInterpreter.SetAdditionalICCProfile(VyrUnicodeString(error ? iProfile : absolute.lexically_normal().string()));
  ioInterpreter.SetAdditionalICCProfileMode(1);
}

HRESULT Interpret(VyrMMediaSVGInterpreter& ioInterpreter, const VyrCliInterpretOptions& iOptions,
                  VyrPrintSVGTransformation* ipTheme, VyrPrtModel* iopModel, VyrListValVyrUnicodeString& oStatistics) {
  if (ipTheme) ioInterpreter.SetTransformations(ipTheme);
  ioInterpreter.SetClockWiseRef(iOptions.clockwise ? 1 : 0);
  ioInterpreter.SetKeepImageOrigin(iOptions.keepImageOrigin ? 1 : 0);
  ioInterpreter.SetLimits(iOptions.limits);
  if (iOptions.hasLanguage) ioInterpreter.SetUserLanguage(iOptions.language);
  ioInterpreter.SetResourcePolicy(iOptions.resources);
  ioInterpreter.SetStyleSheetMode(iOptions.styleSheets ? 1 : 0);
  ioInterpreter.SetMedium(iOptions.medium);
  // Standard input has no path, so no folder to find files in.
  const std::string documentPath = iOptions.file == "-" ? std::string() : iOptions.file;
  ioInterpreter.SetCurrentPath(iOptions.hasCurrentPath ? iOptions.currentPath : documentPath);
  SetIccProfile(ioInterpreter, iOptions.iccProfile);
  HRESULT result = ioInterpreter.Interpret(&iopModel);
  ioInterpreter.GetInfos(oStatistics);
  return result;
}

// The reason of a failed interpretation, as the interpreter gives it; the
// DOM route parses itself, so a fault of its parse is put in the same words.
VyrSVGError ReasonOf(const VyrMMediaSVGInterpreter& iInterpreter, const VyrXMLParseError* ipParseError) {
  if (!ipParseError || ipParseError->message.empty()) return iInterpreter.GetLastError();
  VyrSVGError error{VyrSVGErrorKind::NotWellFormed, "not well-formed XML: " + ipParseError->message,
                    ipParseError->line, ipParseError->column};
  if (error.line > 0)
    error.message += " (line " + std::to_string(error.line) + ", column " + std::to_string(error.column) + ")";
  return error;
}

}  // namespace

VyrUnicodeString VyrCliDecodeDocument(const std::string& iBytes) { return DecodeDocument(iBytes); }

std::string VyrCliInputProblem(const std::string& iPath) {
  std::uintmax_t size = 0;
  return iPath == "-" ? std::string() : RefuseInput(iPath, size);
}

bool VyrCliReadInputFile(const std::string& iPath, const char* ipCommand, std::string* opBytes) {
  // Always answers false, so that a failing path can report and return in one statement.
  auto refuse = [ipCommand](const std::string& iWhy) {
    const std::string line = std::string("vyrsvg ") + ipCommand + ": " + iWhy + "\n";
    std::fputs(line.c_str(), stderr);
    return false;
  };
  if (iPath == "-") {
    if (ReadStandardInput(opBytes)) return true;
    const int mebibytes = static_cast<int>(kVyrCliMaxInputBytes >> 20);
    return refuse("cannot read standard input, or it holds more than " +
                  std::string(VyrUnicodeString::FormatInt(mebibytes).View()) + " MiB");
  }
  std::uintmax_t size = 0;
  // The size found by the check is handed to ReadFile, which reads no further than that.
  if (const std::string why = RefuseInput(iPath, size); !why.empty()) return refuse(why);
  if (!ReadFile(iPath, size, opBytes)) return refuse("cannot read '" + iPath + "'");
  return true;
}

void VyrCliAddInterpretOptions(VyrCliCommandLine& ioLine, CLI::App& ioApp, VyrCliInterpretOptions& ioOptions) {
  VyrCliInterpretOptions& o = ioOptions;
  ioApp.option_defaults()->group("interpretation options");
  ioLine.AddFlag(ioApp, "--no-clockwise", "keep the document's y axis (y is not turned)", o.clockwise, false);
  ioLine.AddFlag(ioApp, "--keep-image-origin", "place the image origin below the axis", o.keepImageOrigin);
  ioLine.AddFlag(ioApp, "--visibility-synchro", "let display and visibility hide elements", o.visibilitySynchro);
  ioLine.AddValue(ioApp, "--current-path", "PATH", "document path for relative references (default: FILE)",
                  VyrCliText(o.currentPath, &o.hasCurrentPath));
  ioLine.AddValue(ioApp, "--language", "TAG", "the user's language for systemLanguage (default: from the locale)",
                  VyrCliText(o.language, &o.hasLanguage));
  ioLine.AddFlag(ioApp, "--dom", "parse first, then interpret the parsed element", o.viaDom);
  ioLine.AddValues(ioApp, "--limit", "NAME=VALUE",
                   "set a limit: elements, references, depth, path-segments,\n"
                   "model-bytes, attributes, image-pixels, image-work,\n"
                   "color-profiles, theme-work, style-bytes, style-rules,\n"
                   "selector-bytes or style-match-steps (repeatable; see\n"
                   "docs/limits.md)",
                   [&o](const std::string& iSetting) { return ReadLimit(iSetting, o.limits); });
  ioLine.AddValue(ioApp, "--theme", "THEME.json", "rewrite the document with a theme first (see docs/theme.md)",
                  VyrCliText(o.themeFile));
  ioLine.AddValue(ioApp, "--icc-profile", "FILE.icc",
                  "give every colour an ICC colour of the profile first (see docs/icc.md)", VyrCliText(o.iccProfile));
  ioLine.AddValue(ioApp, "--resources", "any|document-folder|none",
                  "which files images and colour profiles may load (default any;\nsee docs/images.md)",
                  [&o](const std::string& iName) -> std::string {
                    if (VyrParseSVGResourcePolicy(iName, o.resources)) return {};
                    return "any, document-folder or none";
                  });
  ioLine.AddFlag(ioApp, "--no-css", "ignore the document's <style> sheets (see docs/css.md)", o.styleSheets, false);
  ioLine.AddValue(ioApp, "--media", "screen|print", "the medium @media rules are matched against (default screen)",
                  [&o](const std::string& iName) -> std::string {
                    if (VyrParseSVGMedium(iName, o.medium)) return {};
                    return "screen or print";
                  });
  ioApp.option_defaults()->group("batch options");
  ioLine.AddValue(ioApp, "--jobs", "N", "files interpreted at once in a batch (default: one per processor)",
                  VyrCliWholeNumber(o.jobs, 1, ~0u));
  ioApp.option_defaults()->group("options");
  ioLine.AddArguments(ioApp, o.inputs);
}

bool VyrCliTakeInputs(VyrCliInterpretOptions& ioOptions, const char* ipUsage) {
  if (ioOptions.inputs.empty() || (ioOptions.inputs.size() == 1 && ioOptions.inputs[0].empty())) {
    std::fprintf(stderr, "usage: %s\n", ipUsage);
    return false;
  }
  std::error_code error;
  const bool single = ioOptions.inputs.size() == 1 && !std::filesystem::is_directory(ioOptions.inputs[0], error);
  ioOptions.file = single ? ioOptions.inputs[0] : std::string();
  return true;
}

bool VyrCliPrettyFitsInputs(const char* ipCommand, bool iPretty, const VyrCliInterpretOptions& iOptions) {
  if (!iPretty || !iOptions.file.empty()) return true;
  std::fprintf(stderr, "vyrsvg %s: --pretty indents the JSON of one file; a batch writes one line per file\n", ipCommand);
  return false;
}

void VyrCliInterpretDocument(const VyrCliInterpretOptions& iOptions, const std::string* ipBytes,
                             VyrPrintSVGTransformation* ipTheme, VyrCliInterpretation& oOutcome) {
  VyrCheckCapture capture;
  oOutcome.model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  oOutcome.model->SetVisibilityDisplaySynchro(iOptions.visibilitySynchro);
  if (iOptions.viaDom) {
    VyrIDOMElement_var root;
    VyrXMLParseError parseError;
    if (ipBytes && !ipBytes->empty()) MMParsingTools::BuildParser(DecodeDocument(*ipBytes), "SVG", root, &parseError);
    VyrMMediaSVGInterpreter interpreter(root);
    oOutcome.result = Interpret(interpreter, iOptions, ipTheme, oOutcome.model.Get(), oOutcome.statistics);
    if (oOutcome.result != 0) oOutcome.error = ReasonOf(interpreter, root ? nullptr : &parseError);
  } else {
    VyrSmartPtr<VyrPrintInputStream> stream;
    if (ipBytes)
      stream = VyrSmartPtr<VyrPrintInputStream>::Adopt(new VyrMemoryViewInputStream(ipBytes->data(), ipBytes->size()));
    else
      stream = VyrSmartPtr<VyrPrintInputStream>::Adopt(new VyrFileInputStream(iOptions.file));
    VyrMMediaSVGInterpreter interpreter(stream.Get());
    oOutcome.result = Interpret(interpreter, iOptions, ipTheme, oOutcome.model.Get(), oOutcome.statistics);
    if (oOutcome.result != 0) oOutcome.error = ReasonOf(interpreter, nullptr);
  }
  oOutcome.checks = capture.Reports();
  oOutcome.droppedChecks = capture.DroppedCount();
}

void VyrCliSayFailure(const char* ipCommand, const std::string& iFile, const VyrCliInterpretation& iOutcome) {
  const std::string name = VyrResultName(iOutcome.result);
  const std::string code =
      "0x" + std::string(VyrUnicodeString::FormatHex(static_cast<unsigned>(iOutcome.result)).View());
  const std::string why = iOutcome.error.message.empty() ? "the interpretation failed" : iOutcome.error.message;
  const std::string line = std::string("vyrsvg ") + ipCommand + ": " + (iFile.empty() ? "" : "'" + iFile + "': ") +
                           why + " (" + (name.empty() ? code : name + ", " + code) + ")\n";
  std::fputs(line.c_str(), stderr);
}

bool VyrCliInterpretFile(const VyrCliInterpretOptions& iOptions, const char* ipCommand,
                         VyrCliInterpretation& oOutcome) {
  VyrSmartPtr<VyrPrintSVGTransformation> theme;
  if (!iOptions.themeFile.empty() && !VyrCliLoadTheme(iOptions.themeFile, ipCommand, theme)) return false;
  // Only the DOM route and standard input need the bytes here; the stream
  // route reads the file itself.
  // A gzip file (.svgz) is read and decompressed here too.
  const bool fromStdin = iOptions.file == "-";
  const bool needBytes = iOptions.viaDom || fromStdin || FileIsGzip(iOptions.file);
  std::string bytes;
  if (!VyrCliReadInputFile(iOptions.file, ipCommand, needBytes ? &bytes : nullptr)) return false;
  if (IsGzip(bytes)) {
    if (const std::string why = Inflate(bytes); !why.empty()) {
      const std::string name = fromStdin ? std::string("standard input") : "'" + iOptions.file + "'";
      std::fprintf(stderr, "vyrsvg %s: %s: %s\n", ipCommand, name.c_str(), why.c_str());
      return false;
    }
  }
  VyrCliInterpretDocument(iOptions, needBytes ? &bytes : nullptr, theme.Get(), oOutcome);
  return true;
}
