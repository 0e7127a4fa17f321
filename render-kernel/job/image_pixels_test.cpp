// The band rule of consecutive images, as a table of band sequences.
#include "render-kernel/job/image_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Band {
  DWORD width, height;
};

// Feeds the bands after the first and answers, for each, whether it continued the picture.
std::vector<bool> Judge(const std::vector<Band>& bands, bool linkAll = false) {
  KvtBandMemory m{bands[0].width, bands[0].height, bands[0].width, bands[0].height};
  std::vector<bool> out;
  for (std::size_t i = 1; i < bands.size(); ++i) {
    const bool goesOn = kvtBand_Continues(&m, bands[i].width, bands[i].height, linkAll);
    if (!goesOn) m = {bands[i].width, bands[i].height, bands[i].width, bands[i].height};
    out.push_back(goesOn);
  }
  return out;
}

TEST(ImageBands, ConsecutiveImagesAreBandsOfOnePictureByTheirSizes) {
  struct Case {
    const char* name;
    std::vector<Band> bands;
    std::vector<bool> continues;
  };
  const Case cases[] = {
      {"strips of one width", {{600, 20}, {600, 20}, {600, 20}, {600, 7}}, {true, true, true}},
      {"columns of one height", {{30, 400}, {30, 400}, {12, 400}}, {true, true}},
      {"a strip of another width after equal heights", {{30, 400}, {12, 400}, {40, 90}}, {true, false}},
      {"both sides differ on the second band", {{600, 20}, {300, 10}}, {false}},
      {"equal widths, then a band of the first height", {{600, 20}, {600, 30}, {200, 20}}, {true, true}},
      {"equal widths, then a band of another size", {{600, 20}, {600, 30}, {200, 25}}, {true, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(Judge(c.bands), c.continues) << c.name;
  EXPECT_EQ(Judge({{600, 20}, {10, 10}, {5, 5}}, true), (std::vector<bool>{true, true}));
}

}  // namespace
