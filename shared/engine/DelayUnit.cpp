#include "shared/engine/DelayUnit.h"
