// Fuzz target: the print-host document reader takes any bytes and either
// refuses them with a line number or gives pages whose operations hold the
// numbers their kind needs.
#include "tools/print-host/printdoc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Document doc;
  std::string error;
  if (!zk_doc_parse(std::string(reinterpret_cast<const char*>(data), size), ".", &doc, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (const DocPage& page : doc.pages) {
    for (const DocOp& op : page.ops) {
      bool four = op.kind == DocOp::rect || op.kind == DocOp::ellipse || op.kind == DocOp::image;
      if (four && op.nums.size() != 4) std::abort();
      if (op.kind == DocOp::text && op.nums.size() != 3) std::abort();
      if (op.kind == DocOp::path && (op.segs.empty() || op.segs.front().op != 'M')) std::abort();
      for (const DocSegment& s : op.segs) {
        std::size_t want = s.op == 'C' ? 6 : s.op == 'Z' ? 0 : 2;
        if (s.pts.size() != want) std::abort();
      }
    }
  }
  return 0;
}
