#include "shared/engine/ReverbUnit.h"
