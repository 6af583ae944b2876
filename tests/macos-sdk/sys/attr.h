#pragma once

// The few declarations of macOS's <sys/attr.h> and the getattrlist(2) calls that the meter and
// the file helpers use, written from the getattrlist(2) manual page, so that they compile on any
// system. Compile only: nothing built against this folder is ever linked or run.

#include <stddef.h>
#include <stdint.h>

typedef uint32_t attrgroup_t;

struct attrlist
{
    unsigned short bitmapcount;
    uint16_t reserved;
    attrgroup_t commonattr;
    attrgroup_t volattr;
    attrgroup_t dirattr;
    attrgroup_t fileattr;
    attrgroup_t forkattr;
};

#define ATTR_BIT_MAP_COUNT 5

#define ATTR_CMN_DEVID 0x00000002
#define ATTR_CMN_OBJTYPE 0x00000008
#define ATTR_CMN_CRTIME 0x00000200
#define ATTR_CMN_CHGTIME 0x00000800
#define ATTR_CMN_FILEID 0x02000000
#define ATTR_CMN_RETURNED_ATTRS 0x80000000

// Directory attributes: the mount status, and its bit for a mount point.
#define ATTR_DIR_MOUNTSTATUS 0x00000004
#define DIR_MNTSTATUS_MNTPOINT 0x00000001

#define ATTR_FILE_LINKCOUNT 0x00000001
#define ATTR_FILE_ALLOCSIZE 0x00000004

// Extended common attributes, asked for in `forkattr` under FSOPT_ATTR_CMN_EXTENDED.
#define ATTR_CMNEXT_PRIVATESIZE 0x00000008
#define ATTR_CMNEXT_CLONEID 0x00000100

#define FSOPT_NOFOLLOW 0x00000001
#define FSOPT_PACK_INVAL_ATTRS 0x00000008
#define FSOPT_ATTR_CMN_EXTENDED 0x00000020

// Declared by <unistd.h> on a Mac: by path, relative to an open folder, and of an open object.
extern "C" int getattrlist(const char *path, void *attrList, void *attrBuf, size_t attrBufSize, unsigned long options);
extern "C" int getattrlistat(int fd, const char *path, void *attrList, void *attrBuf, size_t attrBufSize,
                             unsigned long options);
extern "C" int fgetattrlist(int fd, void *attrList, void *attrBuf, size_t attrBufSize, unsigned long options);
