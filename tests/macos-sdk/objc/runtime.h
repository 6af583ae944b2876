#pragma once

// The few Objective-C runtime declarations the Mac-only sources use, as macOS's <objc/runtime.h>
// and <objc/objc.h> declare them, so that they compile on any system. Compile only: nothing
// built against this folder is ever linked or run.

typedef struct objc_class *Class;
typedef struct objc_object *id;
typedef struct objc_selector *SEL;
typedef bool BOOL;

extern "C" Class objc_getClass(const char *name);
extern "C" SEL sel_registerName(const char *name);
