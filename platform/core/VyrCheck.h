#pragma once
// The host's check reporter. A failed check hands its expression text, source
// unit and line to a sink the host sets; by default nothing is printed.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class VyrIDOMElement;

/// One failed check as the reporter saw it.
struct VyrCheckReport {
  std::string expression;
  std::string unit;  ///< source file name without its folders
  int line = 0;
  /// The element of the document being read when the check failed: its
  /// tag and "id" (empty outside any element, or without an id).
  std::string element;
  std::string elementId;
};

/// Names an element in the checks that fail while it lives, on this thread;
/// the innermost one wins. The element must outlive the scope.
class VyrCheckElementScope {
public:
  explicit VyrCheckElementScope(VyrIDOMElement* ipElement);
  ~VyrCheckElementScope();
  VyrCheckElementScope(const VyrCheckElementScope&) = delete;
  VyrCheckElementScope& operator=(const VyrCheckElementScope&) = delete;

private:
  VyrIDOMElement* _pPrevious;
};

using VyrCheckSink = std::function<void(const VyrCheckReport&)>;

/// Installs the calling thread's sink for failed checks (an empty function
/// silences them) and answers the previous one. Each thread starts silent.
VyrCheckSink VyrSetCheckSink(VyrCheckSink iSink);

/// Reports one failed check to the calling thread's sink; the unit is
/// reduced to its file name.
void VyrReportFailedCheck(const char* ipExpression, const char* ipUnit, int iLine);

/// Collects the failed checks reported on its thread during its life, then
/// puts the previous sink back. Tests use it to assert which check fired; the command
/// uses it for its list of failed checks. It keeps the first iLimit reports
/// (by default kDefaultLimit) and only counts the further ones, so that a
/// document that fails one check millions of times stays cheap.
class VyrCheckCapture {
public:
  static constexpr std::size_t kDefaultLimit = 1000;

  explicit VyrCheckCapture(std::size_t iLimit = kDefaultLimit);
  ~VyrCheckCapture();
  VyrCheckCapture(const VyrCheckCapture&) = delete;
  VyrCheckCapture& operator=(const VyrCheckCapture&) = delete;

  /// The kept reports, in the order they came.
  const std::vector<VyrCheckReport>& Reports() const { return _reports; }
  /// How many reports came after the kept ones were full.
  std::size_t DroppedCount() const { return _dropped; }
  /// True when a kept check has exactly this expression text.
  bool Has(const std::string& iExpression) const;
  void Clear() {
    _reports.clear();
    _dropped = 0;
  }

private:
  std::vector<VyrCheckReport> _reports;
  std::size_t _limit;
  std::size_t _dropped = 0;
  VyrCheckSink _previous;
};

/// Evaluates a condition; when false, reports its text and yields false:
///   if (!VYR_CHECK(ipInput)) return -1;
#define VYR_CHECK(cond) \
  (static_cast<bool>(cond) ? true : (VyrReportFailedCheck(#cond, __FILE__, __LINE__), false))

/// Reports a failed check with a given expression text.
#define VYR_REPORT(text) VyrReportFailedCheck(text, __FILE__, __LINE__)
