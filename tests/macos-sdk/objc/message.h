#pragma once

// objc_msgSend as macOS's <objc/message.h> declares it without the old dispatch prototypes:
// every call casts it to the method's own type. Compile only.

#include <objc/runtime.h>

extern "C" void objc_msgSend(void);
