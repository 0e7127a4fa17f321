/*
 * Declares the byte-for-byte equality test for two DdmEscImage values.
 */
#pragma once

#include "settings-libs/ddmif/ddmif_image.h"

bool ddm_EscImageMatches(const DdmEscImage& a, const DdmEscImage& b);
