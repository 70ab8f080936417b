// Paths of the build a test or tool looks up (MX_SOURCE_DIR and the like).
// They are not compiled into each object as string literals, so an object is
// the same in every clone of the tree and the compiler cache can share it;
// the one generated source of the executable holds the table (MxBuild.cmake).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

const char* mx_build_path(const char* name);

#ifdef __cplusplus
}
#endif
