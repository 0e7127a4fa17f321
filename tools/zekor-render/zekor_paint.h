// ZEKOR page painter: plays the commands of a job, as the decoder reads
// them for either writer, onto one picture per page (cairo), so that a
// person can look at a job and tests can compare it with another picture.
//
// Coordinates: drawing commands are in device units; the coordinate matrix
// ("Aa") maps them to 1/72-inch points with y up from the bottom of the
// paper, and the picture is the paper at the requested resolution. A page
// without "Aa" takes device units as pixels of the picture (y down).
// The paper size comes from the page start ("Ec") when it carries one,
// else from the options.
//
// What a page uses that the painter cannot paint (device-font text,
// form overlays, images of the outside compressor, ...) is counted per
// kind in the page's notes; nothing is left out silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "tools/zekor-dump/zekor_decode.h"

struct ZekorPaintOptions {
  double dpi = 150;
  bool antialias = false;     // off: every pixel is painted or not, as a printer would
  double paperWidthMm = 210;  // when the page start gives no size
  double paperHeightMm = 297;
  // The coordinate matrix maps to the page's own units from its top left,
  // y down (a page drawn for a host-based decoder), not to points from the
  // bottom left.
  bool yDown = false;
};

struct ZekorPage {
  int number = 0;  // 1 for the first page of the job
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;     // width x height pixels, 3 bytes each, top row first
  std::map<std::string, int> notes;  // what was not painted: kind -> commands

  std::uint32_t pixel(int x, int y) const;  // 0xRRGGBB
};

// Called with each finished page; answering false stops the job.
using ZekorPageSink = std::function<bool(ZekorPage&& page)>;

// Paints a whole job (text lines, header lines, commands, trailer). Returns 0,
// or -1 with the decoder's error; the pages finished before it have reached
// the sink, and a page open at the failure is handed over as it stands.
int zekorPaint_job(std::span<const std::uint8_t> job, const ZekorPaintOptions& options, const ZekorPageSink& sink,
                   ZekorDumpError* error);

// Writes a page as a PNG file; false when the file cannot be written.
bool zekorPaint_writePng(const ZekorPage& page, const std::string& path);
