#include "app/reading/snapshot.h"
