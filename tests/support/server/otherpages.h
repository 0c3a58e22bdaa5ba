// SPDX-License-Identifier: MIT
#pragma once

#include "server/request.h"
#include "server/response.h"

#include <optional>

// The pages of the service that are no album, as a pasted address can reach them (see
// FakeSite's contract): photo pages of 2013 and today, a photostream, a person's albums,
// a gallery, favorites, a group, and the sign-in page with the links that lead to it.
namespace OtherPages {

// https://www.flickr.com/...: the page, or nothing when the path is none of these.
std::optional<Response> webPage(const Request &request);
// https://flic.kr/...: a short link to one of these, or nothing.
std::optional<Response> shortLink(const Request &request);
// https://identity.flickr.com/...
Response signInPage();

} // namespace OtherPages
