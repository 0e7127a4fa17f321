// PDF pages into the graphics engine: each page is interpreted by MuPDF and
// every drawing operation it reports becomes a drawing call of the engine
// host, at the device's resolution, as an application's drawing would reach
// a printer driver:
//   filled and stroked paths   DrvFillPath / DrvStrokePath / DrvStrokeAndFillPath
//                              with the path (device 28.4), a solid brush, the
//                              line attributes and the world-to-device transform
//   clips                      clip objects (a rectangle, a path by its fill rule,
//                              or the intersection of nested clips), text clips
//                              by the glyphs' outlines
//   text                       DrvTextOut: the document's own embedded font read
//                              through FreeType, each glyph at its position; Type 3
//                              glyphs as the paths they draw
//   images, stencil masks      DrvStretchBlt / DrvBitBlt with a 24-bit source and its
//                              colour translation; masks as a 1-bit source painted
//                              with the brush (0xB8B8)
//   shadings                   images of the shading, 1:1 on the device
//   tiling patterns            the tile's drawing, recorded once and played at every
//                              step of the pattern that the filled area shows
// What cannot be passed on as it is (transparency, soft masks, blend modes,
// a clip by a stroke) and every drawing call the driver refuses is counted
// per page and kind in the page's report.
#pragma once

#include "platform/engine/host.h"

#include <map>
#include <string>
#include <vector>

struct ZkPdfPageReport {
  int page = 0;                             // 1 for the first page of the document
  double width_pt = 0, height_pt = 0;       // the page's size
  std::map<std::string, int> passed;        // drawing calls made, by kind
  std::map<std::string, int> failed;        // drawing calls the driver refused, by kind
  std::map<std::string, int> approximated;  // what went on in a simpler form, by kind
  int images_read_ahead = 0;                // images decoded before the page's drawing asked for them
};

struct ZkPdfDocumentInfo {
  std::vector<std::pair<double, double>> page_sizes_pt;  // width, height of each page
};

// Opens a PDF for its page count and sizes; false with a reason.
bool zk_pdf_info(const std::string& path, ZkPdfDocumentInfo* info, std::string* error);
// The page count alone, without loading every page; false with a reason.
bool zk_pdf_page_count(const std::string& path, int* count, std::string* error);

// Pages by a list such as "1,3-5" (1-based, in the given order); an empty
// list is every page. False for a page outside 1..count or a malformed list.
bool zk_pdf_parse_pages(const std::string& list, int count, std::vector<int>* pages, std::string* error);

// Plays the pages on a device inside a started document: for each page
// zk_eng_start_page, the drawing calls, zk_eng_send_page. Answers false with
// a reason when the document cannot be read or a page cannot be started or
// sent; refused drawing calls are only reported. image_readers threads decode
// the images of the next pages while a page is drawn (0: each image is decoded
// when it is drawn); the calls are the same either way.
inline constexpr int kZkPdfImageReaders = 2;
bool zk_pdf_play(ZkEngDevice* dev, const std::string& path, const std::vector<int>& pages,
                 std::vector<ZkPdfPageReport>* reports, std::string* error, int image_readers = kZkPdfImageReaders);

// MuPDF's own description of a page (its trace device) at a resolution, for
// tests that hold the engine's objects against it.
bool zk_pdf_trace(const std::string& path, int page, double dpi, std::string* trace, std::string* error);

// MuPDF's picture of a page at a resolution: RGB, 3 bytes a pixel, top row
// first; antialiasing off when aa is false.
bool zk_pdf_render(const std::string& path, int page, double dpi, bool aa, int* width, int* height,
                   std::vector<unsigned char>* rgb, std::string* error);
