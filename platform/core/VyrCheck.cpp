/*
 * A failed check goes through VyrReportFailedCheck to the calling thread's sink, together with the
 * element named by the innermost VyrCheckElementScope. Scopes and captures save the thread's
 * previous value and restore it in their destructors, so they must end on the thread that made
 * them and in reverse order of creation.
 */
#include "VyrCheck.h"

#include <cstring>

#include "../dom/VyrIDOM.h"

namespace {

// The element of VyrCheckElementScope on this thread.
thread_local VyrIDOMElement* tpCheckElement = nullptr;

// Each thread reports to its own sink: a host interpreting on several
// threads collects each document's checks where it interprets it.
VyrCheckSink& Sink() {
  static thread_local VyrCheckSink sink;
  return sink;
}
}  // namespace

VyrCheckSink VyrSetCheckSink(VyrCheckSink iSink) {
  VyrCheckSink previous = std::move(Sink());
  Sink() = std::move(iSink);
  return previous;
}

void VyrReportFailedCheck(const char* ipExpression, const char* ipUnit, int iLine) {
  VyrCheckSink& sink = Sink();
  if (!sink) return;
  const char* unit = ipUnit ? ipUnit : "";
  if (const char* slash = std::strrchr(unit, '/')) unit = slash + 1;
  VyrCheckReport report{ipExpression ? ipExpression : "", unit, iLine, {}, {}};
  // A getter that answers a negative result leaves its field empty, and the report is still
  // delivered.
  if (tpCheckElement) {
    VyrUnicodeString text;
    if (tpCheckElement->getTagName(text) >= 0) report.element = text.View();
    if (tpCheckElement->getAttribute("id", text) >= 0) report.elementId = text.View();
  }
  sink(report);
}

VyrCheckElementScope::VyrCheckElementScope(VyrIDOMElement* ipElement) : _pPrevious(tpCheckElement) {
  tpCheckElement = ipElement;
}

VyrCheckElementScope::~VyrCheckElementScope() { tpCheckElement = _pPrevious; }

VyrCheckCapture::VyrCheckCapture(std::size_t iLimit) : _limit(iLimit) {
  // The sink keeps this object's address, so the capture has to stay in place until its destructor
  // puts the old sink back.
  _previous = VyrSetCheckSink([this](const VyrCheckReport& iReport) {
    if (_reports.size() < _limit)
      _reports.push_back(iReport);
    else
      ++_dropped;
  });
}

VyrCheckCapture::~VyrCheckCapture() { VyrSetCheckSink(std::move(_previous)); }

bool VyrCheckCapture::Has(const std::string& iExpression) const {
  for (const auto& report : _reports)
    if (report.expression == iExpression) return true;
  return false;
}
