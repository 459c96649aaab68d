#include "shared/engine/AmpModel.h"
