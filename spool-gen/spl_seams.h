// Stages that arrive with later work, as pass-through seams: the document
// monitor. It succeeds and changes nothing.
#pragma once

#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

// The document-monitor client: not installed here.
bool lvdm_IsValid();
