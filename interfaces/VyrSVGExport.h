#pragma once
// VYR_SVG_EXPORT marks what a shared build of the interpreter module
// exports: everything the installed headers of interfaces/ declare. The
// module's own classes stay hidden, so hosts cannot come to depend on them.

#if defined(__GNUC__) || defined(__clang__)
#define VYR_SVG_EXPORT __attribute__((visibility("default")))
#else
#define VYR_SVG_EXPORT
#endif
