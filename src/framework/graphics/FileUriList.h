#pragma once
// The files of a drag as the freedesktop drop protocol hands them over: a text/uri-list (one URI a line,
// CRLF or LF, '#' starting a comment) of file URIs on this machine ("file:///..." or
// "file://localhost/..."), percent-encoded UTF-8.
#include "platform/WideString.h"

#include <string>
#include <vector>

// The paths of the list, in order; empty when it names none, or anything that is not a local file
// (another scheme or host), or holds a malformed escape, an encoded NUL or a path that is no UTF-8: a
// drag is taken whole or not at all.
std::vector<WideString> filePathsFromUriList(const std::string& list);
