/*
 * Reads the metric bytes of a font record (kind 11) from a model that is either built from a
 * one-record source or installed as the sample. Both ways end in local_Read, which reports a
 * failure and returns no bytes when the model or the record cannot be read.
 */
#include "core/testing/xfm_support.h"

#include <gtest/gtest.h>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_records.h"
#include "core/testing/ddd_model_support.h"

namespace {
std::vector<BYTE> local_Read(const std::u16string& path, WORD index) {
  std::vector<BYTE> bytes;
  DddFile main{}, comp{};
  if (path.empty() || ddd_OpenFile(path.c_str(), 0, &main, &comp) != DDD_OK) {
    ADD_FAILURE() << "the model does not open";
    return bytes;
  }
  void* record = nullptr;
  if (ddd_GetDataByIndexX(DDD_READ_ALL, &main, &comp, 11, index, &record) == DDD_OK) {
    const auto* font = static_cast<const DddFont*>(record);
    // The bytes are copied out because the record is freed just below.
    if (font->metrics) bytes.assign(font->metrics, font->metrics + font->metricsSize);
    ddd_Free(&record, 0);
  } else {
    ADD_FAILURE() << "no font record " << index;
  }
  ddd_CloseFile(&main, &comp);
  return bytes;
}
}  // namespace

std::vector<BYTE> xfmTestBuild(const std::string& args) {
  const std::string body = "record 11 1\n  name \"F\"\n  metrics xfm(" + args + ")\nend\n";
  return local_Read(dddTestBuild(dddTestSource(body)), 1);
}

std::vector<BYTE> xfmTestSample(WORD index) { return local_Read(dddTestInstallModel("sample"), index); }
