#pragma once

// The rename that refuses to replace, as macOS's <sys/stdio.h> declares it (the rename(2) manual
// page), so that the Trash move compiles on any system. Compile only: nothing built against
// this folder is ever linked or run.

#define RENAME_SECLUDE 0x00000001
#define RENAME_SWAP 0x00000002
#define RENAME_EXCL 0x00000004

extern "C" int renameatx_np(int fromfd, const char *from, int tofd, const char *to, unsigned int flags);
