/*
 * Gives a constant false, with no job or other state consulted.
 */
#include "spool-gen/spl_seams.h"

bool lvdm_IsValid() { return false; }
