// The per-object pipeline between the parser and the attribute cache: the
// colour stage (judging, then the conversion of solid colours, patterns,
// back colours and images), the image-link queue that holds a group's
// objects for the outside colour module, the second image stage (colour
// module, image colour adjustment, conversion to grey) and the image stage
// (rotation and compression). Every stage owns the object it is given: it
// passes it on or frees it, also when it fails.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

// A queued object of the image-link group (from the job heap).
struct SplLinkNode {
  SplLinkNode* prev;
  SplLinkNode* next;
  BYTE* object;
};

// Stage 1 by record code; non-zero when the object was handled, 0 fails the
// record (and stops the parser).
int ColorConv(SplJob* job, BYTE* object);
// The image-link groups: FF FA opens one, FF F9 closes it; inside one every
// object is queued in order.
int VUXSpool(SplJob* job, BYTE* object);
// Appends to the queue: 1, or 0 when no node could be had.
int SpoolCmd(SplJob* job, BYTE* object);
// Runs stage 2 on every queued object from the head: 1, or 0 at the first failure.
int VUXSpoolFlush(SplJob* job);
// 1 when the page file still has room for the bytes (four times over, in 4,096-byte units).
int CheckMemoryRequired(std::uint64_t bytes);
// Stage 2 for images, then the image stage.
int ColorConvStage2(SplJob* job, BYTE* object);
// Start and end of the job's image work, rotation and compression, then the attribute cache.
int ImageComp(SplJob* job, BYTE* object);

// The job's colour conversion, built at the start-job control record: 1, or
// 0 when the job cannot start (no memory, or a profile the user refused).
int ColorConv_CreateParam(SplJob* job);
// Frees it, the outside colour module, the link queue and the image work.
void ColorConv_DeleteParam(SplJob* job);
int ColorJudge_Create(SplJob* job);
void ColorJudge_Delete(SplJob* job);
void ColorJudge_ResetPage(SplJob* job);
