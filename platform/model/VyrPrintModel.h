#pragma once
// The whole host print model: elements, bundles, factory, colour table,
// model and bounding boxes.

#include "VyrPrintModelBoundingBoxComputer.h"
#include "VyrPrtAttributes.h"
#include "VyrPrtBitmapImage.h"
#include "VyrPrtColourTable.h"
#include "VyrPrtContainers.h"
#include "VyrPrtEffects.h"
#include "VyrPrtEltFactory.h"
#include "VyrPrtGradients.h"
#include "VyrPrtFilters.h"
#include "VyrPrtGraphicPrimitiveElt.h"
#include "VyrPrtMarker.h"
#include "VyrPrtModel.h"
#include "VyrPrtPath.h"
#include "VyrPrtPatterns.h"
#include "VyrPrtShapes.h"
#include "VyrPrtText.h"
