#pragma once

// The few declarations of macOS's <sys/sysctl.h> that the Mac-only sources use, written from
// the sysctl(3) manual page, so that those sources compile on any system. Compile only: nothing
// built against this folder is ever linked or run.

#include <stddef.h>
#include <sys/time.h>
#include <sys/types.h>

#define CTL_KERN 1
#define KERN_PROC 14
#define KERN_PROC_PID 1

// The part of a process table entry that KERN_PROC answers with.
struct extern_proc
{
    struct timeval p_starttime;
    pid_t p_pid;
    int p_flag;
    char p_stat;
};

struct eproc
{
    pid_t e_ppid;
};

struct kinfo_proc
{
    struct extern_proc kp_proc;
    struct eproc kp_eproc;
};

extern "C" int sysctl(int *name, unsigned int namelen, void *oldp, size_t *oldlenp, void *newp, size_t newlen);
