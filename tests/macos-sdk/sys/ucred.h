#pragma once

// The declarations of macOS's <sys/ucred.h> and of the LOCAL_PEERCRED socket option of its
// <sys/un.h> that the single-instance check uses, written from the unix(4) manual page, so that
// they compile on any system. Compile only: nothing built against this folder is ever linked or
// run.

#include <sys/types.h>

#define XUCRED_VERSION 0
#define NGROUPS 16

struct xucred
{
    u_int cr_version;
    uid_t cr_uid;
    short cr_ngroups;
    gid_t cr_groups[NGROUPS];
};

#ifndef SOL_LOCAL
#define SOL_LOCAL 0
#endif
#ifndef LOCAL_PEERCRED
#define LOCAL_PEERCRED 0x001
#endif
