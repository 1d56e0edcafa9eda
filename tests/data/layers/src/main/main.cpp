#include "framework/Fine.h"
