#include "shared/engine/DriveCircuit.h"
