#include "game/jigsaw.h"
