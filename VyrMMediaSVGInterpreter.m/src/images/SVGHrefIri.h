#pragma once
// An "xlink:href" read as an IRI: which file it names, if any.

#include <string>
#include <string_view>

/// The file name an href names: a relative or absolute reference or a
/// "file:" URL ("file:name", "file:/path", "file:///path",
/// "file://localhost/path"), without its fragment and with its
/// percent-escapes decoded. False for a URL of any other scheme (a data URL
/// among them), a "file:" URL of another host, and a name that decodes to a
/// NUL byte.
bool SVGFileNameOfHref(std::string_view iHref, std::string& oName);
