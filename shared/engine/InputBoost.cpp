#include "shared/engine/InputBoost.h"
