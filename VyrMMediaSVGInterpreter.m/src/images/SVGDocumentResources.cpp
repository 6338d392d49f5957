/*
 * Creates a document's shared resources on first request and keeps them in its budget for later
 * calls.
 */
#include "images/SVGDocumentResources.h"

#include "core/SVGBudget.h"
#include "core/SVGParserContext.h"

SVGDocumentResources& SVGResourcesOf(SVGParserContext& ioContext) {
  std::shared_ptr<SVGDocumentResources>& resources = ioContext.budget->resources;
  if (!resources) resources = std::make_shared<SVGDocumentResources>();
  return *resources;
}
