/*
 * Creates the cache and puts its drawing and font halves back to their start values separately, so
 * either can be forgotten without the other.
 */
#include "render-user/gscache.h"

#include <new>

std::unique_ptr<CGSCache> cgs_create()
{
  // The empty braces zero every field; the -1 and 255 start values come only from the resets,
  // which expect a non-null cache.
  std::unique_ptr<CGSCache> cache(new (std::nothrow) CGSCache{});
  if (cache) cache->enable = 1;
  return cache;
}

void cgs_forgetSolidColor(CGSCache* cache)
{
  cache->solidSpace = 0;
  cache->solidType = 0;
  cache->solidColor = -1;
}

void cgs_resetDrawing(CGSCache* cache)
{
  for (float& v : cache->coordinate) v = 0.0f;
  cache->lineWidth = 0.0f;
  cache->lineJoin = -1;
  cache->lineCap = -1;
  cache->miterLimit = -1.0f;
  cache->stroke = -1;
  cache->fillMode = 0;
  cache->drawMode = 0;
  cache->ropKind = 0;
  cgs_forgetSolidColor(cache);
  cache->lineStyle = 255;
  // Assigning an empty pattern also frees the old bytes through their unique_ptr.
  cache->raster = CGSRasterPattern{};
  cache->backSpace = 0;
  cache->backMode = 0;
  cache->backType = 0;
  cache->backColor = 0;
  cache->cureFlags[0] = -1;
  cache->cureFlags[1] = -1;
  cache->tableFirstWord = 0;
  cache->tableColorType = 0;
}

void cgs_resetFont(CGSCache* cache)
{
  cache->patternRes1 = 0;
  cache->patternResOther = 0;
  cache->fontNumber = 0;
  for (std::uint32_t& v : cache->fontScale) v = 0;
  cache->duplexKind = -1;
  cache->duplexBinding = -1;
}
