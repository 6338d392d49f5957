// The direct reads of pugixml's records are written for its default node
// layout; a library built with the compact layout must turn them off at
// start-up, or every walk would read the wrong fields.

#include <gtest/gtest.h>

#include "dom/pugi/VyrPugiDOM.h"

#ifdef PUGIXML_COMPACT
TEST(PugiLayout, CompactLayoutTurnsTheDirectReadsOff) {
  EXPECT_FALSE(VyrPugiReadsRecords());
  // Nor can a caller turn them on against the check.
  VyrPugiSetReadsRecords(true);
  EXPECT_FALSE(VyrPugiReadsRecords());
}
#else
TEST(PugiLayout, DefaultLayoutIsReadDirectly) { EXPECT_TRUE(VyrPugiReadsRecords()); }
#endif
