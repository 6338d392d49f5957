/*
 * Hands out the version text as a plain pointer, copying nothing per call.
 */
#include "VyrMMediaSVGInterpreter.h"

const char* VyrSVGVersion() { return VYR_SVG_VERSION_STRING; }
