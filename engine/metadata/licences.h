// SPDX-License-Identifier: MIT
#pragma once

#include "metadata/itemfacts.h"

// The licence the service's number stands for (its flickr.photos.licenses.getInfo):
// 0 All Rights Reserved, 1 to 6 the Creative Commons 2.0 licences, 7 No known
// copyright restrictions, 8 United States Government Work, 9 CC0 1.0, 10 Public Domain
// Mark 1.0. A number not among them keeps its id, named "unknown" with no url: a photo
// is never taken to be free because its licence is new to us.
Licence licenceOf(int id);
