// SPDX-License-Identifier: MIT
#pragma once

#include "server/request.h"
#include "server/response.h"

// https://api.flickr.com/services/rest/ as the album pages' scripts call it:
// flickr.photosets.getPhotos and getInfo, flickr.video.getStreamInfo, JSON only,
// failures as HTTP 200 with "stat":"fail".
namespace TodaysApi {

Response answer(const Request &request);

} // namespace TodaysApi
